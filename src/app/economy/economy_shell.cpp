/*
 * Turns the server's economy answers into new counters on the user and into popup changes, and
 * connects the video service and the accessory manager to the screens. An answer is written to
 * MainUserDataInfo first, and the popups that read those counters are opened or marked dirty
 * afterwards. EnsureObjects sets up the services and their callbacks, while WireReceiver gives the
 * network receiver access to the single ShellEconomy object. Popups and user data are looked up at
 * the moment of use, so an answer that finds none of them skips that part.
 */
#include "app/economy/economy_shell.h"

#include "app/economy/economy_popups.h"
#include "app/popup/loading_popup.h"
#include "app/popup/message_box.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "data/localize_manager.h"
#include "data/tables/table_spin_board.h"
#include "economy/equip_item_manager.h"
#include "economy/main_message_handler.h"
#include "engine/game_object.h"
#include "net/channel_receiver.h"
#include "net/economy_shell.h"
#include "platform/ad_manager.h"

namespace {

using VideoType = RewardVideoMsg::REWARDVIDEOTYPE;

UIPopupHandler* Popups() { return UIPopupHandler::Get(); }

class ShellEconomy final : public IEconomyShell {
 public:
  void DailyBonusResult(const SC_DAILY_BONUS_RES& m) override {
    // With no doubling views remaining the popup is not opened at all. Otherwise the remaining
    // count is always written, but a bonus of 0 leaves the coin labels as they stand.
    if (m.byRemainView == 0) return;
    UIPopupHandler* popups = Popups();
    auto* popup = popups ? dynamic_cast<UIPopup_DailyBonus*>(popups->OpenPopup(POPUP_TYPE::DAILYBONUS)) : nullptr;
    if (!popup) return;
    popup->SetRemainCount(m.byRemainView);
    if (m.iBonusCoin > 0) popup->SetCurCoin(m.iBonusCoin, m.iNextBonusCoin, m.byViewCount);
  }

  // A byIsCrystal other than 0 or 1 leaves type at __MAX__: no counter changes and no popup is
  // touched, yet the player info is still refreshed.
  void AdsRewardResult(const SC_ADS_REWARD_RES& m) override {
    MainUserDataInfo* user = MainUserDataInfo::Get();
    if (!user) return;
    UIPopupHandler* popups = Popups();
    POPUP_TYPE type = POPUP_TYPE::__MAX__;
    if (m.byIsCrystal == 1) {
      user->m_adsCrystalEnableCount = m.byFreeAdsCount;
      type = POPUP_TYPE::REWARD_CRYSTAL_RESULT;
    } else if (m.byIsCrystal == 0) {
      user->m_adsEnableCount = m.byFreeAdsCount;
      type = POPUP_TYPE::REWARD_RESULT;
    }
    if (popups && type != POPUP_TYPE::__MAX__) {
      if (auto* result = popups->GetPopupAs<UIPopup_RewardResultBase>(type)) {
        result->InitData(m.iReward);
        popups->OpenPopup(type);
      }
      // The store is marked even when no result popup was found, since its remaining views changed
      // with the counter stored above.
      popups->UpdateDirtyInfo(POPUP_TYPE::STORE);
    }
    user->RefreshPlayerInfo();
  }

  // An error code leaves the counters and the wheel untouched. The counters are stored before
  // OnSpin.
  void SpinResult(const SC_SPIN_RES& m) override {
    MainUserDataInfo* user = MainUserDataInfo::Get();
    if (m.sErrorCode != 0 || !user) return;
    user->m_spinEnableCount = m.bySpinFreeCount;
    user->m_spinNextWaitSec = static_cast<float>(m.iSpinNextWaitSec);
    user->m_spinAdsEnableCount = m.bySpinAdsCount;
    user->m_spinAdsNextWaitSec = static_cast<float>(m.iSpinAdsNextWaitSec);
    user->RefreshPlayerInfo();
    // The answer carries the coins after the spin; the wheel and its result show what the slot won.
    const Table_SpinBoard* table = Table_SpinBoard::Get();
    // An index that the table does not know counts as a win of 0, and the wheel is still spun to
    // it.
    const SpinBoard* slot = table ? table->GetProductInfo(m.byIndex) : nullptr;
    const int won = slot ? slot->coinValue : 0;
    if (UIPopupHandler* popups = Popups()) {
      if (auto* spin = popups->GetPopupAs<UIPopup_Spin>(POPUP_TYPE::SPIN)) spin->OnSpin(m.byIndex, won);
    }
  }

  void EquippedAccessories(std::int32_t head, std::int32_t face, std::int32_t neck) override {
    if (MainUserDataInfo* user = MainUserDataInfo::Get()) {
      user->m_equipHead = head;
      user->m_equipFace = face;
      user->m_equipNeck = neck;
    }
    EquipItemManger::Get()->SetEquipData(head, face, neck);
  }

