#include "box.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The root is built on /tmp of the new mount namespace, which nobody else sees.
const char root[] = "/tmp";
const char* const system_folders[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};
const char* const devices[] = {"null", "zero", "full", "random", "urandom"};

// Reads errno, so call it straight after the failing call, before a close or another system call
// can overwrite the value.
std::string failed(const std::string& what) { return what + ": " + std::strerror(errno); }

// The flags of the mount holding `path` that a remount in a user namespace
// must keep (they are locked), as MS_ flags.
unsigned long locked_flags(const char* path) {
  struct statvfs v;
  if (statvfs(path, &v) != 0) return 0;
  unsigned long f = 0;
  if (v.f_flag & ST_NOSUID) f |= MS_NOSUID;
  if (v.f_flag & ST_NODEV) f |= MS_NODEV;
  if (v.f_flag & ST_NOEXEC) f |= MS_NOEXEC;
  if (v.f_flag & ST_NOATIME) f |= MS_NOATIME;
  if (v.f_flag & ST_NODIRATIME) f |= MS_NODIRATIME;
  if (v.f_flag & ST_RELATIME) f |= MS_RELATIME;
  return f;
}

std::string bind_read_only(const char* from, const std::string& to) {
  const unsigned long keep = locked_flags(from);
  if (mount(from, to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return failed("bind " + to);
  // The kernel ignores MS_RDONLY on the call that creates a bind, so read-only takes this second
  // call. The kept flags go along because a remount that drops a locked one fails with EPERM: a
  // source mounted nodev needs MS_NODEV here too.
  if (mount(nullptr, to.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | keep, nullptr) != 0)
    return failed("read-only " + to);
  return "";
}

std::string tmpfs(const std::string& at, const std::string& options, unsigned long flags = 0) {
  if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | flags, options.c_str()) != 0)
    return failed("tmpfs " + at);
  return "";
}

std::string touch(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return failed(path);
  close(fd);
  return "";
}

std::string system_folder(const char* name) {
  struct stat st;
  if (lstat(name, &st) != 0) return "";  // the machine has none
  const std::string to = std::string(root) + name;
  // Where /bin is a link to usr/bin, the link itself is recreated, and after the switch of root it
  // resolves to the bound /usr. This is why lstat is used above and not stat.
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    const ssize_t n = readlink(name, target, sizeof target - 1);
    if (n < 0) return failed(name);
    target[n] = '\0';
    return symlink(target, to.c_str()) == 0 ? "" : failed(to);
  }
  if (!S_ISDIR(st.st_mode)) return "";
  if (mkdir(to.c_str(), 0755) != 0) return failed(to);
  return bind_read_only(name, to);
}

