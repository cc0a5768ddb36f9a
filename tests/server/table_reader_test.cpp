/*
 * Checks how table text becomes values: strict integer parsing, key/value lookup that returns 0
 * for a bad setting but remembers the first one, and reading a file's raw bytes. The CSV cases are
 * parsed from memory; only the file test touches the disk.
 */
#include "config/table_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/csv_processor.h"
#include "support/temp_dir.h"

namespace {

namespace table = server::table;

TEST(TableReader, ParseIntTakesOnlyAWholeNumberInItsRange) {
  struct Case {
    const char* text;
    int64_t min, max;
    bool ok;
    int64_t value;
  };
  // Both bounds are inclusive: "0" passes with min and max 0, while "101" fails against 100. The
  // twenty-digit number exceeds int64_t itself, so even a max of INT64_MAX refuses it.
  const Case cases[] = {
      {"42", 0, 100, true, 42},    {"-7", -10, 10, true, -7}, {"0", 0, 0, true, 0},   {"101", 0, 100, false, 0},
      {"-1", 0, 100, false, 0},    {"", 0, 100, false, 0},    {"4x", 0, 100, false, 0}, {" 4", 0, 100, false, 0},
      {"4 ", 0, 100, false, 0},    {"1.5", 0, 100, false, 0}, {"99999999999999999999", 0, INT64_MAX, false, 0},
  };
  for (const Case& c : cases) {
    int64_t out = 0;
    EXPECT_EQ(table::ParseInt(c.text, c.min, c.max, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.value) << '"' << c.text << '"';
  }
}

TEST(TableReader, KeyValuesKeepTheFirstKeyThatIsMissingOrOutOfRange) {
  const auto file = CSVProcessor::ReadBytes("Key,Value\nstring,int\nsetting,value\nA,5\nB,900\nC,7\n");
  ASSERT_TRUE(file);
  auto values = table::KeyValues::From(*file);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->Int("A", 0, 10), 5);
  EXPECT_EQ(values->Int("C", 0, 10), 7);
  // Must run before the failing reads below: B's failure is then recorded, and D's later one does
  // not replace it.
  EXPECT_TRUE(values->FirstMissing().empty());
  EXPECT_EQ(values->Int("B", 0, 10), 0);  // out of range
  EXPECT_EQ(values->Int("D", 0, 10), 0);  // missing
  EXPECT_EQ(values->FirstMissing(), "B");

  const auto noValue = CSVProcessor::ReadBytes("Key,Amount\nstring,int\nsetting,value\nA,5\n");
  ASSERT_TRUE(noValue);
  EXPECT_FALSE(table::KeyValues::From(*noValue));
}

TEST(TableReader, ReadFileReadsTheWholeFileOrNothing) {
  test_support::TempDir dir;
  const auto path = dir.path() / "t.csv";
  {
    // Binary mode keeps the line endings as written; the inner scope closes the stream, flushing
    // it before ReadFile opens the path.
    std::ofstream out(path, std::ios::binary);
    out << "Key,Value\r\nA,1\n";
  }
  EXPECT_EQ(table::ReadFile(path), std::optional<std::string>("Key,Value\r\nA,1\n"));
  EXPECT_FALSE(table::ReadFile(dir.path() / "missing.csv"));
  EXPECT_FALSE(table::ReadFile(dir.path()));  // a folder is not a table
}

}  // namespace
