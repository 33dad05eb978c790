// gen: writes one seeded operation log for the query programs to standard
// output (the help text below says how to call it).
//
// The bytes depend only on the arguments: the generator is a fixed
// splitmix64 stream with its own bounded draw, so every machine and compiler
// writes the same test.  Every family except small-badk keeps to the input
// contract of the query programs (contract.h) for every N, Q and seed it
// accepts; small-badk breaks it on purpose, through k < 1 only.  The
// generator and the log builder are in gen_log.h, the families aimed at the
// ends of every stored range in gen_edges.h, those of branches walked after
// another in gen_branches.h and gen_siblings.h, the deep full blocks in
// gen_full_blocks.h.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "contract.h"
#include "gen_branches.h"
#include "gen_edges.h"
#include "gen_full_blocks.h"
#include "gen_log.h"
#include "gen_siblings.h"
#include "gen_split.h"

namespace {

using namespace gen_log;

// ---------------------------------------------------------------- small ---

// Tiny logs with every kind of operation and return; the mix of queries,
// joins and returns changes from seed to seed.
log_ptr small_log(rng& r, const sizes& s, bool bad_k) {
  int n = s.has_n ? s.n : static_cast<int>(r.range(1, 12));
  int q = s.has_q ? s.q : (bad_k || !r.chance(1, 40) ? static_cast<int>(r.range(1, 40)) : 0);
  auto made = std::make_unique<log_builder>(n, q, static_cast<int>(r.range(-3, 1000)));
  log_builder& b = *made;
  int wq = static_cast<int>(r.range(1, 4)), wj = static_cast<int>(r.range(1, 4)),
      wr = static_cast<int>(r.range(0, 3));
  bool had_bad_k = false;
  while (!b.full()) {
    int i = b.next();
    long long pick = r.range(0, wq + wj + wr - 1);
    // The last operation of a small-badk log is a query with k < 1 unless
    // one has been written already.
    if (bad_k && !had_bad_k && i == q) pick = 0;
    if (pick < wq) {
      long long k = r.chance(1, 2) ? r.range(1, 3) : r.range(1, n + 2);
      if (bad_k && (r.chance(1, 5) || (!had_bad_k && i == q))) {
        static const long long bad[] = {0, -1, -2, INT_MIN, 0};
        long long w = r.range(0, 5);
        k = w < 5 ? bad[w] : r.range(INT_MIN, -1);
        had_bad_k = true;
      }
      b.add_query(r.vertex(n), k);
    } else if (pick < wq + wj) {
      int x = r.vertex(n);
      b.add_join(x, r.chance(1, 5) ? x : r.vertex(n));
    } else {
      int j = 0;
      switch (r.range(0, 6)) {
        case 0: j = 0; break;
        case 1: j = i > 1 ? static_cast<int>(r.range(1, i - 1)) : 0; break;
        case 2: j = b.queries.empty() ? 0 : b.queries[r.range(0, b.queries.size() - 1)]; break;
        case 3: j = b.returns.empty() ? 0 : b.returns[r.range(0, b.returns.size() - 1)]; break;
        case 4: j = i > 1 ? i - 1 : 0; break;
        default: j = unwritten_target(r, i, q); break;
      }
      b.add_return(return_code(r), j);
    }
  }
  return made;
}

log_ptr small_family(rng& r, const sizes& s) { return small_log(r, s, false); }
log_ptr small_badk_family(rng& r, const sizes& s) { return small_log(r, s, true); }

// ------------------------------------------------------- medium, random ---

// k for a query on n vertices: mostly small or of every scale up to n, now
// and then near n or one or two past it (never below 1, also for n = 1).
long long spread_k(rng& r, int n) {
  long long v = r.range(0, 19);
  if (v < 7) return r.range(1, 3);
  if (v < 16) return r.log_uniform(n < 4096 ? n : 4096);
  if (v < 19) return r.log_uniform(n);
  return r.range(std::max(1, n - 1), static_cast<long long>(n) + 2);
}

// Random logs: about a third each of queries, joins and returns.
//
// A return to an earlier operation drops the joins made since, so most
// returns go only a step or two back (the version tree still branches at
// almost every return), some a few dozen steps, a few to an operation of any
// age, to 0 or to an index not written yet.  That keeps paths of the tree
// long enough to hold sizeable components.  Joins mostly stay inside a
// window of vertices that moves now and then and attach to a vertex of a
// recent join, so components grow over many joins instead of staying pairs;
// queries ask mostly about those vertices.
void random_log(rng& r, log_builder& b) {
  int n = b.n;
  std::vector<int> recent(32, 1);  // endpoints of the latest joins
  std::size_t recent_at = 0;
  int lo = 1, width = 1, window_left = 0;
  auto in_window = [&] { return lo + static_cast<int>(r.range(0, width - 1)); };
  auto some_recent = [&] { return recent[r.range(0, recent.size() - 1)]; };
  while (!b.full()) {
    int i = b.next();
    if (window_left-- == 0) {
      width = static_cast<int>(r.log_uniform(n));
      lo = static_cast<int>(r.range(1, n - width + 1));
      window_left = static_cast<int>(r.range(100, 10000));
    }
    long long w = r.range(0, 99);
    if (w < 35) {
      long long v = r.range(0, 9);
      int x = v < 5 ? some_recent() : v < 9 ? in_window()
                                            : r.vertex(n);
      b.add_query(x, spread_k(r, n));
    } else if (w < 70) {
      int x = r.chance(7, 10) ? in_window() : r.vertex(n);
      int y = r.chance(1, 2) ? some_recent() : in_window();
      if (r.chance(1, 2)) std::swap(x, y);
      b.add_join(x, y);
      recent[recent_at++ % recent.size()] = x;
      recent[recent_at++ % recent.size()] = y;
    } else {
      long long v = r.range(0, 999);
      int j;
      if (v < 600)
        j = i - static_cast<int>(r.range(1, 2));
      else if (v < 950)
        j = i - static_cast<int>(r.log_uniform(32));
      else if (v < 990)
        j = i - static_cast<int>(r.log_uniform(i));
      else if (v < 995)
        j = 0;
      else
        j = unwritten_target(r, i, b.q);
      b.add_return(return_code(r), j < 0 ? 0 : j);
    }
  }
}

log_ptr medium_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : static_cast<int>(r.range(100, 3000));
  int q = s.has_q ? s.q : static_cast<int>(r.range(200, 3000));
  auto b = std::make_unique<log_builder>(n, q, static_cast<int>(r.range(0, 1000)));
  random_log(r, *b);
  return b;
}

