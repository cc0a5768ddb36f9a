#pragma once

// The popups of the free currency: the daily bonus with its doubling video, the spin wheel and its
// result, the coin and crystal video results and the store with its two video pages. Every value
// they show comes from the server's answer that opened them or from the user's counters.

#include <vector>

#include "app/popup/ui_popup.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace ui {
class Label;
}

class UIPopup_DailyBonus : public IUIPopup {
 public:
  eng::Handle<ui::Label> m_dayCountLabel;
  eng::Handle<ui::Label> m_curCoinLabel;
  eng::Handle<ui::Label> m_nextCoinLabel;
  eng::Handle<ui::Label> m_remainCountLabel;
  eng::Handle<eng::GameObject> m_remainCountOb;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::DAILYBONUS; }
  // Closing without a claim would lose the bonus for this run: the back key claims it like Close.
  bool EnableCloseWithBackButton() const override { return false; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void InitData(int _curDay, int _curCoin, int _nextCoin);
  // Nothing when _viewCount is negative.
  void SetCurCoin(int _curCoin, int _nextCoin, int _viewCount);
  void SetRemainCount(int _remainCount);
  void OnClick_DoubleUp();
  void OnClick_Close();

  static IUIPopup* Build(eng::GameObject* root);
};

// The wheel: slot k sits under the pointer when the wheel is turned by -itemAngle x (k - 1).
class UISpin_Board : public eng::Component {
 public:
  int totalSpinCount = 3;
  int itemCount = 16;
  float spinTime = 3.0f;
  std::vector<eng::Handle<ui::Label>> boardLabelList;
  float itemAngle = 0.0f;
  float halfItemAngle = 0.0f;
  Vec2 rotVecXY{};  // the two angles that never change
  float rotZ = 0.0f;
  float endRotZ = 0.0f;
  float accSpinTime = 0.0f;
  float spinValue = 0.0f;
  int rewardMoney = 0;
  bool startSpin = false;

  void Start() override;
  void Update() override;
  // Fills the slot labels from the spin-board table, in file order.
  void SetData();
  // rewardIndex from 1; the jitter keeps the wheel at least 1 degree inside the slot.
  void SpinStart(int rewardIndex, int rewardValue);
  // The final angle for a slot and a jitter (degrees).
  float EndAngle(int rewardIndex, float jitter) const;
  // The angle at progress `value` (0..1): a quartic ease-out to the final angle.
  static float EasedAngle(float endAngle, float value);

 private:
  void EndSpin();
};

class UIPopup_Spin : public IUIPopup {
 public:
  eng::Handle<UISpin_Board> boardCom;
  eng::Handle<ui::Label> freeCountLabel;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::SPIN; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void Refresh();
  void OnSpin(int rewardIndex, int rewardValue);
  void OnClick_Spin();
  void OnClick_Close();

  static IUIPopup* Build(eng::GameObject* root);
};

class UIPopup_SpinResult : public IUIPopup {
 public:
  eng::Handle<ui::Label> m_curCoinLabel;
  eng::Handle<ui::Label> m_adsCountLabel;
  eng::Handle<ui::Label> m_nextAdsTime;
  eng::Handle<eng::GameObject> m_watchAgain;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::SPIN_RESULT; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void InitData(int _curCoin);
  void Update() override;
  void OnClick_SpinAgain();
  void OnClick_Confirm();
  // "Common_0030" with the hours (0-23), minutes and whole seconds.
  static std::string WaitText(float seconds);

  static IUIPopup* Build(eng::GameObject* root);

 private:
  void WriteWaitTime();
};

// The coin (crystal false) or crystal video result.
class UIPopup_RewardResultBase : public IUIPopup {
 public:
  eng::Handle<ui::Label> m_curCoinLabel;
  eng::Handle<ui::Label> m_adsCountLabel;
  eng::Handle<eng::GameObject> m_watchAgain;

  void OnOpenPopup(OnCloseCallback callback) override;
  void InitData(int _curCoin);
  void OnClick_WatchAgain();
  void OnClick_Confirm();

 protected:
  virtual bool IsCrystal() const = 0;
};

class UIPopup_RewardResult : public UIPopup_RewardResultBase {
 public:
  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::REWARD_RESULT; }
  static IUIPopup* Build(eng::GameObject* root);

 protected:
  bool IsCrystal() const override { return false; }
};

class UIPopup_RewardCrystalResult : public UIPopup_RewardResultBase {
 public:
  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::REWARD_CRYSTAL_RESULT; }
  static IUIPopup* Build(eng::GameObject* root);

 protected:
  bool IsCrystal() const override { return true; }
};

// A store page: the remaining views, and a "none left" mark instead of the video button.
class UIStore_Page : public eng::Component {
 public:
  eng::Handle<ui::Label> m_adsEnableCountLabel;
  eng::Handle<eng::GameObject> m_adsGetCoin;
  eng::Handle<eng::GameObject> m_videoButton;
  bool m_dirtyInfo = false;
  bool m_crystal = false;

  void OnEnable() override { Refresh(); }
  void Update() override;
  void Refresh();
};
class UIStore_Coins : public UIStore_Page {};
class UIStore_Crystal : public UIStore_Page {};

class UIPopup_Store : public IUIPopup {
 public:
  eng::Handle<UIStore_Coins> m_storeCoins;
  eng::Handle<UIStore_Crystal> m_storeCrystal;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::STORE; }
  void UpdateDirtyInfo() override;
  void OnClick_Coins();
  void OnClick_Crystal();
  void OnClick_GetFreeCoin();
  void OnClick_GetFreeCrystal();
  void OnClick_Close();

  static IUIPopup* Build(eng::GameObject* root);
};

namespace EconomyPopups {
void Register();  // DAILYBONUS, SPIN, SPIN_RESULT, REWARD_RESULT, REWARD_CRYSTAL_RESULT, STORE
}
