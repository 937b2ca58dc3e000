#include "platform/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/write_all.h"

namespace polyreg {
namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

std::optional<std::string> WriteInPlace(const std::string& path, std::string_view contents) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    return Reason(errno);
  }
  const int writeError = WriteAll(fd, contents);
  if (close(fd) != 0 && writeError == 0) {
    return Reason(errno);
  }
  if (writeError != 0) {
    return Reason(writeError);
  }
  return std::nullopt;
}

// The file a path names, with every symbolic link resolved, so that a link
// keeps pointing at the file it named. A path that does not exist yet stays.
std::string ResolvedTarget(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a new file gets: 0666 less the umask, read without changing it.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::optional<std::string> WriteAndRename(const std::string& target, std::string_view contents,
                                          mode_t mode) {
  std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    return Reason(errno);
  }
  int error = fchmod(fd, mode) != 0 ? errno : WriteAll(fd, contents);
  if (error == 0 && fsync(fd) != 0) {
    error = errno;
  }
  if (close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && rename(name.data(), target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(name.data());
    return Reason(error);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view contents) {
  if (path.empty()) {
    return Reason(ENOENT);
  }
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      return WriteInPlace(path, contents);
    }
    return WriteAndRename(ResolvedTarget(path), contents, status.st_mode & 07777);
  }
  if (errno != ENOENT) {
    return Reason(errno);
  }
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0) {
    // A symbolic link to nothing: the file is made where the link points.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      return Reason(errno);
    }
    close(fd);
    return WriteWholeFile(path, contents);
  }
  return WriteAndRename(path, contents, NewFileMode());
}

}  // namespace polyreg
