#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/csv_file.h"
#include "data/text_asset.h"

// Reads comma-separated text into a CSVFile and writes one back.
//
// Reading decodes the bytes (UTF-8, or the encoding a byte-order mark names), splits them into lines
// at CR, LF or CR LF and stops at the first empty line. Fields are split at commas outside double
// quotes; a field loses one leading and one trailing quote, surrounding white space, and doubled quotes
// become single. Line 0 names the columns.
//
// Every read gives a complete file or none: nullptr without an error for absent input (no file at the
// path, an absent or empty resource, no buffer), nullptr with *error set for input that cannot be
// read (no column-name line, an unreadable file).
class CSVProcessor {
 public:
  static constexpr std::string_view DQM = "\"";
  static constexpr std::string_view FORMATTED_DQM = "\"\"";
  static constexpr std::string_view COMMA = ",";
  static constexpr std::string_view WRAPPED_TEXT_TEMPLATE = "\"{0}\"";

  static std::unique_ptr<CSVFile> ReadFile(const std::filesystem::path& filePath_, std::string* error = nullptr);
  static std::unique_ptr<CSVFile> ReadFile(const std::optional<data::TextAsset>& textAsset_,
                                           std::string* error = nullptr);
  static std::unique_ptr<CSVFile> ReadBytes(std::optional<std::string_view> bytes, std::string* error = nullptr);

  // Writes the file as UTF-8 with a byte-order mark, every line as wide as line 0. False when nothing
  // was written: no file or no lines, an existing file without isOverwrite_, a line shorter than line 0,
  // a field the text cannot hold so that the reader gets it back (a line break, white space at either
  // end, invalid UTF-8), or an input/output error (*error says which). An existing file is only
  // replaced once the new text is complete.
  static bool WriteFile(const std::filesystem::path& filePath_, const CSVFile* csvFileToWite_, bool isOverwrite_,
                        std::string* error = nullptr);
  // The text WriteFile writes, or none (with *error) when the file cannot be written.
  static std::optional<std::string> FormatText(const CSVFile& file, std::string* error = nullptr);

  // One line of comma-separated text: a field holding a double quote has its quotes doubled and is
  // wrapped in quotes; otherwise a field holding a comma is wrapped in quotes. A line of one empty
  // field is written as "\"\"" (an empty line would end the file).
  static std::string GetFormattedLineText(std::span<const std::string> textFields_);

  // The fields of one line, split and cleaned as described above.
  static std::vector<std::string> SplitLine(std::string_view line);
  static std::string CleanField(std::string_view rawField);
};