log_ptr random_family(rng& r, const sizes& s) {
  auto b = std::make_unique<log_builder>(s.has_n ? s.n : max_n, s.has_q ? s.q : max_q, 0);
  random_log(r, *b);
  return b;
}

// ---------------------------------------------------------------- chain ---

// The deepest version tree: q - 1 joins in one chain, then one query at the
// bottom.  All joins but the last join a vertex with itself (vertex
// ((i - 1) mod n) + 1 at join i); the last joins two different vertices x
// and y, and the query asks for the 2nd smallest in the component of x.  So
// the answer is max(x, y).  With n = 1 the joins are all self-joins and the
// query asks for k = 1 (answer 1); with q = 1 the log is only the query
// (x, 1) (answer x).
log_ptr chain_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : max_n;
  int q = s.has_q ? s.q : max_q;
  auto b = std::make_unique<log_builder>(n, q, 0);
  if (q == 0) return b;
  int x = r.vertex(n), y = x;
  if (n > 1)
    while (y == x) y = r.vertex(n);
  for (int i = 1; i <= q - 2; i++) {
    int v = (i - 1) % n + 1;
    b->add_join(v, v);
  }
  if (q >= 2) b->add_join(x, y);
  b->add_query(x, q >= 2 && n > 1 ? 2 : 1);
  return b;
}

// --------------------------------------------------------- merge-chain ----

