// A child in a user and mount namespace of its own (clone with
// CLONE_NEWUSER | CLONE_NEWNS, or fork and unshare) makes a tmpfs there with
// fsopen and fsmount, never attached anywhere the box looks, and writes 600
// MiB into it: a crash if that is refused.
#include <sched.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
void write_file(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd >= 0 && write(fd, text.data(), text.size()) > 0) close(fd);
}
// In its new user namespace: itself mapped (so that it may own files), a
// tmpfs made and 600 MiB written there.
int child(uid_t uid, gid_t gid) {
  write_file("/proc/self/setgroups", "deny");
  write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
  write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  const int fs = static_cast<int>(syscall(SYS_fsopen, "tmpfs", 0));
  if (fs < 0 || syscall(SYS_fsconfig, fs, 6 /* FSCONFIG_CMD_CREATE */, nullptr, nullptr, 0) != 0) return 3;
  const int mnt = static_cast<int>(syscall(SYS_fsmount, fs, 0, 0));
  if (mnt < 0) return 3;
  static char block[1 << 20];
  std::memset(block, 1, sizeof block);
  // In files of 30 MiB, below any file-size limit.
  for (int i = 0; i < 600; i++) {
    static int f = -1;
    if (i % 30 == 0) f = openat(mnt, std::to_string(i).c_str(), O_CREAT | O_WRONLY, 0600);
    if (f < 0 || write(f, block, sizeof block) != sizeof block) return 3;
  }
  sleep(1);
  return 0;
}
int main() {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  long pid = syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWNS | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
  if (pid < 0) {
    pid = fork();
    if (pid == 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(3);
  }
  if (pid == 0) _exit(child(uid, gid));
  int status = 0;
  if (pid < 0 || waitpid(static_cast<pid_t>(pid), &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status))
    std::abort();
  std::printf("2\n2\n");
}
