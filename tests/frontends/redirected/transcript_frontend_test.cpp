#include "frontends/redirected/transcript_frontend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/program_ended.h"

namespace polyreg {
namespace {

using std::chrono::milliseconds;

// The frontend between two pipes: the test types into one and reads the
// transcript from the other.
struct Pipes {
  Pipes() {
    EXPECT_EQ(pipe(keys), 0);
    EXPECT_EQ(pipe(output), 0);
    fcntl(output[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipes() {
    for (const int fd : {keys[0], keys[1], output[0], output[1]}) {
      close(fd);
    }
  }
  std::string Written() {
    std::string text;
    char bytes[4096];
    for (ssize_t count; (count = read(output[0], bytes, sizeof bytes)) > 0;) {
      text.append(bytes, static_cast<std::size_t>(count));
    }
    return text;
  }
  int keys[2] = {-1, -1};
  int output[2] = {-1, -1};
};

// The frontend started between the pipes, its transcript to the output pipe
// or to a file of the test's.
class TranscriptFrontendTest : public ::testing::Test {
 protected:
  TranscriptFrontend& Open(int outputFd = -1) {
    frontend_ = std::make_unique<TranscriptFrontend>(pipes.keys[0],
                                                     outputFd < 0 ? pipes.output[1] : outputFd);
    frontend_->Start(display, keyboard);
    return *frontend_;
  }

  Pipes pipes;
  VirtualDisplay display;
  VirtualKeyboard keyboard;

 private:
  std::unique_ptr<TranscriptFrontend> frontend_;
};

// Text goes out when the program takes keys and when the buffer is full,
// never all at the end.
TEST_F(TranscriptFrontendTest, StreamsThroughABoundedBuffer) {
  TranscriptFrontend& frontend = Open();
  frontend.Output().Write("Data Point 1 =  ? ");
  EXPECT_EQ(pipes.Written(), "");
  frontend.TakeKeys(keyboard, milliseconds{0});
  EXPECT_EQ(pipes.Written(), "Data Point 1 =  ? ");

  const std::string line(100, 'x');
  std::size_t written = 0;
  while (written < TranscriptStream::kCapacity + line.size()) {
    frontend.Output().Write(line);
    written += line.size();
  }
  const std::string flushed = pipes.Written();
  EXPECT_GT(flushed.size(), 0u);
  EXPECT_LE(flushed.size(), TranscriptStream::kCapacity);
  frontend.End(display);
  EXPECT_EQ(flushed.size() + pipes.Written().size(), written);
  EXPECT_EQ(frontend.OutputError(), 0);
}

// Keys typed ahead and still in the buffer mean no wait: the text waits for
// them to be used up rather than go out in a write for every key taken.
TEST_F(TranscriptFrontendTest, KeysTypedAheadKeepTheTextBackUntilUsedUp) {
  TranscriptFrontend& frontend = Open();
  keyboard.buffer.push_back(CharacterKey('1'));
  frontend.Output().Write("Data Point 1 =  ? ");
  frontend.TakeKeys(keyboard, milliseconds{0});
  EXPECT_EQ(pipes.Written(), "");
  keyboard.buffer.pop_front();
  frontend.TakeKeys(keyboard, milliseconds{0});
  EXPECT_EQ(pipes.Written(), "Data Point 1 =  ? ");
  frontend.End(display);
}

// A write that fails ends the run at the next key, and what follows is dropped.
TEST_F(TranscriptFrontendTest, EndsWhenTheTranscriptCannotBeWritten) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  TranscriptFrontend& frontend = Open(full);
  frontend.Output().Write("lost");
  try {
    frontend.TakeKeys(keyboard, milliseconds{0});
    ADD_FAILURE() << "the run goes on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 1);
  }
  EXPECT_EQ(frontend.OutputError(), ENOSPC);
  frontend.Output().Write("more");
  frontend.End(display);
  EXPECT_EQ(frontend.OutputError(), ENOSPC);
  close(full);
}

// A reader that has gone ends a run that waits for a key at once, with nothing
// left to write and no key typed.
TEST_F(TranscriptFrontendTest, EndsWhileWaitingWhenTheReaderHasGone) {
  TranscriptFrontend& frontend = Open();
  frontend.Output().Write("Data Point 1 =  ? ");
  frontend.TakeKeys(keyboard, milliseconds{0});
  close(pipes.output[0]);
  pipes.output[0] = -1;
  EXPECT_THROW(frontend.TakeKeys(keyboard, milliseconds{10000}), ProgramEnded);
  EXPECT_EQ(frontend.OutputError(), EPIPE);
  EXPECT_TRUE(keyboard.buffer.empty());
}

}  // namespace
}  // namespace polyreg
