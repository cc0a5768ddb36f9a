#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "data/tables/base_table.h"
#include "engine/services.h"
#include "util/color.h"

// The colours of one board area (one per seat colour).
struct AreaColorSet {
  std::int32_t index = 0;  // 0 serves Area1
  Color homePanel = Color::White();
  Color panel_BG = Color::White();
  Color panel_Inner = Color::White();
  Color startPanel = Color::White();
  Color startPanelBG = Color::White();
  Color startPointBG1 = Color::White();
  Color startPointBG2 = Color::White();
  Color block = Color::White();
  Color block_BG = Color::White();
  Color arrow = Color::White();
  Color triangle = Color::White();
  Color triangleBG = Color::White();
  Color dice = Color::White();
  Color playerNameBG = Color::White();
  Color escape = Color::White();
};

// Board colour sets ("Table_IngameColor").
class Table_IngameColor : public IBaseTable, public eng::Service<Table_IngameColor, "tables"> {
 public:
  void LoadTable() override;
  std::string_view TableName() const override { return "Table_IngameColor"; }

  // For a board area (an enumeration whose Area1 is 1): the first row whose index + 1 equals the
  // area's value, or null.
  template <class Area>
    requires std::is_enum_v<Area>
  const AreaColorSet* GetColorSet(Area area) const {
    return GetColorSetForArea(static_cast<int>(area));
  }
  const AreaColorSet* GetColorSetForArea(int areaValue) const;
  // The row at that position in file order, or null for a position outside the table.
  const AreaColorSet* GetColorSet(int index) const;
  const std::vector<AreaColorSet>& GetColorSetList() const { return m_colorSetList; }

 private:
  std::vector<AreaColorSet> m_colorSetList;
};
