/*
 * Lists the saved games in a scrolling popup and carries out what the player does with a row.
 * RefreshList is the centre: showing the popup, a dirty mark and a deletion all lead to it, and it
 * reads the saves again and refills a pool of rows. Each row keeps a copy of its save and a handle
 * to the popup, and passes its button clicks back there. Since a row can show another save after
 * any refresh, work that finishes later must hold its own copy of the data.
 */
#include "app/save/load_game_popup.h"

#include <algorithm>

#include "app/popup/message_box.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/popup_families.h"
#include "app/popup/ui_popup_handler.h"
#include "app/setup/match_launch.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "engine/object_util.h"
#include "match/rules/match_vocabulary.h"
#include "match/save/save_manager.h"
#include "ui/art/palette.h"
#include "ui/layout.h"
#include "ui/sprite.h"
#include "util/string_util.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
namespace palette = ui::art::palette;

constexpr Vec2 kViewSize{600.0f, 700.0f};
constexpr Vec2 kRowCell{600.0f, 150.0f};

}  // namespace

// ---- UILoadGameCom --------------------------------------------------------------------------------

int UILoadGameCom::PlayerCount(const SaveDataFormat& data) {
  // Empty seats stay in the player list, so its size is not the count: four entries with one empty
  // seat give 3.
  return static_cast<int>(std::count_if(data.playerList.begin(), data.playerList.end(), [](const SaveDataPlayerFormat& p) {
    return p.userId != IngameVariables::EmptyPlayerUserId;
  }));
}

void UILoadGameCom::SetData(const SaveDataFormat& data) {
  m_data = data;
  if (ui::Label* name = m_nameLabel.Get()) name->SetText(data.saveName);
  if (ui::Label* date = m_dateLabel.Get()) date->SetText(data.saveDate);
  if (ui::Label* count = m_playerCountLabel.Get())
    count->SetText(StringUtil::Format(LocalizeManager::Get()->GetTXT("Save_PlayerCount"), PlayerCount(data)));
  if (ui::Sprite* die = m_dieSprite.Get()) {
    // The die is not part of the list entry, so the board is read as well, found by the save's
    // date. A board that cannot be read counts as face 0 and merely hides the die; the row still
    // shows.
    const SaveFormat::Parsed<GameDataFormat> board = SaveManager::Get().LoadGameData(data.saveDate);
    const int face = board ? board.value->diceValue : 0;
    // Only 1 to 6 have a picture: a face of 4 shows dice_04, while 0 hides the sprite.
    const bool pending = face >= 1 && face <= 6;
    if (pending) die->spriteName = StringUtil::Format("dice_0{0}", face);
    Util::SetActiveObject(die->gameObject(), pending);
  }
}

void UILoadGameCom::OnClick_Load() {
  if (UIPopup_LoadGame_Local* owner = m_owner.Get()) owner->LoadSave(m_data);
}

void UILoadGameCom::OnClick_Delete() {
  // A save deleted is gone for good: ask first.
  UIHandler_MsgBox* box = UIHandler_MsgBox::Get();
  if (!box) return;
  const LocalizeManager* texts = LocalizeManager::Get();
  // The answer comes after this method has returned, so the callback takes a handle and a copy
  // instead of this row. By then the row may have been refilled with a different save, and the
  // popup may be gone, which the handle reveals.
  eng::Handle<UIPopup_LoadGame_Local> owner = m_owner;
  const SaveDataFormat data = m_data;
  box->SetMessageBox(texts->GetTXT("Save_DeleteTitle"),
                     StringUtil::Format(texts->GetTXT("Save_DeleteQuestion"), data.saveName),
                     [owner, data] {
                       if (UIPopup_LoadGame_Local* o = owner.Get()) o->DeleteSave(data);
                     },
                     nullptr);
}

// ---- UIPopup_LoadGame_Local -----------------------------------------------------------------------

void UIPopup_LoadGame_Local::OnEnable() {
  // The list is read right below, so a mark left from before is dropped; otherwise the next Update
  // would read it all a second time.
  m_dirtyInfo = false;
  RefreshList();
}

