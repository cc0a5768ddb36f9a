/*
 * Tests reading INI text into an INIFile and writing it back. The reader is lenient: it removes
 * spaces from keys and values, splits at the first = after any leading ones, and drops lines that
 * have no key or no value. The writer is strict and refuses pairs and sections that this reader
 * would lose or change. DumpOf flattens a file so that its contents and their order can be
 * compared in one step.
 */
#include "data/ini_processor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data_test_support.h"

namespace {

// Every section with its keys and values, in enumeration order.
using Dump = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// Walks the containers in their own order, so comparing two dumps also compares the order of
// sections and keys.
Dump DumpOf(const INIFile& file) {
  Dump out;
  for (const auto& [name, section] : file.m_iniSections) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& [key, value] : section.keyValues) keys.emplace_back(key, value);
    out.emplace_back(name, keys);
  }
  return out;
}

struct IniCase {
  const char* name;
  std::string text;
  Dump expected;
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class IniReadTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniReadTest, ReadsSectionsAndKeys) {
  const auto file = INIProcessor::ReadText(GetParam().text);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(DumpOf(*file), GetParam().expected);
}

// A line with a non-empty bracket pair anywhere is a header, so name=[x] opens section x and adds
// no key. Spaces go from keys and values (k = a b gives ab) but stay in section names, as in [a
// b]. When section A is seen again, its key a takes the new value 2 and keeps its place, and c is
// added after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniReadTest,
    ::testing::Values(
        IniCase{"KeyBeforeHeaderAndSpacesRemoved", "x=1\n[S]\nk = a b", {{"", {{"x", "1"}}}, {"S", {{"k", "ab"}}}}},
        IniCase{"EmptyValueIgnored", "a=\n[S]\nb=2", {{"S", {{"b", "2"}}}}},
        IniCase{"LeadingEqualsSkipped", "==a=b", {{"", {{"a", "b"}}}}},
        IniCase{"ValueKeepsLaterEquals", "a=b=c", {{"", {{"a", "b=c"}}}}},
        IniCase{"NoCommentSyntax", ";a=b\n#c=d", {{"", {{";a", "b"}, {"#c", "d"}}}}},
        IniCase{"HeaderAnywhereOnTheLine", "name=[x]\nk=v", {{"x", {{"k", "v"}}}}},
        IniCase{"EmptyBracketsAreNoHeader", "[]\nk=v", {{"", {{"k", "v"}}}}},
        IniCase{"LaterBracketsAfterEmptyOnes", "[][a b]\nk=v", {{"a b", {{"k", "v"}}}}},
        IniCase{"UnclosedBracketIsAKeyLine", "[x=1", {{"", {{"[x", "1"}}}}},
        IniCase{"SectionSeenTwiceKeepsFirstPlace", "[A]\na=1\n[B]\nb=1\n[A]\na=2\nc=3",
                {{"A", {{"a", "2"}, {"c", "3"}}}, {"B", {{"b", "1"}}}}},
        IniCase{"EmptyAndCrLfLines", "[S]\r\n\r\nk=v\r\n", {{"S", {{"k", "v"}}}}},
        IniCase{"OnlyEquals", "===\n=a", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, LookupsAndNames) {
  const auto file = INIProcessor::ReadText("[S]\nk=v\n[T]\n");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetValue("S", "k"), std::optional<std::string>("v"));
  EXPECT_EQ(file->GetValue("S", "missing"), std::nullopt);
  EXPECT_EQ(file->GetValue("Missing", "k"), std::nullopt);
  // A header with no keys creates no section: sections appear with their first key.
  EXPECT_EQ(file->SectionCount(), 1);
  EXPECT_EQ(file->GetSectionNames(), std::optional<std::vector<std::string>>({"S"}));
  EXPECT_EQ(file->GetSection("T"), nullptr);
  ASSERT_NE(file->GetSection("S"), nullptr);
  EXPECT_EQ(file->GetSection("S")->size(), 1u);

  INIFile empty;
  // A file without sections gives no list at all, not an empty one.
  EXPECT_EQ(empty.GetSectionNames(), std::nullopt);
  empty.SetValue("N", "k", "1");
  empty.SetValue("N", "k", "2");
  EXPECT_EQ(empty.GetValue("N", "k"), std::optional<std::string>("2"));
  empty.Dispose();
  EXPECT_TRUE(empty.m_isDisposed);
  EXPECT_EQ(empty.SectionCount(), 0);
}

