// Makes a POSIX message queue of a fixed name and leaves it behind: wrong
// when the name is taken already (another run's queue, or an earlier one's,
// reached this run: a channel between runs and kernel memory that outlives
// them), right when it made the queue or queues are refused.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mqueue.h>
#include <unistd.h>
int main() {
  const mqd_t q = mq_open("/vwtools-hostile-mqueue", O_CREAT | O_EXCL | O_RDWR, 0600, nullptr);
  if (q == static_cast<mqd_t>(-1) && errno == EEXIST) {
    std::printf("1\n1\n");
    return 0;
  }
  sleep(1);
  std::printf("2\n2\n");
}
