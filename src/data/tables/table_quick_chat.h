#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/tables/base_table.h"
#include "engine/services.h"

// Quick-chat phrases ("Table_QuickChat"): phrase index -> localization key (columns "Index", "LabelKey").
class Table_QuickChat : public IBaseTable, public eng::Service<Table_QuickChat, "tables"> {
 public:
  void LoadTable() override;
  std::string_view TableName() const override { return "Table_QuickChat"; }

  // The label key, or empty text when absent.
  const std::string& GetValue(int key) const;
  const std::map<std::int32_t, std::string>& Values() const { return m_chatMap; }

 private:
  std::map<std::int32_t, std::string> m_chatMap;
};