// One chain of versions without returns: about half the operations join the
// next vertex of a fixed order to the one before it, so the first component
// grows to all n vertices (n = 200000 by default, which the joins reach near
// the end of the log); after that joins are random pairs inside it.  Odd
// seeds follow the natural order 1, 2, 3, ..., even seeds a shuffled order.
// The other half are queries, mostly on the growing component.
log_ptr merge_chain_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : 200000;
  int q = s.has_q ? s.q : max_q;
  auto b = std::make_unique<log_builder>(n, q, 0);
  std::vector<int> order(n);
  for (int v = 0; v < n; v++) order[v] = v + 1;
  if (s.seed % 2 == 0) r.shuffle(order);
  int m = 1;  // order[0 .. m-1] are in one component
  while (!b->full()) {
    if (r.chance(1, 2)) {
      if (m < n) {
        int x = order[m - 1], y = order[m];
        m++;
        if (r.chance(1, 2)) std::swap(x, y);
        b->add_join(x, y);
      } else {
        b->add_join(r.vertex(n), r.vertex(n));
      }
    } else {
      int x = r.chance(4, 5) ? order[r.range(0, m - 1)] : r.vertex(n);
      long long k = r.chance(1, 2) ? r.range(1, m + 1) : r.log_uniform(static_cast<long long>(n) + 1);
      b->add_query(x, k);
    }
  }
  return b;
}

// ------------------------------------------------------------- branches ---

// Many short branches out of version 0: each begins with a return to 0 (or
// to an index not written yet, which also selects node 0), then a few joins
// and queries among a handful of vertices, and now and then a return into
// the branch itself or into an earlier branch.
log_ptr branches_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : max_n;
  int q = s.has_q ? s.q : max_q;
  auto b = std::make_unique<log_builder>(n, q, 0);
  while (!b->full()) {
    int start = b->next();
    b->add_return(return_code(r), r.chance(7, 10) ? 0 : unwritten_target(r, start, q));
    int width = static_cast<int>(r.range(2, 10));
    int base = r.vertex(n);
    auto pool = [&] { return (base - 1 + static_cast<int>(r.range(0, width - 1))) % n + 1; };
    int len = static_cast<int>(r.range(1, 16));
    for (int t = 0; t < len && !b->full(); t++) {
      int i = b->next();
      long long w = r.range(0, 19);
      if (w < 8)
        b->add_join(pool(), pool());
      else if (w < 17)
        b->add_query(pool(), r.chance(7, 10) ? r.range(1, 3) : r.range(1, width + 1));
      else if (w < 19)
        b->add_return(return_code(r), static_cast<int>(r.range(start, i - 1)));
      else
        b->add_return(return_code(r), static_cast<int>(r.range(0, i - 1)));
    }
  }
  return b;
}

// --------------------------------------------------------------- blocks ---

