/*
 * Builds and runs the accessory shop and the accessory inventory. Each popup holds three pages,
 * one for each equip type, and a page fills a grid with slot cards made from table rows. The slots
 * send buy and equip requests to the server and alter no item data themselves. Changes come back
 * through EquipItemManger, and a dirty flag makes the next Update redraw from it. Shop pages
 * create their slots once and then only refresh them, while inventory pages refill the slots they
 * have and hide the surplus.
 */
#include "app/economy/equip_popups.h"

#include <string>

#include "app/economy/amount_text.h"
#include "app/popup/message_box.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/stage/accessory_look.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/tables/table_extra_equip.h"
#include "economy/equip_item_manager.h"
#include "engine/object_util.h"
#include "net/channel_sender.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"
#include "ui/layout.h"
#include "ui/sprite.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
namespace palette = ui::art::palette;

// Uses the LocalizeManager without a check, so it must exist before a popup is built or a purchase
// is asked about.
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

// The cards are 16 units smaller than the cell both ways, 164 x 204, which leaves a gap between
// neighbours.
constexpr Vec2 kCell{180.0f, 220.0f};
// The order here, in kPartKeys and in the handlers of AddTabs must stay the same, because one
// index picks from all three.
constexpr const char* kPartNames[] = {"Head", "Face", "Necklace"};
// The open page's tab stands out; the others are plain.
constexpr ui::ButtonStyle kTabStyle = ui::ButtonStyle::White;
constexpr ui::ButtonStyle kSelectedTabStyle = ui::ButtonStyle::Blue;
constexpr const char* kPartKeys[] = {"Equip_Head", "Equip_Face", "Equip_Necklace"};

// Makes a set with a single accessory, placed by the integer value of its type. The callers read
// the places as head, face and necklace, so EQUIPTYPE has to run 0, 1, 2 in that order: a face row
// with Index 12 gives {0, 12, 0}. A null row gives three zeros.
std::array<int, 3> OneAccessory(const ExtraEquipInfo* row) {
  std::array<int, 3> equip{};
  if (row) equip[static_cast<std::size_t>(row->EquipType)] = row->Index;
  return equip;
}

ui::art::MarkerBody* AddCharacter(eng::GameObject* parent, const std::string& name, Vec2 position, float height) {
  auto* body = Child(parent, name, position, 2)->AddComponent<ui::art::MarkerBody>();
  body->height = height;
  body->look.body = ui::art::SeatColor(0);
  return body;
}

// A slot card: the character wearing the accessory and a full-card button.
eng::GameObject* AddSlotCard(eng::GameObject* grid, const ExtraEquipInfo* row, ui::art::MarkerBody*& icon,
                             ui::Button*& button) {
  eng::GameObject* cell = Child(grid, "Slot_" + std::to_string(row->Index), {}, 1);
  AddBox(cell, "Card", {}, {kCell.x - 16.0f, kCell.y - 16.0f}, ui::Rgb(0xF1F3FA), 22.0f);
  icon = AddCharacter(cell, "Icon", {0.0f, 20.0f}, 120.0f);
  button = AddButton(cell, "Btn", {}, {kCell.x - 16.0f, kCell.y - 16.0f}, "", ui::ButtonStyle::None);
  // The callers add their price and marks at depths 3 and 4, below this button, which spans the
  // whole card.
  button->gameObject()->depth = 6;
  return cell;
}

template <class Page>
Page* AddPage(eng::GameObject* parent, int type) {
  eng::GameObject* object = Child(parent, std::string("Page_") + kPartNames[type], {0.0f, 0.0f}, 1);
  auto* page = object->AddComponent<Page>();
  // Starts the grid one cell left of the page's centre and half a cell up, at (-180, -110). With
  // the first cell at that origin, three columns stand at -180, 0 and 180 and so are centred.
  eng::GameObject* cells = Child(object, "Cells", {-kCell.x, -kCell.y * 0.5f}, 1);
  auto* grid = cells->AddComponent<ui::Grid>();
  grid->arrangement = ui::Grid::Arrangement::Horizontal;
  grid->cellSize = kCell;
  grid->maxPerLine = 3;
  page->m_grid = eng::HandleOf(grid);
  // A page starts hidden and without slots; its first OpenShop or OpenInven shows it and fills it.
  object->SetActive(false);
  return page;
}

