/*
 * Loads table files as raw bytes, parses range-checked integers and looks up values in Key/Value
 * tables. Failures come back as none, false or a remembered key, so the table loaders can word
 * their own error texts.
 */
#include "config/table_reader.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "data/csv_file.h"

namespace server::table {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  // A folder opens as a stream but throws on the first read: it is no table.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  try {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
  } catch (const std::ios_base::failure&) {
    return std::nullopt;
  }
}

bool ParseInt(std::string_view text, int64_t min, int64_t max, int64_t& out) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Leaves out untouched on failure. Trailing text, a leading space or a plus sign is refused, as
  // is an empty field.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
  out = value;
  return true;
}

std::optional<KeyValues> KeyValues::From(const CSVFile& file) {
  const int keyCol = file.GetCategoryIndex("Key");
  const int valueCol = file.GetCategoryIndex("Value");
  if (keyCol < 0 || valueCol < 0) return std::nullopt;
  KeyValues table;
  for (int line = kFirstDataLine; line < file.LineCount(); ++line) {
    // When a key appears twice, the later row wins.
    table.m_values[file.GetFieldText(line, keyCol)] = file.GetFieldText(line, valueCol);
  }
  return table;
}

int64_t KeyValues::Int(const char* key, int64_t min, int64_t max) {
  int64_t value = 0;
  const auto it = m_values.find(key);
  // The 0 returned for a bad key looks like a real 0, so callers must check FirstMissing() before
  // they use the values.
  if ((it == m_values.end() || !ParseInt(it->second, min, max, value)) && m_missing.empty()) m_missing = key;
  return value;
}

}  // namespace server::table
