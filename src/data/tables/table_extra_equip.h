#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/base_table.h"
#include "data/tables/equip_type.h"
#include "engine/services.h"
#include "util/color.h"

// An accessory the marker characters can wear.
struct ExtraEquipInfo {
  std::int32_t Index = 0;
  std::string PrefabName;     // the accessory object, "Character/Add/<PrefabName>"
  EQUIPTYPE EquipType = EQUIPTYPE::HEAD;
  std::int32_t Price = 0;     // crystals
  std::string EquipBoneName;  // the body part it attaches to
  std::string IconName;       // the icon texture, "Character/AddIcon/<IconName>"
  ::Color Color = ::Color::White();
};

// Accessories ("Table_ExtraEquip"). The "EquipType" cell holds "HEAD", "FACE" or "NECKLACE" (or 0 to 2);
// anything else aborts the load.
class Table_ExtraEquip : public IBaseTable, public eng::Service<Table_ExtraEquip, "tables"> {
 public:
  void LoadTable() override;
  std::string_view TableName() const override { return "Table_ExtraEquip"; }

  // The first row with that Index, or null.
  const ExtraEquipInfo* GetEquipInfo(int _index) const;
  const std::vector<ExtraEquipInfo>& GetEquipAllList() const { return m_equipAllList; }
  // A new list of the rows of that type, in file order (empty for a type outside HEAD..NECKLACE).
  std::vector<const ExtraEquipInfo*> GetEquipList(EQUIPTYPE _equipType) const;
  // The Index of a row of that type picked uniformly at random; -1 when the type has no rows.
  int GetEquipRandomPart(EQUIPTYPE _equipType) const;

 private:
  std::vector<ExtraEquipInfo> m_equipAllList;
  // Positions in m_equipAllList per type.
  std::array<std::vector<std::size_t>, static_cast<std::size_t>(EQUIPTYPE::__MAX__)> m_equipPartList;
};
