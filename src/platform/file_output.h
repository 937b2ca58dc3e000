// Writing a whole file so that a failure never loses or damages what was there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace polyreg {

// Writes `contents` as the whole file at `path`. A new file, or an existing
// regular file (also through a symbolic link), is written to a temporary file
// in the same folder, flushed to the disk and renamed over the target, so a
// reader sees the old file or the new one, never a part, and a failure leaves
// the old file as it was. Any other existing file (a device, a FIFO) is written
// in place. Nothing but the temporary file is ever removed, and a signal that
// ends the process during the write removes it too. A symbolic link is
// followed only where the kernel's rule for shared folders would follow it
// (fs.protected_symlinks: in a sticky world-writable folder, only a link of
// the caller's or of the folder's owner), whatever the kernel is set to.
// Returns nothing on success, else the reason (strerror text, or a sentence
// for a link not followed or a folder that takes no temporary file).
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view contents);

// The same for contents too large to hold: `fill` writes them to the open
// file, piece by piece, and returns 0 or an errno (the write then fails as a
// failed write of WriteWholeFile does, the old file kept).
using FileFiller = std::function<int(int fd)>;
std::optional<std::string> WriteWholeFileWith(const std::string& path, const FileFiller& fill);

}  // namespace polyreg
