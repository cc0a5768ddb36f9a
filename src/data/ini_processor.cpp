#include "data/ini_processor.h"

#include <algorithm>

#include "data/file_replace.h"
#include "data/string_helpers.h"
#include "data/text_lines.h"

namespace {

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool Refuse(std::string* error, std::string problem) {
  if (error) *error = std::move(problem);
  return false;
}

// Appends one "key=value" line per key of a section. The text has no quoting, so a pair it cannot
// hold (an empty key or value, a space, a line break, a key with '=' or one that makes the line look
// like a header) is refused: false, with the problem, instead of a line the reader ignores or reads
// differently.
bool AppendKeys(std::string& text, std::string_view sectionName, const INIFile::Section& section, std::string& problem) {
  if (section.keyValues.empty()) {
    problem = "INI section \"" + std::string(sectionName) + "\" has no keys, and an empty section does not read back";
    return false;
  }
  for (const auto& [key, value] : section.keyValues) {
    const std::string line = key + "=" + value;
    const auto kv = INIProcessor::MatchKeyValue(line);
    const bool readsBack = !HasLineBreak(line) && line.find(' ') == std::string::npos &&
                           !INIProcessor::MatchSection(line) && kv && kv->key == key && kv->value == value;
    if (!readsBack) {
      problem = "INI key \"" + key + "\" in section \"" + std::string(sectionName) +
                "\" cannot be written so that it reads back (empty key or value, a space, a line break, '=' in "
                "the key, or brackets that make a header)";
      return false;
    }
    text += line;
    text += '\n';
  }
  return true;
}

}  // namespace

std::optional<std::string_view> INIProcessor::MatchSection(std::string_view line) {
  for (std::size_t open = line.find('['); open != std::string_view::npos; open = line.find('[', open + 1)) {
    const std::size_t close = line.find(']', open + 1);
    if (close == std::string_view::npos) return std::nullopt;  // no ']' after any later '[' either
    if (close > open + 1) return line.substr(open + 1, close - open - 1);
  }
  return std::nullopt;
}

std::optional<INIProcessor::KeyValue> INIProcessor::MatchKeyValue(std::string_view line) {
  const std::size_t keyStart = line.find_first_not_of('=');
  if (keyStart == std::string_view::npos) return std::nullopt;
  const std::size_t equals = line.find('=', keyStart);
  if (equals == std::string_view::npos || equals + 1 >= line.size()) return std::nullopt;
  return KeyValue{line.substr(keyStart, equals - keyStart), line.substr(equals + 1)};
}

std::unique_ptr<INIFile> INIProcessor::ReadText(std::string_view text) {
  auto file = std::make_unique<INIFile>();
  std::string section;
  for (std::string_view line : data::SplitLines(text, /*stopAtEmptyLine=*/false)) {
    if (const auto name = MatchSection(line)) {
      section = std::string(*name);
    } else if (const auto kv = MatchKeyValue(line)) {
      file->SetValue(section, WithoutSpaces(kv->key), WithoutSpaces(kv->value));
    }
  }
  return file;
}

std::unique_ptr<INIFile> INIProcessor::ReadFile(const std::filesystem::path& filePath_, std::string* error) {
  std::optional<std::string> bytes = data::ReadWholeFile(filePath_, error);
  if (!bytes) return nullptr;
  return ReadText(StringHelpers::DecodeText(*bytes));
}

std::unique_ptr<INIFile> INIProcessor::ReadFile(const std::optional<data::TextAsset>& textAsset_) {
  if (!textAsset_ || textAsset_->bytes.empty()) return nullptr;
  return ReadText(StringHelpers::GetTextWithoutBOM(*textAsset_));
}

std::optional<std::string> INIProcessor::FormatText(const INIFile& file, std::string* error) {
  if (file.SectionCount() == 0) {
    Refuse(error, "no sections to write");
    return std::nullopt;
  }
  std::string text;
  std::string problem;
  // Keys before any header are the section named "": written first, without a header.
  if (const INIFile::Section* unnamed = file.m_iniSections.Find("")) {
    if (!AppendKeys(text, "", *unnamed, problem)) {
      Refuse(error, problem);
      return std::nullopt;
    }
    text += "\n";
  }
  for (const auto& [name, section] : file.m_iniSections) {
    if (name.empty()) continue;
    const std::string header = "[" + name + "]";
    if (HasLineBreak(name) || MatchSection(header) != std::string_view(name)) {
      Refuse(error, "INI section \"" + name + "\" cannot be written as a header that reads back");
      return std::nullopt;
    }
    text += header + "\n";
    if (!AppendKeys(text, name, section, problem)) {
      Refuse(error, problem);
      return std::nullopt;
    }
    text += "\n";
  }
  // A text whose first bytes would read as an encoding mark (a first key starting with U+FEFF) gets
  // a UTF-8 mark of its own, which the reader strips, keeping the key's.
  if (!text.empty()) {
    const auto first = static_cast<unsigned char>(text.front());
    if (first == 0xEF || first == 0xFE || first == 0xFF || first == 0x00) text.insert(0, "\xEF\xBB\xBF");
  }
  // Last, the whole text as the reader takes it (its decoding looks at the first bytes).
  const auto back = ReadText(StringHelpers::DecodeText(text));
  bool same = back->SectionCount() == file.SectionCount();
  for (const auto& [name, section] : file.m_iniSections) {
    const auto* read = same ? back->GetSection(name) : nullptr;
    same = read && std::equal(read->begin(), read->end(), section.keyValues.begin(), section.keyValues.end());
    if (!same) break;
  }
  if (!same) {
    Refuse(error, "INI text would not read back as the file (it holds text that is not valid UTF-8)");
    return std::nullopt;
  }
  return text;
}

bool INIProcessor::WriteFile(const std::filesystem::path& filePath_, const INIFile* iniFileToWrite_,
                             bool isOverwrite_, std::string* error) {
  if (!iniFileToWrite_ || iniFileToWrite_->SectionCount() == 0) {
    if (error) *error = "no INI file or no sections to write";
    return false;
  }
  const std::optional<std::string> text = FormatText(*iniFileToWrite_, error);
  if (!text) return false;
  return data::ReplaceFile(filePath_, *text, isOverwrite_, error);
}