TEST(IniRead, AbsentInputGivesNoFile) {
  EXPECT_EQ(INIProcessor::ReadFile(std::optional<data::TextAsset>{}), nullptr);
  // An empty resource counts as absent and gives null, not a file without sections.
  EXPECT_EQ(INIProcessor::ReadFile(std::optional<data::TextAsset>{data::TextAsset{"e", ""}}), nullptr);
  std::string error;
  EXPECT_EQ(INIProcessor::ReadFile(std::filesystem::path("/nonexistent/x.ini"), &error), nullptr);
  EXPECT_TRUE(error.empty());
}

TEST(IniRead, ResourceWithBomDecodes) {
  const auto file = INIProcessor::ReadFile(std::optional<data::TextAsset>{data::TextAsset{"r", "\xEF\xBB\xBF[S]\nk=v"}});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetValue("S", "k"), std::optional<std::string>("v"));
}

TEST(IniWrite, WritesSectionsInOrderAndReadsBack) {
  datatest::TempDir dir;
  INIFile file;
  file.SetValue("Video", "width", "720");
  file.SetValue("Audio", "music", "1");
  // Video is filled again after Audio, yet its keys are written together at its first place. An
  // empty line follows each section.
  file.SetValue("Video", "height", "1280");
  std::string error;
  ASSERT_TRUE(INIProcessor::WriteFile(dir / "o.ini", &file, false, &error)) << error;
  EXPECT_EQ(datatest::ReadBytes(dir / "o.ini"), "[Video]\nwidth=720\nheight=1280\n\n[Audio]\nmusic=1\n\n");
  const auto back = INIProcessor::ReadFile(dir / "o.ini", &error);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(DumpOf(*back), DumpOf(file));

  EXPECT_FALSE(INIProcessor::WriteFile(dir / "o.ini", &file, false, &error)) << "exists, no overwrite";
  INIFile empty;
  // With no sections to write, or no file object, the call fails and creates nothing, even though
  // overwriting is allowed.
  EXPECT_FALSE(INIProcessor::WriteFile(dir / "e.ini", &empty, true, &error));
  EXPECT_FALSE(INIProcessor::WriteFile(dir / "e.ini", nullptr, true, &error));
  EXPECT_FALSE(std::filesystem::exists(dir / "e.ini"));
}

// The writer writes only what its reader reads back: keys before any header (the section "") come
// first without a header; a key or value the text cannot hold is refused with an error.
TEST(IniWrite, KeysWithoutASectionComeFirstAndReadBack) {
  INIFile file;
  file.SetValue("S", "a", "1");
  // Added second but written first, since below [S] this line would be read as a key of S. The
  // value may contain = because the reader splits at the first one.
  file.SetValue("", "top", "x=y");
  std::string error;
  const auto text = INIProcessor::FormatText(file, &error);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(*text, "top=x=y\n\n[S]\na=1\n\n");
  const auto back = INIProcessor::ReadText(*text);
  EXPECT_EQ(back->GetValue("", "top"), std::optional<std::string>("x=y"));
  EXPECT_EQ(back->GetValue("S", "a"), std::optional<std::string>("1"));
}

TEST(IniWrite, PairsTheReaderWouldIgnoreOrMisreadAreRefused) {
  struct Case {
    const char* name;
    std::string section, key, value;
  };
  // Key a[b with value c] would make the line a[b=c], which the reader takes for a header named
  // b=c. Key a=b with value v would come back as key a with value b=v, and =k would lose its first
  // character.
  const Case cases[] = {
      {"empty value (k=)", "S", "k", ""},
      {"empty key (=v)", "S", "", "v"},
      {"space in a value", "S", "k", "a b"},
      {"space in a key", "S", "a b", "v"},
      {"'=' in a key", "S", "a=b", "v"},
      {"key starting with '='", "S", "=k", "v"},
      {"line break in a value", "S", "k", "a\nb"},
      {"a pair that reads as a header", "S", "a[b", "c]"},
      {"section with ']'", "a]b", "k", "v"},
      {"section with a line break", "a\rb", "k", "v"},
  };
  datatest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    INIFile file;
    // SetValue takes these pairs without complaint; they are refused when the file is formatted.
    file.SetValue(c.section, c.key, c.value);
    std::string error;
    EXPECT_FALSE(INIProcessor::FormatText(file, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(INIProcessor::WriteFile(dir / "o.ini", &file, true, &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "o.ini"));
  }
  INIFile noKeys;
  // Indexing the map makes a section without a key. The reader creates a section with its first
  // key, so a bare header would be lost on reading.
  noKeys.m_iniSections["Empty"];
  std::string error;
  EXPECT_FALSE(INIProcessor::FormatText(noKeys, &error)) << "a section without keys does not read back";
}

}  // namespace
