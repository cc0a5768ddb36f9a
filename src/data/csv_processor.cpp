#include "data/csv_processor.h"

#include <stdexcept>

#include "data/file_replace.h"
#include "data/string_helpers.h"
#include "data/text_lines.h"

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::unique_ptr<CSVFile> ParseText(std::string_view text, std::string* error) {
  auto file = std::make_unique<CSVFile>();
  for (std::string_view line : data::SplitLines(text, /*stopAtEmptyLine=*/true)) {
    file->m_textLines.push_back(CSVFile::Line{CSVProcessor::SplitLine(line)});
  }
  if (file->m_textLines.empty()) {
    SetError(error, "CSV text has no column-name line (it is empty or starts with an empty line)");
    return nullptr;
  }
  const int fieldCount = file->FieldCount();
  for (int i = 0; i < fieldCount; ++i) file->AddCategory(i);
  return file;
}

}  // namespace

std::string CSVProcessor::CleanField(std::string_view raw) {
  if (raw.empty()) return {};
  if (raw.front() == '"') raw.remove_prefix(1);
  if (!raw.empty() && raw.back() == '"') raw.remove_suffix(1);
  return data::CollapseDoubledQuotes(data::TrimWhiteSpace(raw));
}

std::vector<std::string> CSVProcessor::SplitLine(std::string_view line) {
  std::vector<std::string> fields;
  bool insideQuotes = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      insideQuotes = !insideQuotes;
    } else if (line[i] == ',' && !insideQuotes) {
      fields.push_back(CleanField(line.substr(start, i - start)));
      start = i + 1;
    }
  }
  fields.push_back(CleanField(line.substr(start)));
  return fields;
}

std::unique_ptr<CSVFile> CSVProcessor::ReadFile(const std::filesystem::path& filePath_, std::string* error) {
  std::optional<std::string> bytes = data::ReadWholeFile(filePath_, error);
  if (!bytes) return nullptr;
  return ParseText(StringHelpers::DecodeText(*bytes), error);
}

std::unique_ptr<CSVFile> CSVProcessor::ReadFile(const std::optional<data::TextAsset>& textAsset_,
                                                std::string* error) {
  if (!textAsset_ || textAsset_->bytes.empty()) return nullptr;
  return ParseText(StringHelpers::GetTextWithoutBOM(*textAsset_), error);
}

std::unique_ptr<CSVFile> CSVProcessor::ReadBytes(std::optional<std::string_view> bytes, std::string* error) {
  if (!bytes) return nullptr;
  return ParseText(StringHelpers::DecodeText(*bytes), error);
}

std::string CSVProcessor::GetFormattedLineText(std::span<const std::string> textFields_) {
  std::string out;
  bool first = true;
  for (const std::string& field : textFields_) {
    if (!first) out += COMMA;
    first = false;
    if (field.find('"') != std::string::npos) {
      out += DQM;
      for (char c : field) {
        if (c == '"') {
          out += FORMATTED_DQM;
        } else {
          out.push_back(c);
        }
      }
      out += DQM;
    } else if (field.find(',') != std::string::npos) {
      out += DQM;
      out += field;
      out += DQM;
    } else {
      out += field;
    }
  }
  return out;
}

bool CSVProcessor::WriteFile(const std::filesystem::path& filePath_, const CSVFile* csvFileToWite_,
                             bool isOverwrite_, std::string* error) {
  if (!csvFileToWite_ || csvFileToWite_->LineCount() == 0) {
    SetError(error, "no CSV file or no lines to write");
    return false;
  }
  std::error_code ec;
  if (!isOverwrite_ && std::filesystem::exists(std::filesystem::symlink_status(filePath_, ec))) {
    SetError(error, "file exists and overwriting was not asked for: " + filePath_.string());
    return false;
  }
  std::string text = "\xEF\xBB\xBF";
  try {
    const int width = csvFileToWite_->FieldCount();
    std::vector<std::string> fields(static_cast<std::size_t>(width));
    for (int line = 0; line < csvFileToWite_->LineCount(); ++line) {
      for (int f = 0; f < width; ++f) fields[static_cast<std::size_t>(f)] = csvFileToWite_->GetFieldText(line, f);
      text += GetFormattedLineText(fields);
      text += '\n';
    }
  } catch (const std::out_of_range& e) {
    SetError(error, e.what());
    return false;
  }
  return data::ReplaceFile(filePath_, text, isOverwrite_, error);
}
