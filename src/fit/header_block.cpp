#include "fit/header_block.h"

#include <vector>

#include "fit/decimal_field.h"
#include "fit/field_splitter.h"

namespace polyreg {
namespace {

// The header's names listed in a message, at most this many.
constexpr std::size_t kNamesShown = 20;

struct Choice {
  const char* option;
  const Column* column;
  std::size_t* index;
};

std::vector<Choice> Choices(const DataOptions& options, ColumnIndices& columns) {
  std::vector<Choice> choices = {{"--x", &options.x, &columns.x}, {"--y", &options.y, &columns.y}};
  if (options.sigma) {
    columns.sigma = columns.sigma.value_or(0);
    choices.push_back({"--sigma", &*options.sigma, &*columns.sigma});
  }
  return choices;
}

}  // namespace

bool NamesColumns(const DataOptions& options) {
  return !options.x.name.empty() || !options.y.name.empty() ||
         (options.sigma && !options.sigma->name.empty());
}

ColumnIndices NumberedColumns(const DataOptions& options) {
  ColumnIndices columns;
  const auto index = [](const Column& column) {
    return column.name.empty() ? static_cast<std::size_t>(column.number - 1) : 0;
  };
  columns.x = index(options.x);
  columns.y = index(options.y);
  if (options.sigma) {
    columns.sigma = index(*options.sigma);
  }
  return columns;
}

std::optional<std::string> FindNamedColumns(const Record& header, char separator,
                                            const DataOptions& options, ColumnIndices& columns) {
  struct Found {
    std::optional<std::size_t> first;
    std::optional<std::size_t> second;
  };
  const std::vector<Choice> choices = Choices(options, columns);
  std::vector<Found> found(choices.size());
  std::string names;  // the first few, for a message
  FieldSplitter splitter;
  splitter.Reset(header, separator);
  std::string_view field;
  for (std::size_t index = 0; splitter.Next(field); ++index) {
    if (index < kNamesShown) {
      names += (names.empty() ? "" : ", ") + Escaped(field);
    } else if (index == kNamesShown) {
      names += ", ...";
    }
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (choices[i].column->name.empty() || field != choices[i].column->name) {
        continue;
      }
      if (!found[i].first) {
        found[i].first = index;
      } else if (!found[i].second) {
        found[i].second = index;
      }
    }
  }
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const Choice& choice = choices[i];
    if (choice.column->name.empty()) {
      continue;
    }
    std::string name(1, '\'');
    name.append(Escaped(choice.column->name)).push_back('\'');
    if (!found[i].first) {
      return "no column named " + name + " in the first line (fields: " + names + ")";
    }
    if (found[i].second) {
      return std::string(choice.option) + " " + name + " is ambiguous: columns " +
             std::to_string(*found[i].first + 1) + " and " + std::to_string(*found[i].second + 1) +
             " are both named so (choose one by number: " + choice.option + " " +
             std::to_string(*found[i].first + 1) + ")";
    }
    *choice.index = *found[i].first;
  }
  return std::nullopt;
}

}  // namespace polyreg
