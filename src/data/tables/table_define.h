#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/tables/base_table.h"
#include "engine/services.h"

// Named integer constants ("Table_Define", columns "Key" and "Value").
class Table_Define : public IBaseTable, public eng::Service<Table_Define, "tables"> {
 public:
  // Keys in use: the marker animation times in milliseconds.
  static constexpr std::string_view Marker_StartAniTime = "Marker_StartAniTime";
  static constexpr std::string_view Marker_AttackAniTime = "Marker_AttackAniTime";
  static constexpr std::string_view Marker_TotalAniTime = "Marker_TotalAniTime";
  static constexpr std::string_view Marker_AniTime = "Marker_AniTime";

  void LoadTable() override;
  std::string_view TableName() const override { return "Table_Define"; }

  // The value, or 0 when the key is absent.
  std::int32_t GetValue(std::string_view key) const;
  const std::map<std::string, std::int32_t, std::less<>>& Values() const { return m_defineMap; }

 private:
  std::map<std::string, std::int32_t, std::less<>> m_defineMap;
};
