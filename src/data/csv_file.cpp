#include "data/csv_file.h"

#include <stdexcept>

#include "util/debug_util.h"

namespace {

// The size is made signed before subtracting, so an empty container is reported as "0..-1" rather
// than a huge number.
[[noreturn]] void ThrowRange(const char* what, int index, std::size_t size) {
  throw std::out_of_range(std::string("CSV ") + what + " index " + std::to_string(index) + " is outside 0.." +
                          std::to_string(static_cast<long long>(size) - 1));
}

const std::string kEmpty;

}  // namespace

int CSVFile::FieldCount() const {
  if (m_textLines.empty()) throw std::out_of_range("CSV text has no lines, so no column-name line");
  return static_cast<int>(m_textLines[0].textFields.size());
}

const CSVFile::Line& CSVFile::LineAt(int lineIndex) const {
  if (lineIndex < 0 || static_cast<std::size_t>(lineIndex) >= m_textLines.size()) {
    ThrowRange("line", lineIndex, m_textLines.size());
  }
  return m_textLines[static_cast<std::size_t>(lineIndex)];
}

CSVFile::Line& CSVFile::LineAt(int lineIndex) {
  // Reuses the const overload's check; casting const away is valid because this object is itself
  // non-const.
  return const_cast<Line&>(static_cast<const CSVFile&>(*this).LineAt(lineIndex));
}

const std::string& CSVFile::GetFieldText(int lineIndex_, int filedIndex_) const {
  const Line& line = LineAt(lineIndex_);
  // GetCategoryIndex returns -1 for an unknown column, so passing its result here reads a missing
  // column as empty text. The line index is still checked first and can throw.
  if (filedIndex_ < 0) return kEmpty;
  if (static_cast<std::size_t>(filedIndex_) >= line.textFields.size()) {
    throw std::out_of_range("CSV line " + std::to_string(lineIndex_) + " has " +
                            std::to_string(line.textFields.size()) + " fields, no field " +
                            std::to_string(filedIndex_));
  }
  return line.textFields[static_cast<std::size_t>(filedIndex_)];
}

std::int32_t CSVFile::GetCategoryIndex(std::string_view key) const {
  const auto it = m_Category.find(key);
  return it == m_Category.end() ? -1 : it->second;
}

void CSVFile::AddCategory(int filedIndex_) {
  const std::string& name = GetFieldText(0, filedIndex_);
  if (name.empty()) return;
  // When "Name" stands at columns 1 and 4, the first call stores 1 and the second moves it to 4,
  // so lookups use the last one.
  auto [it, inserted] = m_Category.try_emplace(name, filedIndex_);
  if (!inserted) {
    DebugUtil::Warning("Duplicate Category(" + name + ")!!!");
    it->second = filedIndex_;
  }
}

void CSVFile::NewTextLine(int lineIndexToInsert_) {
  // One past the last line is allowed and appends. That is why size + 1 is passed on: with three
  // lines the message reads "outside 0..3".
  if (lineIndexToInsert_ < 0 || static_cast<std::size_t>(lineIndexToInsert_) > m_textLines.size()) {
    ThrowRange("insert position", lineIndexToInsert_, m_textLines.size() + 1);
  }
  m_textLines.insert(m_textLines.begin() + lineIndexToInsert_, Line{});
}

void CSVFile::AddFiledText(int lineIndex_, std::string fieldText_) {
  LineAt(lineIndex_).textFields.push_back(std::move(fieldText_));
}

void CSVFile::SetFiledText(int lineIndex_, int filedIndex_, std::string fieldText_) {
  Line& line = LineAt(lineIndex_);
  if (filedIndex_ < 0 || static_cast<std::size_t>(filedIndex_) >= line.textFields.size()) {
    ThrowRange("field", filedIndex_, line.textFields.size());
  }
  line.textFields[static_cast<std::size_t>(filedIndex_)] = std::move(fieldText_);
}

void CSVFile::RemoveLine(int lineIndex_) {
  // Only a negative index throws; one past the end returns quietly below.
  if (lineIndex_ < 0) ThrowRange("line", lineIndex_, m_textLines.size());
  if (static_cast<std::size_t>(lineIndex_) >= m_textLines.size()) return;
  m_textLines.erase(m_textLines.begin() + lineIndex_);
}

void CSVFile::Dispose() {
  if (m_isDisposed) return;
  for (Line& line : m_textLines) line.textFields.clear();
  m_textLines.clear();
  // clear() keeps the vector's capacity, so this asks for that memory to be given back.
  m_textLines.shrink_to_fit();
  m_Category.clear();
  m_isDisposed = true;
}
