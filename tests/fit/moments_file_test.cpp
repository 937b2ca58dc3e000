// Moments files: the exact sums of a data file and its columns written and
// read back unchanged, files that are no moments file refused with the file
// and what is wrong, and merged files the data set of all their points.
#include "fit/moments_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "exact/moment_merge.h"
#include "fit/data_reader.h"

namespace polyreg {
namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "moments-" + std::to_string(getpid()) + "-" + name;
}

DataOptions Options(int order, bool weighted) {
  DataOptions options;
  options.order = order;
  if (weighted) {
    options.sigma = Column{3, {}};
  }
  return options;
}

// Readings with a header, decimals of several scales and sigmas.
const std::string kData =
    "t,level,sd\n"
    "0,1.5,0.1\n"
    "0.25,1.875,0.1\n"
    "1,-2.125e1,0.25\n"
    "1,-21.3,0.25\n"
    "3.5,7,2\n"
    "-4,0.001,0.1\n";

TEST(MomentsFile, WrittenAndReadBackUnchanged) {
  for (const bool weighted : {false, true}) {
    const DataSet data = ReadDataText(kData, "data.csv", Options(3, weighted));
    ASSERT_EQ(data.error, "");
    const std::string text = MomentsJson({ColumnsOf(data), data.moments});
    const ParsedMoments parsed = ParseMoments(text, "m.json");
    ASSERT_EQ(parsed.error, "") << text;
    EXPECT_TRUE(SameMoments(parsed.document.moments, data.moments)) << text;
    EXPECT_EQ(parsed.document.columns.xName, "t");
    EXPECT_EQ(parsed.document.columns.yName, "level");
    EXPECT_EQ(parsed.document.columns.sigmaColumn, weighted ? 3 : 0);
    EXPECT_EQ(parsed.document.columns.sigmaName, weighted ? "sd" : "");
    EXPECT_EQ(MomentsJson(parsed.document), text);
  }
}

// The data cut into shards at every line, each shard's moments file merged:
// the data set of the whole file, sums, columns and mean sigma^2.
TEST(MomentsFile, ShardsMergedAreTheWholeFile) {
  const std::vector<std::string> lines = {"t,level,sd\n",      "0,1.5,0.1\n",    "0.25,1.875,0.1\n",
                                          "1,-2.125e1,0.25\n", "1,-21.3,0.25\n", "3.5,7,2\n",
                                          "-4,0.001,0.1\n"};
  for (const bool weighted : {false, true}) {
    const DataSet whole = ReadDataText(kData, "data.csv", Options(2, weighted));
    for (std::size_t cut = 1; cut <= lines.size(); ++cut) {
      std::string first;
      std::string second;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        (i < cut ? first : second) += lines[i];
      }
      std::vector<std::string> paths;
      for (const std::string& shard : {first, second}) {
        const DataSet data = ReadDataText(shard, "shard", Options(2, weighted));
        ASSERT_EQ(data.error, "");
        paths.push_back(TempPath(std::to_string(paths.size()) + ".json"));
        std::ofstream(paths.back()) << MomentsJson({ColumnsOf(data), data.moments});
      }
      const DataSet merged = MergeMomentsFiles(paths);
      ASSERT_EQ(merged.error, "");
      SCOPED_TRACE("cut before line " + std::to_string(cut + 1));
      EXPECT_TRUE(SameMoments(merged.moments, whole.moments));
      EXPECT_EQ(merged.newObservationVariance, whole.newObservationVariance);
      EXPECT_EQ(merged.xName, "t");
      EXPECT_EQ(merged.sigmaName, weighted ? "sd" : "");
      for (const std::string& path : paths) {
        std::remove(path.c_str());
      }
    }
  }
}

