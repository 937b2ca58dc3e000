// The one write loop for every byte the program sends to a file descriptor:
// the transcript, the terminal's frames and its restore, the probe, files.
#pragma once

#include <string_view>

namespace polyreg {

// Writes all of `bytes` to `fd`, going on after partial writes and
// interruptions, and waiting (poll) while a non-blocking descriptor is full.
// 0 once everything is written, else the errno of the write that failed.
// Async-signal-safe: write(), poll() and errno only, so the signal handlers
// that restore the terminal use it too.
int WriteAll(int fd, std::string_view bytes) noexcept;

}  // namespace polyreg
