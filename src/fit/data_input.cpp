#include "fit/data_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fit/decimal_field.h"
#include "platform/write_all.h"

namespace polyreg {
namespace {

constexpr std::size_t kReplayBytes = 1 << 20;

std::string SpoolFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// The checksum of the bytes a replay must find again (zlib's CRC-32: a file
// changed in place between two passes is told from one read twice).
unsigned long Checksum(unsigned long sum, std::string_view bytes) {
  return crc32_z(sum, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

}  // namespace

PointValues ValuesOf(const ScannedPoint& point) {
  PointValues values{PointX(point), NearestDouble(point.y), 1, 1};
  if (point.sigma) {
    values.sigma = NearestDouble(*point.sigma);
    values.weight = 1 / (values.sigma * values.sigma);
  }
  return values;
}

DataInput::DataInput(const std::string& path, const DataOptions& options, bool replays)
    : name_(path == "-" ? kStandardInputName : path), options_(options) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    data_.error = Escaped(name_, 1000) + ": cannot read it: " + std::strerror(errno);
    return;
  }
  struct stat status {};
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  if (regular) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    start_ = at < 0 ? 0 : at;
  }
  if (replays && !regular) {
    spool_ = std::make_unique<TemporaryFile>(SpoolFolder() + "/polyreg-fit-XXXXXX");
    const int error = spool_->Fd() < 0 ? spool_->Error() : spool_->Unlink();
    if (error != 0) {
      spoolError_ = SpoolProblem(error);
      if (!standardInput) {
        close(fd);
      }
      return;
    }
  }
  checksummed_ = replays && regular;
  data_ =
      ReadDataFrom(fd, name_, options_, [this](std::string_view piece) { return Observe(piece); });
  if (spool_ || !replays) {
    if (!standardInput) {
      close(fd);
    }
    fd_ = spool_ ? spool_->Fd() : -1;
    start_ = 0;
    return;
  }
  fd_ = fd;
  ownsFd_ = !standardInput;
}

DataInput::~DataInput() {
  if (ownsFd_) {
    close(fd_);
  }
}

std::string DataInput::SpoolProblem(int error) const {
  return "cannot keep a copy of " + Escaped(name_, 1000) + " for a second pass in '" +
         Escaped(SpoolFolder(), 1000) + "': " + std::strerror(error);
}

std::optional<std::string> DataInput::Observe(std::string_view piece) {
  length_ += static_cast<off_t>(piece.size());
  if (checksummed_) {
    checksum_ = Checksum(checksum_, piece);
  }
  if (spool_) {
    if (const int error = WriteAll(spool_->Fd(), piece); error != 0) {
      spoolError_ = SpoolProblem(error);
      return spoolError_;
    }
  }
  return std::nullopt;
}

std::optional<std::string> DataInput::Replay(const PointSink& visit) const {
  const std::string name = Escaped(name_, 1000);
  if (fd_ < 0) {
    return name + ": cannot be read again";  // a pass no one asked for at the start
  }
  long long count = 0;
  DataOptions options = options_;
  options.sums = false;
  options.keepPoints = false;
  options.sink = [&count, &visit](const ScannedPoint& point) {
    ++count;
    visit(point);
  };
  DataScanner scanner(name_, options);
  const std::unique_ptr<char[]> buffer(new char[kReplayBytes]);
  unsigned long checksum = Checksum(0, {});
  off_t done = 0;
  while (done < length_) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(kReplayBytes, length_ - done));
    const ssize_t got = pread(fd_, buffer.get(), want, start_ + done);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return name + ": cannot read it again: " + std::strerror(errno);
    }
    if (got == 0) {
      break;
    }
    const std::string_view piece(buffer.get(), static_cast<std::size_t>(got));
    if (checksummed_) {
      checksum = Checksum(checksum, piece);
    }
    done += got;
    if (!scanner.Feed(piece)) {
      break;
    }
  }
  const DataSet again = scanner.Finish();
  if (done != length_ || !again.error.empty() || count != data_.moments.count ||
      (checksummed_ && checksum != checksum_)) {
    return name + ": changed while it was read (a second pass found other points)";
  }
  return std::nullopt;
}

}  // namespace polyreg
