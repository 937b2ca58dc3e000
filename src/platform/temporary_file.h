// The temporary file that a whole-file write fills before it is renamed over
// the file it replaces. While it exists, a signal that ends the process
// removes it first (its name is kept ready for the handler, which calls
// unlink() only), then passes the signal on to the action it had before, such
// as the terminal's restore: no hidden file is left behind.
#pragma once

#include <string>

namespace polyreg {

// One at a time: the program writes one file after the other (a file
// unlinked at once, a spool, no longer counts).
class TemporaryFile {
 public:
  // Makes the file from a mkstemp(3) pattern ending in XXXXXX; see Fd() and
  // Error().
  explicit TemporaryFile(const std::string& pattern);
  // Removes the file unless it was renamed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The file, open for writing; -1 when it could not be made.
  int Fd() const {
    return fd_;
  }
  // Why it could not be made (an errno), 0 when it was.
  int Error() const {
    return error_;
  }
  // Closes the file and renames it over `target`: 0, or the errno of the step
  // that failed (the file is then removed by the destructor).
  int CloseAndRename(const std::string& target);
  // Removes the file's name at once and keeps it open (a spool that nobody
  // else can open, gone with the process however it ends; the destructor
  // closes it): 0, or the errno of unlink().
  int Unlink();

 private:
  int fd_ = -1;
  int error_ = 0;
  bool unlinked_ = false;
};

}  // namespace polyreg
