#include "program/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>

namespace polyreg {

StandardStreams GuardStandardStreams() {
  StandardStreams streams;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) >= 0) {
      continue;
    }
    streams.inputClosed = streams.inputClosed || fd == STDIN_FILENO;
    streams.outputClosed = streams.outputClosed || fd == STDOUT_FILENO;
    // open() takes the lowest free number: the closed stream's own.
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  return streams;
}

}  // namespace polyreg