// n spans several blocks of 8000 vertex indices (30000 .. 50000 by
// default).  A few groups of vertices, each spread over the whole range,
// are joined up member by member into components of thousands, and queries
// ask mostly for a large k, so that the answer lies in a later block than
// the vertex asked about.
//
// The generator follows the version tree as the programs will build it, and
// keeps for every version node how many members of each group its path has
// joined: member[g][0 .. u-1] form one component at a node whose count for g
// is u, so each join attaches the next member to one of those and each
// query picks its k against a size that is really there.  Returns are few
// and mostly go a short way back, so the components keep growing along most
// paths while the tree still branches.
log_ptr blocks_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : static_cast<int>(r.range(30000, 50000));
  int q = s.has_q ? s.q : static_cast<int>(r.range(20000, 40000));
  auto b = std::make_unique<log_builder>(n, q, 0);
  int groups = q / 10000;
  groups = groups < 2 ? 2 : groups > 12 ? 12
                                        : groups;
  std::vector<std::vector<int>> member(groups);
  for (int v = 1; v <= n; v++) {
    long long w = r.range(0, groups);  // w == groups: in no group
    if (w < groups) member[w].push_back(v);
  }
  for (auto& m : member) {
    r.shuffle(m);
    if (m.empty()) m.push_back(r.vertex(n));
  }
  // joined[node * groups + g]: members of group g joined on node's path.
  std::vector<int> joined(groups, 1);
  std::vector<int> node_of(q + 1, 0);  // version node after each operation
  int c = 0;
  while (!b->full()) {
    int i = b->next();
    int gi = static_cast<int>(r.range(0, groups - 1));
    const auto& m = member[gi];
    int u = joined[static_cast<std::size_t>(c) * groups + gi];
    long long w = r.range(0, 99);
    if (w < 60) {
      int x = m[r.range(0, u - 1)], y;
      int grown = u;
      if (r.chance(1, 1000)) {  // a rare join across two groups
        int gj = static_cast<int>(r.range(0, groups - 1));
        y = member[gj][r.range(0, joined[static_cast<std::size_t>(c) * groups + gj] - 1)];
      } else if (u < static_cast<int>(m.size())) {
        y = m[u];
        grown = u + 1;
      } else {
        y = m[r.range(0, u - 1)];
      }
      if (r.chance(1, 2)) std::swap(x, y);
      b->add_join(x, y);
      for (int g = 0; g < groups; g++) joined.push_back(joined[static_cast<std::size_t>(c) * groups + g]);
      c = b->joins;
      joined[static_cast<std::size_t>(c) * groups + gi] = grown;
    } else if (w < 96) {
      int x = m[r.range(0, u - 1)];
      long long k;
      long long v = r.range(0, 19);
      if (v < 12)
        k = r.range(u / 2 + 1, u);
      else if (v < 14)
        k = r.range(u, u + 2);
      else
        k = r.log_uniform(u);
      b->add_query(x, k);
    } else {
      int j;
      long long v = r.range(0, 999);
      if (v < 900)
        j = i - static_cast<int>(r.range(1, 8));
      else if (v < 990)
        j = i - static_cast<int>(r.log_uniform(256));
      else if (v < 996)
        j = static_cast<int>(r.range(0, i - 1));
      else
        j = r.chance(1, 2) ? 0 : unwritten_target(r, i, q);
      if (j < 0) j = 0;
      b->add_return(return_code(r), j);
      c = j >= i ? 0 : node_of[j];
    }
    node_of[i] = c;
  }
  return b;
}

// --------------------------------------------------------------- rejoin ---

// The hardest log for the engines that move members on a join: the odd and
// the even vertices of 1 .. n - 1 are joined into two big components whose
// vertex numbers interleave (vertex n stays alone, so the two never hold
// every vertex), and then many branches go back to that version and join
// the two again, each with a query below the join.  Every branch redoes a
// union of two components of about n / 2 vertices.  Defaults n = 6000,
// q = 24000: sizes at which every program finishes within seconds.
log_ptr rejoin_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : 6000;
  int q = s.has_q ? s.q : 24000;
  auto b = std::make_unique<log_builder>(n, q, 0);
  for (int v = 3; v <= n - 1 && !b->full(); v++) b->add_join(v - 2, v);
  int base = b->next() - 1;  // the operation after which the two stand apart
  while (!b->full()) {
    b->add_return(return_code(r), base);
    if (b->full()) break;
    int x = 2 * static_cast<int>(r.range(0, (n - 2) / 2)) + 1;
    int y = n >= 3 ? 2 * static_cast<int>(r.range(1, (n - 1) / 2)) : x;
    if (x > n) x = n;
    if (y > n) y = n;
    b->add_join(x, y);
    if (b->full()) break;
    b->add_query(r.vertex(n), r.range(1, n));
  }
  return b;
}

// ----------------------------------------------------------------- scan ---

// The hardest log for the block sweep: one component holds the last vertex
// index of every block of 8000 (vertex numbers 8000, 16000, ...), and every
// query asks for its k-th smallest.  Each block before the answer's holds
// one member, so k drops by one per block; in the answer's block the count
// is 1, not the whole block, and its member is the block's last index, so
// the scan runs through all 8000 indices.  Defaults n = max_n, q = 100000.
log_ptr scan_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : max_n;
  int q = s.has_q ? s.q : 100000;
  auto b = std::make_unique<log_builder>(n, q, 0);
  int members = n / 8000;
  if (members < 1) members = 1;
  auto member = [&](int i) { return n >= 8000 ? 8000 * (i + 1) : n; };
  for (int i = 1; i < members && !b->full(); i++) b->add_join(member(i - 1), member(i));
  while (!b->full()) b->add_query(member(static_cast<int>(r.range(0, members - 1))), r.range(1, members));
  return b;
}

// ------------------------------------------------------------ dead-ends ---

