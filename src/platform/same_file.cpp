#include "platform/same_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <utility>

namespace polyreg {
namespace {

// A file by what it is: an existing file by its device and inode (`name`
// empty); one not there yet by the device and inode of the folder it would
// be made in and its name; a path whose folder is not there either by the
// path itself.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The target of a symbolic link, relative to the link's folder.
std::optional<std::string> LinkTarget(const std::string& path) {
  std::array<char, 4096> target{};
  const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
  if (length <= 0) {
    return std::nullopt;
  }
  std::string resolved(target.data(), static_cast<std::size_t>(length));
  if (!resolved.starts_with('/')) {
    resolved = FolderAndName(path).first + "/" + resolved;
  }
  return resolved;
}

FileIdentity IdentityOf(std::string path) {
  constexpr int kMostLinks = 40;  // as the kernel follows at most
  for (int link = 0; link < kMostLinks; ++link) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
      return {status.st_dev, status.st_ino, ""};
    }
    // Not there: a dangling link makes its target's name.
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      if (const std::optional<std::string> target = LinkTarget(path)) {
        path = *target;
        continue;
      }
    }
    break;
  }
  const auto [folder, name] = FolderAndName(path);
  struct stat status {};
  if (stat(folder.c_str(), &status) == 0) {
    return {status.st_dev, status.st_ino, name};
  }
  return {0, 0, path};
}

// The regular file open as `fd`; nothing for anything else or a closed one.
std::optional<FileIdentity> StreamIdentity(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return FileIdentity{status.st_dev, status.st_ino, ""};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  return a == b || IdentityOf(a) == IdentityOf(b);
}

bool IsStreamFile(const std::string& path, int fd) {
  const std::optional<FileIdentity> stream = StreamIdentity(fd);
  return stream && IdentityOf(path) == *stream;
}

bool SameStreamFile(int a, int b) {
  const std::optional<FileIdentity> first = StreamIdentity(a);
  return first && StreamIdentity(b) == first;
}

}  // namespace polyreg
