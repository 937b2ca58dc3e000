// The three standard streams as the program finds them. One that is closed
// (`>&-`) gets /dev/null, so that no file the program opens later takes its
// number and receives text meant for it (a message written into a screenshot).
#pragma once

namespace polyreg {

struct StandardStreams {
  // Standard input was closed: there is nothing to read from it.
  bool inputClosed = false;
  // Standard output was closed: a transcript cannot be written to it.
  bool outputClosed = false;
};

StandardStreams GuardStandardStreams();

}  // namespace polyreg
