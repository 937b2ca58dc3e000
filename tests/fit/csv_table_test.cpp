// The CSV's one table: the columns of all its rows, empty cells where a row
// has none, fields quoted as RFC 4180 has it.
#include "fit/csv_table.h"

#include <gtest/gtest.h>

namespace polyreg {
namespace {

TEST(CsvTable, EveryRowHasEveryColumn) {
  CsvTable table;
  table.StartRow("coefficient");
  table.SetCount("power", 0);
  table.SetNumber("value", 0.1);
  table.StartRow("inverse");
  table.SetNumber("value", std::nullopt);
  table.Set("note", "a, \"quoted\" note");
  table.SetFlag("chosen", true);
  EXPECT_EQ(table.Text(),
            "row,power,value,note,chosen\n"
            "coefficient,0,0.1,,\n"
            "inverse,,,\"a, \"\"quoted\"\" note\",true\n");
}

}  // namespace
}  // namespace polyreg
