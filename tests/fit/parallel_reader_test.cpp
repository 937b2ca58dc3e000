// The data file read on several threads gives what one scanner gives: the
// sums, the points, the lines skipped and every bad line with its true
// number, from a file or a pipe, whatever the threads and the chunks' ends.
#include "fit/parallel_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "exact/moment_merge.h"
#include "fit/data_reader.h"

namespace polyreg {
namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "parallel-" + std::to_string(getpid()) + "-" + name;
}

// About 4 MiB: a header, a units row, then lines of every kind the reader
// meets (quoted fields across lines a third of them), bad ones among them
// wherever the chunks happen to end.
std::string MixedFile(bool weighted) {
  std::string text = "# logger 7\n\"date\",\"level, m\"" + std::string(weighted ? ",sd" : "") +
                     "\nISO,m" + (weighted ? ",m" : "") + "\n";
  for (int i = 0; i < 90'000; ++i) {
    const std::string day = "2024-" + std::string(i % 12 < 9 ? "0" : "") +
                            std::to_string(i % 12 + 1) + "-" + std::to_string(10 + i % 18) + "T" +
                            std::to_string(10 + i % 13) + ":" + std::to_string(10 + i % 50) + "Z";
    const std::string sd = weighted ? "," + std::to_string(1 + i % 3) + ".5" : "";
    if (i % 9973 == 17) {
      text += day + ",2.O" + sd + "\n";  // a bad line
    } else if (i % 4099 == 5) {
      text += day + ",NA" + sd + "\n";  // a missing value
    } else if (i % 3001 == 7) {
      text += "\"" + day + "\",\"" + std::to_string(i % 97) + ".25\"" + sd + "\n";
    } else if (i % 5003 == 11) {
      text += "# a note with a \"quote\n\n";
    } else if (i % 3 == 1) {  // a note across lines in a column not chosen
      text += day + ",0.5" + sd + ",\"a note,\n\"\"quoted\"\",\nover lines\"\n";
    } else {
      text += day + "," + std::to_string(i % 89) + "." + std::to_string(i % 1000) + sd + "\n";
    }
  }
  return text;
}

DataOptions OptionsFor(bool weighted, int jobs) {
  DataOptions options;
  options.order = 3;
  if (weighted) {
    options.sigma = Column{3, {}};
  }
  options.reading.skipMissing = true;
  options.keepPoints = true;
  options.jobs = jobs;
  return options;
}

void ExpectSame(const DataSet& a, const DataSet& b) {
  EXPECT_EQ(a.error, b.error);
  EXPECT_TRUE(SameMoments(a.moments, b.moments));
  EXPECT_EQ(a.moments.count, b.moments.count);
  EXPECT_EQ(a.newObservationVariance, b.newObservationVariance);
  EXPECT_EQ(a.skippedLines, b.skippedLines);
  EXPECT_EQ(a.xName, b.xName);
  EXPECT_EQ(a.yUnit, b.yUnit);
  EXPECT_EQ(a.xOrigin.has_value(), b.xOrigin.has_value());
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    ASSERT_EQ(a.points[i].x, b.points[i].x) << i;
    ASSERT_EQ(a.points[i].y, b.points[i].y) << i;
  }
  EXPECT_EQ(a.weights, b.weights);
}

// From a file, or through a pipe that a writer fills in small writes.
DataSet ReadThrough(const std::string& text, const std::string& path, bool pipe,
                    const DataOptions& options) {
  if (!pipe) {
    const int fd = open(path.c_str(), O_RDONLY);
    DataSet data = ReadDataFrom(fd, "d.csv", options);
    close(fd);
    return data;
  }
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  std::thread writer([&text, fd = ends[1]] {
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t written =
          write(fd, text.data() + at, std::min<std::size_t>(7000, text.size() - at));
      if (written <= 0) {
        break;
      }
      at += static_cast<std::size_t>(written);
    }
    close(fd);
  });
  DataSet data = ReadDataFrom(ends[0], "d.csv", options);
  close(ends[0]);
  writer.join();
  return data;
}

TEST(ParallelReader, EveryThreadCountReadsAsOne) {
  for (const bool weighted : {false, true}) {
    SCOPED_TRACE(weighted);
    const std::string text = MixedFile(weighted);
    const std::string path = TempPath("mixed.csv");
    std::ofstream(path, std::ios::binary) << text;
    const DataSet one = ReadDataText(text, "d.csv", OptionsFor(weighted, 1));
    // Every bad line told, up to ten, and those past them counted.
    EXPECT_NE(one.error.find("d.csv:32: y (column 2) is not a number: '2.O'"), std::string::npos)
        << one.error.substr(0, 200);
    ASSERT_GT(one.moments.count, 80'000);
    for (const int jobs : {2, 3, 8, 16}) {
      for (const bool pipe : {false, true}) {
        SCOPED_TRACE(std::to_string(jobs) + (pipe ? " threads, a pipe" : " threads, a file"));
        ExpectSame(ReadThrough(text, path, pipe, OptionsFor(weighted, jobs)), one);
      }
    }
    std::remove(path.c_str());
  }
}

// A refusal that ends the reading in a later chunk: what is before it is
// told, nothing after it, as one scanner does.
TEST(ParallelReader, TheFirstRefusalInFileOrderEndsIt) {
  std::string text = "x,y\n";
  for (int i = 0; i < 200'000; ++i) {
    text += std::to_string(i) + (i % 50'000 == 3 ? ",a\n" : ",1.5\n");
  }
  text += "1," + std::string(kMostLineBytes, '7') + "\n2,x\n3,4\n";
  const std::string path = TempPath("long.csv");
  std::ofstream(path, std::ios::binary) << text;
  const DataSet one = ReadDataText(text, "d.csv", OptionsFor(false, 1));
  EXPECT_EQ(one.error,
            "d.csv:5: y (column 2) is not a number: 'a'\nd.csv:50005: y (column 2) is not a "
            "number: 'a'\nd.csv:100005: y (column 2) is not a number: 'a'\nd.csv:150005: y (column "
            "2) is not a number: 'a'\nd.csv:200002: the line is longer than 16 MiB, the most a "
            "line may hold");
  for (const bool pipe : {false, true}) {
    ExpectSame(ReadThrough(text, path, pipe, OptionsFor(false, 6)), one);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace polyreg
