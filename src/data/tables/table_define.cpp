/*
 * Loads named integers into a map whose std::less<> comparison lets GetValue search by string_view
 * without building a string.
 */
#include "data/tables/table_define.h"

#include "data/data_error.h"

void Table_Define::LoadTable() {
  std::map<std::string, std::int32_t, std::less<>> values;
  LoadRows([&](const TableRow& row) {
    const std::string& key = row.Text("Key");
    // Throwing ends the whole load; LoadRows adds the table name and line.
    if (!values.emplace(key, row.Int("Value")).second) throw data::DataError("duplicate key \"" + key + "\"");
  });
  m_defineMap = std::move(values);
}

std::int32_t Table_Define::GetValue(std::string_view key) const {
  const auto it = m_defineMap.find(key);
  return it == m_defineMap.end() ? 0 : it->second;
}
