// A moments file: the exact sums of the points of a data file (exact/
// exact_moments.h) with the columns they were read from, as a versioned JSON
// document (docs/fit.md, "Moments files"), written by `--save-moments` and
// merged by `--merge`. The sums of any split of a data set, merged, are the
// sums of the whole (exact/moment_merge.h), so that every result of the fit
// of merged files is the one of a single pass over all their points.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exact/exact_moments.h"
#include "fit/data_reader.h"

namespace polyreg {

inline constexpr int kMomentsFileVersion = 1;
// A moments file is a few kilobytes (a weighted one of very many distinct
// sigmas more): a bigger one is no moments file, and is refused before it is
// read into memory.
inline constexpr std::size_t kMostMomentsFileBytes = std::size_t{256} << 20;
// A moments file of order 20 holds some 110 values (the 41 + 21 sums, the
// distinct x, the columns), nested 2 deep (lists in the document).
inline constexpr long long kMostMomentsValues = 1000;
inline constexpr int kMostMomentsDepth = 4;

// The columns the sums were read from: a number from 1, and the header's
// name when the file had one (empty without).
struct MomentsColumns {
  int xColumn = 1;
  int yColumn = 2;
  int sigmaColumn = 0;  // 0 when unweighted
  std::string xName;
  std::string yName;
  std::string sigmaName;
};

struct MomentsDocument {
  MomentsColumns columns;
  IntegerMoments moments;
};

// The columns of a data set read whole (the sigma's as the options chose it).
MomentsColumns ColumnsOf(const DataSet& data);

// The document, ending in a line end.
std::string MomentsJson(const MomentsDocument& document);

// The document of `text`, or why not: "NAME:LINE: what" for text that is not
// JSON, "NAME: what" for JSON that is no moments file of this version.
struct ParsedMoments {
  MomentsDocument document;
  std::string error;  // empty when read
};
ParsedMoments ParseMoments(std::string_view text, const std::string& name);

// The parts' sums merged, with the names of the columns of the parts that
// have them; or why a part does not merge with those before it (other
// columns, or weighted and not).
struct MergeRefusal {
  std::size_t part = 0;  // the first part that does not merge
  std::string why;
};
std::optional<MergeRefusal> MergeDocuments(std::span<const MomentsDocument> parts,
                                           MomentsDocument& merged);

// The data set of the sums: their columns and mean sigma^2, no points.
DataSet DataSetOf(const MomentsDocument& document);

// The moments files merged into the data set of all their points: its
// moments, columns and mean sigma^2, but no points. `error` says which file
// cannot be read or does not merge with the first (other columns, or
// weighted and not), "FILE: what".
DataSet MergeMomentsFiles(const std::vector<std::string>& paths);

}  // namespace polyreg
