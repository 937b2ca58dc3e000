#include "platform/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/temporary_file.h"
#include "platform/write_all.h"

namespace polyreg {
namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

std::optional<std::string> WriteInPlace(const std::string& path, const FileFiller& fill) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    return Reason(errno);
  }
  const int writeError = fill(fd);
  if (close(fd) != 0 && writeError == 0) {
    return Reason(errno);
  }
  if (writeError != 0) {
    return Reason(writeError);
  }
  return std::nullopt;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the kernel's rule for links in shared folders (fs.protected_symlinks)
// lets the caller follow the link `link` that lies in `folder`: in a sticky
// world-writable folder (/tmp) only a link of the caller's own or of the
// folder's owner is followed, so that a link another user planted there never
// leads a write elsewhere. The rule holds here whatever the kernel is set to.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Where a write to a path goes: the path at the end of the chain of symbolic
// links that starts there (the path itself when it is none), so that a link
// keeps pointing at the file it named. The links of the folders on the way are
// the kernel's to follow, as for any open; the chain's own are followed here
// by the kernel's rules (at most 40, each one it would follow).
struct WriteTarget {
  std::string path;
  bool exists = false;
  struct stat status {};  // when it exists
  std::optional<std::string> refusal;
};

WriteTarget Refused(std::string reason) {
  WriteTarget target;
  target.refusal = std::move(reason);
  return target;
}

std::optional<std::string> LinkRefusal(const std::string& link, const struct stat& status) {
  const std::string folder = FolderOf(link);
  struct stat folderStatus {};
  if (stat(folder.c_str(), &folderStatus) != 0) {
    return Reason(errno);
  }
  if (MayFollow(status, folderStatus)) {
    return std::nullopt;
  }
  return "the symbolic link '" + link + "' lies in the sticky world-writable folder '" + folder +
         "' and belongs to another user (uid " + std::to_string(status.st_uid) +
         "), so it is not followed";
}

WriteTarget FollowLinks(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the kernel follows them
  WriteTarget target;
  target.path = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    if (lstat(target.path.c_str(), &target.status) != 0) {
      return errno == ENOENT ? target : Refused(Reason(errno));
    }
    if (!S_ISLNK(target.status.st_mode)) {
      target.exists = true;
      return target;
    }
    if (links == kMostLinks) {
      break;
    }
    if (std::optional<std::string> refusal = LinkRefusal(target.path, target.status)) {
      return Refused(*refusal);
    }
    char named[PATH_MAX];
    const ssize_t length = readlink(target.path.c_str(), named, sizeof named);
    if (length < 0 || length == static_cast<ssize_t>(sizeof named)) {
      return Refused(Reason(length < 0 ? errno : ENAMETOOLONG));
    }
    const std::string next(named, static_cast<std::size_t>(length));
    target.path = next.starts_with('/') ? next : FolderOf(target.path) + "/" + next;
  }
  return Refused(Reason(ELOOP));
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

// Why no temporary file could be made beside `target`: a folder that takes
// no new file is said as such, since the file itself may well be writable.
std::string TemporaryFileProblem(const std::string& target, int error) {
  if (error == EACCES || error == EPERM || error == EROFS) {
    return "its folder '" + FolderOf(target) +
           "' cannot take the temporary file that a safe replacement needs (" + Reason(error) + ")";
  }
  return Reason(error);
}

std::optional<std::string> WriteAndRename(const std::string& target, const FileFiller& fill,
                                          mode_t mode) {
  TemporaryFile file(FolderOf(target) + "/." + NameOf(target) + ".XXXXXX");
  if (file.Fd() < 0) {
    return TemporaryFileProblem(target, file.Error());
  }
  int error = fchmod(file.Fd(), mode) != 0 ? errno : fill(file.Fd());
  if (error == 0 && fsync(file.Fd()) != 0) {
    error = errno;
  }
  if (error == 0) {
    error = file.CloseAndRename(target);
  }
  return error == 0 ? std::nullopt : std::optional(Reason(error));
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view contents) {
  return WriteWholeFileWith(path, [contents](int fd) { return WriteAll(fd, contents); });
}

std::optional<std::string> WriteWholeFileWith(const std::string& path, const FileFiller& fill) {
  if (path.empty()) {
    return Reason(ENOENT);
  }
  const WriteTarget target = FollowLinks(path);
  if (target.refusal) {
    return target.refusal;
  }
  if (!target.exists) {
    // A link the kernel resolves to no path (a pipe behind /dev/fd/N or
    // /proc/self/fd/N), each link of its chain allowed above, names an
    // existing file that is not a regular one: written in place.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      return WriteInPlace(path, fill);
    }
    // A new file, or a link to nothing: the file goes where the link points,
    // and appears there only when it is whole.
    return WriteAndRename(target.path, fill, NewFileMode());
  }
  if (!S_ISREG(target.status.st_mode)) {
    return WriteInPlace(target.path, fill);
  }
  return WriteAndRename(target.path, fill, target.status.st_mode & 07777);
}

}  // namespace polyreg
