// The records of a data file: quoted fields across lines, comments, blank
// lines, line numbers, the lines skipped first, and the same records
// whatever pieces the bytes come in.
#include "fit/record_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fit/dialect.h"
#include "fit/field_splitter.h"

namespace polyreg {
namespace {

// Each record as "LINE:text", "!" after an unclosed one; "TOO LONG AT n" last.
struct Collect final : RecordSink {
  std::vector<std::string> records;
  bool OnRecord(const Record& record) override {
    records.push_back(std::to_string(record.line) + ":" + std::string(record.text) +
                      (record.unclosed ? "!" : ""));
    return true;
  }
};

std::vector<std::string> Records(std::string_view text, std::size_t piece,
                                 long long skipLines = 0) {
  RecordTokenizer tokenizer(skipLines);
  tokenizer.SetSeparator(',');
  Collect sink;
  bool going = true;
  for (std::size_t at = 0; going && at < text.size(); at += piece) {
    going = tokenizer.Feed(text.substr(at, piece), sink);
  }
  if (going) {
    tokenizer.Finish(sink);
  }
  if (tokenizer.TooLong()) {
    sink.records.push_back("TOO LONG AT " + std::to_string(*tokenizer.TooLong()));
  }
  return sink.records;
}

TEST(RecordTokenizer, RecordsAndTheirFirstLines) {
  struct Case {
    const char* what;
    std::string text;
    long long skipLines;
    std::vector<std::string> records;
  };
  const std::vector<Case> cases = {
      {"plain, CR LF, no last line end", "1,2\r\n3,4\n5,6", 0, {"1:1,2", "2:3,4", "3:5,6"}},
      {"blank and comment lines",
       "\n  \t\n# a \"quote\n1,2\n \r\n  # x\n3,4\n",
       0,
       {"4:1,2", "7:3,4"}},
      {"a quoted field across lines",
       "a,\"two\nlines\",b\n\"x\"\"\ny\",1\n2,3\n",
       0,
       {"1:a,\"two\nlines\",b", "3:\"x\"\"\ny\",1", "5:2,3"}},
      {"a quote inside a field is a character",
       "12\" pipe,3\n4,5\n",
       0,
       {"1:12\" pipe,3", "2:4,5"}},
      {"a comment line inside quotes is data", "\"a\n# b\",1\n", 0, {"1:\"a\n# b\",1"}},
      {"lines skipped first, whatever they hold", "run 4 \"\nx\n1,2\n", 2, {"3:1,2"}},
      {"a byte order mark", "\xEF\xBB\xBF\"a\",b\n1,2\n", 0, {"1:\"a\",b", "2:1,2"}},
      {"an unclosed quote at the end", "1,2\n\"a,\nb", 0, {"1:1,2", "2:\"a,\nb!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, c.text.size()}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Records(c.text, piece, c.skipLines), c.records);
    }
  }
}

TEST(RecordTokenizer, ARecordPastTheCapStopsAtItsFirstLine) {
  std::string open = "1,2\n\"";
  open.append(kMostLineBytes, 'x');
  EXPECT_EQ(Records(open, 1 << 20), (std::vector<std::string>{"1:1,2", "TOO LONG AT 2"}));
  std::string line = "1,2\n3,4\n";
  line.append(kMostLineBytes - 2, '5');
  EXPECT_EQ(Records(line + "5,6\n", 1 << 20),
            (std::vector<std::string>{"1:1,2", "2:3,4", "TOO LONG AT 3"}));
  EXPECT_EQ(Records(line + ",6\n", 1 << 20).size(), 3u);  // the longest line itself reads
}

TEST(FieldSplitter, FieldsUnquotedAndTrimmed) {
  struct Case {
    std::string text;
    char separator;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {" 1 , 2 ,", ',', {"1", "2", ""}},
      {"\"1\",\"2.5\"", ',', {"1", "2.5"}},
      {"1,\"1,234.5\"", ',', {"1", "1,234.5"}},
      {"\"name, with comma\";\"say \"\"hi\"\"\"", ';', {"name, with comma", "say \"hi\""}},
      {" \" padded \" ,x", ',', {" padded ", "x"}},
      {"\"two\nlines\",5\" pipe", ',', {"two\nlines", "5\" pipe"}},
      {"\"ab\"cd,e", ',', {"abcd", "e"}},
      {"  1 \t 2   \"a b\"  ", ' ', {"1", "2", "a b"}},
      {"a\t\tb", '\t', {"a", "", "b"}},
      {"\"open, to the end", ',', {"open, to the end"}},
  };
  FieldSplitter splitter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Record record;
    record.text = c.text;
    record.quoted = c.text.find('"') != std::string::npos;
    splitter.Reset(record, c.separator);
    std::vector<std::string> fields;
    std::vector<std::string_view> views;
    std::string_view field;
    while (splitter.Next(field)) {
      views.push_back(field);
    }
    for (const std::string_view view : views) {  // each view still valid
      fields.emplace_back(view);
    }
    EXPECT_EQ(fields, c.fields);
  }
}

TEST(Dialect, SeparatorOutsideQuotes) {
  EXPECT_EQ(SniffSeparator("a\tb;c", false), '\t');
  EXPECT_EQ(SniffSeparator("\"a;b\",c", false), ',');
  EXPECT_EQ(SniffSeparator("\"a,b\" \"c\"", false), ' ');
  EXPECT_EQ(SniffSeparator("1,5 2,5", true), ' ');
  EXPECT_EQ(SniffSeparator("1,5;2,5", true), ';');
}

}  // namespace
}  // namespace polyreg
