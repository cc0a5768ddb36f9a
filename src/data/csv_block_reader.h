#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/text_asset.h"

// A self-contained comma-separated reader that keeps only lines of fields ("blocks"), without a
// column index.
//
// Built from a text resource it stops at the first empty line. Built from a file path, or from a
// resource with the bUTF8Encoding flag (whose value is not consulted), it reads to the end and an empty
// line becomes a line with one empty block. Text is decoded by its byte-order mark, UTF-8 without one.
// A file that is missing or unreadable leaves the reader empty with error() saying why.
class CSVBlockReader {
 public:
  struct LINE {
    std::vector<std::string> blocks;
  };

  explicit CSVBlockReader(const std::filesystem::path& filePath);
  explicit CSVBlockReader(const data::TextAsset& textAsset);
  CSVBlockReader(const data::TextAsset& textAsset, bool bUTF8Encoding);

  int LineCount() const { return static_cast<int>(block_lines.size()); }
  // Blocks on the line; 0 for a line that does not exist.
  int BlockCount(int line) const;
  // The block, or empty text when the index is negative or the line or block does not exist.
  const std::string& GetBlock(int line, int index) const;

  // Why nothing was read (a missing or unreadable file); empty otherwise.
  const std::string& error() const { return m_error; }

  // Removes one leading and one trailing double quote, then leading and trailing spaces (U+0020 only),
  // then turns doubled quotes into single ones.
  static std::string CleanQuotationMarks(std::string_view rawBlock);

  std::vector<LINE> block_lines;

 private:
  void Read(std::string_view text, bool stopAtEmptyLine);

  std::string m_error;
};
