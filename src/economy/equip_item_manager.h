#pragma once

// The user's accessories as the client keeps them: what is owned and what is worn in each slot. A
// plain single instance; the server's accessory messages fill it, the shop, the inventory and the
// match set-up read it. The screens that show it are told of changes through a hook the shell sets.

#include <array>
#include <functional>
#include <vector>

#include "data/tables/equip_type.h"
#include "net/wire/records.h"
#include "engine/services.h"

class EquipItemManger : public eng::Service<EquipItemManger> {
 public:
  static constexpr std::size_t kSlots = static_cast<std::size_t>(EQUIPTYPE::__MAX__);

  std::vector<int> m_ownedEquipItemList;  // accessory Index values, in the server's order
  std::array<int, kSlots> m_equipedItem{};  // the worn accessory per EQUIPTYPE (0: none)

  // Which screens must refresh: the shop and/or the inventory (set by the shell).
  std::function<void(bool shop, bool inventory)> onChanged;

  // Nothing owned, nothing worn (entering the login).
  void InitData();
  // All three worn slots; the shop and the inventory refresh.
  void SetEquipData(int head, int face, int neck);
  // One worn slot; the inventory refreshes.
  void SetEquipData(EQUIPTYPE type, int index);
  // The owned list becomes the records' accessory ids, in order; both screens refresh.
  void SetInvenData(const std::vector<INVEN_INFO>& list);
  bool IsEquiped(EQUIPTYPE type, int index) const;
  bool IsOwnInven(int tableIndex) const;
  int GetEquipedItem(EQUIPTYPE type) const;

 private:
  void Changed(bool shop, bool inventory) const {
    if (onChanged) onChanged(shop, inventory);
  }
};
