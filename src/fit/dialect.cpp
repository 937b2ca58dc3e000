#include "fit/dialect.h"

#include "fit/record_tokenizer.h"

namespace polyreg {

char SniffSeparator(std::string_view record, bool decimalComma) {
  bool tab = false;
  bool semicolon = false;
  bool comma = false;
  QuoteMachine machine;
  for (const char c : record) {
    if (machine.state != QuoteMachine::State::Quoted) {
      tab = tab || c == '\t';
      semicolon = semicolon || c == ';';
      comma = comma || c == ',';
    }
    machine.Step(c);
  }
  if (tab) {
    return '\t';
  }
  if (semicolon) {
    return ';';
  }
  if (comma && !decimalComma) {
    return ',';
  }
  return ' ';
}

std::string SeparatorName(char separator) {
  switch (separator) {
    case ',':
      return "commas";
    case ';':
      return "semicolons";
    case '\t':
      return "tabs";
    default:
      return "blanks";
  }
}

}  // namespace polyreg
