// polyreg in real terminal emulators on an X server of the test's own: xterm
// with sixel and kitty with its graphics protocol. Keys are typed with
// xdotool; screenshots must show the graph (the rings, the curve and the axes
// where the display has them, in their colours) and the Y dialogue's answer
// under it. Skipped where Xvfb, xdotool, import or the terminal is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <thread>

#include "frontends/terminal/kitty_presenter.h"
#include "frontends/terminal/sixel_presenter.h"
#include "harness/headless_pc.h"
#include "platform/colours.h"
#include "platform/screenshot.h"
#include "support/picture_checks.h"
#include "support/x_session.h"

namespace polyreg {
namespace {

using namespace std::chrono_literals;
using testing::Installed;
using testing::RgbImage;
using testing::XSession;

// The keys of harness::kGraphSession up to the graph, then the Y dialogue.
const std::vector<std::string> kUpToTheGraph = {
    "1,1",        "key:Return", "2,3",        "key:Return", "3,2",        "key:Return", "4,5",
    "key:Return", "0,0",        "key:Return", "2",          "key:Return", "key:space"};
const std::vector<std::string> kDialogue = {"y", "2.5", "key:Return"};

class TerminalX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!Installed(tool)) {
        GTEST_SKIP() << tool << " is not installed";
      }
    }
    // A directory of the test's own: the tests may run at the same time.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's
    directory_ = ::testing::TempDir() + "polyreg-x11-" + name + "-" + std::to_string(getpid());
    std::filesystem::create_directories(directory_);
    status_ = directory_ + "/status";
    std::filesystem::remove(status_);
  }

  // The screenshots stay for a test that failed: its messages point at them.
  void TearDown() override {
    if (!directory_.empty() && !HasFailure()) {
      std::filesystem::remove_all(directory_);
    }
  }

  // The program, run by a shell that notes its exit status.
  std::string ProgramCommand() const {
    return std::string(POLYREG_PROGRAM) + "; echo $? > " + status_;
  }

  // Screenshots until `matches` holds for one, for up to 10 s; the last one.
  std::optional<RgbImage> ShotUntil(const XSession& x, const std::string& name,
                                    const std::function<bool(const RgbImage&)>& matches,
                                    int width = 800, int height = 560) const {
    std::optional<RgbImage> shot;
    for (int i = 0; i < 50; ++i) {
      shot = x.Screenshot(directory_ + "/" + name + ".png", width, height);
      if (shot && matches(*shot)) {
        break;
      }
      std::this_thread::sleep_for(200ms);
    }
    return shot;
  }

  // Waits until the title screen (white on blue: exact, or the terminal's own
  // blue, since xterm removes COLORTERM) shows: from then on the program reads
  // the keys in raw mode.
  void WaitForTitle(const XSession& x) const {
    const auto blue = [](const RgbImage& shot) {
      const std::uint8_t* pixel = &shot.rgb[(40 * shot.width + 100) * 3];
      return pixel[0] < 40 && pixel[1] < 40 && pixel[2] > 150;
    };
    const auto shot = ShotUntil(x, "title", blue);
    ASSERT_TRUE(shot && blue(*shot)) << "no title screen; see " << directory_ << "/title.png";
  }

  void ExpectEnded(XSession& x) const {
    x.Type({"e"});
    EXPECT_TRUE(x.ClientEnded(10s)) << "the terminal did not close";
    std::ifstream file(status_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "0\n");
  }

  // Puts `text` on an X selection with xclip, and waits until the selection
  // serves it (xclip takes the selection in a process of its own, after the
  // command has returned).
  bool Select(const XSession& x, const std::string& selection, const std::string& text) const {
    const std::string file = directory_ + "/" + selection + ".txt";
    std::ofstream(file, std::ios::binary) << text;
    x.Run("xclip -selection " + selection + " -i " + file);
    for (int i = 0; i < 100; ++i) {
      if (x.Output("xclip -selection " + selection + " -o") == text) {
        return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  std::string directory_;
  std::string status_;
};

// Pixels of xterm's default background (white) in a rectangle of a screenshot.
int WhitePixels(const RgbImage& shot, int left, int top, int width, int height) {
  int white = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      white += testing::Near(&shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3],
                             Rgb{0xFF, 0xFF, 0xFF}, 16);
    }
  }
  return white;
}

struct XtermSize {
  int columns;
  int rows;
};

// The size as the test list shows it: columns x rows.
[[maybe_unused]] void PrintTo(const XtermSize& size, std::ostream* out) {
  *out << size.columns << "x" << size.rows;
}

class XtermSixel : public TerminalX11, public ::testing::WithParamInterface<XtermSize> {};

