// The whole program in-process, its keys a redirected byte stream (a memory
// file read by the transcript frontend), its transcript thrown away: whatever
// the bytes, it ends through the termination steps.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "frontends/redirected/transcript_frontend.h"
#include "program/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace polyreg;
  static const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int input = memfd_create("keys", MFD_CLOEXEC);
  if (input < 0 || write(input, data, size) != static_cast<ssize_t>(size) ||
      lseek(input, 0, SEEK_SET) != 0) {
    return 0;
  }
  {
    TranscriptFrontend frontend(input, output);
    SessionPlan plan;
    plan.flags = {false, false};
    Session session(frontend, std::move(plan));
    session.Run();
  }
  close(input);
  return 0;
}
