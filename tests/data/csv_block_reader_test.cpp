/*
 * Checks how CSVBlockReader turns text into lines of blocks, from a TextAsset or from a file. One
 * table of texts runs through the different ways of constructing the reader, and AllBlocks gathers
 * the result through the public lookups for comparison. The remaining tests cover lookups outside
 * the text and a file that does not exist.
 */
#include "data/csv_block_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "data_test_support.h"

namespace {

using Blocks = std::vector<std::vector<std::string>>;

Blocks AllBlocks(const CSVBlockReader& reader) {
  Blocks out;
  for (int line = 0; line < reader.LineCount(); ++line) {
    std::vector<std::string> blocks;
    for (int i = 0; i < reader.BlockCount(line); ++i) blocks.push_back(reader.GetBlock(line, i));
    out.push_back(blocks);
  }
  return out;
}

struct BlockCase {
  const char* name;
  std::string text;
  Blocks fromResource;  // stops at the first empty line
  Blocks toTheEnd;      // file path or the flag: empty lines become one empty block
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class CsvBlockReaderTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CsvBlockReaderTest, ReadsBlocksByConstructor) {
  const BlockCase& c = GetParam();
  const data::TextAsset asset{"case", c.text};
  EXPECT_EQ(AllBlocks(CSVBlockReader(asset)), c.fromResource);
  // Giving the second argument, false as well as true, reads on past empty lines; the form without
  // it stops at the first one.
  EXPECT_EQ(AllBlocks(CSVBlockReader(asset, false)), c.toTheEnd);
  EXPECT_EQ(AllBlocks(CSVBlockReader(asset, true)), c.toTheEnd);

  datatest::TempDir dir;
  datatest::WriteBytes(dir / "blocks.csv", c.text);
  const CSVBlockReader fromFile(dir / "blocks.csv");
  EXPECT_TRUE(fromFile.error().empty());
  EXPECT_EQ(AllBlocks(fromFile), c.toTheEnd);
}

// In OnlySpacesTrimmed the tabs stay while the spaces around b go. The BomRemoved text is two
// literals because a is a hex digit and would otherwise be read as part of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvBlockReaderTest,
    ::testing::Values(
        BlockCase{"EmptyLineInTheMiddle", "a,b\n\nc", {{"a", "b"}}, {{"a", "b"}, {""}, {"c"}}},
        BlockCase{"TrailingAndLoneCommas", "a,\n,", {{"a", ""}, {"", ""}}, {{"a", ""}, {"", ""}}},
        BlockCase{"QuotedComma", "\"a,b\",c", {{"a,b", "c"}}, {{"a,b", "c"}}},
        // Quotes go before spaces: a quoted a with a space on each side outside keeps its quotes.
        BlockCase{"QuotesBeforeSpaces", " \"a\" ", {{"\"a\""}}, {{"\"a\""}}},
        BlockCase{"OnlySpacesTrimmed", "\ta\t, b ", {{"\ta\t", "b"}}, {{"\ta\t", "b"}}},
        BlockCase{"DoubledQuotes", "\"x\"\"y\"", {{"x\"y"}}, {{"x\"y"}}},
        BlockCase{"BomRemoved", "\xEF\xBB\xBF" "a", {{"a"}}, {{"a"}}},
        BlockCase{"EmptyText", "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvBlockReader, OutOfRangeLookupsGiveEmptyOrZero) {
  const CSVBlockReader reader(data::TextAsset{"t", "a,b"});
  EXPECT_EQ(reader.BlockCount(1), 0);
  EXPECT_EQ(reader.BlockCount(-1), 0);
  EXPECT_EQ(reader.GetBlock(0, -1), "");
  EXPECT_EQ(reader.GetBlock(0, 2), "");
  EXPECT_EQ(reader.GetBlock(3, 0), "");
  EXPECT_EQ(reader.GetBlock(0, 1), "b");
}

TEST(CsvBlockReader, MissingFileLeavesItEmptyWithAnError) {
  const CSVBlockReader reader(std::filesystem::path("/nonexistent/blocks.csv"));
  // A failed open does not throw; it shows in error() and in a line count of 0.
  EXPECT_EQ(reader.LineCount(), 0);
  EXPECT_FALSE(reader.error().empty());
}

}  // namespace
