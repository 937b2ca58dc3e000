#include "fit/parallel_reader.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "fit/decimal_field.h"

namespace polyreg {
namespace {

// The head is fed in slices of this, so that the chunks start right after
// its first point rather than a whole piece later.
constexpr std::size_t kHeadSlice = std::size_t{64} << 10;

// Bytes of the stream, from a record's start; not zeroed when grown.
struct Chunk {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::size_t capacity = 0;

  void Reserve(std::size_t least) {
    if (least <= capacity) {
      return;
    }
    std::unique_ptr<char[]> larger(new char[least]);
    if (size > 0) {
      std::memcpy(larger.get(), bytes.get(), size);
    }
    bytes = std::move(larger);
    capacity = least;
  }
  std::string_view View(std::size_t from, std::size_t to) const {
    return {bytes.get() + from, to - from};
  }
};

// What the reading thread and the scanning threads share.
class Exchange {
 public:
  explicit Exchange(std::size_t mostInFlight) : mostInFlight_(mostInFlight) {}

  // Hands the chunk to a scanning thread, once fewer than the most are in
  // flight.
  void Push(std::size_t index, Chunk chunk) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return inFlight_ < mostInFlight_; });
    ++inFlight_;
    queue_.emplace_back(index, std::move(chunk));
    work_.notify_one();
  }

  // The next chunk to scan; none once closed and empty.
  bool Pop(std::size_t& index, Chunk& chunk) {
    std::unique_lock lock(mutex_);
    work_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) {
      return false;
    }
    index = queue_.front().first;
    chunk = std::move(queue_.front().second);
    queue_.pop_front();
    return true;
  }

  void Done(std::size_t index, ScannedPart part, Chunk chunk) {
    std::lock_guard lock(mutex_);
    if (part.stopped && index < stoppedAt_) {
      stoppedAt_ = index;
    }
    done_.emplace(index, std::move(part));
    chunk.size = 0;
    spare_.push_back(std::move(chunk));
    --inFlight_;
    room_.notify_one();
  }

  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    work_.notify_all();
  }

  // A buffer a scanned chunk left, or a new one.
  Chunk Spare() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) {
      return {};
    }
    Chunk chunk = std::move(spare_.back());
    spare_.pop_back();
    return chunk;
  }

  // Whether a chunk's scan has ended the reading.
  bool Stopped() {
    std::lock_guard lock(mutex_);
    return stoppedAt_ != kNone;
  }

  // The parts scanned from `next` on without a gap, up to the first that
  // ended the reading, taken out.
  std::vector<ScannedPart> TakeFrom(std::size_t& next) {
    std::lock_guard lock(mutex_);
    std::vector<ScannedPart> parts;
    for (auto at = done_.find(next); at != done_.end() && next <= stoppedAt_;
         at = done_.find(next)) {
      parts.push_back(std::move(at->second));
      done_.erase(at);
      ++next;
    }
    return parts;
  }

 private:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable room_;
  std::deque<std::pair<std::size_t, Chunk>> queue_;
  std::map<std::size_t, ScannedPart> done_;
  std::vector<Chunk> spare_;
  std::size_t mostInFlight_;
  std::size_t inFlight_ = 0;
  std::size_t stoppedAt_ = kNone;
  bool closed_ = false;
};

// Where the last record in chunk[from, to) ends (past its line end), given
// the machine's state at `from`; `last` when none does. The machine is left
// in the state at `to`, the record there begun at the end returned.
std::size_t LastRecordEnd(const Chunk& chunk, std::size_t from, std::size_t to,
                          QuoteMachine& machine, std::size_t last) {
  const std::string_view bytes = chunk.View(from, to);
  if (machine.state != QuoteMachine::State::Quoted &&
      std::memchr(bytes.data(), '"', bytes.size()) == nullptr) {
    // No quote to open a field: every line end ends a record.
    const void* end = memrchr(bytes.data(), '\n', bytes.size());
    if (end != nullptr) {
      last = static_cast<std::size_t>(static_cast<const char*>(end) - chunk.bytes.get()) + 1;
      machine.state = QuoteMachine::State::RecordStart;
      from = last;
    }
    for (std::size_t i = from; i < to; ++i) {
      machine.Step(chunk.bytes[i]);
    }
    return last;
  }
  for (std::size_t i = from; i < to; ++i) {
    const char c = chunk.bytes[i];
    if (c != '\n') {
      machine.Step(c);
    } else if (machine.EndsRecord()) {
      machine.state = QuoteMachine::State::RecordStart;
      last = i + 1;
    }
  }
  return last;
}

// The reading thread's side: the head, then the chunks, and the parts
// merged in file order as they come back.
class ParallelRead {
 public:
  ParallelRead(const std::string& name, const DataOptions& options, int jobs,
               const PieceObserver& observe)
      : head_(name, options), jobs_(jobs), observe_(observe), exchange_(2 * jobs) {}

  ~ParallelRead() {
    exchange_.Close();
    for (std::thread& thread : threads_) {
      thread.join();
    }
  }

