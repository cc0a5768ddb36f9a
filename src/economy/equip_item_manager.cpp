#include "economy/equip_item_manager.h"

int EquipItemManger::GetEquipedItem(EQUIPTYPE type) const {
  const auto slot = static_cast<std::size_t>(type);
  return slot < kSlots ? m_equipedItem[slot] : 0;
}
