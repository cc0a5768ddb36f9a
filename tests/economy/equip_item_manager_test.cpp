// EquipItemManger: what is owned and worn, and which screens are told of each change.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "economy/equip_item_manager.h"

namespace {

TEST(EquipItemManger, KeepsTheOwnedListInOrderAndTheWornSlotsAndTellsTheScreens) {
  EquipItemManger items;
  std::vector<std::pair<bool, bool>> told;
  items.onChanged = [&](bool shop, bool inventory) { told.emplace_back(shop, inventory); };

  items.SetInvenData({{0, 2, 0}, {1, 9, 1}, {0, 999, 0}});
  EXPECT_EQ(items.m_ownedEquipItemList, (std::vector<int>{2, 9, 999}));
  EXPECT_TRUE(items.IsOwnInven(9));
  EXPECT_FALSE(items.IsOwnInven(3));

  items.SetEquipData(2, 9, 0);
  EXPECT_TRUE(items.IsEquiped(EQUIPTYPE::HEAD, 2));
  EXPECT_TRUE(items.IsEquiped(EQUIPTYPE::FACE, 9));
  EXPECT_FALSE(items.IsEquiped(EQUIPTYPE::HEAD, 9));
  EXPECT_EQ(items.GetEquipedItem(EQUIPTYPE::NECKLACE), 0);
  EXPECT_EQ(items.GetEquipedItem(EQUIPTYPE::__MAX__), 0);

  items.SetEquipData(EQUIPTYPE::HEAD, 0);
  EXPECT_EQ(items.GetEquipedItem(EQUIPTYPE::HEAD), 0);
  // Both screens for the owned list and the whole worn set; only the inventory for one slot.
  EXPECT_EQ(told, (std::vector<std::pair<bool, bool>>{{true, true}, {true, true}, {false, true}}));

  items.InitData();
  EXPECT_TRUE(items.m_ownedEquipItemList.empty());
  EXPECT_EQ(items.GetEquipedItem(EQUIPTYPE::FACE), 0);
}

}  // namespace