void UIPopup_LoadGame_Local::Update() {
  if (!m_dirtyInfo) return;
  // Cleared before the refresh, so that a mark set while the list is being rebuilt is kept for the
  // next Update.
  m_dirtyInfo = false;
  RefreshList();
}

void UIPopup_LoadGame_Local::OnClick_Close() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

UILoadGameCom* UIPopup_LoadGame_Local::AddRow() {
  ui::Grid* grid = m_grid.Get();
  if (!grid) return nullptr;
  LocalizeManager* texts = LocalizeManager::Get();
  // The row's number is the pool size before it is added, so names run Row0, Row1 and on without
  // repeats, as rows are never removed.
  eng::GameObject* row = Child(grid->gameObject(), "Row" + std::to_string(m_rows.size()), {}, 1);
  auto* com = row->AddComponent<UILoadGameCom>();
  com->m_owner = eng::HandleOf(this);
  ui::Box* card = AddBox(row, "Card", {}, {kRowCell.x - 16.0f, kRowCell.y - 16.0f}, ui::Rgb(0xF4F6FB), 24.0f);
  card->borderColor = ui::Rgb(0xE1E5EE);
  card->borderWidth = 2.0f;
  auto* badge = Child(row, "Die", {-236.0f, 0.0f}, 1)->AddComponent<ui::Sprite>();
  badge->size = {72.0f, 72.0f};
  // Hidden until SetData finds a thrown face, as a new badge has no picture yet.
  badge->gameObject()->SetActive(false);
  com->m_dieSprite = eng::HandleOf(badge);
  ui::Label* name = AddLabel(row, "Name", {-188.0f, -30.0f}, {330.0f, 40.0f}, "", 30.0f, palette::kInk, true,
                             ui::HAlign::Left);
  // The pivot on the left edge makes x = -188 the start of the text, in line with the date below
  // and the count pill, whose centre at -113 less half its width of 150 is also -188.
  name->pivot = {0.0f, 0.5f};
  ui::Label* date = AddLabel(row, "Date", {-188.0f, 10.0f}, {330.0f, 30.0f}, "", 21.0f, palette::kInkSoft, false,
                             ui::HAlign::Left);
  date->pivot = {0.0f, 0.5f};
  ui::Box* pill = AddBox(row, "CountPill", {-113.0f, 44.0f}, {150.0f, 30.0f}, ui::Rgb(0xF2994A), 15.0f);
  pill->gameObject()->depth = 2;
  ui::Label* count = AddLabel(pill->gameObject(), "Count", {}, {140.0f, 26.0f}, "", 20.0f, Color::White(), true);
  ui::Button* load = AddButton(row, "Btn_Load", {218.0f, -30.0f}, {124.0f, 54.0f}, texts->GetTXT("Btn_Load"),
                               ui::ButtonStyle::Green, 24.0f);
  load->Bind(com, &UILoadGameCom::OnClick_Load);
  ui::Button* del = AddButton(row, "Btn_Delete", {218.0f, 32.0f}, {124.0f, 54.0f}, texts->GetTXT("Btn_Delete"),
                              ui::ButtonStyle::Red, 22.0f);
  del->Bind(com, &UILoadGameCom::OnClick_Delete);
  com->m_nameLabel = eng::HandleOf(name);
  com->m_dateLabel = eng::HandleOf(date);
  com->m_playerCountLabel = eng::HandleOf(count);
  m_rows.push_back(eng::HandleOf(com));
  return com;
}

