#include "program/file_checks.h"

#include <unistd.h>

#include <utility>

#include "platform/same_file.h"

namespace polyreg {

std::optional<std::string> CheckFiles(const Options& options, PointsFile& points) {
  if (options.points) {
    points = ReadPointsFile(*options.points);
    if (!points.error.empty()) {
      return points.error;
    }
  }
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"report", &options.report}, {"plot", &options.plot}, {"screenshot", &options.screenshot}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const auto& [what, path] = outputs[i];
    if (!*path) {
      continue;
    }
    if (options.points && SameFile(*options.points, **path)) {
      return std::string("the ") + what + " '" + **path + "' would overwrite the points file";
    }
    for (std::size_t j = 0; j < i; ++j) {
      const auto& [earlier, earlierPath] = outputs[j];
      if (*earlierPath && SameFile(**earlierPath, **path)) {
        return std::string("the ") + earlier + " and the " + what + " would be the same file '" +
               **earlierPath + "'";
      }
    }
    if (IsStreamFile(**path, STDIN_FILENO)) {
      return std::string("the ") + what + " '" + **path +
             "' would overwrite the file of standard input";
    }
    if (IsStreamFile(**path, STDOUT_FILENO)) {
      return std::string("the ") + what + " '" + **path +
             "' would overwrite the file of standard output";
    }
  }
  if (options.points && IsStreamFile(*options.points, STDOUT_FILENO)) {
    return "standard output would be written over the points file '" + *options.points + "'";
  }
  if (SameStreamFile(STDIN_FILENO, STDOUT_FILENO)) {
    return "standard output would be written over the file of standard input";
  }
  return std::nullopt;
}

}  // namespace polyreg