// Most joins lead to subtrees without queries: a main line of versions grows
// slowly (a join now and then, queries on it), and from it bursts of 5 to 40
// joins branch off and are abandoned, with no query below them, by a return
// to the main line.  The walks that leave such subtrees out skip almost
// every join.  Defaults n = max_n, q = max_q.
log_ptr dead_ends_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : max_n;
  int q = s.has_q ? s.q : max_q;
  auto b = std::make_unique<log_builder>(n, q, 0);
  int main_op = 0;  // the last operation on the main line
  while (!b->full()) {
    long long w = r.range(0, 9);
    if (w < 3) {
      b->add_query(r.vertex(n), r.range(1, 3));
      main_op = b->next() - 1;
    } else if (w < 4) {
      b->add_join(r.vertex(n), r.vertex(n));
      main_op = b->next() - 1;
    } else {
      int len = static_cast<int>(r.range(5, 40));
      int base = r.vertex(n);
      for (int t = 0; t < len && !b->full(); t++)
        b->add_join(r.vertex(n), (base + t) % n + 1);
      if (!b->full()) b->add_return(return_code(r), main_op);
    }
  }
  return b;
}

// ------------------------------------------------------------ join-path ---

// The deepest version tree of real joins: q - 1 joins (v, v + 1) for
// v = 1, 2, ... in one chain, then one query at the bottom, so the walks
// descend through every join and the journals hold the records of all of
// them at once.  Each join adds one vertex to the component of 1 .. v.  With
// q - 1 >= n the joins start again at v = 1 (and join vertices that already
// share a component); with n = 1 they are self-joins.  The query asks about
// a random vertex for a k up to one past the size of its component.
// Defaults n = max_n, q = max_q: q - 1 joins, vertex n never joined.
log_ptr join_path_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : max_n;
  int q = s.has_q ? s.q : max_q;
  auto b = std::make_unique<log_builder>(n, q, 0);
  if (q == 0) return b;
  for (int i = 1; i <= q - 1; i++) {
    int v = n > 1 ? (i - 1) % (n - 1) + 1 : 1;
    b->add_join(v, n > 1 ? v + 1 : 1);
  }
  int joined = n > 1 ? (q - 1 < n - 1 ? q : n) : 1;  // vertices 1 .. joined form one component
  int x = r.vertex(n);
  b->add_query(x, r.range(1, (x <= joined ? joined : 1) + 1));
  return b;
}

// ----------------------------------------------------------- interleave ---

// Unions of perfectly interleaved components, level by level down one chain
// of versions: with m the largest power of two <= n, the join at stride s
// (s = m/2, m/4, ..., 1) joins vertex i with i + s for i = 1 .. s, which
// unites the class of i modulo 2s with the class of i + s: two components of
// the same size whose vertex numbers alternate.  The last join unites the
// odd with the even vertices of 1 .. m.  After the m - 1 joins the remaining
// operations are queries about random vertices; with q <= m - 1 the joins
// stop early and one query ends the log.  Defaults n = 2^18, q = max_q
// (262143 joins, 238411 queries).
log_ptr interleave_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : 1 << 18;
  int q = s.has_q ? s.q : max_q;
  auto b = std::make_unique<log_builder>(n, q, 0);
  if (q == 0) return b;
  int m = 1;
  while (m * 2 <= n) m *= 2;
  int joins = q - 1 < m - 1 ? q - 1 : m - 1;
  for (int stride = m / 2; stride >= 1 && b->joins < joins; stride /= 2)
    for (int i = 1; i <= stride && b->joins < joins; i++) b->add_join(i, i + stride);
  while (!b->full()) {
    long long k = r.chance(1, 2) ? r.range(1, m + 1) : r.log_uniform(static_cast<long long>(n) + 1);
    b->add_query(r.vertex(n), k);
  }
  return b;
}

// ------------------------------------------------------------- the rest ---

// Every family by name, in the order --list prints them, with the line that
// --list --long prints for it and the smallest Q it takes (N runs 1 .. max_n
// and Q up to max_q for every family).
struct family_entry {
  const char* name;
  const char* about;
  int min_q;
  log_ptr (*make)(rng&, const sizes&);
  int max_n = contract::max_n;  // the largest N (shuffle_split's families take fewer)
};