  void AccessoryInventory(const std::vector<INVEN_INFO>& list) override { EquipItemManger::Get()->SetInvenData(list); }

  void AccessoryBought(const SC_ACCESSORY_BUY_RES& m) override {
    UIHandler_MsgBox* box = UIHandler_MsgBox::Get();
    const LocalizeManager* texts = LocalizeManager::Get();
    auto error = [&](const std::string& text) {
      if (box && texts) box->SetConfirmBox(texts->GetTXT("Error"), text, nullptr);
    };
    // The game calls them crystals, in the player's language.
    switch (m.sErrorCode) {
      case 0:
        // Only the crystals come from the answer; the current game money is passed back in
        // unchanged. This happens even if no message box can be shown.
        if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->SetAssetInfo(user->m_basicInfo.iGameMoney, m.iHasGem);
        if (box && texts) box->SetConfirmBox(texts->GetTXT("Equip_BuyDoneTitle"), texts->GetTXT("Equip_BuyDone"), nullptr);
        break;
      case 1051: if (texts) error(texts->GetTXT("Equip_BuyNoCrystals")); break;
      case 1240: if (texts) error(texts->GetTXT("Equip_BuyMissing")); break;
      case 1241: if (texts) error(texts->GetTXT("Equip_BuyOwned")); break;
      default: break;
    }
  }
};

// The function-local static is built on first use and lives until the program exits, so the
// pointer handed to the receiver stays valid.
ShellEconomy& Economy() {
  static ShellEconomy economy;
  return economy;
}

bool ViewsLeft(VideoType type) {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  if (!user) return false;
  switch (type) {
    case VideoType::REWARD_VIDEO_COIN: return user->m_adsEnableCount >= 1;
    case VideoType::REWARD_VIDEO_CRYSTAL: return user->m_adsCrystalEnableCount >= 1;
    // Either kind of spin is enough: 0 free spins and 2 video spins still give true.
    case VideoType::SPIN_AGAIN: return user->m_spinEnableCount > 0 || user->m_spinAdsEnableCount > 0;
    case VideoType::DAILY_DOULE: return true;
    case VideoType::__MAX__: return false;
  }
  return false;
}

}  // namespace

namespace EconomyShell {

// The lookups before each AddComponent keep a second call from adding duplicates. SetUi comes
// before InitAds so that the screens' callbacks are in place when the service starts. Each
// callback fetches its popup when it runs, so the popup need not exist yet.
void EnsureObjects(eng::GameObject& manager) {
  if (!manager.GetComponent<MainMessageHandler>()) manager.AddComponent<MainMessageHandler>();
  AdManager* ads = manager.GetComponent<AdManager>();
  if (!ads) ads = manager.AddComponent<AdManager>();
  AdManager_Reward* reward = manager.GetComponent<AdManager_Reward>();
  if (!reward) reward = manager.AddComponent<AdManager_Reward>();
  reward->SetUi(RewardVideoUi{
      [] {
        if (auto* l = UIHandler_LoadingPopup::Get()) l->ShowLoadingPopup();
      },
      [] {
        if (auto* l = UIHandler_LoadingPopup::Get()) l->CloseLoadingPopup();
      },
      [](const std::string& title, const std::string& text, std::function<void()> confirm) {
        if (auto* box = UIHandler_MsgBox::Get()) box->SetConfirmBox(title, text, std::move(confirm));
      },
      ViewsLeft,
  });
  ads->InitAds();
  EquipItemManger::Get()->onChanged = [](bool shop, bool inventory) {
    UIPopupHandler* popups = Popups();
    if (!popups) return;
    if (shop) popups->UpdateDirtyInfo(POPUP_TYPE::EQUIPSHOP);
    if (inventory) popups->UpdateDirtyInfo(POPUP_TYPE::EQUIPINVENTORY);
    // The lobby's character wears the new set.
    if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->RefreshPlayerInfo();
  };
}

void WireReceiver(eng::GameObject& networkManager) {
  if (auto* receiver = networkManager.GetComponent<Channel_Receiver>()) {
    // The cast fixes the lambda's return type to the interface pointer, which keeps ShellEconomy
    // private to these functions.
    receiver->SetEconomyShell([] { return static_cast<IEconomyShell*>(&Economy()); });
  }
}

void OpenDailyBonus(std::int16_t day, std::int32_t coin, std::int32_t nextCoin) {
  UIPopupHandler* popups = Popups();
  if (!popups) return;
  if (auto* popup = dynamic_cast<UIPopup_DailyBonus*>(popups->OpenPopup(POPUP_TYPE::DAILYBONUS))) {
    popup->InitData(day, coin, nextCoin);
  }
}

}  // namespace EconomyShell
