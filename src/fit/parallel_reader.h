// A data file read on several threads, with the result of one: this thread
// reads the stream and cuts it into chunks at record ends (outside quotes),
// `jobs` threads scan a chunk each with a DataScanner of its own, and the
// chunks' sums are merged exactly (exact/moment_merge.h), so that the sums,
// the points kept, the lines skipped and the bad lines told (with their true
// line numbers, the first in file order first) are those of one scanner over
// the whole stream, for every number of threads.
//
// The head of the file (the lines skipped first, the header, a row of
// units, the first point, which settles the separator, the columns and
// whether x is dates and from what origin) is read here before any chunk
// goes out. Memory: about 2 MiB a thread for the chunks in flight (more only
// while a record of up to kMostLineBytes is cut).
#pragma once

#include <string>

#include "fit/data_reader.h"

namespace polyreg {

// About the size of the chunks the stream is cut into (at the last record
// end read once they hold this much): small enough that a file of a few MiB keeps every thread
// busy, large enough that a chunk's own costs (its scanner, its merge) are
// nothing beside its points'.
inline constexpr std::size_t kChunkBytes = std::size_t{512} << 10;

// Reads `fd` to its end (or to a refusal that ends the reading) with `jobs`
// threads scanning (jobs >= 2; DataOptions::sink unset: the points go to it
// in file order on one thread only). `observe` sees every piece read, in
// order, as ReadDataFrom's.
DataSet ReadDataInParallel(int fd, const std::string& name, const DataOptions& options, int jobs,
                           const PieceObserver& observe);

}  // namespace polyreg
