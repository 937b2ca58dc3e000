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

// The path at the end of a chain of symbolic links that starts at `path`
// (the path itself when it is none) and names nothing yet; an errno on failure.
int DanglingLinkTarget(const std::string& path, std::string& target) {
  constexpr int kMostLinks = 40;  // as the kernel follows them
  target = path;
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0) {
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(status.st_mode)) {
      return EEXIST;  // it appeared meanwhile
    }
    char named[PATH_MAX];
    const ssize_t length = readlink(target.c_str(), named, sizeof named);
    if (length < 0 || length == static_cast<ssize_t>(sizeof named)) {
      return length < 0 ? errno : ENAMETOOLONG;
    }
    const std::string next(named, static_cast<std::size_t>(length));
    target = next.starts_with('/') ? next : FolderOf(target) + "/" + next;
  }
  return ELOOP;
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
  // A symbolic link to nothing: the new file goes where the link points, and
  // appears there only when it is whole.
  std::string target;
  if (const int error = DanglingLinkTarget(path, target); error != 0) {
    return Reason(error);
  }
  return WriteAndRename(target, contents, NewFileMode());
}

}  // namespace polyreg