  DataSet Read(int fd) {
    for (;;) {
      if (chunk_.capacity - chunk_.size < kChunkBytes / 4) {
        // Doubling, up to a record's most and a piece (a chunk is sent out
        // before it holds more).
        chunk_.Reserve(
            std::min(std::max(2 * chunk_.capacity, 2 * kChunkBytes), kMostLineBytes + kChunkBytes));
      }
      // No more than a chunk at a time, so that the chunks stay of their size.
      const ssize_t count = read(fd, chunk_.bytes.get() + chunk_.size,
                                 std::min(kChunkBytes, chunk_.capacity - chunk_.size));
      if (count < 0 && errno == EINTR) {
        continue;
      }
      if (count < 0) {
        DataSet failed;
        failed.error = head_.Name() + ": cannot read it: " + std::strerror(errno);
        return failed;
      }
      if (count == 0) {
        break;
      }
      const std::size_t from = chunk_.size;
      chunk_.size += static_cast<std::size_t>(count);
      if (observe_) {
        if (std::optional<std::string> problem = observe_(chunk_.View(from, chunk_.size))) {
          DataSet failed;
          failed.error = std::move(*problem);
          return failed;
        }
      }
      if (!(settled_ ? Cut(from) : Head(from))) {
        break;
      }
    }
    if (!settled_) {
      return head_.Finish();
    }
    if (chunk_.size > 0 && !exchange_.Stopped()) {
      exchange_.Push(next_++, std::move(chunk_));
    }
    exchange_.Close();
    for (std::thread& thread : threads_) {
      thread.join();
    }
    threads_.clear();
    MergeDone();
    return DataScanner::Told(head_.Name(), std::move(whole_));
  }

 private:
  // Feeds the head the bytes from `from`, until it is settled and the record
  // under way is ended; then the rest starts the first chunk. False once the
  // reading cannot go on.
  bool Head(std::size_t from) {
    std::size_t at = from;
    while (!settledHead_ && at < chunk_.size) {
      const std::size_t slice = std::min(kHeadSlice, chunk_.size - at);
      if (!head_.Feed(chunk_.View(at, at + slice))) {
        return false;
      }
      at += slice;
      settledHead_ = head_.Settled();
    }
    if (!settledHead_) {
      chunk_.size = 0;
      return true;
    }
    const std::optional<std::size_t> end = head_.RecordEndIn(chunk_.View(at, chunk_.size));
    if (!end) {
      const bool going = head_.Feed(chunk_.View(at, chunk_.size));
      chunk_.size = 0;
      return going;
    }
    if (!head_.Feed(chunk_.View(at, at + *end))) {
      return false;
    }
    at += *end;
    Start();
    std::memmove(chunk_.bytes.get(), chunk_.bytes.get() + at, chunk_.size - at);
    chunk_.size -= at;
    return Cut(0);
  }

  // The head is read: the scanning threads start from a copy of it.
  void Start() {
    settled_ = true;
    template_.emplace(head_, true);
    machine_.separator = head_.Separator();
    whole_ = head_.FinishPart();
    for (int i = 0; i < jobs_; ++i) {
      threads_.emplace_back([this] { Scan(); });
    }
  }

  void Scan() {
    std::size_t index = 0;
    Chunk chunk;
    while (exchange_.Pop(index, chunk)) {
      DataScanner scanner(*template_, true);
      scanner.Feed(chunk.View(0, chunk.size));
      exchange_.Done(index, scanner.FinishPart(), std::move(chunk));
    }
  }

  // Scans what is read from `from` on for record ends; once the chunk holds
  // kChunkBytes, cuts it at the last one and sends what is before out. False
  // once the reading is to end.
  bool Cut(std::size_t from) {
    lastEnd_ = LastRecordEnd(chunk_, from, chunk_.size, machine_, lastEnd_);
    if (chunk_.size < kChunkBytes) {
      return true;  // read on (a pipe gives a little at a time)
    }
    if (lastEnd_ == 0) {
      if (chunk_.size <= kMostLineBytes) {
        return true;  // one record so far: read on
      }
      // Longer than a record may be: its scanner refuses it, and that ends it.
      exchange_.Push(next_++, std::move(chunk_));
      chunk_ = {};
      return false;
    }
    Chunk rest = exchange_.Spare();
    rest.Reserve(std::max(2 * kChunkBytes, chunk_.size - lastEnd_ + kChunkBytes));
    rest.size = chunk_.size - lastEnd_;
    std::memcpy(rest.bytes.get(), chunk_.bytes.get() + lastEnd_, rest.size);
    chunk_.size = lastEnd_;
    exchange_.Push(next_++, std::move(chunk_));
    chunk_ = std::move(rest);
    lastEnd_ = 0;
    MergeDone();
    return !exchange_.Stopped();
  }

  // The parts scanned so far in order added to the whole.
  void MergeDone() {
    for (ScannedPart& part : exchange_.TakeFrom(merged_)) {
      if (!whole_.stopped) {
        DataScanner::Append(whole_, std::move(part));
      }
    }
  }

  DataScanner head_;
  int jobs_;
  const PieceObserver& observe_;
  Exchange exchange_;
  std::vector<std::thread> threads_;
  std::optional<DataScanner> template_;  // what each chunk's scanner goes on from
  Chunk chunk_;                          // being read, from a record's start
  QuoteMachine machine_;                 // at the chunk's end
  std::size_t lastEnd_ = 0;              // of the chunk's last record read whole
  std::size_t next_ = 0;                 // the next chunk's index
  std::size_t merged_ = 0;               // the chunks added to the whole
  ScannedPart whole_;                    // the head's part and those merged after it
  bool settledHead_ = false;
  bool settled_ = false;
};

}  // namespace

DataSet ReadDataInParallel(int fd, const std::string& name, const DataOptions& options, int jobs,
                           const PieceObserver& observe) {
  ParallelRead reading(name, options, jobs, observe);
  return reading.Read(fd);
}

}  // namespace polyreg
