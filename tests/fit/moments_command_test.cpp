// `polyreg fit --save-moments` and `--merge` as a user runs them over shards
// of a data file: every output of the merged fit the one of a single pass
// over the whole file, and what the sums cannot give refused with status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/file_contents.h"
#include "support/program_run.h"

namespace polyreg {
namespace {

using testing::ProgramRun;
using testing::RunProgram;
using testing::Slurp;

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "moments-" + std::to_string(getpid()) + "-" + name;
}

// The files a test writes, removed at its end.
struct TempFiles {
  ~TempFiles() {
    for (const char* name : {"whole.csv", "shard0.csv", "shard1.csv", "shard2.csv", "empty.csv",
                             "empty.json", "beside.json"}) {
      std::remove(TempPath(name).c_str());
      for (const char* suffix : {".json", ".weighted.json"}) {
        std::remove((TempPath(name) + suffix).c_str());
      }
    }
  }
};

// A calibration: x of 2 decimals, y of 4, sigma of 1 or 2 digits.
std::vector<std::string> Lines() {
  std::vector<std::string> lines = {"dose,signal,sd\n"};
  for (int i = 0; i < 45; ++i) {
    const int scatter = (i * 7) % 11 - 5;
    lines.push_back(std::to_string(i / 4) + "." + std::to_string(10 + (i * 37) % 90) + "," +
                    std::to_string(2 + i) + "." + std::to_string(1000 + scatter * 13 + i) + "," +
                    (i % 3 == 0 ? "0.25" : "0.1") + "\n");
  }
  return lines;
}

struct Shards {
  std::string whole;                // the data file
  std::vector<std::string> shards;  // its lines in three files, the header in the first
};

Shards WriteShards() {
  const std::vector<std::string> lines = Lines();
  Shards files{TempPath("whole.csv"), {}};
  std::ofstream whole(files.whole);
  const std::size_t cuts[] = {0, 9, 10, lines.size()};  // the second shard one line
  for (std::size_t s = 0; s < 3; ++s) {
    files.shards.push_back(TempPath("shard" + std::to_string(s) + ".csv"));
    std::ofstream shard(files.shards.back());
    for (std::size_t i = cuts[s]; i < cuts[s + 1]; ++i) {
      shard << lines[i];
      whole << lines[i];
    }
  }
  return files;
}

// Each shard's moments file, of the order and weighting given.
std::vector<std::string> SaveMoments(const Shards& files, const std::string& reading) {
  std::vector<std::string> saved;
  for (const std::string& shard : files.shards) {
    saved.push_back(shard + (reading.find("--sigma") == std::string::npos ? "" : ".weighted") +
                    ".json");
    const ProgramRun run = RunProgram("fit " + reading + " --save-moments - " + shard, "");
    EXPECT_EQ(run.status, 0) << run.error;
    std::ofstream(saved.back()) << run.output;
  }
  return saved;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    joined += " " + word;
  }
  return joined;
}

// The output without what names the source of the points.
std::string WithoutSource(const std::string& output, const std::string& options) {
  if (options.find("json") != std::string::npos) {
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(output);
    document.erase("file");
    document.erase("moments_files");
    return document.dump(1);
  }
  if (output.starts_with("Fit of order")) {
    // The title, which a long path breaks over two lines, up to the columns.
    return output.substr(output.find("\n(x: "));
  }
  return output;
}