void UIPopup_LoadGame_Local::RefreshList() {
  SaveManager& saves = SaveManager::Get();
  // A failed read becomes an empty list, so all rows are hidden; the notice further down tells the
  // two cases apart.
  const std::vector<SaveDataFormat> list = saves.LoadSaveDataList().value_or(std::vector<SaveDataFormat>{});
  // The pool only grows. With five rows and three saves nothing is added, and rows 3 and 4 are
  // hidden in the next loop. Without a grid AddRow gives null, and the break keeps this from
  // looping forever.
  while (m_rows.size() < list.size()) {
    if (!AddRow()) break;
  }
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    UILoadGameCom* row = m_rows[i].Get();
    if (!row) continue;
    const bool used = i < list.size();
    if (used) row->SetData(list[i]);
    Util::SetActiveObject(row->gameObject(), used);
  }
  // Laid out after the rows are shown or hidden, so that the layout works from their final state.
  if (ui::Grid* grid = m_grid.Get()) grid->Reposition();
  if (ui::ScrollView* scroll = m_scrollView.Get()) scroll->ResetPosition();
  if (ui::Label* notice = m_notice.Get()) {
    LocalizeManager* texts = LocalizeManager::Get();
    // Tested before the empty list, because an unreadable index leaves the list empty too and
    // would otherwise be announced as having no saves.
    if (!saves.indexProblem().empty()) {
      notice->SetText(texts->GetTXT("Save_IndexUnreadable"));
    } else if (list.empty()) {
      notice->SetText(texts->GetTXT("Save_Empty"));
    } else {
      notice->SetText("");
    }
    Util::SetActiveObject(notice->gameObject(), !notice->text.empty());
  }
}

int UIPopup_LoadGame_Local::visibleRowCount() const {
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const eng::Handle<UILoadGameCom>& row) {
    return row && row->gameObject()->activeSelf();
  }));
}

void UIPopup_LoadGame_Local::LoadSave(const SaveDataFormat& data) {
  std::string error;
  if (MatchLaunch::ContinueSavedMatch(data.saveDate, &error)) return;
  if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) {
    LocalizeManager* texts = LocalizeManager::Get();
    box->SetConfirmBox(texts->GetTXT("Error"), texts->GetTXT("Save_Unreadable"), nullptr);
  }
}

void UIPopup_LoadGame_Local::DeleteSave(const SaveDataFormat& data) {
  // The refresh reads the index again, so the rows below the deleted one move up and the notice
  // appears when it was the last.
  SaveManager::Get().DeleteSaveData(data);
  RefreshList();
}

IUIPopup* UIPopup_LoadGame_Local::Build(eng::GameObject* root) {
  LocalizeManager* texts = LocalizeManager::Get();
  eng::GameObject* object = Child(root, "UIPopup_LoadGame_Local", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_LoadGame_Local>();
  AppView::PopupPanel panel =
      AppView::BuildPopupPanel(object, {660.0f, 1000.0f}, texts->GetTXT("Match_SavedGames"), ui::Rgb(0x2F80ED));
  eng::GameObject* c = panel.content;

  eng::GameObject* viewObject = Child(c, "ScrollView", {0.0f, -10.0f}, 1);
  auto* scroll = viewObject->AddComponent<ui::ScrollView>();
  scroll->size = kViewSize;
  scroll->padding = 4.0f;
  // Puts the centre of the first row at -350 + 75 = -275, so its top edge meets the top of the
  // view at -350; y grows downwards.
  eng::GameObject* rows = Child(scroll->content(), "Rows", {0.0f, -kViewSize.y * 0.5f + kRowCell.y * 0.5f});
  auto* grid = rows->AddComponent<ui::Grid>();
  grid->arrangement = ui::Grid::Arrangement::Vertical;
  grid->cellSize = kRowCell;
  popup->m_scrollView = eng::HandleOf(scroll);
  popup->m_grid = eng::HandleOf(grid);

  ui::Label* notice = AddLabel(c, "Notice", {0.0f, -40.0f}, {540.0f, 200.0f}, "", 30.0f, palette::kInkSoft, true);
  notice->overflow = ui::Label::Overflow::Wrap;
  // Raised above the scroll view, which is at depth 1, so the text is not covered.
  notice->gameObject()->depth = 2;
  popup->m_notice = eng::HandleOf(notice);

  ui::Button* close = AddButton(c, "Btn_Close", {0.0f, 410.0f}, {280.0f, 92.0f}, texts->GetTXT("Btn_Close"),
                                ui::ButtonStyle::White);
  close->Bind(popup, &UIPopup_LoadGame_Local::OnClick_Close);
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_LoadGame_Local::OnClick_Close);
  return popup;
}

void SaveGamePopups::Register() {
  // Only the builder's address is given here; no popup object is made by registering.
  PopupCatalog::Add({POPUP_TYPE::LOADGAME_LOCAL, "UIPopup_LoadGame_Local", &UIPopup_LoadGame_Local::Build});
}
