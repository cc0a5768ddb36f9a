// Accessories through the running client and the real ludo-server: buying with and without the
// crystals, the purchased mark, wearing and taking off in the wardrobe, the preview character
// dressed as the server says.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/economy/equip_popups.h"
#include "data/tables/table_extra_equip.h"
#include "app/economy/economy_fixture.h"
#include "economy/equip_item_manager.h"
#include "net/channel_sender.h"
#include "ui/art/views.h"
#include "ui/button.h"
#include "ui/label.h"

namespace {

class EquipFlowTest : public economytest::EconomyFixture {
 protected:
  // The question names the accessory and its price.
  void Buy(int index, const std::string& question) {
    Click("UIPopup_EquipShop/Panel/Pages/Page_Head/Cells/Slot_" + std::to_string(index) + "/Btn");
    ASSERT_TRUE(Box().isShown());
    EXPECT_EQ(Box().title(), Txt("Store_0001"));
    EXPECT_EQ(Box().message(), question);
    Click("MessageBox/Panel/Btn_Ok");
  }
  // Which of the head, face and necklace tabs stands out.
  static std::vector<bool> SelectedTabs(const std::array<eng::Handle<ui::Button>, 3>& tabs) {
    std::vector<bool> out;
    for (const auto& tab : tabs) out.push_back(tab.Get() && tab->style == ui::ButtonStyle::Blue);
    return out;
  }
};

TEST_F(EquipFlowTest, BuyingWithAndWithoutCrystalsThenWearingAndTakingOff) {
  StartServer();
  RegisterAndEnterLobby("Shop Fox");
  Popups().CloseAllPopup();
  ASSERT_EQ(User().m_basicInfo.iCash, 20);
  Click("Btn_EquipShop");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::EQUIPSHOP));
  auto* shop = Popups().GetPopupAs<UIPopup_EquipShop>(POPUP_TYPE::EQUIPSHOP);
  ASSERT_EQ(shop->m_listShopPart.size(), 3u);
  UIEquipShopBase* head = shop->m_listShopPart[0].Get();
  ASSERT_TRUE(head->gameObject()->activeSelf());
  EXPECT_FALSE(shop->m_listShopPart[1]->gameObject()->activeSelf());
  ASSERT_FALSE(head->m_itemSlotList.empty());

  EXPECT_EQ(SelectedTabs(shop->m_partTabs), (std::vector<bool>{true, false, false}));
  Click("UIPopup_EquipShop/Panel/Btn_PartFace");
  EXPECT_EQ(SelectedTabs(shop->m_partTabs), (std::vector<bool>{false, true, false}));
  Click("UIPopup_EquipShop/Panel/Btn_PartHead");
  EXPECT_EQ(SelectedTabs(shop->m_partTabs), (std::vector<bool>{true, false, false}));

  // The crown costs 60 crystals: the server refuses, the crystals stay.
  Buy(1, "Buy the Crown for 60 Crystals?");
  ASSERT_TRUE(AwaitReceived<SC_ACCESSORY_BUY_RES>(1));
  EXPECT_EQ(Box().title(), Txt("Error"));
  EXPECT_EQ(Box().message(), "There are not enough crystals to purchase.");
  EXPECT_EQ(User().m_basicInfo.iCash, 20);
  Click("MessageBox/Panel/Btn_Confirm");

  // The cap costs 15.
  Buy(2, "Buy the Cap for 15 Crystals?");
  ASSERT_TRUE(AwaitReceived<SC_ACCESSORY_BUY_RES>(2));
  EXPECT_EQ(Box().title(), "Success");
  EXPECT_EQ(Box().message(), "You have successfully purchased the item.");
  EXPECT_EQ(User().m_basicInfo.iCash, 5);
  Click("MessageBox/Panel/Btn_Confirm");
  ASSERT_TRUE(AwaitReceived<SC_ACCESSORY_INVEN_RES>(2));
  EXPECT_TRUE(EquipItemManger::Get()->IsOwnInven(2));
  UIEquipShopSlot* cap = nullptr;
  for (auto& handle : head->m_itemSlotList) {
    if (handle.Get() && handle->m_tableData->Index == 2) cap = handle.Get();
  }
  ASSERT_NE(cap, nullptr);
  runner->Step(1);
  EXPECT_TRUE(cap->m_purchasedInfo->activeSelf());
  EXPECT_FALSE(cap->m_priceInfo->activeSelf());
  // An owned accessory's button asks nothing.
  Click("UIPopup_EquipShop/Panel/Pages/Page_Head/Cells/Slot_2/Btn");
  EXPECT_FALSE(Box().isShown());

  Click("UIPopup_EquipShop/Panel/Btn_Close");
  Click("Btn_EquipInven");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::EQUIPINVENTORY));
  auto* wardrobe = Popups().GetPopupAs<UIPopup_EquipInventory>(POPUP_TYPE::EQUIPINVENTORY);
  EXPECT_EQ(SelectedTabs(wardrobe->m_partTabs), (std::vector<bool>{true, false, false}));
  Click("UIPopup_EquipInventory/Panel/Btn_PartNecklace");
  EXPECT_EQ(SelectedTabs(wardrobe->m_partTabs), (std::vector<bool>{false, false, true}));
  Click("UIPopup_EquipInventory/Panel/Btn_PartHead");
  ASSERT_NE(wardrobe->m_characterInfo.Get(), nullptr);
  EXPECT_EQ(wardrobe->m_characterInfo->look.wear.head, ui::art::HeadWear::None);
  UIEquipInvenBase* headPage = wardrobe->m_listInvenPart[0].Get();
  ASSERT_EQ(headPage->m_itemSlotList.size(), 1u);
  EXPECT_FALSE(headPage->m_itemSlotList[0]->m_equiped->activeSelf());

  // Putting it on: the server's new worn set dresses the preview and marks the slot.
  Click("UIPopup_EquipInventory/Panel/Pages/Page_Head/Cells/Slot_2/Btn");
  ASSERT_TRUE(AwaitReceived<SC_EQUIPPED_ACCESSORY_INFO>(1));
  runner->Step(2);
  EXPECT_EQ(EquipItemManger::Get()->GetEquipedItem(EQUIPTYPE::HEAD), 2);
  EXPECT_EQ(wardrobe->m_characterInfo->look.wear.head, ui::art::HeadWear::Cap);
  EXPECT_TRUE(headPage->m_itemSlotList[0]->m_equiped->activeSelf());
  EXPECT_FALSE(UIHandler_LoadingPopup::Get()->isSmallLoadingShown());
  // The lobby's own character behind the popup wears it too.
  ASSERT_NE(LobbyScreen()->m_heroMarker.Get(), nullptr);
  EXPECT_EQ(LobbyScreen()->m_heroMarker->look.wear.head, ui::art::HeadWear::Cap);

  // Taking it off.
  Click("UIPopup_EquipInventory/Panel/Pages/Page_Head/Cells/Slot_2/Btn");
  ASSERT_TRUE(AwaitReceived<SC_EQUIPPED_ACCESSORY_INFO>(2));
  runner->Step(2);
  EXPECT_EQ(EquipItemManger::Get()->GetEquipedItem(EQUIPTYPE::HEAD), 0);
  EXPECT_EQ(wardrobe->m_characterInfo->look.wear.head, ui::art::HeadWear::None);
  EXPECT_FALSE(headPage->m_itemSlotList[0]->m_equiped->activeSelf());
  EXPECT_EQ(LobbyScreen()->m_heroMarker->look.wear.head, ui::art::HeadWear::None);
}

// A refused change of what is worn reaches the player as a notice, not a code; a change that goes
// through shows none.
TEST_F(EquipFlowTest, ARefusedChangeOfAccessoryIsSaidInANotice) {
  StartServer();
  RegisterAndEnterLobby("Shop Owl");
  Popups().CloseAllPopup();
  runner->Step(1);
  // The crown is not owned: the server refuses to put it on.
  Channel_Sender::Get()->ACCESSORY_EQUIP(1, 1);
  ASSERT_TRUE(AwaitReceived<SC_ACCESSORY_EQUIP_ERR>(1));
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), "Notice");
  EXPECT_EQ(Box().message(), "You do not own that accessory yet.");
  EXPECT_FALSE(UIHandler_LoadingPopup::Get()->isSmallLoadingShown());
  Click("MessageBox/Panel/Btn_Confirm");
  EXPECT_EQ(EquipItemManger::Get()->GetEquipedItem(EQUIPTYPE::HEAD), 0);
}

}  // namespace