std::string devices_folder(const BoxPlan& plan) {
  const std::string dev = std::string(root) + "/dev";
  std::string e;
  if (mkdir(dev.c_str(), 0755) != 0) return failed(dev);
  if (!(e = tmpfs(dev, "size=64k,mode=755", MS_NOEXEC)).empty()) return e;
  for (const char* d : devices) {
    if (!plan.zero_device && !std::strcmp(d, "zero")) continue;
    const std::string to = dev + "/" + d;
    if (!(e = touch(to)).empty()) return e;
    if (mount((std::string("/dev/") + d).c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) return failed(to);
  }
  const char* const links[][2] = {
      {"/proc/self/fd", "fd"}, {"/proc/self/fd/0", "stdin"}, {"/proc/self/fd/1", "stdout"}, {"/proc/self/fd/2", "stderr"}};
  for (const auto& l : links)
    if (symlink(l[0], (dev + "/" + l[1]).c_str()) != 0) return failed(dev + "/" + l[1]);
  if (mount(nullptr, dev.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
    return failed("read-only " + dev);
  return "";
}

// Copies `size` bytes of `from` from offset `at` into a new file `to`.
std::string copy_file(int from, off_t at, off_t size, const std::string& to, mode_t mode) {
  const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return failed(to);
  std::string e;
  for (const off_t end = at + size; at < end;)
    if (sendfile(fd, from, &at, static_cast<size_t>(end - at)) <= 0) {
      e = failed("copy " + to);
      break;
    }
  close(fd);
  return e;
}

// A tmpfs of `bytes` and more at `dir` (made here), on huge pages where
// tmpfs has them: a few allocations for a copy rather than one per 4 KiB
// page.
std::string copies_fs(const std::string& dir, off_t bytes) {
  std::string e;
  if (mkdir(dir.c_str(), 0755) != 0) return failed(dir);
  const long kib = (static_cast<long>(bytes / 1024) + 64 + 2047) / 2048 * 2048;
  const std::string size = "size=" + std::to_string(kib) + "k,mode=755";
  if (!tmpfs(dir, size + ",huge=always").empty() && !(e = tmpfs(dir, size)).empty()) return e;
  return "";
}

std::string read_only(const std::string& dir) {
  if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
    return failed("read-only " + dir);
  return "";
}

// A copy of the program on a read-only file system of its own (a bind of
// the file would show its path in /proc/self/mountinfo).
std::string program(const BoxPlan& plan) {
  const std::string dir = std::string(root) + "/prog";
  struct stat st;
  std::string e;
  if (fstat(plan.program_fd, &st) != 0) return failed(plan.program_name);
  if (!(e = copies_fs(dir, st.st_size)).empty()) return e;
  if (!(e = copy_file(plan.program_fd, 0, st.st_size, dir + "/" + plan.program_name, 0555)).empty()) return e;
  return read_only(dir);
}

// A copy of what remains of the input on a read-only file system of its
// own, opened read-only and then detached from every folder: the program
// holds it as its standard input and sees it nowhere else.
std::string input_copy(const BoxPlan& plan, int& input) {
  const std::string dir = std::string(root) + "/input", copy = dir + "/input";
  struct stat st;
  std::string e;
  const off_t at = lseek(plan.input_fd, 0, SEEK_CUR);
  if (at < 0 || fstat(plan.input_fd, &st) != 0) return failed("the input");
  const off_t size = st.st_size > at ? st.st_size - at : 0;
  if (!(e = copies_fs(dir, size)).empty() || !(e = copy_file(plan.input_fd, at, size, copy, 0444)).empty() ||
      !(e = read_only(dir)).empty())
    return e;
  input = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) return failed(copy);
  if (umount2(dir.c_str(), MNT_DETACH) != 0 || rmdir(dir.c_str()) != 0) return failed("detach " + dir);
  return "";
}

// A folder of the caller's shown read-only at its own path, its parents
// made in the box's root.
std::string show(const std::string& path) {
  struct stat st;
  if (path.size() < 2 || path[0] != '/' || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  std::string to = root;
  for (size_t at = 1; at <= path.size(); at++) {
    if (at < path.size() && path[at] != '/') continue;
    to = std::string(root) + path.substr(0, at);
    if (mkdir(to.c_str(), 0755) != 0 && errno != EEXIST) return failed(to);
  }
  return bind_read_only(path.c_str(), to);
}

std::string hide(const std::string& path) {
  const std::string at = std::string(root) + path;
  struct stat st;
  // The path is looked up inside the new root, so /usr/x is tested as /tmp/usr/x. One that is
  // relative, absent there or not a directory is passed over as success.
  if (path.empty() || path[0] != '/' || stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return tmpfs(at, "size=4k,mode=555", MS_RDONLY | MS_NOEXEC);
}

}  // namespace

std::string enter_box(const BoxPlan& plan, int& input) {
  input = -1;
  std::string e;
  // The machine's host name is not the box's (the UTS namespace is the run's).
  if (sethostname(plan.hostname.data(), plan.hostname.size()) != 0 || setdomainname("(none)", 6) != 0)
    return failed("host name");
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("private /");
  if (!(e = tmpfs(root, "size=1m,mode=755")).empty()) return e;
  for (const char* f : system_folders)
    if (!(e = system_folder(f)).empty()) return e;
  if (!(e = program(plan)).empty()) return e;
  if (plan.input_fd >= 0 && !(e = input_copy(plan, input)).empty()) return e;
  for (const std::string& s : plan.shown)
    if (!(e = show(s)).empty()) return e;
  if (!(e = devices_folder(plan)).empty()) return e;
  const std::string proc = std::string(root) + "/proc", tmp = std::string(root) + "/tmp";
  if (mkdir(proc.c_str(), 0555) != 0 || mkdir(tmp.c_str(), 01777) != 0) return failed("mkdir in the box");
  if (mount("proc", proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) return failed(proc);
  if (!(e = tmpfs(tmp, "size=" + std::to_string(plan.scratch_mib) + "m,mode=1777")).empty()) return e;
  for (const std::string& h : plan.hidden)
    if (!(e = hide(h)).empty()) return e;
  if (mount(nullptr, root, nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
    return failed("read-only root");
  if (chdir(root) != 0) return failed("chdir");
  if (syscall(SYS_pivot_root, ".", ".") != 0) return failed("pivot_root");
  if (umount2(".", MNT_DETACH) != 0) return failed("detach the old root");
  if (chdir("/tmp") != 0) return failed("chdir /tmp");
  return "";
}
