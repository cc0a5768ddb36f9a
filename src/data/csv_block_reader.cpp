/*
 * Turns comma-separated text into lines of cleaned blocks. The constructors differ only in where
 * the text comes from and whether an empty line ends it; all of them pass through Read, which
 * splits each line and cleans every piece. Lookups outside the data give 0 or empty text instead
 * of failing.
 */
#include "data/csv_block_reader.h"

#include <optional>

#include "data/file_replace.h"
#include "data/string_helpers.h"
#include "data/text_lines.h"

namespace {
const std::string kEmpty;
}  // namespace

CSVBlockReader::CSVBlockReader(const std::filesystem::path& filePath) {
  std::optional<std::string> bytes = data::ReadWholeFile(filePath, &m_error);
  if (!bytes) {
    // An absent file comes back without a message, unlike an unreadable one, so the text is
    // supplied here.
    if (m_error.empty()) m_error = "no file at " + filePath.string();
    return;
  }
  Read(StringHelpers::DecodeText(*bytes), /*stopAtEmptyLine=*/false);
}

CSVBlockReader::CSVBlockReader(const data::TextAsset& textAsset) {
  Read(StringHelpers::GetTextWithoutBOM(textAsset), /*stopAtEmptyLine=*/true);
}

CSVBlockReader::CSVBlockReader(const data::TextAsset& textAsset, bool /*bUTF8Encoding*/) {
  Read(StringHelpers::GetTextWithoutBOM(textAsset), /*stopAtEmptyLine=*/false);
}

int CSVBlockReader::BlockCount(int line) const {
  if (line < 0 || line >= LineCount()) return 0;
  return static_cast<int>(block_lines[static_cast<std::size_t>(line)].blocks.size());
}

const std::string& CSVBlockReader::GetBlock(int line, int index) const {
  // BlockCount gives 0 for a bad line, so this one test covers both indexes.
  if (index < 0 || index >= BlockCount(line)) return kEmpty;
  return block_lines[static_cast<std::size_t>(line)].blocks[static_cast<std::size_t>(index)];
}

// The outer quotes go first, so spaces just inside them are trimmed too: "\" a \"" becomes "a".
std::string CSVBlockReader::CleanQuotationMarks(std::string_view raw) {
  if (!raw.empty() && raw.front() == '"') raw.remove_prefix(1);
  if (!raw.empty() && raw.back() == '"') raw.remove_suffix(1);
  while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
  while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
  return data::CollapseDoubledQuotes(raw);
}

void CSVBlockReader::Read(std::string_view text, bool stopAtEmptyLine) {
  for (std::string_view line : data::SplitLines(text, stopAtEmptyLine)) {
    LINE out;
    bool insideQuotes = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') {
        // A doubled quote flips the flag twice, leaving the state as it was, so commas after it
        // are still judged correctly.
        insideQuotes = !insideQuotes;
      } else if (line[i] == ',' && !insideQuotes) {
        out.blocks.push_back(CleanQuotationMarks(line.substr(start, i - start)));
        start = i + 1;
      }
    }
    // The rest after the last comma is always a block: "a," gives two, and an empty line gives
    // one.
    out.blocks.push_back(CleanQuotationMarks(line.substr(start)));
    block_lines.push_back(std::move(out));
  }
}