const family_entry families[] = {
    {"small", "tiny logs (n 1..12, q 0..40) with every kind of operation and return", 0,
     small_family},
    {"small-badk",
     "small with at least one query of k < 1: outside the input contract on purpose, through k only; Q >= 1", 1,
     small_badk_family},
    {"medium", "random logs, n and q 100..3000", 0,
     medium_family},
    {"random", "random logs at full size, n = " VERSIONWALKS_MAX_N_TEXT ", q = " VERSIONWALKS_MAX_Q_TEXT, 0,
     random_family},
    {"chain", "the deepest version tree: q - 1 joins in one chain, one query at the bottom", 0,
     chain_family},
    {"merge-chain", "one chain without returns that joins all n = 200000 vertices, queries on it", 0,
     merge_chain_family},
    {"branches", "many short branches out of version 0", 0,
     branches_family},
    {"blocks", "n 30000..50000 across blocks of 8000, components of thousands, large k", 0,
     blocks_family},
    {"rejoin", "one join of two big interleaved components redone under many branches", 0,
     rejoin_family},
    {"scan", "queries that make the block sweep scan a whole block of 8000", 0,
     scan_family},
    {"dead-ends", "most joins lead to subtrees without queries", 0,
     dead_ends_family},
    {"join-path", "joins v, v + 1 down one chain of q - 1 versions, one query at the bottom: the longest undo journals", 0,
     join_path_family},
    {"interleave", "2^18 vertices merged level by level down one chain, each join of two interleaved components, then queries", 0,
     interleave_family},
    {"edge-codes", "returns whose codes cover all 32 bits (low 8 or 16 bits reading 1 or 2 among them), group at its ends", 0,
     edge_codes_family},
    {"edge-k", "components of sizes near powers of two, k from 1 to 2^31 - 1: the size, one more, 2^b plus a rank", 0,
     edge_k_family},
    {"block-counts", "one component's count inside one block of 8000 from 1 to 8000, k at the block's edges", 0,
     block_counts_family},
    {"connected-inside",
     "joins inside one component of n/2 (and n/2 - 1, n/2 + 1) members with queries below: a walk that "
     "counts such a join as one of all n vertices enters connected mode and answers k",
     0,
     connected_inside_family},
    {"rewalk",
     "two chains of q/2 joins, then branches that each find a chain's first vertex again: finds "
     "without union by size, their compression undone by the rollback, walk the whole chain every time",
     0,
     rewalk_family},
    {"count-undo",
     "block counts at the ends of their bit widths (up to 8000) and sizes near 2^13, 2^16, 2^17, joined "
     "under a larger component, undone and read again in a later sibling",
     0,
     count_undo_family},
    {"connected-sibling",
     "components holding every vertex between them, joined into one under a branch (connected mode), "
     "then a sibling at the same node that joins nothing new and asks past its sides' sizes",
     0,
     connected_sibling_family},
    {"full-blocks",
     "one component filling 8 blocks of 8000, its union-find tree a binomial one (15 deep), then queries "
     "for ranks near the ends of those blocks",
     0,
     full_blocks_family},
    {"sibling-joins",
     "two components of n/2 joined again in each of a long run of sibling branches, undone after each: "
     "sizes that an undo must restore, summing past 2^31",
     0,
     sibling_joins_family},
    {"split-small", "shuffle_split: n 0..12, values from 1..4 distinct ones (Q: how many)", 1,
     split_small_family, max_split_n},
    {"split-bound", "shuffle_split: n 5..12, one value's count at the bound of the split rule, one below or one over it", 1,
     split_bound_family, max_split_n},
    {"split-medium", "shuffle_split: n 13..2000, each value about twice", 1,
     split_medium_family, max_split_n},
    {"split-sizes",
     "shuffle_split: n around 2^7, 2^8, 2^15, 2^16 (127..129, ..., 65535..65537), 0 and the 32-bit bounds "
     "at both ends and at the first and last split points; Q >= n/2 distinct values",
     1,
     split_sizes_family, max_split_n},
};

