/*
 * Keeps the owned accessory list and the worn slots, and notifies the screens through onChanged
 * after each Set call. InitData clears both without a notification.
 */
#include "economy/equip_item_manager.h"

#include <algorithm>

void EquipItemManger::InitData() {
  m_ownedEquipItemList.clear();
  m_equipedItem = {};
}

void EquipItemManger::SetEquipData(int head, int face, int neck) {
  // Fills slots 0, 1 and 2 in argument order; the other overload indexes the same array by
  // EQUIPTYPE value, so both orders must agree.
  m_equipedItem = {head, face, neck};
  Changed(true, true);
}

void EquipItemManger::SetEquipData(EQUIPTYPE type, int index) {
  const auto slot = static_cast<std::size_t>(type);
  // The unsigned conversion turns a negative type into a huge number, so one comparison rejects
  // both ends of the range.
  if (slot >= kSlots) return;
  m_equipedItem[slot] = index;
  Changed(false, true);
}

void EquipItemManger::SetInvenData(const std::vector<INVEN_INFO>& list) {
  m_ownedEquipItemList.clear();
  for (const INVEN_INFO& item : list) m_ownedEquipItemList.push_back(item.iAccId);
  Changed(true, true);
}

// Index 0 matches an empty slot, so it yields true when nothing is worn there.
bool EquipItemManger::IsEquiped(EQUIPTYPE type, int index) const { return GetEquipedItem(type) == index; }

bool EquipItemManger::IsOwnInven(int tableIndex) const {
  return std::find(m_ownedEquipItemList.begin(), m_ownedEquipItemList.end(), tableIndex) !=
         m_ownedEquipItemList.end();
}

int EquipItemManger::GetEquipedItem(EQUIPTYPE type) const {
  const auto slot = static_cast<std::size_t>(type);
  return slot < kSlots ? m_equipedItem[slot] : 0;
}
