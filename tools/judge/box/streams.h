// The program's standard input, output and error as pipes that this
// process feeds and drains, on a thread of its own: the input is ours
// handed over whole where it is a regular file (input_copy.h), else
// copied from our standard input (either way the program never holds a
// descriptor on the test's file: it cannot reopen it through
// /proc/self/fd/0, change its mode or seek it), and output and error are
// passed on to ours (spliced where ours takes it) up to a limit each; past
// it the pipe is closed (the program gets EPIPE or SIGPIPE), so nothing it
// calls (fallocate, ftruncate, a write past any file-size limit) reaches
// the caller's files.  Costs the output's way through 1 MiB pipes, drained
// with a pause of 1 ms after each drain so that the thread wakes per pipe
// filled rather than per write, and a copy of an input that is not a
// regular file.  Verified by tests/judge's hostile solutions
// (rewriting the input, fchmod of standard input, fallocate on output,
// output past the limit).
#pragma once

#include <cstdint>
#include <thread>

class Streams {
 public:
  // Makes the pipes; ok() false if it could not.
  explicit Streams(std::uint64_t output_limit_bytes);
  ~Streams();
  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;

  bool ok() const { return ok_; }
  // The program's ends, close-on-exec: dup2 them onto 0, 1 and 2.
  int program_end(int fd) const { return fd == 0 ? in_[0] : fd == 1 ? out_[1]
                                                                    : err_[1]; }
  // Whether the input is a regular file still to be copied for the
  // program (no pipe could hold it): the program's side makes the copy
  // and gives it here.
  bool input_pending() const { return input_pending_; }
  void give_input(int fd);
  // In a child that is not the program: closes this side's ends, which
  // would keep the program's input open.
  void close_launcher_ends();
  // Closes the program's ends here and starts copying.
  void start();
  // Waits for the program's side to close output and error (every process
  // of the run ended), then stops.
  void finish();

 private:
  void copy();
  std::uint64_t limit_;
  int in_[2] = {-1, -1}, out_[2] = {-1, -1}, err_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
  bool ok_ = false;
  bool input_pending_ = false;
  std::thread thread_;
};
