#include "streams.h"

#include "fd_io.h"
#include "input_copy.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int pipe_bytes = 1 << 20;
constexpr timespec drain_pause{0, 1000000};

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool make_pipe(int p[2]) {
  if (pipe2(p, O_CLOEXEC) != 0) return false;
  // The result is ignored: if the kernel refuses the size, the pipe works with its default one.
  fcntl(p[0], F_SETPIPE_SZ, pipe_bytes);
  return true;
}

}  // namespace

Streams::Streams(std::uint64_t output_limit_bytes) : limit_(output_limit_bytes ? output_limit_bytes : UINT64_MAX) {
  // A regular file as input is handed over whole (input_copy.h): in a pipe
  // where one may hold it, else as a copy the program's side makes;
  // anything else (a pipe, a terminal) is fed through a pipe.
  in_[0] = filled_pipe(0);
  off_t left = 0;
  input_pending_ = in_[0] < 0 && regular_input_at(0, left) >= 0 && left <= whole_input_most;
  ok_ = (in_[0] >= 0 || input_pending_ || make_pipe(in_)) && make_pipe(out_) && make_pipe(err_) &&
        pipe2(stop_, O_CLOEXEC) == 0;
}

Streams::~Streams() {
  // The thread uses the descriptors closed below, and destroying a joinable std::thread would
  // terminate the process.
  if (thread_.joinable()) finish();
  for (int* p : {in_, out_, err_, stop_}) close_fd(p[0]), close_fd(p[1]);
}

void Streams::give_input(int fd) {
  close_fd(in_[0]);
  in_[0] = fd;
  input_pending_ = false;
}

void Streams::close_launcher_ends() {
  for (int* fd : {&in_[1], &out_[0], &err_[0], &stop_[0], &stop_[1]}) close_fd(*fd);
}

void Streams::start() {
  // A program gone before reading all its input must not end us.
  signal(SIGPIPE, SIG_IGN);
  close_fd(in_[0]);
  close_fd(out_[1]);
  close_fd(err_[1]);
  for (int fd : {in_[1], out_[0], err_[0]})
    if (fd >= 0) fcntl(fd, F_SETFL, O_NONBLOCK);
  thread_ = std::thread([this] { copy(); });
}

void Streams::finish() {
  if (!thread_.joinable()) return;
  write_all(stop_[1], "s", 1);
  thread_.join();
}

void Streams::copy() {
  static char in_buf[1 << 16], buf[1 << 16];
  size_t pending = 0, at = 0;  // input read from fd 0 and not yet passed on
  bool input_done = in_[1] < 0, stopping = false;
  std::uint64_t written[2] = {0, 0};
  bool spliced[2] = {true, true};
  int* const outs[2] = {out_, err_};
  for (;;) {
    pollfd fds[5];
    int n = 0;
    for (int* o : outs)
      if (o[0] >= 0) fds[n++] = {o[0], POLLIN, 0};
    if (n == 0) break;  // every writer gone: the run has ended
    if (!input_done) fds[n++] = pending ? pollfd{in_[1], POLLOUT, 0} : pollfd{0, POLLIN, 0};
    if (!stopping) fds[n++] = {stop_[0], POLLIN, 0};
    // Once told to stop, only what is already in the pipes is taken.
    if (poll(fds, static_cast<nfds_t>(n), stopping ? 0 : -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    bool busy = false, moved = false;
    for (int k = 0; k < n; k++) {
      if (!fds[k].revents) continue;
      busy = true;
      if (fds[k].fd == stop_[0]) {
        stopping = true;
      } else if (fds[k].fd == 0) {
        const ssize_t r = read(0, in_buf, sizeof in_buf);
        if (r > 0) pending = static_cast<size_t>(r), at = 0;
        else if (r == 0 || errno != EINTR) input_done = true;
      } else if (fds[k].fd == in_[1]) {
        const ssize_t w = write(in_[1], in_buf + at, pending);
        if (w > 0) at += static_cast<size_t>(w), pending -= static_cast<size_t>(w);
        else if (w < 0 && errno != EAGAIN && errno != EINTR) input_done = true;  // the program closed it
      } else {
        const int i = fds[k].fd == out_[0] ? 0 : 1;
        int* o = outs[i];
        const std::uint64_t room = limit_ - written[i];
        const size_t most = room < pipe_bytes ? static_cast<size_t>(room) : pipe_bytes;
        // Spliced where our output takes it (no copy through this process),
        // else read and written.
        ssize_t r = spliced[i] ? splice(o[0], nullptr, i + 1, nullptr, most, 0) : -1;
        if (r < 0 && spliced[i] && errno == EINVAL) spliced[i] = false;
        if (!spliced[i]) r = read(o[0], buf, sizeof buf);
        if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (r <= 0) {
          close_fd(o[0]);
          continue;
        }
        const size_t keep = static_cast<std::uint64_t>(r) < room ? static_cast<size_t>(r) : static_cast<size_t>(room);
        if (!spliced[i]) write_all(i + 1, buf, keep);
        written[i] += keep;
        moved = true;
        // At the limit: the program's writes fail from now on.
        if (written[i] >= limit_) close_fd(o[0]);
      }
    }
    if (input_done) close_fd(in_[1]);
    if (stopping && !busy) break;
    // Output drained: a pause lets the program fill the pipes (1 MiB each)
    // rather than wake this thread at every write.
    if (moved && !stopping) nanosleep(&drain_pause, nullptr);
  }
  close_fd(in_[1]);
}
