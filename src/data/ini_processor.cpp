#include "data/ini_processor.h"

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

bool INIProcessor::WriteFile(const std::filesystem::path& filePath_, const INIFile* iniFileToWrite_,
                             bool isOverwrite_, std::string* error) {
  if (!iniFileToWrite_ || iniFileToWrite_->SectionCount() == 0) {
    if (error) *error = "no INI file or no sections to write";
    return false;
  }
  std::string text;
  for (const auto& [name, section] : iniFileToWrite_->m_iniSections) {
    text += "[" + name + "]\n";
    for (const auto& [key, value] : section.keyValues) text += key + "=" + value + "\n";
    text += "\n";
  }
  return data::ReplaceFile(filePath_, text, isOverwrite_, error);
}
