// The separator of a data file's fields, found from its first record.
#pragma once

#include <string>
#include <string_view>

namespace polyreg {

// The separator the first record implies: a tab if it holds one outside
// quotes, else a semicolon, else a comma unless the decimal mark is one, else
// runs of blanks.
char SniffSeparator(std::string_view record, bool decimalComma);

// "commas", "semicolons", "tabs" or "blanks".
std::string SeparatorName(char separator);

}  // namespace polyreg