TEST(MomentsCommand, MergedShardsGiveEveryResultOfOnePass) {
  const TempFiles removed;
  const Shards files = WriteShards();
  struct Case {
    std::string reading;  // what the shards are read with
    std::string fit;      // what the merged sums are fitted with
  };
  const std::vector<Case> cases = {
      {"--order 3", "--order 2"},
      {"--order 3", "--order 3 --format json --predict 1.5,20 --inverse 5"},
      {"--order 2", "--order 1 --format csv --predict 0.5"},
      {"--order 2", "--order 2 --export c"},
      {"--order 3 --sigma 3", "--order 2 --predict 4 --inverse 6"},
      {"--order 3 --sigma 3", "--order 3 --format json --absolute-sigma --level 0.9"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> saved = SaveMoments(files, c.reading);
    const std::string reading = c.reading.substr(0, c.reading.find(" --sigma"));
    const std::string sigma =
        c.reading.find("--sigma") == std::string::npos ? "" : c.reading.substr(reading.size());
    const ProgramRun once = RunProgram("fit " + c.fit + sigma + " " + files.whole, "");
    const ProgramRun merged = RunProgram("fit --merge " + c.fit + Joined(saved), "");
    SCOPED_TRACE(c.reading + " / " + c.fit);
    ASSERT_EQ(once.status, 0) << once.error;
    EXPECT_EQ(merged.status, 0) << merged.error;
    EXPECT_EQ(merged.error, "");
    EXPECT_EQ(WithoutSource(merged.output, c.fit), WithoutSource(once.output, c.fit));
    if (c.fit.find("json") == std::string::npos && c.fit.find("--format") == std::string::npos &&
        c.fit.find("--export") == std::string::npos) {
      EXPECT_TRUE(merged.output.starts_with("Fit of order " + c.fit.substr(8, 1) +
                                            " to 45 points of 3 moments files\n"))
          << merged.output;
    }
  }
}

// The moments file of merged shards is the one of the whole file, byte for
// byte; written beside the fit, it is the one written in its place.
TEST(MomentsCommand, MergedMomentsAreThoseOfTheWholeFile) {
  const TempFiles removed;
  const Shards files = WriteShards();
  const std::vector<std::string> saved = SaveMoments(files, "--order 4 --sigma 3");
  const ProgramRun whole =
      RunProgram("fit --order 4 --sigma 3 --save-moments - " + files.whole, "");
  ASSERT_EQ(whole.status, 0) << whole.error;
  const ProgramRun merged = RunProgram("fit --merge --save-moments -" + Joined(saved), "");
  EXPECT_EQ(merged.output, whole.output);
  // Merged again from standard input, with a file of no points.
  const std::string empty = TempPath("empty.json");
  std::ofstream(TempPath("empty.csv")) << "dose,signal,sd\n";
  std::ofstream(empty)
      << RunProgram("fit --order 6 --sigma 3 --save-moments - " + TempPath("empty.csv"), "").output;
  const ProgramRun piped = RunProgram(
      "fit --merge --save-moments - - " + empty + " " + saved[2],
      RunProgram("fit --merge --save-moments -" + Joined({saved[0], saved[1]}), "").output);
  EXPECT_EQ(piped.output, whole.output) << piped.error;

  const std::string beside = TempPath("beside.json");
  const ProgramRun fit =
      RunProgram("fit --order 4 --sigma 3 --save-moments " + beside + " " + files.whole, "");
  EXPECT_EQ(fit.status, 0) << fit.error;
  EXPECT_TRUE(fit.output.starts_with("Fit of order 4 to 45 points")) << fit.output;
  EXPECT_EQ(Slurp(beside), whole.output);
}

TEST(MomentsCommand, WhatTheSumsCannotGiveIsRefused) {
  const TempFiles removed;
  const Shards files = WriteShards();
  const std::vector<std::string> saved = SaveMoments(files, "--order 3");
  const std::vector<std::string> weighted = SaveMoments(files, "--order 3 --sigma 3");
  const std::string m = saved[0];
  struct Case {
    std::string arguments;
    std::string input;
    std::string error;  // the start of standard error after "polyreg fit: "
  };
  const std::vector<Case> cases = {
      {"--merge", "", "--merge needs the moments files to merge"},
      {"--merge --plot p.svg " + m, "", "--plot needs the points themselves"},
      {"--merge --order auto " + m, "", "--order auto needs the points themselves for its PRESS"},
      {"--merge --x 2 " + m, "", "--x chooses what is read of a data file"},
      {"--merge --order 4 " + m, "",
       "the moments file serves fits up to order 3, not 4 (save the moments with --order 4 or "
       "more)"},
      {"--merge --absolute-sigma " + m, "", "--absolute-sigma needs weighted sums"},
      {"--merge " + m + " " + weighted[1], "",
       weighted[1] +
           ": cannot be merged: its sums are weighted, those of the files before it unweighted"},
      {"--merge " + files.whole, "", files.whole + ":1: not a moments file: not JSON"},
      {"--merge -", "{\"format\": \"polyreg moments\", \"version\": 7}",
       "standard input: a moments file of version 7, newer than this program reads (1)"},
      {"--merge - -", "", "standard input can be merged once only"},
      {"--merge --report " + saved[1] + " " + m + " " + saved[1], "",
       "the report '" + saved[1] + "' is the moments file '" + saved[1] + "'"},
      {"--save-moments - --format json " + files.whole, "",
       "--save-moments - writes the moments in place of the fit: --format has no fit to show"},
      {"--save-moments " + files.whole + " " + files.whole, "",
       "the moments file '" + files.whole + "' is the data file"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram("fit " + c.arguments, c.input);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_TRUE(run.error.starts_with("polyreg fit: " + c.error)) << c.arguments << "\n"
                                                                  << run.error;
    EXPECT_EQ(run.output, "") << c.arguments;
  }
  // Too few distinct x merged: the fit cannot be made (status 1), as for the
  // points themselves.
  const ProgramRun few = RunProgram("fit --merge --order 3 " + saved[1], "");
  EXPECT_EQ(few.status, 1);
  EXPECT_EQ(few.error, "polyreg fit: the points of the moments file " + saved[1] +
                           " cannot carry the fit: order 3 needs at least 4 distinct x, and 1 "
                           "point has 1\n");
}

}  // namespace
}  // namespace polyreg