template <class Popup>
void AddTabs(eng::GameObject* c, Popup* popup, float y) {
  // The template works for both popups because each has these three handlers and an m_partTabs
  // array. Tab i takes handler i.
  void (Popup::*ops[])() = {&Popup::OnClick_PartHead, &Popup::OnClick_PartFace, &Popup::OnClick_PartNecklace};
  for (int i = 0; i < 3; ++i) {
    // The tabs stand at x = -190, 0 and 190; at 176 wide that leaves 14 units between them.
    ui::Button* tab = AddButton(c, std::string("Btn_Part") + kPartNames[i], {-190.0f + 190.0f * static_cast<float>(i), y},
                                {176.0f, 70.0f}, Txt(kPartKeys[i]), kTabStyle, 26.0f);
    tab->Bind(popup, ops[i]);
    popup->m_partTabs[static_cast<std::size_t>(i)] = eng::HandleOf(tab);
  }
}

}  // namespace

// Writes the style of every live tab, so the tab selected before turns plain again. The match
// relies on the tab order being the integer order of EQUIPTYPE.
void SelectPartTab(const std::array<eng::Handle<ui::Button>, 3>& tabs, EQUIPTYPE type) {
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (ui::Button* tab = tabs[i].Get()) tab->style = static_cast<int>(i) == static_cast<int>(type) ? kSelectedTabStyle : kTabStyle;
  }
}

void WearAccessories(ui::art::MarkerBody& body, int head, int face, int neck) {
  body.look.wear = AccessoryLook::Of({head, face, neck});
}

// ---- slots ------------------------------------------------------------------------------------------

void UIEquipShopSlot::SetData(const ExtraEquipInfo* row) {
  // The slot keeps the pointer and not a copy, so the table's row must outlive the slot.
  m_tableData = row;
  if (ui::art::MarkerBody* icon = m_icon.Get()) {
    const auto equip = OneAccessory(row);
    WearAccessories(*icon, equip[0], equip[1], equip[2]);
  }
  Refresh();
}

// Hides both marks before showing one, so a slot that changed from priced to purchased never shows
// the two together. Without a row both stay hidden.
void UIEquipShopSlot::Refresh() {
  Util::SetActiveObject(m_priceInfo.Get(), false);
  Util::SetActiveObject(m_purchasedInfo.Get(), false);
  if (!m_tableData) return;
  if (EquipItemManger::Get()->IsOwnInven(m_tableData->Index)) {
    Util::SetActiveObject(m_purchasedInfo.Get(), true);
  } else {
    Util::SetActiveObject(m_priceInfo.Get(), true);
    if (ui::Label* price = m_priceValue.Get()) price->SetText(std::to_string(m_tableData->Price));
  }
}

void UIEquipShopSlot::OnClick_BuyItem() {
  // Ownership is asked again at the click, so an accessory that is already owned is never offered
  // for sale, whatever the card shows.
  if (!m_tableData || EquipItemManger::Get()->IsOwnInven(m_tableData->Index)) return;
  UIHandler_MsgBox* box = UIHandler_MsgBox::Get();
  if (!box) return;
  // The confirm callback captures this number and not the slot, so it stays valid even if the slot
  // is gone when the player answers.
  const int index = m_tableData->Index;
  // The question names the accessory and its price; the crystals are the server's to check.
  const std::string& name = Txt(m_tableData->PrefabName);
  // When the text for the accessory's key is empty, the key itself, PrefabName, stands in the
  // question.
  const std::string question = StringUtil::Format(Txt("PurchaseQuestion"), name.empty() ? m_tableData->PrefabName : name,
                                                  AmountText::Crystals(m_tableData->Price));
  box->SetMessageBox(Txt("Store_0001"), question, [index] {
    if (Channel_Sender* sender = Channel_Sender::Get()) sender->ACCESSORY_BUY(index);
  }, nullptr);
}

void UIEquipInvenSlot::SetData(const ExtraEquipInfo* row) {
  m_tableData = row;
  if (ui::art::MarkerBody* icon = m_icon.Get()) {
    const auto equip = OneAccessory(row);
    WearAccessories(*icon, equip[0], equip[1], equip[2]);
  }
  // The row is tested first, so a null row hides the mark without being dereferenced.
  Util::SetActiveObject(m_equiped.Get(), row && EquipItemManger::Get()->IsEquiped(row->EquipType, row->Index));
}

