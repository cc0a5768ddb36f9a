#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/ini_file.h"
#include "data/text_asset.h"

// Reads sectioned key/value text into an INIFile and writes one back.
//
// Each line is, in this order of tests:
//  1. a section header: the leftmost '[' followed by one or more characters that are not ']' and then
//     a ']' anywhere on the line; the text between becomes the current section (spaces kept);
//  2. a key/value line: an '=' with at least one non-'=' character before it and at least one
//     character after it. Leading '=' characters are skipped; the key runs to the first '=' after
//     them and the value is the rest of the line. Every space (U+0020) is removed from both;
//  3. anything else, which is ignored (there is no comment syntax).
// Keys before any header go into the section named "".
class INIProcessor {
 public:
  // nullptr when no file exists at the path (or it cannot be read: *error says why).
  static std::unique_ptr<INIFile> ReadFile(const std::filesystem::path& filePath_, std::string* error = nullptr);
  // nullptr when the resource is absent or has no bytes.
  static std::unique_ptr<INIFile> ReadFile(const std::optional<data::TextAsset>& textAsset_);
  // Reads decoded text (every line, empty ones included).
  static std::unique_ptr<INIFile> ReadText(std::string_view text);

  // Writes UTF-8 without a byte-order mark (unless the text would start with bytes that read as one):
  // the keys of the section "" first without a header, then per
  // section "[name]", one "key=value" line per key, then an empty line. Only what reads back is
  // written: False when nothing was written: no file or no sections, a section without keys, a name,
  // key or value the text cannot hold (empty keys or values, spaces, line breaks, '=' in a key,
  // brackets that make a line a header), an existing file without isOverwrite_, or an input/output
  // error (*error says which).
  static bool WriteFile(const std::filesystem::path& filePath_, const INIFile* iniFileToWrite_, bool isOverwrite_,
                        std::string* error = nullptr);
  // The text WriteFile writes, or none (with *error) when the file cannot be written.
  static std::optional<std::string> FormatText(const INIFile& file, std::string* error = nullptr);

  // The rules above for one line: the section name of a header line, or the key and value of a
  // key/value line (spaces not yet removed).
  static std::optional<std::string_view> MatchSection(std::string_view line);
  struct KeyValue {
    std::string_view key;
    std::string_view value;
  };
  static std::optional<KeyValue> MatchKeyValue(std::string_view line);
};
