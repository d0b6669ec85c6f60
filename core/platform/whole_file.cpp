/*
 * Writes a file whole or not at all, and turns errno values into reasons shown to the user.
 * WriteWholeFile resolves a symbolic link to its target and refuses a folder. It writes a
 * non-regular file such as a device in place. Otherwise it writes a temporary sibling, syncs it
 * and renames it over the target. Each step reports an errno, and that becomes a message only at
 * the end.
 */
#include "core/platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kolvat {

namespace {

// Writes all of bytes to fd; the errno of the failure, or 0.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A write cut short by a signal is retried; a zero-byte write would loop forever, so it counts
    // as EIO.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The file a path names: a symbolic link is followed, so that the link stays and its file is
// replaced.
std::string Target(const std::string& path) {
  struct stat st {};
  // Only a link is resolved; a plain path, or one that lstat cannot see (such as a file not yet
  // there), is used as given.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

int WriteInPlace(const std::string& path, std::string_view bytes) {
  // Reached only for an existing non-regular target, so there is no O_CREAT or O_TRUNC. O_NONBLOCK
  // makes a FIFO with no reader fail with ENXIO instead of hanging.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int WriteThroughTemporary(const std::string& path, std::string_view bytes, const struct stat* existing) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "/tmp/a.png" the pattern is "/tmp/.a.png.XXXXXX": in the same folder, the later rename
  // stays on one filesystem.
  std::string pattern = folder + (slash == std::string::npos ? "/." : ".") + name + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // The new file takes the old one's permissions, or those a new file gets here.
  mode_t mode = 0;
  if (existing != nullptr) {
    mode = existing->st_mode & 07777;
  } else {
    // umask can only be read by setting it, so the old mask is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
  if (error == 0) error = WriteAll(fd, bytes);
  // Synced before the rename so a crash cannot leave the target's name on unwritten data.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.data(), path.c_str()) != 0) error = errno;
  // On any failure the temporary file is removed and the target keeps its old contents.
  if (error != 0) ::unlink(temp.data());
  return error;
}

}  // namespace

std::string WriteFailureReason(int error) {
  switch (error) {
    case ENOSPC: return "на диске нет места";
    case EDQUOT: return "превышена дисковая квота";
    case EFBIG: return "файл слишком велик";
    case EACCES:
    case EPERM: return "нет прав на запись в папку или файл";
    case EROFS: return "диск доступен только для чтения";
    case ENOENT: return "папка не существует";
    case ENOTDIR: return "часть пути не является папкой";
    case EISDIR: return "это папка";
    case ENAMETOOLONG: return "слишком длинное имя";
    case EIO: return "ошибка ввода-вывода";
    case ENXIO: return "устройство не готово";
    default: break;
  }
  // Any other errno is shown by its number and the C library's text for it.
  return "ошибка " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

std::string WriteWholeFile(const std::string& path, std::string_view bytes) {
  const std::string target = Target(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  int error = 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (exists && !S_ISREG(st.st_mode)) {
    error = WriteInPlace(target, bytes);
  } else {
    error = WriteThroughTemporary(target, bytes, exists ? &st : nullptr);
  }
  return error == 0 ? std::string() : "Файл " + path + " не записан: " + WriteFailureReason(error) + ".";
}

}  // namespace kolvat