// Works as a toggle: a worn accessory sends 0 to take it off, any other sends 1 to put it on. The
// mark does not change here; it follows the manager's data at the next SetData.
void UIEquipInvenSlot::EquipOK() {
  if (!m_tableData) return;
  const bool worn = EquipItemManger::Get()->IsEquiped(m_tableData->EquipType, m_tableData->Index);
  if (Channel_Sender* sender = Channel_Sender::Get()) sender->ACCESSORY_EQUIP(m_tableData->Index, worn ? 0 : 1);
}

// ---- pages ------------------------------------------------------------------------------------------

void UIEquipShopBase::OpenShop() {
  gameObject()->SetActive(true);
  if (!m_bInitData) {
    m_bInitData = true;
    const Table_ExtraEquip* table = Table_ExtraEquip::Get();
    ui::Grid* grid = m_grid.Get();
    if (table && grid) {
      // Creates one slot for each table row of this page's type, owned or not. Later openings skip
      // this block and keep the slots.
      for (const ExtraEquipInfo* row : table->GetEquipList(GetEquipType())) {
        ui::art::MarkerBody* icon = nullptr;
        ui::Button* button = nullptr;
        eng::GameObject* cell = AddSlotCard(grid->gameObject(), row, icon, button);
        auto* slot = cell->AddComponent<UIEquipShopSlot>();
        slot->m_icon = eng::HandleOf(icon);
        // The price and the purchased label share the position (0, 80), which works because
        // Refresh shows only one of them.
        ui::Box* price = AddBox(cell, "Price", {0.0f, 80.0f}, {130.0f, 40.0f}, ui::Rgb(0x2F80ED), 20.0f);
        price->gameObject()->depth = 3;
        auto* gem = Child(price->gameObject(), "Crystal", {-42.0f, 0.0f}, 1)->AddComponent<ui::Sprite>();
        gem->size = {30.0f, 30.0f};
        gem->spriteName = "crystal";
        slot->m_priceValue = eng::HandleOf(AddLabel(price->gameObject(), "Value", {14.0f, 0.0f}, {80.0f, 30.0f}, "",
                                                    24.0f, Color::White(), true));
        slot->m_priceInfo = price->gameObject()->handle();
        ui::Label* owned = AddLabel(cell, "Purchased", {0.0f, 80.0f}, {160.0f, 34.0f}, Txt("Equip_Purchased"), 22.0f,
                                    ui::Rgb(0x27AE60), true);
        owned->gameObject()->depth = 3;
        slot->m_purchasedInfo = owned->gameObject()->handle();
        button->Bind(slot, &UIEquipShopSlot::OnClick_BuyItem);
        // Has to come after the handles are set: SetData dresses the icon and calls Refresh, which
        // reaches the price and the purchased label through them.
        slot->SetData(row);
        m_itemSlotList.push_back(eng::HandleOf(slot));
      }
      grid->Reposition();
    }
  }
  // Runs at every opening, because ownership may have changed since the slots were last drawn.
  RefreshSlots();
}

void UIEquipShopBase::CloseShop() { gameObject()->SetActive(false); }

void UIEquipShopBase::RefreshSlots() {
  for (auto& handle : m_itemSlotList) {
    if (UIEquipShopSlot* slot = handle.Get()) slot->Refresh();
  }
}

// Only the first opening fills the page. After that, new data arrives through m_dirtyInfo, which
// the popup raises and this page's Update clears.
void UIEquipInvenBase::OpenInven() {
  gameObject()->SetActive(true);
  if (!m_bInitData) {
    m_bInitData = true;
    RefreshUI();
  }
}

void UIEquipInvenBase::CloseInven() { gameObject()->SetActive(false); }

void UIEquipInvenBase::Update() {
  if (!m_dirtyInfo) return;
  m_dirtyInfo = false;
  RefreshUI();
}

