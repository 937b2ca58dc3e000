// polyreg --screenshot FILE.png, run as a batch job with redirected input and
// output; the picture is read back from the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/screenshot.h"
#include "support/png_reader.h"

namespace polyreg {
namespace {

struct BatchRun {
  int status = -1;
  std::optional<Image> screenshot;
};

BatchRun RunWithScreenshot(const std::string& name, const std::string& keys) {
  const std::string base =
      ::testing::TempDir() + "polyreg_" + name + "-" + std::to_string(getpid());
  std::ofstream(base + ".in", std::ios::binary) << keys;
  std::remove((base + ".png").c_str());
  const std::string command = std::string(POLYREG_PROGRAM) + " --screenshot " + base + ".png < " +
                              base + ".in > " + base + ".out";
  BatchRun run;
  run.status = std::system(command.c_str());
  run.screenshot = ReadPng(base + ".png");
  return run;
}

// The input ends at the point entry: the last screen is the 80-column title
// screen, 8 by 16 pixels a cell, white on blue.
TEST(ScreenshotOption, TextScreenAtTheEndOfInput) {
  const BatchRun run = RunWithScreenshot("text", "1,2\r");
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.screenshot);
  const Image& image = *run.screenshot;
  ASSERT_EQ(std::make_pair(image.width, image.height), std::make_pair(640, 400));
  EXPECT_EQ(image.At(0, 0), (Rgb{0x00, 0x00, 0xAA}));
  int white = 0;
  for (int y = 16; y < 32; ++y) {  // row 2: the title line
    for (int x = 0; x < 640; ++x) {
      white += image.At(x, y) == Rgb{0xFF, 0xFF, 0xFF} ? 1 : 0;
    }
  }
  EXPECT_GT(white, 100);
}

// Command E on the graph: the picture is the graph screen, the prompt scrolled
// away by the three empty lines after the key; the plot is the one the session
// test recorded for the same points.
TEST(ScreenshotOption, GraphScreenAfterCommandE) {
  const BatchRun run = RunWithScreenshot("graph", "0,1\r10,4\r20,2\r0,0\r2\r e");
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.screenshot);
  const Image& image = *run.screenshot;
  ASSERT_EQ(std::make_pair(image.width, image.height), std::make_pair(320, 200));
  const std::optional<Image> graph = ReadPng("tests/golden/graph_three_points.png");
  ASSERT_TRUE(graph);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(image.At(x, y), y <= 140 ? graph->At(x, y) : Rgb{}) << x << "," << y;
    }
  }
}

TEST(ScreenshotOption, MissingFileName) {
  EXPECT_NE(std::system((std::string(POLYREG_PROGRAM) + " --screenshot 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace polyreg
