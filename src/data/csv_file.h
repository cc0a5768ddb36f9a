#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated text held in memory: lines of field texts plus an index of column names built from
// line 0. Line 0 stays in the lines; readers skip the heading lines they use themselves.
//
// Index errors (a line or a non-negative field outside the stored data) throw std::out_of_range with a
// message naming the index, like std::vector::at.
class CSVFile {
 public:
  struct Line {
    std::vector<std::string> textFields;
  };

  std::vector<Line> m_textLines;
  std::map<std::string, std::int32_t, std::less<>> m_Category;  // column name -> column index
  bool m_isDisposed = false;

  // Number of lines, the column-name line included.
  int LineCount() const { return static_cast<int>(m_textLines.size()); }
  // Number of fields on line 0; out of range when there are no lines.
  int FieldCount() const;

  // The field text. A negative field index gives empty text.
  const std::string& GetFieldText(int lineIndex_, int filedIndex_) const;
  // The column index of a column name, or -1 when the name is not a column.
  std::int32_t GetCategoryIndex(std::string_view key) const;
  // Registers line 0's field at that index as a column name. An empty name is not registered; a name
  // registered before moves to the later index and a warning is logged.
  void AddCategory(int filedIndex_);

  // Inserts an empty line at that position (0 to LineCount()).
  void NewTextLine(int lineIndexToInsert_);
  void AddFiledText(int lineIndex_, std::string fieldText_);
  void SetFiledText(int lineIndex_, int filedIndex_, std::string fieldText_);
  // Removes the line; an index at or past the end does nothing.
  void RemoveLine(int lineIndex_);

  // Empties every line and the column index and marks the file disposed; a second call does nothing.
  void Dispose();

 private:
  const Line& LineAt(int lineIndex) const;
  Line& LineAt(int lineIndex);
};