// Walks the owned list and puts the accessories of this page's type into the slots from the front,
// creating a slot when none is left to reuse. With 5 slots and 3 matching accessories, slots 0 to
// 2 are refilled, 3 and 4 are hidden and the grid is laid out again because 3 differs from 5.
void UIEquipInvenBase::RefreshUI() {
  const Table_ExtraEquip* table = Table_ExtraEquip::Get();
  ui::Grid* grid = m_grid.Get();
  if (!table || !grid) return;
  // Counts the slots built so far, hidden ones included, and not the accessories shown last time.
  const std::size_t before = m_itemSlotList.size();
  std::size_t filled = 0;
  for (int index : EquipItemManger::Get()->m_ownedEquipItemList) {
    const ExtraEquipInfo* row = table->GetEquipInfo(index);
    // Owned numbers that the table does not know are skipped, as are those of the other two types.
    if (!row || row->EquipType != GetEquipType()) continue;
    UIEquipInvenSlot* slot = filled < m_itemSlotList.size() ? m_itemSlotList[filled].Get() : nullptr;
    if (!slot) {
      ui::art::MarkerBody* icon = nullptr;
      ui::Button* button = nullptr;
      eng::GameObject* cell = AddSlotCard(grid->gameObject(), row, icon, button);
      slot = cell->AddComponent<UIEquipInvenSlot>();
      slot->m_icon = eng::HandleOf(icon);
      ui::Box* mark = AddBox(cell, "Equiped", {56.0f, -80.0f}, {44.0f, 44.0f}, ui::Rgb(0x27AE60), 22.0f);
      mark->gameObject()->depth = 4;
      AddLabel(mark->gameObject(), "Check", {}, {40.0f, 34.0f}, "\u2713", 28.0f, Color::White(), true);
      slot->m_equiped = mark->gameObject()->handle();
      button->Bind(slot, &UIEquipInvenSlot::OnClick_EquipItem);
      m_itemSlotList.push_back(eng::HandleOf(slot));
    }
    // A reused slot may have held another accessory or been hidden by a shorter list, so its name
    // and active state are set again along with its data.
    slot->gameObject()->name = "Slot_" + std::to_string(row->Index);
    slot->gameObject()->SetActive(true);
    slot->SetData(row);
    ++filled;
  }
  // A shorter list than before hides the surplus slots.
  for (std::size_t i = filled; i < m_itemSlotList.size(); ++i) {
    if (UIEquipInvenSlot* slot = m_itemSlotList[i].Get()) slot->gameObject()->SetActive(false);
  }
  if (filled != before) grid->Reposition();
}

// ---- shop popup -------------------------------------------------------------------------------------

void UIPopup_EquipShop::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  OpenShopPart(EQUIPTYPE::HEAD);
  // Raises the flag at each opening so that the next Update writes the current crystals; until
  // then the label keeps its earlier text.
  m_dirtyInfo = true;
}

void UIPopup_EquipShop::Update() {
  if (!m_dirtyInfo) return;
  m_dirtyInfo = false;
  // Pages that were never opened have no slots yet, so refreshing them does nothing.
  for (auto& handle : m_listShopPart) {
    if (UIEquipShopBase* page = handle.Get()) page->RefreshSlots();
  }
  if (ui::Label* crystals = m_crystalLabel.Get()) {
    const MainUserDataInfo* user = MainUserDataInfo::Get();
    crystals->SetText(StringUtil::Format(StringConst::MONEY_FORMAT, user ? user->m_basicInfo.iCash : 0));
  }
}

// Opens the page of the given type and hides the others. Hiding keeps their slots, so switching
// back only refreshes them.
void UIPopup_EquipShop::OpenShopPart(EQUIPTYPE type) {
  for (auto& handle : m_listShopPart) {
    UIEquipShopBase* page = handle.Get();
    if (!page) continue;
    if (page->GetEquipType() == type) page->OpenShop();
    else page->CloseShop();
  }
  SelectPartTab(m_partTabs, type);
}

void UIPopup_EquipShop::OnClick_Close() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

IUIPopup* UIPopup_EquipShop::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_EquipShop", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_EquipShop>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {660.0f, 900.0f}, Txt("Lobby_EquipShop"), ui::Rgb(0x9B51E0));
  eng::GameObject* c = panel.content;
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_EquipShop::OnClick_Close);
  ui::Box* pill = AddBox(c, "Crystals", {0.0f, -300.0f}, {200.0f, 50.0f}, ui::Rgb(0xE3F2FD), 25.0f);
  auto* gem = Child(pill->gameObject(), "Icon", {-70.0f, 0.0f}, 1)->AddComponent<ui::Sprite>();
  gem->size = {40.0f, 40.0f};
  gem->spriteName = "crystal";
  ui::Label* amount = AddLabel(pill->gameObject(), "Amount", {16.0f, 0.0f}, {130.0f, 36.0f}, "0", 28.0f, palette::kInk, true);
  amount->gameObject()->depth = 1;
  popup->m_crystalLabel = eng::HandleOf(amount);
  AddTabs(c, popup, -220.0f);
  eng::GameObject* pages = Child(c, "Pages", {0.0f, 90.0f}, 1);
  // Pages are found later by GetEquipType, not by their place in this list; the number passed to
  // AddPage only chooses the object's name.
  popup->m_listShopPart.push_back(eng::HandleOf<UIEquipShopBase>(AddPage<UIEquipShop_Head>(pages, 0)));
  popup->m_listShopPart.push_back(eng::HandleOf<UIEquipShopBase>(AddPage<UIEquipShop_Face>(pages, 1)));
  popup->m_listShopPart.push_back(eng::HandleOf<UIEquipShopBase>(AddPage<UIEquipShop_Necklace>(pages, 2)));
  return popup;
}