TEST(MomentsFile, WhatIsNoMomentsFileIsRefused) {
  const DataSet data = ReadDataText(kData, "data.csv", Options(1, false));
  const std::string good = MomentsJson({ColumnsOf(data), data.moments});
  const auto edited = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    std::string error;
  };
  std::string many;
  for (int i = 0; i < 1000000; ++i) {
    many += "\"1\",";
  }
  const std::vector<Case> cases = {
      {"{\n  \"format\": \"polyreg moments\",\n  oops\n}",
       "m.json:3: not a moments file: not JSON"},
      {"", "m.json:1: not a moments file: not JSON"},
      {"[1, 2]", "m.json: not a moments file (no \"format\": \"polyreg moments\")"},
      {edited("\"version\": 1", "\"version\": 2"),
       "m.json: a moments file of version 2, newer than this program reads (1)"},
      {edited("\"order\": 1,", ""), "m.json: no order"},
      {edited("\"order\": 1", "\"order\": 21"), "m.json: order is not a whole number from 0 to 20"},
      {edited("\"point_count\": 6", "\"point_count\": -6"),
       "m.json: point_count is not a whole number from 0 to 9223372036854775807"},
      {edited("\"point_count\": 6", "\"point_count\": 18446744073709551615"),
       "m.json: point_count is not a whole number from 0 to 9223372036854775807"},
      {edited("\"x_power_sums\": [\"6\"", "\"x_power_sums\": [6"),
       "m.json: x_power_sums[0] is not an integer written as a string"},
      {edited("\"x_power_sums\": [\"6\"", "\"x_power_sums\": [\"06\""),
       "m.json: x_power_sums[0] is not an integer written as a string"},
      {edited("\"x_power_sums\": [\"6\",", "\"x_power_sums\": ["),
       "m.json: x_power_sums is not a list of 3 integers"},
      {edited("\"x_scale\": \"1/100\"", "\"x_scale\": \"0\""),
       "m.json: x_scale is not a number above 0 written as a string (\"1/1000\")"},
      {edited("\"x_power_sums\": [\"6\"", "\"x_power_sums\": [\"7\""),
       "m.json: the sums are not those of any points"},
      // A sum of squares below what the sum allows, and a y that no line
      // leaves a residual of: a negative residual sum of squares.
      {edited("\"x_power_sums\": [\"6\", \"175\", \"303125\"]",
              "\"x_power_sums\": [\"6\", \"175\", \"3031\"]"),
       "m.json: the sums are not those of any points"},
      {edited("\"y_square_sum\": \"960018126\"", "\"y_square_sum\": \"96001812\""),
       "m.json: the sums are not those of any points"},
      {edited("\"x_scale\": \"1/100\"", "\"x_scale\": \"3/100\""),
       "m.json: x_scale is not 1/q for a whole q"},
      {edited("\"x_least\": \"-400\"", "\"x_least\": \"-4" + std::string(400, '0') + "\""),
       "m.json: x_least or x_greatest is beyond the magnitudes this program takes (1e308)"},
      {edited("\"distinct_x\": null", "\"distinct_x\": [\"1e0\"]"),
       "m.json: distinct_x is not null, with order + 1 distinct x"},
      {edited("\"weighted\": false", "\"weighted\": 0"),
       "m.json: weighted is neither true nor false"},
      // Refused as read, before a tree of a million strings is built.
      {edited("\"distinct_x\": null", "\"distinct_x\": [" + many + "\"1\"]"),
       "m.json: not a moments file: more values, or values more deeply nested, than one holds"},
      {edited("\"distinct_x\": null", "\"distinct_x\": [[[[[1]]]]]"),
       "m.json: not a moments file: more values, or values more deeply nested, than one holds"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseMoments(c.text, "m.json").error, c.error) << c.text;
  }
}

TEST(MomentsFile, SumsOfOtherColumnsOrWeightsDoNotMerge) {
  const auto write = [](const std::string& name, const std::string& text, bool weighted) {
    const DataSet data = ReadDataText(text, name, Options(1, weighted));
    EXPECT_EQ(data.error, "");
    const std::string path = TempPath(name);
    std::ofstream(path) << MomentsJson({ColumnsOf(data), data.moments});
    return path;
  };
  const std::string named = write("named.json", "t,level,sd\n1,2,1\n", false);
  const std::string bare = write("bare.json", "3,4,1\n", false);
  const std::string other = write("other.json", "time,level,sd\n1,2,1\n", false);
  const std::string weighted = write("weighted.json", "1,2,1\n", true);
  struct Case {
    std::vector<std::string> paths;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{named, bare}, ""},  // the same columns, one file without names
      {{bare, named, bare}, ""},
      {{named, other},
       other + ": cannot be merged: its x is column 1 'time', that of the files before it column 1 "
               "'t'"},
      {{bare, weighted},
       weighted +
           ": cannot be merged: its sums are weighted, those of the files before it unweighted"},
      {{named, TempPath("missing.json")},
       TempPath("missing.json") + ": cannot read it: No such file or directory"},
  };
  for (const Case& c : cases) {
    const DataSet merged = MergeMomentsFiles(c.paths);
    EXPECT_EQ(merged.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(merged.xName, "t");
      EXPECT_EQ(merged.moments.count, static_cast<long long>(c.paths.size()));
    }
  }
  for (const std::string& path : {named, bare, other, weighted}) {
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace polyreg
