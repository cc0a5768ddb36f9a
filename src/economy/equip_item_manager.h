#pragma once

// The user's accessories as the client keeps them: what is owned and what is worn in each slot. A
// plain single instance; the server's accessory messages fill it, the match set-up reads the worn set.

#include <array>
#include <vector>

#include "data/tables/equip_type.h"
#include "util/singleton.h"

class EquipItemManger : public Singleton<EquipItemManger> {
 public:
  static constexpr std::size_t kSlots = static_cast<std::size_t>(EQUIPTYPE::__MAX__);

  std::vector<int> m_ownedEquipItemList;  // accessory Index values, in the server's order
  std::array<int, kSlots> m_equipedItem{};  // the worn accessory per EQUIPTYPE (0: none)

  void SetEquipData(int head, int face, int neck) { m_equipedItem = {head, face, neck}; }
  int GetEquipedItem(EQUIPTYPE type) const;
};
