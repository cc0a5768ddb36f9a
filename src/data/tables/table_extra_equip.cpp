/*
 * Loads the accessories into one list in file order and groups them by body part. The groups store
 * positions in that list, so it must be filled first and both must change together. The list and
 * random lookups read the groups, while GetEquipInfo scans the full list.
 */
#include "data/tables/table_extra_equip.h"

#include "data/data_error.h"
#include "engine/random.h"

namespace {

EQUIPTYPE ParseEquipType(const std::string& cell) {
  const std::optional<EQUIPTYPE> type = EnumUtil::Parse<EQUIPTYPE>(cell);
  // "__MAX__" is itself a member name, but as a slot it would lie one past the end of
  // m_equipPartList.
  if (!type || *type == EQUIPTYPE::__MAX__) {
    throw data::DataError("EquipType \"" + cell + "\" is not HEAD, FACE or NECKLACE");
  }
  return *type;
}

std::size_t Slot(EQUIPTYPE type) { return static_cast<std::size_t>(type); }

}  // namespace

void Table_ExtraEquip::LoadTable() {
  std::vector<ExtraEquipInfo> rows;
  LoadRows([&](const TableRow& row) {
    ExtraEquipInfo info;
    info.Index = row.Int("Index");
    info.PrefabName = row.Text("PrefabName");
    info.EquipType = ParseEquipType(row.Text("EquipType"));
    info.Price = row.Int("Price");
    info.EquipBoneName = row.Text("EquipBoneName");
    info.IconName = row.Text("IconName");
    info.Color = row.Colour("Color");
    rows.push_back(std::move(info));
  });
  m_equipAllList = std::move(rows);
  for (auto& list : m_equipPartList) list.clear();
  // Rows typed HEAD, FACE, HEAD give HEAD the positions 0 and 2 and FACE the position 1.
  for (std::size_t i = 0; i < m_equipAllList.size(); ++i) m_equipPartList[Slot(m_equipAllList[i].EquipType)].push_back(i);
}

const ExtraEquipInfo* Table_ExtraEquip::GetEquipInfo(int _index) const {
  for (const ExtraEquipInfo& row : m_equipAllList) {
    if (row.Index == _index) return &row;
  }
  return nullptr;
}

std::vector<const ExtraEquipInfo*> Table_ExtraEquip::GetEquipList(EQUIPTYPE _equipType) const {
  std::vector<const ExtraEquipInfo*> out;
  if (Slot(_equipType) >= m_equipPartList.size()) return out;
  // These pointers refer into m_equipAllList and go stale at the next successful load.
  for (std::size_t i : m_equipPartList[Slot(_equipType)]) out.push_back(&m_equipAllList[i]);
  return out;
}

int Table_ExtraEquip::GetEquipRandomPart(EQUIPTYPE _equipType) const {
  if (Slot(_equipType) >= m_equipPartList.size()) return -1;
  const auto& list = m_equipPartList[Slot(_equipType)];
  if (list.empty()) return -1;
  // The pick is used directly as a position, so the upper bound has to be exclusive: three rows
  // allow 0 to 2.
  const int pick = eng::Random::Range(0, static_cast<int>(list.size()));
  return m_equipAllList[list[static_cast<std::size_t>(pick)]].Index;
}