// xterm as a VT340 with its default font, which polyreg learns the size of
// from the terminal's pixels: the graph fills the 4:3 rectangle of the text
// area above the last row, every pixel in its colour (within the rounding of
// sixel's colour percentages), and the graph's black around it: no pixel of
// xterm's white background in that rectangle.
TEST_P(XtermSixel, FillsTheScreen) {
  if (!Installed("xterm")) {
    GTEST_SKIP() << "xterm is not installed";
  }
  const XtermSize size = GetParam();
  XSession x;
  ASSERT_TRUE(x.started());
  const std::string geometry = std::to_string(size.columns) + "x" + std::to_string(size.rows);
  x.Launch(
      {"xterm", "-ti", "vt340", "-geometry", geometry + "+0+0", "-e", "sh", "-c", ProgramCommand()},
      {"COLORTERM=truecolor"});
  ASSERT_TRUE(x.Run("timeout 20 xdotool search --sync --class xterm"));
  WaitForTitle(x);
  // The window is the cells and a border of 2 pixels.
  const auto [windowWidth, windowHeight] = x.WindowSize("xterm");
  const PixelSize cell{(windowWidth - 4) / size.columns, (windowHeight - 4) / size.rows};
  ASSERT_TRUE(cell.Known()) << windowWidth << "x" << windowHeight;
  const int areaWidth = size.columns * cell.width;
  const int areaHeight = (size.rows - 1) * cell.height;
  const int fourByThree = std::min(areaWidth, areaHeight * 4 / 3);
  const SixelScaling scaling = SixelScalingFor({size.columns, size.rows, cell});
  EXPECT_GE(scaling.width * 10, fourByThree * 9);
  EXPECT_NEAR(scaling.width * 3.0 / (scaling.height * 4.0), 1.0, 0.05) << "round rings";

  const harness::GraphFrames frames = harness::RecordGraphFrames();
  x.Type(kUpToTheGraph);
  testing::PictureFound found;
  ShotUntil(x, "xterm_graph", [&](const RgbImage& shot) {
    found = testing::FindPicture(shot, frames.graph, scaling.width, scaling.height, 3);
    return found.wrong == 0;
  });
  EXPECT_EQ(found.wrong, 0) << "see " << directory_ << "/xterm_graph.png";
  const auto graph = x.Screenshot(directory_ + "/xterm_graph.png", 800, 560);
  ASSERT_TRUE(graph);
  EXPECT_EQ(WhitePixels(*graph, found.left, found.top, fourByThree, fourByThree * 3 / 4), 0);
  x.Type(kDialogue);
  const auto answered = [&](const RgbImage& shot) {
    return testing::WrongPixels(shot, frames.answered, scaling.width, scaling.height, found.left,
                                found.top, 3);
  };
  ShotUntil(x, "xterm_dialogue", [&](const RgbImage& shot) { return answered(shot) == 0; });
  const auto shot = x.Screenshot(directory_ + "/xterm_dialogue.png", 800, 560);
  ASSERT_TRUE(shot);
  EXPECT_EQ(answered(*shot), 0) << "see " << directory_ << "/xterm_dialogue.png";
  ExpectEnded(x);
}

INSTANTIATE_TEST_SUITE_P(Sizes, XtermSixel,
                         ::testing::Values(XtermSize{80, 25}, XtermSize{100, 40}),
                         [](const auto& test) {
                           return std::to_string(test.param.columns) + "x" +
                                  std::to_string(test.param.rows);
                         });

// The picture as kitty shows it, scaled onto the cells KittyCellsFor gives:
// for the cell size (which the test does not know) that matches best.
testing::SampledPicture SampleKitty(const RgbImage& shot, const VirtualDisplay& display) {
  testing::SampledPicture best;
  for (int width = 6; width <= 14; ++width) {
    for (int height = 12; height <= 28; ++height) {
      const PictureCells cells = KittyCellsFor({80, 25, {width, height}});
      if (cells.columns * width > shot.width || cells.rows * height > shot.height) {
        continue;
      }
      const testing::SampledPicture sampled =
          testing::SamplePicture(shot, display, 0, 0, cells.columns * width, cells.rows * height);
      if (sampled.right[1] + sampled.right[2] > best.right[1] + best.right[2]) {
        best = sampled;
      }
    }
  }
  return best;
}

