// The data of `polyreg fit`, read once for its sums and again, point by point,
// as often as an output needs (the PRESS of --order auto, the plot, the
// residuals), so that memory stays flat whatever the number of points.
//
// A regular file (named, or standard input redirected from one) is read again
// from the same open file, up to the byte where the first reading ended: lines
// a logger appends meanwhile are not read. Any other input (a pipe, a
// terminal, a FIFO, a device) is copied as it is first read into a spool, a
// temporary file in $TMPDIR (else /tmp) whose name is removed at once, so that
// it is gone however the process ends, and read again from there.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fit/data_reader.h"
#include "platform/temporary_file.h"

namespace polyreg {

// A pass over the points (DataInput::Replay): each to the sink, in file order;
// a message when they could not be read again.
using PointPass = std::function<std::optional<std::string>(const PointSink&)>;

// A point as doubles, each the nearest to its exact decimal; the weight
// 1/sigma^2 of sigma's double (1 without a sigma column).
struct PointValues {
  double x = 0;
  double y = 0;
  double sigma = 1;
  double weight = 1;
};
PointValues ValuesOf(const ScannedPoint& point);

class DataInput {
 public:
  // Reads `path` ("-": standard input) with its sums. Without `replays` no
  // pass follows and nothing is spooled.
  DataInput(const std::string& path, const DataOptions& options, bool replays);
  ~DataInput();
  DataInput(const DataInput&) = delete;
  DataInput& operator=(const DataInput&) = delete;

  // The sums and the data's error (status 2) as ReadDataFile has them.
  const DataSet& Data() const {
    return data_;
  }
  // Why the input could not be kept for a later pass (status 1): the spool
  // could not be made or written; empty when it could.
  const std::string& SpoolError() const {
    return spoolError_;
  }

  // Reads the points again, in file order, each to `visit`, with the options
  // of the first reading. A message ("FILE: ...", status 2) when they are not
  // the points of the first reading any more (the file changed meanwhile) or
  // cannot be read.
  std::optional<std::string> Replay(const PointSink& visit) const;

 private:
  std::optional<std::string> Observe(std::string_view piece);
  std::string SpoolProblem(int error) const;

  std::string name_;
  DataOptions options_;
  DataSet data_;
  std::string spoolError_;
  int fd_ = -1;          // what a replay reads: the data file or the spool
  bool ownsFd_ = false;  // a file opened here (not standard input, not the spool)
  off_t start_ = 0;      // where the data starts in it
  off_t length_ = 0;     // the bytes of the first reading
  bool checksummed_ = false;
  unsigned long checksum_ = 0;  // of those bytes, in a file that may change
  std::unique_ptr<TemporaryFile> spool_;
};

}  // namespace polyreg
