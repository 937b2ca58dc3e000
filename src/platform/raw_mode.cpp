/*
 * Turns a copy of the given settings into key-by-key or raw ones; neither function touches a
 * terminal itself.
 */
#include "platform/raw_mode.h"

namespace polyreg {

termios KeyByKeyInput(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

termios RawTerminal(termios mode) {
  mode = KeyByKeyInput(mode);
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHONL);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // CSIZE is a field of several bits, cleared whole before CS8 is set in it.
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  return mode;
}

}  // namespace polyreg
