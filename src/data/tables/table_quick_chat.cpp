/*
 * Loads the quick-chat phrases into a map and looks up their label keys, treating a repeated index
 * as a load error.
 */
#include "data/tables/table_quick_chat.h"

#include "data/data_error.h"

namespace {
// GetValue returns a reference, so the empty result needs an object that outlives the call.
const std::string kEmpty;
}  // namespace

void Table_QuickChat::LoadTable() {
  std::map<std::int32_t, std::string> values;
  LoadRows([&](const TableRow& row) {
    const std::int32_t index = row.Int("Index");
    // emplace keeps the existing entry and reports false on a repeated index. Throwing here leaves
    // m_chatMap unchanged.
    if (!values.emplace(index, row.Text("LabelKey")).second) {
      throw data::DataError("duplicate index " + std::to_string(index));
    }
  });
  m_chatMap = std::move(values);
}

const std::string& Table_QuickChat::GetValue(int key) const {
  const auto it = m_chatMap.find(key);
  return it == m_chatMap.end() ? kEmpty : it->second;
}
