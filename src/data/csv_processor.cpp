/*
 * Parses comma-separated text into a CSVFile and formats one back to text. All read entry points
 * decode their input and meet in ParseText, which splits lines, cleans fields and registers the
 * column names. Writing runs the other way, and FormatText then parses its own output to prove
 * that nothing was lost before WriteFile touches the disk. Error pointers are optional and are not
 * cleared on success, so callers should pass in an empty string.
 */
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

// The text has no way to hold some fields (a line break, white space at either end, text the
// decoding changes): reads the written text back as the reader will and names the first field that
// does not come back as it was. Empty when every line reads back (cut to line 0's width).
std::string ReadBackProblem(const std::string& text, const CSVFile& file) {
  std::string parseError;
  const auto back = ParseText(StringHelpers::DecodeText(text), &parseError);
  const int width = file.FieldCount();
  for (int line = 0; line < file.LineCount(); ++line) {
    if (!back || line >= back->LineCount()) {
      return "CSV line " + std::to_string(line) + " cannot be written: the text would end before it";
    }
    const auto& read = back->m_textLines[static_cast<std::size_t>(line)].textFields;
    // Lines are split before quotes are considered, so a line break cuts a row even inside quotes:
    // the fields "a\nb" and "c" would come back as a first line with one field instead of two.
    if (static_cast<int>(read.size()) != width) {
      return "CSV line " + std::to_string(line) + " cannot be written: it would read back as " +
             std::to_string(read.size()) + " fields, not " + std::to_string(width);
    }
    for (int f = 0; f < width; ++f) {
      // Catches changes that keep the field count, such as " a" returning as "a" because
      // CleanField trims it.
      if (read[static_cast<std::size_t>(f)] != file.GetFieldText(line, f)) {
        return "CSV line " + std::to_string(line) + " field " + std::to_string(f) +
               " cannot be written so that it reads back (line breaks, white space at its ends or invalid text)";
      }
    }
  }
  if (back && back->LineCount() != file.LineCount()) return "CSV text would read back with more lines";
  return {};
}

}  // namespace

std::string CSVProcessor::CleanField(std::string_view raw) {
  if (raw.empty()) return {};
  if (raw.front() == '"') raw.remove_prefix(1);
  // A field that is a single quote is already empty here, hence the second emptiness test.
  if (!raw.empty() && raw.back() == '"') raw.remove_suffix(1);
  // Doubled quotes collapse only after the outer pair is gone: "\"a\"\"b\"" is first cut to
  // "a\"\"b" and then becomes "a\"b".
  return data::CollapseDoubledQuotes(data::TrimWhiteSpace(raw));
}

// Commas count as separators only while the number of quotes seen so far is even, so "x,\"1,5\",y"
// gives x, 1,5 and y. A doubled quote changes the count by two and has no effect on this.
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
  // An absent file leaves *error untouched, while a failed read has already filled it in; that is
  // how callers tell the two apart.
  if (!bytes) return nullptr;
  return ParseText(StringHelpers::DecodeText(*bytes), error);
}

std::unique_ptr<CSVFile> CSVProcessor::ReadFile(const std::optional<data::TextAsset>& textAsset_,
                                                std::string* error) {
  // An empty resource counts as absent and sets no error, whereas ReadBytes passes an empty buffer
  // on to ParseText, which reports one.
  if (!textAsset_ || textAsset_->bytes.empty()) return nullptr;
  return ParseText(StringHelpers::GetTextWithoutBOM(*textAsset_), error);
}

std::unique_ptr<CSVFile> CSVProcessor::ReadBytes(std::optional<std::string_view> bytes, std::string* error) {
  if (!bytes) return nullptr;
  return ParseText(StringHelpers::DecodeText(*bytes), error);
}

std::string CSVProcessor::GetFormattedLineText(std::span<const std::string> textFields_) {
  // A line of one empty field would be an empty line, which ends the file for the reader.
  if (textFields_.size() == 1 && textFields_[0].empty()) return std::string(FORMATTED_DQM);
  std::string out;
  bool first = true;
  for (const std::string& field : textFields_) {
    if (!first) out += COMMA;
    first = false;
    // Tested before the comma case, so a field with both is also covered. The fields a"b, then
    // c,d, then e are written as "a""b","c,d",e.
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

std::optional<std::string> CSVProcessor::FormatText(const CSVFile& file, std::string* error) {
  if (file.LineCount() == 0) {
    SetError(error, "no lines to write");
    return std::nullopt;
  }
  // The byte-order mark makes the reader decode the file as UTF-8.
  std::string text = "\xEF\xBB\xBF";
  try {
    const int width = file.FieldCount();
    std::vector<std::string> fields(static_cast<std::size_t>(width));
    for (int line = 0; line < file.LineCount(); ++line) {
      for (int f = 0; f < width; ++f) fields[static_cast<std::size_t>(f)] = file.GetFieldText(line, f);
      text += GetFormattedLineText(fields);
      text += '\n';
    }
  } catch (const std::out_of_range& e) {
    SetError(error, e.what());
    return std::nullopt;
  }
  if (std::string problem = ReadBackProblem(text, file); !problem.empty()) {
    SetError(error, std::move(problem));
    return std::nullopt;
  }
  return text;
}

bool CSVProcessor::WriteFile(const std::filesystem::path& filePath_, const CSVFile* csvFileToWite_,
                             bool isOverwrite_, std::string* error) {
  if (!csvFileToWite_ || csvFileToWite_->LineCount() == 0) {
    SetError(error, "no CSV file or no lines to write");
    return false;
  }
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as an
  // existing file. Checking here avoids formatting text that could not be stored.
  if (!isOverwrite_ && std::filesystem::exists(std::filesystem::symlink_status(filePath_, ec))) {
    SetError(error, "file exists and overwriting was not asked for: " + filePath_.string());
    return false;
  }
  // The whole text is built and verified before any file is created, so a formatting failure
  // leaves the disk untouched.
  const std::optional<std::string> text = FormatText(*csvFileToWite_, error);
  if (!text) return false;
  return data::ReplaceFile(filePath_, *text, isOverwrite_, error);
}
