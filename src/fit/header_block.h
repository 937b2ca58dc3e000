// The head of a data file: the columns its header names, and its names and
// units for the chosen ones.
#pragma once

#include <optional>
#include <string>

#include "fit/column_binding.h"
#include "fit/data_options.h"
#include "fit/record_tokenizer.h"

namespace polyreg {

// Whether a chosen column is given by a name.
bool NamesColumns(const DataOptions& options);

// The chosen columns given by number (a named one stays at 0).
ColumnIndices NumberedColumns(const DataOptions& options);

// The named columns found among the header's fields, into `columns`; or why
// they cannot be (a name not there, or there twice).
std::optional<std::string> FindNamedColumns(const Record& header, char separator,
                                            const DataOptions& options, ColumnIndices& columns);

}  // namespace polyreg