// kitty with its graphics protocol (software OpenGL): the picture scaled by
// kitty onto the largest 4:3 rectangle of cells; sampled at the centres of
// its pixels, the rings, the curve and the background show their colours.
TEST_F(TerminalX11, KittyShowsTheGraph) {
  if (!Installed("kitty")) {
    GTEST_SKIP() << "kitty is not installed";
  }
  XSession x;
  ASSERT_TRUE(x.started());
  x.Launch({"kitty", "--config", "NONE", "-o", "initial_window_width=80c", "-o",
            "initial_window_height=25c", "-o", "remember_window_size=no", "-o",
            "font_family=DejaVu Sans Mono", "-o", "font_size=11", "sh", "-c", ProgramCommand()},
           {"LIBGL_ALWAYS_SOFTWARE=1"});
  ASSERT_TRUE(x.Run("timeout 20 xdotool search --sync --class kitty"));
  WaitForTitle(x);
  const harness::GraphFrames frames = harness::RecordGraphFrames();
  x.Type(kUpToTheGraph);
  const auto shows = [](const testing::SampledPicture& sampled, int attribute) {
    return sampled.right[attribute] >= sampled.total[attribute] * 95 / 100;
  };
  testing::SampledPicture sampled;
  ShotUntil(x, "kitty_graph", [&](const RgbImage& shot) {
    sampled = SampleKitty(shot, frames.graph);
    return shows(sampled, 0) && shows(sampled, 1) && shows(sampled, 2);
  });
  for (int attribute : {0, 1, 2}) {
    EXPECT_TRUE(shows(sampled, attribute))
        << "attribute " << attribute << ": " << sampled.right[attribute] << " of "
        << sampled.total[attribute] << "; see " << directory_ << "/kitty_graph.png";
  }
  x.Type(kDialogue);
  ShotUntil(x, "kitty_dialogue", [&](const RgbImage& shot) {
    sampled = SampleKitty(shot, frames.answered);
    return shows(sampled, 0) && shows(sampled, 3);
  });
  EXPECT_TRUE(shows(sampled, 3)) << "the text under the plot; see " << directory_
                                 << "/kitty_dialogue.png";
  ExpectEnded(x);
}

// Whether this build has the window module beside the program.
bool HasWindow() {
#ifdef POLYREG_WINDOW_MODULE
  return std::filesystem::exists(POLYREG_WINDOW_MODULE);
#else
  return false;
#endif
}

// polyreg --window on the test's X server: a column of points from the
// clipboard pasted with Ctrl+V, the order from the primary selection with the
// middle button, then the graph and E. The screenshot written at the end shows
// the plot of those points.
TEST_F(TerminalX11, WindowTakesPastedPoints) {
  if (!Installed("xclip") || !HasWindow()) {
    GTEST_SKIP() << "xclip is not installed, or this build has no window module";
  }
  XSession x;
  ASSERT_TRUE(x.started());
  const std::string screenshot = directory_ + "/window.png";
  x.Launch({POLYREG_PROGRAM, "--window", "--screenshot", screenshot}, {"SDL_VIDEODRIVER=x11"});
  ASSERT_TRUE(x.Run("timeout 20 xdotool search --sync --name '^polyreg$'"));
  // The title screen is blue all over; the keyboard follows the pointer.
  const auto blue = [](const RgbImage& shot) {
    const std::uint8_t* pixel = &shot.rgb[(384 * shot.width + 512) * 3];
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0xAA;
  };
  const auto title = ShotUntil(x, "title", blue, 1024, 768);
  ASSERT_TRUE(title && blue(*title)) << "see " << directory_ << "/title.png";
  x.Run("xdotool mousemove 512 384");
  ASSERT_TRUE(Select(x, "clipboard", "1,1\r\n2,3\n3,2\n4,5\n0,0\n"));
  ASSERT_TRUE(Select(x, "primary", "2\n"));
  for (const char* action : {"key ctrl+v", "click 2", "key space", "key e"}) {
    x.Run(std::string("xdotool ") + action);
    std::this_thread::sleep_for(300ms);
  }
  if (!x.ClientEnded(10s)) {
    x.Screenshot(directory_ + "/stuck.png", 1024, 768);
    FAIL() << "the window did not close; see " << directory_ << "/stuck.png";
  }
  const std::optional<RgbImage> shot = testing::ReadPng(screenshot);
  ASSERT_TRUE(shot);
  ASSERT_EQ(std::make_pair(shot->width, shot->height), std::make_pair(kPixelWidth, kPixelHeight));
  const Image graph = RenderScreen(harness::RecordGraphFrames().graph);
  int wrong = 0;
  for (int row = 0; row < 140; ++row) {  // above the command prompt, which E scrolled away
    for (int column = 0; column < kPixelWidth; ++column) {
      wrong +=
          !testing::Near(&shot->rgb[(row * kPixelWidth + column) * 3], graph.At(column, row), 0);
    }
  }
  EXPECT_EQ(wrong, 0) << "see " << screenshot;
}

}  // namespace
}  // namespace polyreg
