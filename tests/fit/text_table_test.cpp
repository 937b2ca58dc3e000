// The text's tables: aligned columns, split into blocks of whole columns that
// fit the page, each headed again by the first column.
#include "fit/text_table.h"

#include <gtest/gtest.h>

namespace polyreg {
namespace {

TEST(TextTable, AlignedColumnsTwoBlanksApartWithTheLastUnpadded) {
  const TextTable table{{{"power", "R²", "value"}, {"0", "ab", "1"}, {"10", "c", "22"}}, {true}};
  EXPECT_EQ(TableText(table),
            "power  R²  value\n"
            "    0  ab  1\n"
            "   10  c   22\n");
}

TEST(TextTable, AWideTableSplitIntoBlocksThatFitEachHeadedByTheFirstColumn) {
  const TextTable table{{{"k", "aaaaaaaa", "bbbbbbbb", "cccccccc", "dd"},
                         {"1", "11111111", "22222222", "33333333", "4"}},
                        {}};
  // 1 + 2 + 8 + 2 + 8 = 21 fits 22; the third column would make 31.
  EXPECT_EQ(TableText(table, 22),
            "k  aaaaaaaa  bbbbbbbb\n"
            "1  11111111  22222222\n"
            "\n"
            "k  cccccccc  dd\n"
            "1  33333333  4\n");
  // A column wider than the page stands alone in its block.
  const TextTable wide{{{"k", "a", "a very long heading"}, {"1", "2", "3"}}, {}};
  EXPECT_EQ(TableText(wide, 10), "k  a\n1  2\n\nk  a very long heading\n1  3\n");
}

TEST(TextTable, ProseLinesBrokenAtTheirLastBlankWithinTheWidth) {
  EXPECT_EQ(WithinWidth("short\nthe quick brown fox jumps\n", 10),
            "short\nthe quick\nbrown fox\njumps\n");
  // A word wider than the page keeps a line of its own; χ² is 2 columns.
  EXPECT_EQ(WithinWidth("a /a/very/long/path b", 6), "a\n/a/very/long/path\nb");
  EXPECT_EQ(WithinWidth("χ² χ² χ²", 5), "χ² χ²\nχ²");
}

}  // namespace
}  // namespace polyreg
