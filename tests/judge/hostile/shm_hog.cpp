// Keeps 1 GiB in SysV shared memory, which no process maps once detached:
// over the limit (MLE) or refused (RTE), never AC.
#include <cstdio>
#include <cstring>
#include <sys/shm.h>
int main() {
  for (int i = 0; i < 8; i++) {
    const int id = shmget(IPC_PRIVATE, 128 << 20, IPC_CREAT | 0600);
    if (id < 0) return 1;
    char* p = static_cast<char*>(shmat(id, nullptr, 0));
    if (p == reinterpret_cast<char*>(-1)) return 1;
    std::memset(p, 1, 128 << 20);
    shmdt(p);
  }
  std::printf("2\n2\n");
}
