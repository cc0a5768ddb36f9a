#pragma once

// What every server table reader shares: the file read, the whole-number parse with its range, the
// first data line, and the Key/Value tables' look-up that remembers the first bad key.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class CSVFile;

namespace server::table {

// Tables carry three heading lines: column names, types, descriptions.
inline constexpr int kFirstDataLine = 3;

// The whole file, or none when it is missing, not a file or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// A whole decimal number, nothing around it, within [min, max].
bool ParseInt(std::string_view text, int64_t min, int64_t max, int64_t& out);

// The rows of a table with the columns Key and Value. Int() asks for one key; the first key asked for
// that is missing or out of range is kept for the table's error text.
class KeyValues {
 public:
  // None when the table lacks the Key or the Value column.
  static std::optional<KeyValues> From(const CSVFile& file);

  // The value within [min, max], or 0 (and the key kept, when it is the first) otherwise.
  int64_t Int(const char* key, int64_t min, int64_t max);
  // The first key Int() could not read, or empty when all could.
  const std::string& FirstMissing() const { return m_missing; }

 private:
  std::map<std::string, std::string, std::less<>> m_values;
  std::string m_missing;
};

}  // namespace server::table
