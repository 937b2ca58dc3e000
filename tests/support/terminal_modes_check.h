// Replays what a program wrote to a terminal and names the modes it left set
// at the end: private modes away from their defaults (alternate screen,
// autowrap, cursor, bracketed paste, synchronized output), the Alt setting
// not restored, the kitty keyboard protocol still pushed, modifyOtherKeys
// still on, a kitty image still shown. Bytes inside strings (sixel, kitty
// graphics, replies) are skipped.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace polyreg::testing {

inline std::string ModesLeftChanged(std::string_view output) {
  const std::map<std::string, char> defaults = {{"?1049", 'l'}, {"?7", 'h'},    {"?25", 'h'},
                                                {"?2004", 'l'}, {"?2026", 'l'}, {"?1036", 'r'}};
  std::map<std::string, char> modes = defaults;
  int kittyKeyboard = 0;
  bool modifyOtherKeys = false;
  bool image = false;
  for (std::size_t at = output.find('\x1b'); at != std::string_view::npos;
       at = output.find('\x1b', at + 1)) {
    const char introducer = at + 1 < output.size() ? output[at + 1] : 0;
    if (introducer == 'P' || introducer == '_' || introducer == ']') {
      const std::size_t end = output.find("\x1b\\", at);
      const std::string_view body = output.substr(at + 2, end - at - 2);
      if (introducer == '_' && body.starts_with("Ga=")) {
        image = body.starts_with("Ga=d") ? false : image || body.starts_with("Ga=p");
      }
      if (end == std::string_view::npos) {
        break;
      }
      at = end + 1;
      continue;
    }
    if (introducer != '[') {
      continue;
    }
    const std::size_t final = output.find_first_not_of("0123456789;?<>=$ ", at + 2);
    if (final == std::string_view::npos) {
      break;
    }
    const std::string parameters(output.substr(at + 2, final - at - 2));
    const char command = output[final];
    if (parameters.starts_with('?') &&
        std::string_view("hlsr").find(command) != std::string::npos &&
        modes.count(parameters) != 0) {
      modes[parameters] = command == 's' ? modes[parameters] : command;
    } else if (command == 'u' && parameters.starts_with('>')) {
      ++kittyKeyboard;
    } else if (command == 'u' && parameters.starts_with('<')) {
      kittyKeyboard = kittyKeyboard > 0 ? kittyKeyboard - 1 : 0;
    } else if (command == 'm' && parameters.starts_with(">4")) {
      modifyOtherKeys = parameters != ">4";
    }
    at = final;
  }
  std::string changed;
  for (const auto& [mode, value] : modes) {
    if (value != defaults.at(mode)) {
      changed += mode + value + " ";
    }
  }
  if (kittyKeyboard > 0) {
    changed += "kitty-keyboard ";
  }
  if (modifyOtherKeys) {
    changed += "modifyOtherKeys ";
  }
  if (image) {
    changed += "kitty-image ";
  }
  return changed;
}

}  // namespace polyreg::testing
