#pragma once

// The accessory shop (buying with crystals) and the wardrobe (putting accessories on and taking them
// off), one page per accessory slot. What is owned and worn comes from EquipItemManger; the server
// decides every purchase and every change of what is worn.

#include <array>
#include <vector>

#include "app/popup/ui_popup.h"
#include "data/tables/equip_type.h"
#include "engine/game_object.h"
#include "engine/handle.h"

struct ExtraEquipInfo;
namespace ui {
class Button;
class Grid;
class Label;
class ScrollView;
namespace art {
class MarkerBody;
}
}  // namespace ui

// A character wearing a set of accessories (head, face, necklace ids; 0: none).
void WearAccessories(ui::art::MarkerBody& body, int head, int face, int neck);
// Marks the tab of the open page (head, face, necklace) and unmarks the others.
void SelectPartTab(const std::array<eng::Handle<ui::Button>, 3>& tabs, EQUIPTYPE type);

class UIEquipShopSlot : public eng::Component {
 public:
  eng::Handle<ui::art::MarkerBody> m_icon;
  eng::Handle<eng::GameObject> m_priceInfo;
  eng::Handle<ui::Label> m_priceValue;
  eng::Handle<eng::GameObject> m_purchasedInfo;
  const ExtraEquipInfo* m_tableData = nullptr;

  void SetData(const ExtraEquipInfo* row);
  // Owned: the purchased mark; otherwise the price.
  void Refresh();
  // Asks to confirm, then sends the purchase; nothing for an owned accessory.
  void OnClick_BuyItem();
};

class UIEquipInvenSlot : public eng::Component {
 public:
  eng::Handle<ui::art::MarkerBody> m_icon;
  eng::Handle<eng::GameObject> m_equiped;
  const ExtraEquipInfo* m_tableData = nullptr;

  void SetData(const ExtraEquipInfo* row);
  void OnClick_EquipItem() { EquipOK(); }
  // Takes a worn accessory off, puts one that is not worn on.
  void EquipOK();
};

class UIEquipShopBase : public eng::Component {
 public:
  eng::Handle<ui::ScrollView> m_scrollView;
  eng::Handle<ui::Grid> m_grid;
  std::vector<eng::Handle<UIEquipShopSlot>> m_itemSlotList;
  bool m_bInitData = false;

  virtual EQUIPTYPE GetEquipType() const { return EQUIPTYPE::__MAX__; }
  virtual void OpenShop();
  virtual void CloseShop();
  void RefreshSlots();
};
class UIEquipShop_Head : public UIEquipShopBase {
 public:
  EQUIPTYPE GetEquipType() const override { return EQUIPTYPE::HEAD; }
};
class UIEquipShop_Face : public UIEquipShopBase {
 public:
  EQUIPTYPE GetEquipType() const override { return EQUIPTYPE::FACE; }
};
class UIEquipShop_Necklace : public UIEquipShopBase {
 public:
  EQUIPTYPE GetEquipType() const override { return EQUIPTYPE::NECKLACE; }
};

class UIEquipInvenBase : public eng::Component {
 public:
  eng::Handle<ui::ScrollView> m_scrollView;
  eng::Handle<ui::Grid> m_grid;
  std::vector<eng::Handle<UIEquipInvenSlot>> m_itemSlotList;
  bool m_bInitData = false;
  bool m_dirtyInfo = false;

  virtual EQUIPTYPE GetEquipType() const { return EQUIPTYPE::__MAX__; }
  virtual void OpenInven();
  virtual void CloseInven();
  virtual void RefreshUI();
  void Update() override;
};
class UIEquipInven_Head : public UIEquipInvenBase {
 public:
  EQUIPTYPE GetEquipType() const override { return EQUIPTYPE::HEAD; }
};
class UIEquipInven_Face : public UIEquipInvenBase {
 public:
  EQUIPTYPE GetEquipType() const override { return EQUIPTYPE::FACE; }
};
class UIEquipInven_Necklace : public UIEquipInvenBase {
 public:
  EQUIPTYPE GetEquipType() const override { return EQUIPTYPE::NECKLACE; }
};

class UIPopup_EquipShop : public IUIPopup {
 public:
  std::vector<eng::Handle<UIEquipShopBase>> m_listShopPart;
  eng::Handle<ui::Label> m_crystalLabel;
  std::array<eng::Handle<ui::Button>, 3> m_partTabs;  // head, face, necklace; the open page's stands out

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::EQUIPSHOP; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void Update() override;
  void OpenShopPart(EQUIPTYPE type);
  void OnClick_PartHead() { OpenShopPart(EQUIPTYPE::HEAD); }
  void OnClick_PartFace() { OpenShopPart(EQUIPTYPE::FACE); }
  void OnClick_PartNecklace() { OpenShopPart(EQUIPTYPE::NECKLACE); }
  void OnClick_Close();

  static IUIPopup* Build(eng::GameObject* root);
};

class UIPopup_EquipInventory : public IUIPopup {
 public:
  std::vector<eng::Handle<UIEquipInvenBase>> m_listInvenPart;
  std::array<eng::Handle<ui::Button>, 3> m_partTabs;  // head, face, necklace; the open page's stands out
  eng::Handle<eng::GameObject> m_charRoot;
  float m_charScale = 100.0f;
  eng::Handle<ui::art::MarkerBody> m_characterInfo;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::EQUIPINVENTORY; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void Update() override;
  void OpenInvenPart(EQUIPTYPE type);
  void OnClick_PartHead() { OpenInvenPart(EQUIPTYPE::HEAD); }
  void OnClick_PartFace() { OpenInvenPart(EQUIPTYPE::FACE); }
  void OnClick_PartNecklace() { OpenInvenPart(EQUIPTYPE::NECKLACE); }
  void OnClick_Close();

  static IUIPopup* Build(eng::GameObject* root);

 private:
  void DressPreview();
};

namespace EquipPopups {
void Register();  // EQUIPSHOP, EQUIPINVENTORY
}
