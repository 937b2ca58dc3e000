/*
 * Checks the mapping between character codes and Unicode in both directions, first against the
 * code page 437 table installed on the system, then against a few fixed examples. The table is
 * unpacked and parsed into a map from code to characters; an empty map means it could not be
 * opened, and that test is skipped. The fixed examples need no table.
 */
#include "platform/glyphs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace polyreg {
namespace {

constexpr const char* kSystemTable = "/usr/share/consoletrans/cp437.sfm.gz";

// The system's code page 437 table: every code with its Unicode characters.
std::map<int, std::set<char32_t>> ReadSystemTable() {
  std::map<int, std::set<char32_t>> table;
  gzFile file = gzopen(kSystemTable, "rb");
  if (file == nullptr) {
    return table;
  }
  std::string text;
  char buffer[4096];
  // gzread returns 0 at the end and -1 on an error, and either ends the loop.
  for (int n; (n = gzread(file, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, n);
  }
  gzclose(file);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string code;
    if (!(fields >> code)) {
      continue;
    }
    for (std::string u; fields >> u;) {
      // The two-character prefix is dropped and the rest read as hexadecimal: "U+263A" gives
      // 0x263A. Lines that repeat a code add to its set.
      table[std::stoi(code, nullptr, 16)].insert(
          static_cast<char32_t>(std::stoul(u.substr(2), nullptr, 16)));
    }
  }
  return table;
}

TEST(Glyphs, AgreeWithTheSystemTable) {
  const auto table = ReadSystemTable();
  if (table.empty()) {
    GTEST_SKIP() << kSystemTable << " is missing (package console-data)";
  }
  ASSERT_EQ(table.size(), 256u);
  // Code 0 is left out here; the Utf8 test expects a space for it.
  for (int code = 1; code < 256; ++code) {
    const char32_t shown = GlyphCodePoint(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(table.at(code).count(shown)) << "code " << code;
    // Every character the table lists reads back as a code that shows it (a
    // character listed twice reads back as the code it is the first choice of).
    for (const char32_t listed : table.at(code)) {
      const auto back = CodeForCodePoint(listed);
      // This must stop the test on failure, because the next check dereferences the result.
      ASSERT_TRUE(back.has_value()) << "U+" << std::hex << static_cast<std::uint32_t>(listed);
      EXPECT_TRUE(table.at(*back).count(listed))
          << "U+" << std::hex << static_cast<std::uint32_t>(listed);
    }
  }
}

TEST(Glyphs, Utf8) {
  EXPECT_EQ(GlyphUtf8('A'), "A");
  EXPECT_EQ(GlyphUtf8(0), " ");
  EXPECT_EQ(GlyphUtf8(1), "\u263A");
  EXPECT_EQ(GlyphUtf8(0x10), "\u25BA");
  EXPECT_EQ(GlyphUtf8(0x7F), "\u2302");
  EXPECT_EQ(GlyphUtf8(0xDB), "\u2588");
  EXPECT_EQ(CodeForCodePoint(U'\u00E9'), 0x82);
  EXPECT_EQ(CodeForCodePoint(U'\U0001F600'), std::nullopt);
}

}  // namespace
}  // namespace polyreg
