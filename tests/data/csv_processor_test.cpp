/*
 * Tests CSV handling in both directions: SplitLine cuts and cleans one line, ReadBytes and
 * ReadFile decode a text into a CSVFile, and FormatText and WriteFile turn one back into text. The
 * first line supplies the column names, which GetCategoryIndex maps to field positions. An empty
 * line ends reading, so the writer has to avoid producing one, and some tests read back what was
 * written to hold the two sides together.
 */
#include "data/csv_processor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "data_test_support.h"
#include "util/debug_util.h"

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string line;
  Fields fields;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class CsvSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplitTest, SplitsAndCleansFields) {
  EXPECT_EQ(CSVProcessor::SplitLine(GetParam().line), GetParam().fields);
}

// A quote at the start of a field hides commas until it closes or the line ends, so the line
// a,"b,c gives a and b,c. In SpaceBeforeQuoteKeepsIt the field starts with a space, so its opening
// quote stays as ordinary text, while the closing one is still dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvSplitTest,
    ::testing::Values(
        SplitCase{"TrailingComma", "a,b,", {"a", "b", ""}},
        SplitCase{"LoneComma", ",", {"", ""}},
        SplitCase{"QuotedComma", "\"a,b\",c", {"a,b", "c"}},
        SplitCase{"DoubledQuote", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        SplitCase{"UnbalancedQuoteRunsToEnd", "a,\"b", {"a", "b"}},
        SplitCase{"UnbalancedQuoteSwallowsCommas", "a,\"b,c", {"a", "b,c"}},
        SplitCase{"LoneQuoteAtEnd", "a,\"", {"a", ""}},
        SplitCase{"WhiteSpaceTrimmed", "  a \t, b ", {"a", "b"}},
        SplitCase{"UnicodeSpaceTrimmed", "\xE3\x80\x80" "a\xC2\xA0", {"a"}},
        SplitCase{"SpaceBeforeQuoteKeepsIt", " \"a\"", {"\"a"}},
        SplitCase{"QuotesInsideKept", "a\"b\"c", {"a\"b\"c"}},
        SplitCase{"Utf8Text", "\xED\x95\x9C,\xEA\xB8\x80", {"\xED\x95\x9C", "\xEA\xB8\x80"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Fields> lines;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class CsvReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReadTest, DecodesAndSplitsLines) {
  std::string error;
  const auto file = CSVProcessor::ReadBytes(std::string_view(GetParam().bytes), &error);
  ASSERT_NE(file, nullptr) << error;
  std::vector<Fields> lines;
  for (const auto& line : file->m_textLines) lines.push_back(line.textFields);
  EXPECT_EQ(lines, GetParam().lines);
}

// The UTF-16 and UTF-32 rows pass their length, 8, because a string built from the literal alone
// would stop at the first zero byte. The little-endian UTF-32 mark begins with the two bytes of
// the UTF-16 one, so the longer mark has to be recognised first. Ragged lines keep their own
// widths: reading neither pads nor cuts them to the heading.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvReadTest,
    ::testing::Values(
        ReadCase{"LineFeeds", "h1,h2\na,b\n", {{"h1", "h2"}, {"a", "b"}}},
        ReadCase{"CrLf", "h1,h2\r\na,b\r\n", {{"h1", "h2"}, {"a", "b"}}},
        ReadCase{"LoneCr", "h1\ra\rb", {{"h1"}, {"a"}, {"b"}}},
        ReadCase{"StopsAtFirstEmptyLine", "h\na\n\nlost\nlost", {{"h"}, {"a"}}},
        ReadCase{"EmptyCrLfLineStops", "h\r\na\r\n\r\nlost", {{"h"}, {"a"}}},
        ReadCase{"Utf8Bom", "\xEF\xBB\xBFh,x", {{"h", "x"}}},
        ReadCase{"Utf16LeBom", std::string("\xFF\xFE" "h\0,\0x\0", 8), {{"h", "x"}}},
        ReadCase{"Utf16BeBom", std::string("\xFE\xFF\0h\0,\0x", 8), {{"h", "x"}}},
        ReadCase{"Utf32LeBom", std::string("\xFF\xFE\0\0h\0\0\0", 8), {{"h"}}},
        ReadCase{"Utf32BeBom", std::string("\0\0\xFE\xFF\0\0\0h", 8), {{"h"}}},
        ReadCase{"InvalidUtf8Replaced", "h\xFF", {{"h\xEF\xBF\xBD"}}},
        ReadCase{"RaggedLines", "a,b,c\n1\n1,2,3,4", {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvRead, ThirdLineEmptyGivesTwoLines) {
  const auto file = CSVProcessor::ReadBytes(std::string_view("h\n1\n\n3\n4\n"));
  ASSERT_NE(file, nullptr);
  // The heading counts as a line: h and 1 make two, and 3 and 4 after the empty line are not read.
  EXPECT_EQ(file->LineCount(), 2);
}

TEST(CsvRead, NoTextOrEmptyFirstLineIsAnErrorNotAFile) {
  // These are no text, an empty first line with either kind of line end, and a byte order mark
  // alone; none of them leaves a heading to read.
  for (const std::string& text : {std::string(), std::string("\n"), std::string("\r\nh,x"), std::string("\xEF\xBB\xBF")}) {
    std::string error;
    EXPECT_EQ(CSVProcessor::ReadBytes(std::string_view(text), &error), nullptr) << text;
    EXPECT_NE(error.find("no column-name line"), std::string::npos) << error;
  }
}

TEST(CsvRead, AbsentInputGivesNoFileAndNoError) {
  std::string error;
  EXPECT_EQ(CSVProcessor::ReadBytes(std::nullopt, &error), nullptr);
  EXPECT_EQ(CSVProcessor::ReadFile(std::optional<data::TextAsset>{}, &error), nullptr);
  // An empty asset counts as absent here, unlike empty text handed to ReadBytes, which reports
  // that there is no heading.
  EXPECT_EQ(CSVProcessor::ReadFile(std::optional<data::TextAsset>{data::TextAsset{"empty", ""}}, &error), nullptr);
  EXPECT_EQ(CSVProcessor::ReadFile(std::filesystem::path("/nonexistent/dir/file.csv"), &error), nullptr);
  EXPECT_TRUE(error.empty()) << error;
}

TEST(CsvRead, FolderPathIsAnError) {
  datatest::TempDir dir;
  std::string error;
  EXPECT_EQ(CSVProcessor::ReadFile(dir.path(), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(CsvRead, ColumnNamesSkipEmptyAndLaterDuplicateWins) {
  DebugUtil::ScopedErrorCapture capture;  // the duplicate warning must not be an error
  ::testing::internal::CaptureStderr();
  // Positions run from 0 to 3. The empty name at 1 is skipped but still takes up its place, so
  // Name is 2, and the second Index moves that name from 0 to 3. Two names remain.
  const auto file = CSVProcessor::ReadBytes(std::string_view("Index,,Name,Index\n1,2,3,4"));
  const std::string log = ::testing::internal::GetCapturedStderr();
  if (DebugUtil::kLogEnabled) {
    EXPECT_NE(log.find("Duplicate Category(Index)!!!"), std::string::npos) << log;
  }
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetCategoryIndex("Name"), 2);
  EXPECT_EQ(file->GetCategoryIndex("Index"), 3);
  EXPECT_EQ(file->GetCategoryIndex(""), -1);
  EXPECT_EQ(file->m_Category.size(), 2u);
  EXPECT_EQ(capture.Count(), 0u);
}

TEST(CsvFile, MissingColumnReadsEmptyOnEveryLine) {
  const auto file = CSVProcessor::ReadBytes(std::string_view("A,B\n1,2\n3"));
  ASSERT_NE(file, nullptr);
  // The -1 for an unknown name may be passed on as a column and reads as empty text, so a caller
  // can look up an optional column without a check of its own.
  const int column = file->GetCategoryIndex("Missing");
  EXPECT_EQ(column, -1);
  for (int line = 0; line < file->LineCount(); ++line) EXPECT_EQ(file->GetFieldText(line, column), "");
}

TEST(CsvFile, IndexErrorsAreOutOfRange) {
  const auto file = CSVProcessor::ReadBytes(std::string_view("A,B\n1"));
  ASSERT_NE(file, nullptr);
  EXPECT_THROW(file->GetFieldText(2, 0), std::out_of_range);
  EXPECT_THROW(file->GetFieldText(-1, 0), std::out_of_range);
  EXPECT_THROW(file->GetFieldText(1, 1), std::out_of_range);
  EXPECT_THROW(file->SetFiledText(1, 5, "x"), std::out_of_range);
  EXPECT_THROW(file->NewTextLine(5), std::out_of_range);
  CSVFile empty;
  EXPECT_THROW(empty.FieldCount(), std::out_of_range);
}

TEST(CsvFile, EditingAndDisposing) {
  CSVFile file;
  file.NewTextLine(0);
  file.AddFiledText(0, "Name");
  file.NewTextLine(1);
  file.AddFiledText(1, "old");
  file.SetFiledText(1, 0, "new");
  // Inserting at 1 pushes the line that holds "new" down to 2, which is why the lookups below find
  // "first" at 1 and "new" at 2.
  file.NewTextLine(1);  // inserted before the data line
  file.AddFiledText(1, "first");
  file.AddCategory(0);
  EXPECT_EQ(file.LineCount(), 3);
  EXPECT_EQ(file.GetFieldText(1, 0), "first");
  EXPECT_EQ(file.GetFieldText(2, 0), "new");
  EXPECT_EQ(file.GetCategoryIndex("Name"), 0);
  file.RemoveLine(7);  // past the end: nothing
  file.RemoveLine(1);
  EXPECT_EQ(file.LineCount(), 2);
  EXPECT_EQ(file.GetFieldText(1, 0), "new");
  file.Dispose();
  EXPECT_TRUE(file.m_isDisposed);
  EXPECT_EQ(file.LineCount(), 0);
  file.Dispose();  // a second call does nothing
  EXPECT_TRUE(file.m_isDisposed);
}

TEST(CsvFormat, QuotesAndCommasAreWrapped) {
  struct Case {
    Fields fields;
    std::string line;
  };
  // A field with a quote or a comma is wrapped and its quotes are doubled, so a lone quote becomes
  // four. An empty field among others is left bare, and a list without fields gives an empty line.
  const Case cases[] = {
      {{"a\"b", "c,d"}, "\"a\"\"b\",\"c,d\""},
      {{"plain", "", "x"}, "plain,,x"},
      {{"\"", "a,\"b"}, "\"\"\"\",\"a,\"\"b\""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CSVProcessor::GetFormattedLineText(c.fields), c.line);
}

TEST(CsvWrite, WritesBomAndLinesAsWideAsTheHeading) {
  datatest::TempDir dir;
  CSVFile file;
  // The heading has two fields, so the third field of the last line is left out of the file
  // without an error.
  file.m_textLines = {{{"Name", "Note"}}, {{"a\"b", "c,d"}}, {{"x", "y", "ignored"}}};
  std::string error;
  ASSERT_TRUE(CSVProcessor::WriteFile(dir / "out.csv", &file, false, &error)) << error;
  EXPECT_EQ(datatest::ReadBytes(dir / "out.csv"), "\xEF\xBB\xBFName,Note\n\"a\"\"b\",\"c,d\"\nx,y\n");

  // What was written reads back as the same fields.
  const auto back = CSVProcessor::ReadFile(dir / "out.csv", &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->GetFieldText(1, 0), "a\"b");
  EXPECT_EQ(back->GetFieldText(1, 1), "c,d");
  EXPECT_EQ(back->GetFieldText(2, 1), "y");
}

TEST(CsvWrite, RefusesWithoutOverwriteAndKeepsTheOldFileOnErrors) {
  datatest::TempDir dir;
  const auto path = dir / "keep.csv";
  datatest::WriteBytes(path, "old");
  CSVFile good;
  good.m_textLines = {{{"A"}}, {{"1"}}};
  // The opposite of a line that is too long: field 1 is missing under a two-column heading, and
  // the write is refused.
  CSVFile shortLine;
  shortLine.m_textLines = {{{"A", "B"}}, {{"1"}}};
  CSVFile noLines;

  std::string error;
  EXPECT_FALSE(CSVProcessor::WriteFile(path, &good, false, &error));
  EXPECT_FALSE(CSVProcessor::WriteFile(path, &shortLine, true, &error));
  EXPECT_NE(error.find("no field 1"), std::string::npos) << error;
  EXPECT_FALSE(CSVProcessor::WriteFile(path, &noLines, true, &error));
  EXPECT_FALSE(CSVProcessor::WriteFile(path, nullptr, true, &error));
  // Three of the four refusals above had overwrite switched on, so unusable content has to be
  // noticed before the old file is touched.
  EXPECT_EQ(datatest::ReadBytes(path), "old");

  EXPECT_TRUE(CSVProcessor::WriteFile(path, &good, true, &error)) << error;
  EXPECT_EQ(datatest::ReadBytes(path), "\xEF\xBB\xBF" "A\n1\n");
  // Counts the entries of the folder; keep.csv has to be the only one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left behind";
}

TEST(CsvWrite, UnwritableFolderFails) {
  CSVFile good;
  good.m_textLines = {{{"A"}}};
  std::string error;
  EXPECT_FALSE(CSVProcessor::WriteFile("/nonexistent/dir/out.csv", &good, true, &error));
  EXPECT_FALSE(error.empty());
}

// A line of one empty field is written as "" (an empty line would end the file for the reader).
TEST(CsvWrite, ALineOfOneEmptyFieldReadsBack) {
  CSVFile file;
  file.m_textLines = {{{"Name"}}, {{""}}, {{"after"}}};
  std::string error;
  const auto text = CSVProcessor::FormatText(file, &error);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(*text, "\xEF\xBB\xBFName\n\"\"\nafter\n");
  const auto back = CSVProcessor::ReadBytes(*text, &error);
  ASSERT_NE(back, nullptr) << error;
  // Three lines show that reading went on past the middle one. Had it been written bare, the count
  // would be 1.
  ASSERT_EQ(back->LineCount(), 3);
  EXPECT_EQ(back->m_textLines[1].textFields, Fields{""});
  EXPECT_EQ(back->GetFieldText(2, 0), "after");
}

// Fields the text cannot hold so that they read back are refused with an error, and nothing is
// written.
TEST(CsvWrite, FieldsThatWouldNotReadBackAreRefused) {
  // Reading would change these rows: a line break would split the line, outer spaces and tabs
  // would be trimmed, and the invalid byte would come back as the replacement character.
  const Fields cases[] = {{"a\nb", "x"}, {"x", "line\r"}, {" padded", "x"}, {"x", "trailing\t"}, {"\xff", "x"}};
  datatest::TempDir dir;
  for (const Fields& bad : cases) {
    SCOPED_TRACE(bad[0] + "|" + bad[1]);
    CSVFile file;
    file.m_textLines = {{{"A", "B"}}, {bad}};
    std::string error;
    EXPECT_FALSE(CSVProcessor::FormatText(file, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_FALSE(CSVProcessor::WriteFile(dir / "out.csv", &file, true, &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
  }
}

}  // namespace