// ---- inventory popup ----------------------------------------------------------------------------------

void UIPopup_EquipInventory::DressPreview() {
  // Before the first opening there is no body yet, so a call then has no effect.
  ui::art::MarkerBody* body = m_characterInfo.Get();
  if (!body) return;
  const EquipItemManger* items = EquipItemManger::Get();
  WearAccessories(*body, items->GetEquipedItem(EQUIPTYPE::HEAD), items->GetEquipedItem(EQUIPTYPE::FACE),
                  items->GetEquipedItem(EQUIPTYPE::NECKLACE));
}

void UIPopup_EquipInventory::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  // The body is created at the first opening, since Build only makes its root. Later openings find
  // the handle still live and reuse it.
  if (!m_characterInfo.Get() && m_charRoot.Get()) {
    // The preview: the body in colour 6 (the first seat's look), marker 1, scaled by m_charScale.
    ui::art::MarkerBody* body = AddCharacter(m_charRoot.Get(), "Character", {}, 1.8f * m_charScale);
    body->look.number = 1;
    m_characterInfo = eng::HandleOf(body);
  }
  // Comes after the body is created, since DressPreview needs it, and repeats at each opening to
  // show what is worn now.
  DressPreview();
  OpenInvenPart(EQUIPTYPE::HEAD);
}

void UIPopup_EquipInventory::Update() {
  if (!m_dirtyInfo) return;
  m_dirtyInfo = false;
  DressPreview();
  for (auto& handle : m_listInvenPart) {
    // Passes the flag on instead of redrawing here, so each page rebuilds its slots in its own
    // Update.
    if (UIEquipInvenBase* page = handle.Get()) page->m_dirtyInfo = true;
  }
}

void UIPopup_EquipInventory::OpenInvenPart(EQUIPTYPE type) {
  for (auto& handle : m_listInvenPart) {
    UIEquipInvenBase* page = handle.Get();
    if (!page) continue;
    if (page->GetEquipType() == type) page->OpenInven();
    else page->CloseInven();
  }
  SelectPartTab(m_partTabs, type);
}

void UIPopup_EquipInventory::OnClick_Close() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

IUIPopup* UIPopup_EquipInventory::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_EquipInventory", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_EquipInventory>();
  AppView::PopupPanel panel =
      AppView::BuildPopupPanel(object, {660.0f, 1000.0f}, Txt("Lobby_Inventory"), ui::Rgb(0x27AE60));
  eng::GameObject* c = panel.content;
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_EquipInventory::OnClick_Close);
  AddBox(c, "Stage", {0.0f, -250.0f}, {300.0f, 230.0f}, ui::Rgb(0xE8F8EF), 115.0f);
  popup->m_charRoot = Child(c, "CharRoot", {0.0f, -170.0f}, 2)->handle();
  AddTabs(c, popup, -70.0f);
  eng::GameObject* pages = Child(c, "Pages", {0.0f, 230.0f}, 1);
  popup->m_listInvenPart.push_back(eng::HandleOf<UIEquipInvenBase>(AddPage<UIEquipInven_Head>(pages, 0)));
  popup->m_listInvenPart.push_back(eng::HandleOf<UIEquipInvenBase>(AddPage<UIEquipInven_Face>(pages, 1)));
  popup->m_listInvenPart.push_back(eng::HandleOf<UIEquipInvenBase>(AddPage<UIEquipInven_Necklace>(pages, 2)));
  return popup;
}

void EquipPopups::Register() {
  // Registers the Build functions only; neither popup is built by this call.
  PopupCatalog::Add({POPUP_TYPE::EQUIPSHOP, "UIPopup_EquipShop", UIPopup_EquipShop::Build});
  PopupCatalog::Add({POPUP_TYPE::EQUIPINVENTORY, "UIPopup_EquipInventory", UIPopup_EquipInventory::Build});
}
