// polyreg on pseudo-terminals of any size, answering the probe with sizes no
// terminal has: whatever the terminal says, the graph is shown, E ends the
// program, the terminal is put back, and the memory and the bytes written stay
// small (the program shows 80x25 cells and a 320x200 picture at most).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "harness/pty_session.h"
#include "support/probe_fixtures.h"

namespace polyreg {
namespace {

using namespace std::chrono_literals;
using harness::PtyOptions;
using harness::PtySession;

// `replies` with the reply that starts with `from` (up to its final byte
// `final`) replaced by `to`, or dropped when `to` is empty.
std::string Replace(std::string_view replies, std::string_view from, char final,
                    std::string_view to) {
  std::string text(replies);
  const std::size_t at = text.find(from);
  if (at != std::string::npos) {
    text.replace(at, text.find(final, at) + 1 - at, to);
  }
  return text;
}

const std::string kVt340 = std::string(testing::kXtermVt340Replies);
const std::string kHugeCell = Replace(kVt340, "\x1b[6;", 't', "\x1b[6;99999;99999t");
const std::string kHugeTextArea =
    Replace(Replace(kVt340, "\x1b[6;", 't', ""), "\x1b[4;", 't', "\x1b[4;99999;99999t");
const std::string kHugeSixelGeometry =
    Replace(Replace(Replace(kVt340, "\x1b[6;", 't', ""), "\x1b[4;", 't', ""), "\x1b[?2;", 'S',
            "\x1b[?2;0;99999;99999S");
const std::string kKittyHugeCell =
    Replace(testing::kKittyReplies, "\x1b[6;", 't', "\x1b[6;99999;99999t");

struct Hostile {
  const char* name;
  int rows;
  int columns;
  std::string replies;
  const char* graphics;  // the --graphics option
  bool graph;            // false: too small, a notice instead
  // Resized to rows x columns while the graph is shown (0: not resized).
  int resizedRows = 0;
  int resizedColumns = 0;
};

// Whether `output` shows the graph from `from` on: a sixel image, a kitty
// placement, or in half blocks the graph's prompt as text under the picture.
bool ShowsGraph(std::string_view output, std::size_t from) {
  output.remove_prefix(from);
  return output.find("\x1bP0;1;0q") != std::string_view::npos ||
         output.find("a=p,") != std::string_view::npos ||
         output.find("(O)rder") != std::string_view::npos;
}

const Hostile kHostile[] = {
    {"Huge_cell_on_65535x65535", 65535, 65535, kHugeCell, "auto", true},
    {"Huge_cell_on_80x25", 25, 80, kHugeCell, "auto", true},
    {"Huge_cell_forced_sixel_on_9999x9999", 9999, 9999, kHugeCell, "sixel", true},
    {"Sixel_on_9999x9999", 9999, 9999, kVt340, "auto", true},
    {"Huge_text_area_on_80x25", 25, 80, kHugeTextArea, "auto", true},
    {"Huge_text_area_forced_sixel", 25, 80, kHugeTextArea, "sixel", true},
    {"Huge_sixel_geometry_forced_sixel", 25, 100, kHugeSixelGeometry, "sixel", true},
    {"Kitty_huge_cell_on_65535x65535", 65535, 65535, kKittyHugeCell, "auto", true},
    {"Blocks_on_65535x65535", 65535, 65535, std::string(testing::kLibvtermReplies), "blocks", true},
    {"Blocks_on_4000x4000", 4000, 4000, std::string(testing::kLibvtermReplies), "blocks", true},
    {"Blocks_on_65535x1", 1, 65535, std::string(testing::kLibvtermReplies), "blocks", false},
    {"Blocks_on_1x65535", 65535, 1, std::string(testing::kLibvtermReplies), "blocks", false},
    {"Blocks_resized_to_65535x65535", 25, 80, std::string(testing::kLibvtermReplies), "blocks",
     true, 65535, 65535},
    {"Sixel_resized_to_65535x65535", 25, 80, kVt340, "auto", true, 65535, 65535},
    {"Kitty_resized_to_65535x65535", 25, 80, std::string(testing::kKittyReplies), "auto", true,
     65535, 65535},
};

void PrintTo(const Hostile& hostile, std::ostream* out) {
  *out << hostile.name;
}

class HostileTerminal : public ::testing::TestWithParam<Hostile> {};

// The whole session: points, order, the graph (maybe resized), E. Outside the sanitizers the
// program runs with 1 GiB of address space at most.
TEST_P(HostileTerminal, ShowsTheGraphAndEndsPromptly) {
  const Hostile& c = GetParam();
#ifdef __SANITIZE_ADDRESS__
  const std::string limit;  // the sanitizers reserve far more address space
#else
  const std::string limit = "ulimit -v 1048576 && ";
#endif
  const PtyOptions options{
      .arguments = {"-c", limit + "exec \"$0\" --graphics=" + c.graphics, POLYREG_PROGRAM},
      .separateInput = false,
      .jobControl = false};
  PtySession session("/bin/sh", {"TERM=xterm-256color"}, c.rows, c.columns, options);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.ReadUntil(
      [](const std::string& output) { return output.find("\x1b[c") != std::string::npos; }, 5s));
  session.Send(c.replies);
  session.Send("1,1\r2,3\r3,2\r4,5\r0,0\r2\r");
  session.ReadFor(300ms);
  const std::size_t beforeGraph = session.output().size();
  session.Send(" ");
  if (c.graph) {
    ASSERT_TRUE(session.ReadUntil(
        [&](const std::string& output) { return ShowsGraph(output, beforeGraph); }, 10s))
        << "no graph";
  }
  session.ReadFor(300ms);
  if (c.resizedRows > 0) {
    session.Resize(c.resizedRows, c.resizedColumns);
    session.ReadFor(300ms);
  }
  session.Send("e");
  const std::optional<int> status = session.Wait(10s);
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(session.Stty(), session.initialStty());
  EXPECT_LT(session.output().size(), 4u << 20);
}

INSTANTIATE_TEST_SUITE_P(Replies, HostileTerminal, ::testing::ValuesIn(kHostile),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace polyreg
