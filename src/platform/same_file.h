// Whether two files of a command line are one, so that no output is written
// over the data it was made from, over another output, or over the standard
// streams when they are files.
#pragma once

#include <string>

namespace polyreg {

// Whether two paths name one file: the same existing file (through links, hard
// links or /proc/self/fd too), or, for a file not there yet, the same name in
// the same folder (its path resolved through links).
bool SameFile(const std::string& a, const std::string& b);

// The standard streams as files: whether `path` names the regular file open
// as descriptor `fd` (through links, hard links, /proc/self/fd/N or
// /dev/stdout too), and whether two descriptors are one regular file. A
// terminal, a pipe or a device is never one: writing to it replaces nothing.
bool IsStreamFile(const std::string& path, int fd);
bool SameStreamFile(int a, int b);

}  // namespace polyreg
