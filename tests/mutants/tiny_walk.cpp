// A small right solution of the query task for the mutants tests: one
// labelling of the components per operation, copied from the state it
// continues; a query scans the labels in vertex order.  Around it, what a
// judge's memory model shows and the answers do not: the answers are
// printed from a recursion deeper than an 8 MiB stack holds, moved to a
// thread of its own stack when the stack limit is smaller than it needs; a
// spare area is reserved and never touched; a one-value array is read back.
#include <pthread.h>
#include <sys/resource.h>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

std::vector<int> answers;
volatile int sink;
void* volatile spare;

// At least 200 bytes a level: about 12 MiB over all levels.
constexpr int LEVELS = 60001;
constexpr std::size_t NEED = std::size_t(LEVELS) * 512;

void descend(int left) {
  volatile char frame[200] = {};
  if (left)
    descend(left - 1);
  else
    for (int a : answers) std::cout << a << '\n';
  sink = *frame;
}

void* walk(void*) {
  descend(LEVELS);
  return nullptr;
}

bool room_for_walk() {
  rlimit st{};
  return getrlimit(RLIMIT_STACK, &st) == 0 && (st.rlim_cur == RLIM_INFINITY || st.rlim_cur >= NEED);
}

}  // namespace

int main() {
  spare = std::malloc(std::size_t(1) << 27);
  if (!spare) std::abort();
  int n, q, group;
  std::cin >> n >> q >> group;
  int* mark = new int[1];
  mark[0] = n;
  for (int i = 0; i < 1; i++) sink = mark[i];
  delete[] mark;
  std::vector<std::vector<int>> label(q + 1, std::vector<int>(n));
  for (int v = 0; v < n; v++) label[0][v] = v;
  for (int i = 1; i <= q; i++) {
    int code, x;
    std::cin >> code >> x;
    label[i] = label[i - 1];
    if (code == 1) {
      int k;
      std::cin >> k;
      int found = -1;
      for (int v = 0; v < n; v++)
        if (label[i][v] == label[i][x - 1] && --k == 0) {
          found = v + 1;
          break;
        }
      answers.push_back(found);
    } else if (code == 2) {
      int y;
      std::cin >> y;
      const int from = label[i][y - 1], to = label[i][x - 1];
      for (int v = 0; v < n; v++)
        if (label[i][v] == from) label[i][v] = to;
    } else {
      // A return to an operation not yet reached selects the initial state.
      label[i] = x < i ? label[x] : label[0];
    }
  }
  if (room_for_walk()) {
    descend(LEVELS);
  } else {
    pthread_attr_t attr;
    pthread_t worker;
    if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, NEED) != 0 ||
        pthread_create(&worker, &attr, walk, nullptr) != 0)
      std::abort();
    pthread_join(worker, nullptr);
  }
  std::free(spare);
}
