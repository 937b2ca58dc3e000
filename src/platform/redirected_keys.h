// Where bytes of a redirected input become keys: one character key each, but
// an LF right after a CR is no key, the pair being one line end. So a file
// with CR LF line ends gives the same keys as one with CR, at key waits too.
// This is the one place the rule lives: everything above sees an LF only
// where it ends a line by itself.
#pragma once

#include <cstdint>

namespace polyreg {

class RedirectedLineEnds {
 public:
  // Whether the byte that follows those seen so far is a key.
  bool IsKey(std::uint8_t code) {
    const bool pairedLineFeed = code == '\n' && afterCarriageReturn_;
    afterCarriageReturn_ = code == '\r';
    return !pairedLineFeed;
  }

 private:
  // The byte before was a CR (also when it ended the previous read).
  bool afterCarriageReturn_ = false;
};

}  // namespace polyreg