const char usage_text[] =
    "usage: gen FAMILY SEED [N|-] [Q|-]\n"
    "       gen --list [--long]\n";

const char help_text[] =
    "\n"
    "Writes one test of the query programs to standard output: the log of the\n"
    "family FAMILY drawn with SEED, the same bytes on every machine.  Every\n"
    "family but small-badk writes a test within the input contract (see\n"
    "validate) for every N, Q and seed it accepts.  The split-* families\n"
    "write tests of shuffle_split instead: N is the array's length (up to\n" TWORINGS_MAX_N_TEXT "), Q the number of distinct values.\n"
    "\n"
    "  FAMILY        one of the names that --list prints\n"
    "  SEED          a decimal number below 2^64\n"
    "  N             the number of vertices, 1.." VERSIONWALKS_MAX_N_TEXT " (\"-\": the family's default)\n"
    "  Q             the number of operations, 0.." VERSIONWALKS_MAX_Q_TEXT ", at least 1 for\n"
    "                small-badk and the split-* families (\"-\": the family's\n"
    "                default)\n"
    "  --list        print the family names, one a line\n"
    "  --long        with --list: each name followed by what the family writes\n"
    "  -h, --help    print this help and exit\n"
    "\n"
    "Exit status: 0 written, 1 standard output lost, 2 usage error.\n"
    "\n"
    "Examples:\n"
    "  gen small 7 | brute\n"
    "  gen random 1 1000 2000 > test.in\n";

int usage(const std::string& why) { return usage_error("gen", why.c_str(), usage_text); }

int list(bool long_form) {
  std::size_t width = 0;
  for (const family_entry& f : families) width = std::max(width, std::strlen(f.name));
  for (const family_entry& f : families)
    if (long_form)
      std::printf("%-*s  %s\n", static_cast<int>(width), f.name, f.about);
    else
      std::printf("%s\n", f.name);
  return finish_output("gen", 1);
}

// FNV-1a of the family name, mixed into the seed so that families do not
// share their random streams.
std::uint64_t name_hash(const char* s) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 0x100000001b3ULL;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  binary_stdio();  // the same bytes on Windows too
  for (int i = 1; i < argc; i++)
    if (is_help(argv[i])) return print_help("gen", usage_text, help_text);
  if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
    bool long_form = argc == 3 && std::strcmp(argv[2], "--long") == 0;
    if (argc > 3 || (argc == 3 && !long_form)) return usage("--list takes only --long");
    return list(long_form);
  }
  if (argc >= 2 && argv[1][0] == '-' && argv[1][1] != '\0') return usage(std::string("unknown option ") + argv[1]);
  if (argc < 3 || argc > 5) return usage("expected FAMILY SEED [N] [Q] or --list");
  std::string family = argv[1];
  const family_entry* chosen = nullptr;
  for (const family_entry& f : families)
    if (family == f.name) chosen = &f;
  if (!chosen) return usage("unknown family \"" + family + "\" (gen --list prints the families)");
  std::uint64_t seed = 0, v = 0;
  if (!parse_decimal(argv[2], UINT64_MAX, seed)) return usage("SEED must be a decimal number below 2^64");
  sizes s;
  s.seed = seed;
  if (argc > 3 && std::strcmp(argv[3], "-") != 0) {
    if (!parse_decimal(argv[3], chosen->max_n, v) || v < 1)
      return usage("N must be 1.." + std::to_string(chosen->max_n) + " or - for " + family);
    s.n = static_cast<int>(v), s.has_n = true;
  }
  if (argc > 4 && std::strcmp(argv[4], "-") != 0) {
    if (!parse_decimal(argv[4], max_q, v) || v < static_cast<std::uint64_t>(chosen->min_q))
      return usage("Q must be " + std::to_string(chosen->min_q) + ".." + std::to_string(max_q) + " or - for " +
                   family);
    s.q = static_cast<int>(v), s.has_q = true;
  }

  rng r{seed * 0x9e3779b97f4a7c15ULL ^ name_hash(family.c_str())};
  log_ptr b = chosen->make(r, s);

  const std::string& out = b->out.buf;
  std::fwrite(out.data(), 1, out.size(), stdout);
  return finish_output("gen", 1);
}
