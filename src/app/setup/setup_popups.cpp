/*
 * Builds three popups in code and handles their clicks: the set-up of a match against the
 * computer, the set-up of a pass-and-play match, and the rules page. Register puts their static
 * Build functions in the popup catalogue; each Build creates the object tree, stores handles to
 * the parts that change later and binds the buttons to the popup component. OnEnable then brings a
 * set-up popup to a known state, so the looks left by Build are not meant to be final. Player
 * count and colour of the computer match live in RoomManager, not in the popup, and the play
 * buttons end in MatchLaunch::StartDeviceMatch, which reads the colour from there. The colour must
 * therefore be set before that call.
 */
#include "app/setup/setup_popups.h"

#include <string>

#include "app/popup/popup_catalog.h"
#include "app/popup/popup_families.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/setup/match_launch.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "economy/equip_item_manager.h"
#include "engine/object_util.h"
#include "engine/settings_store.h"
#include "match/rules/match_vocabulary.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"
#include "ui/controls.h"
#include "ui/sprite.h"
#include "util/string_util.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
namespace palette = ui::art::palette;

constexpr Color kChoiceOff = ui::Rgb(0xEEF0F6);
constexpr Color kSection = ui::Rgb(0x6B7080);

using AppView::Choice;

// A choice with a selected and an unselected look and an invisible button over both.
Choice AddTextChoice(eng::GameObject* parent, const std::string& name, Vec2 position, Vec2 size, const std::string& text,
                     Color onColor) {
  // The two looks and the button hang under one object called `name`, which gives the button a
  // path such as Player_2/Btn.
  eng::GameObject* object = Child(parent, name, position, 1);
  Choice choice;
  ui::Box* off = AddBox(object, "Off", {}, size, kChoiceOff, 22.0f);
  off->borderColor = ui::Rgb(0xD8DCE3);
  off->borderWidth = 3.0f;
  AddLabel(off->gameObject(), "Text", {}, size, text, 34.0f, palette::kInkSoft, true);
  // Both looks take the same place and size, and neither is hidden here; ShowChoice later leaves
  // just one of them active.
  ui::Box* on = AddBox(object, "On", {}, size, onColor, 22.0f);
  on->bottomColor = ui::Darker(onColor, 0.18f);
  on->shadowColor = palette::kShadow;
  AddLabel(on->gameObject(), "Text", {}, size, text, 36.0f, Color::White(), true);
  choice.off = off->gameObject();
  choice.on = on->gameObject();
  // The scripted play-local command taps "UIPopup_AiStep/Panel/Player_2/Btn" or its Player_4 twin,
  // so renaming "Btn" here stops that script from choosing a player count.
  choice.button = AddButton(object, "Btn", {}, size, "", ui::ButtonStyle::None);
  choice.button->gameObject()->depth = 5;
  return choice;
}

// Switches both looks in one call so that a choice cannot end up showing both or neither. A group
// acts as radio buttons because its Select method calls this for each member with a test that
// holds for one value.
void ShowChoice(const eng::Handle<eng::GameObject>& on, const eng::Handle<eng::GameObject>& off, bool selected) {
  Util::SetActiveObject(on.Get(), selected);
  Util::SetActiveObject(off.Get(), !selected);
}

ui::Label* AddSectionTitle(eng::GameObject* parent, const char* name, float y, std::string text) {
  return AddLabel(parent, name, {0.0f, y}, {520.0f, 40.0f}, std::move(text), 28.0f, kSection, true);
}

}  // namespace

// ---- UIPopup_AiStep -------------------------------------------------------------------------------

void UIPopup_AiStep::OnEnable() {
  RoomManager* room = RoomManager::Get();
  // The popup offers only 2 and 4, while the shared m_maxPlayer may hold another count: a 2 is
  // kept and anything else becomes 4. SelectPlayers writes the result back, so the room, the
  // buttons and the preview agree from the start.
  SelectPlayers(room->m_maxPlayer == 2 ? 2 : 4);
  SelectColor(room->m_playerColor);
  // The level survives between runs as a plain integer. A missing key reads as Normal, and a
  // number outside 0 to kComputerLevelCount - 1 also falls back to Normal, so the cast never
  // yields a level without a button. SelectLevel is used rather than ChooseLevel because opening
  // the popup should not write to the store.
  const int stored = eng::Stores::Plain().GetInt(kComputerLevelKey, static_cast<int>(rules::ComputerLevel::Normal));
  SelectLevel(stored >= 0 && stored < rules::kComputerLevelCount ? static_cast<rules::ComputerLevel>(stored)
                                                                 : rules::ComputerLevel::Normal);
}

// Changes only the popup's own state and looks. The loop index is compared with the numeric value
// of the level, so the handles must be stored in the order of the enum's values.
void UIPopup_AiStep::SelectLevel(rules::ComputerLevel level) {
  m_level = level;
  for (int i = 0; i < rules::kComputerLevelCount; ++i) {
    ShowChoice(m_level_On[static_cast<std::size_t>(i)], m_level_Off[static_cast<std::size_t>(i)],
               i == static_cast<int>(level));
  }
}

// The click path: shows the level and also remembers it for the next opening.
void UIPopup_AiStep::ChooseLevel(rules::ComputerLevel level) {
  SelectLevel(level);
  eng::KeyValueStore& store = eng::Stores::Plain();
  // The fallback of -1 matches no level, so the first choice a user makes is stored even when it
  // is Normal. Choosing the stored level again skips both the write and the save.
  if (store.GetInt(kComputerLevelKey, -1) != static_cast<int>(level)) {
    store.SetInt(kComputerLevelKey, static_cast<int>(level));
    store.Save();
  }
}

void UIPopup_AiStep::SelectPlayers(int count) {
  // RoomManager holds the count between clicks: RefreshPreview reads it on the last line of this
  // method and OnClick_Play reads it when the match starts, so it has to be set before the preview
  // is refreshed.
  RoomManager::Get()->m_maxPlayer = static_cast<std::uint8_t>(count);
  ShowChoice(m_player_2_On, m_player_2_Off, count == 2);
  ShowChoice(m_player_4_On, m_player_4_Off, count == 4);
  RefreshPreview();
}

void UIPopup_AiStep::SelectColor(PLAYER_COLOR color) {
  // This is the colour that StartDeviceMatch gives to the first player, so choosing it here is
  // enough and OnClick_Play does not pass it on.
  RoomManager::Get()->m_playerColor = color;
  ShowChoice(m_color_Blue_On, m_color_Blue_Off, color == PLAYER_COLOR::BLUE);
  ShowChoice(m_color_Red_On, m_color_Red_Off, color == PLAYER_COLOR::RED);
  ShowChoice(m_color_Green_On, m_color_Green_Off, color == PLAYER_COLOR::GREEN);
  ShowChoice(m_color_Yellow_On, m_color_Yellow_Off, color == PLAYER_COLOR::YELLOW);
  RefreshPreview();
}

// Redraws the seat row from the room's count and colour, so it must run after either changes. Both
// Select methods end with it.
void UIPopup_AiStep::RefreshPreview() {
  const RoomManager* room = RoomManager::Get();
  const int first = static_cast<int>(room->m_playerColor);
  const bool two = room->m_maxPlayer == 2;
  // Two players sit opposite each other (seats 1 and 3); each seat takes the colour after the last.
  for (int seat = 0; seat < 4; ++seat) {
    // The seat index counts from 0, so with two players indexes 0 and 2 stay visible.
    ui::art::MarkerBody* body = m_seatPreview[static_cast<std::size_t>(seat)].Get();
    if (!body) continue;
    const bool used = !two || seat % 2 == 0;
    // The parent is the whole seat, so hiding it also removes the "you" label or the robot icon
    // beneath the marker, not just the marker.
    Util::SetActiveObject(body->gameObject()->parent(), used);
    // Colours wrap after the fourth. With a first colour of 3 the seats take 3, 0, 1 and 2; with
    // two players only the 3 and the 1 are seen.
    body->look.body = ui::art::SeatColor((first + seat) % 4);
  }
}

void UIPopup_AiStep::OnClick_Player_2() { SelectPlayers(2); }
void UIPopup_AiStep::OnClick_Player_4() { SelectPlayers(4); }
void UIPopup_AiStep::OnClick_Color_Blue() { SelectColor(PLAYER_COLOR::BLUE); }
void UIPopup_AiStep::OnClick_Color_Red() { SelectColor(PLAYER_COLOR::RED); }
void UIPopup_AiStep::OnClick_Color_Green() { SelectColor(PLAYER_COLOR::GREEN); }
void UIPopup_AiStep::OnClick_Color_Yellow() { SelectColor(PLAYER_COLOR::YELLOW); }
void UIPopup_AiStep::OnClick_Level_Easy() { ChooseLevel(rules::ComputerLevel::Easy); }
void UIPopup_AiStep::OnClick_Level_Normal() { ChooseLevel(rules::ComputerLevel::Normal); }
void UIPopup_AiStep::OnClick_Level_Hard() { ChooseLevel(rules::ComputerLevel::Hard); }

// Serves both the back button and the panel's close button. The count, colour and level already
// chosen are not undone.
void UIPopup_AiStep::OnClick_Prev() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

void UIPopup_AiStep::OnClick_Play() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  // Without user data the match still starts, with a default record in the first seat.
  USER_INFO_RECORD me = user ? user->GetUserInfoRecord() : USER_INFO_RECORD{};
  // The accessories the user wears travel into the match.
  const EquipItemManger* worn = EquipItemManger::Get();
  EQUIP_INFO equip;
  // The equipment carries the same user id as the player record, which ties the two together in
  // the match set-up.
  equip.iUid = me.iUid;
  equip.iEquipHead = worn->GetEquipedItem(EQUIPTYPE::HEAD);
  equip.iEquipFace = worn->GetEquipedItem(EQUIPTYPE::FACE);
  equip.iEquipNeck = worn->GetEquipedItem(EQUIPTYPE::NECKLACE);
  // Only the user's record is passed although the count is 2 or 4. StartDeviceMatch takes the
  // signed-in user's id from the front of this list, so the user has to be the first entry.
  MatchLaunch::StartDeviceMatch(GameType::AI, RoomManager::Get()->m_maxPlayer, {me}, {equip}, m_level);
}

IUIPopup* UIPopup_AiStep::Build(eng::GameObject* root) {
  LocalizeManager* texts = LocalizeManager::Get();
  // The object names in this tree work as paths: play-local finds its tap targets by
  // "UIPopup_AiStep/Panel/...", so a renamed object needs the same change there.
  eng::GameObject* object = Child(root, "UIPopup_AiStep", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_AiStep>();
  AppView::PopupPanel panel =
      AppView::BuildPopupPanel(object, {640.0f, 940.0f}, texts->GetTXT("Lobby_PlayComputer"), ui::Rgb(0x2F80ED));
  eng::GameObject* c = panel.content;

  AddSectionTitle(c, "PlayersTitle", -302.0f, texts->GetTXT("Setup_Players"));
  Choice two = AddTextChoice(c, "Player_2", {-120.0f, -226.0f}, {200.0f, 96.0f}, "2", ui::Rgb(0x2F80ED));
  Choice four = AddTextChoice(c, "Player_4", {120.0f, -226.0f}, {200.0f, 96.0f}, "4", ui::Rgb(0x2F80ED));
  two.button->Bind(popup, &UIPopup_AiStep::OnClick_Player_2);
  four.button->Bind(popup, &UIPopup_AiStep::OnClick_Player_4);
  // The Select methods reach the looks only through these handles, so a new choice needs its pair
  // stored here as well as its click bound.
  popup->m_player_2_On = two.on->handle();
  popup->m_player_2_Off = two.off->handle();
  popup->m_player_4_On = four.on->handle();
  popup->m_player_4_Off = four.off->handle();

  AddSectionTitle(c, "ColorTitle", -126.0f, texts->GetTXT("Setup_Color"));
  // Member pointers let one loop bind the click and fill the two handle fields of each colour. The
  // index gives both the colour to draw and the column: x runs -210, -70, 70, 210.
  struct ColorEntry {
    const char* name;
    int index;
    void (UIPopup_AiStep::*click)();
    eng::Handle<eng::GameObject> UIPopup_AiStep::*on;
    eng::Handle<eng::GameObject> UIPopup_AiStep::*off;
  };
  // The index drawn on a button and the handler beside it are separate entries, so each row has to
  // name the same colour in both for the button to select what it shows.
  const ColorEntry colors[] = {
      {"Color_Blue", 0, &UIPopup_AiStep::OnClick_Color_Blue, &UIPopup_AiStep::m_color_Blue_On,
       &UIPopup_AiStep::m_color_Blue_Off},
      {"Color_Red", 1, &UIPopup_AiStep::OnClick_Color_Red, &UIPopup_AiStep::m_color_Red_On,
       &UIPopup_AiStep::m_color_Red_Off},
      {"Color_Green", 2, &UIPopup_AiStep::OnClick_Color_Green, &UIPopup_AiStep::m_color_Green_On,
       &UIPopup_AiStep::m_color_Green_Off},
      {"Color_Yellow", 3, &UIPopup_AiStep::OnClick_Color_Yellow, &UIPopup_AiStep::m_color_Yellow_On,
       &UIPopup_AiStep::m_color_Yellow_Off},
  };
  for (const ColorEntry& entry : colors) {
    Choice choice = AppView::AddColorChoice(c, entry.name, {-210.0f + 140.0f * static_cast<float>(entry.index), -38.0f},
                                            entry.index, true);
    choice.button->Bind(popup, entry.click);
    // Writes through the member pointer into this popup's own field, the same one that SelectColor
    // later reads by name.
    popup->*entry.on = choice.on->handle();
    popup->*entry.off = choice.off->handle();
  }

  AddSectionTitle(c, "LevelTitle", 50.0f, texts->GetTXT("Setup_Level"));
  struct LevelEntry {
    const char* name;
    const char* text;
    void (UIPopup_AiStep::*click)();
  };
  // The order has to follow the values of ComputerLevel, because position i is what SelectLevel
  // compares with the level. The loop below runs to kComputerLevelCount, so a new level needs a
  // row here too.
  const LevelEntry levels[] = {
      {"Level_Easy", "Setup_Level_Easy", &UIPopup_AiStep::OnClick_Level_Easy},
      {"Level_Normal", "Setup_Level_Normal", &UIPopup_AiStep::OnClick_Level_Normal},
      {"Level_Hard", "Setup_Level_Hard", &UIPopup_AiStep::OnClick_Level_Hard},
  };
  for (int i = 0; i < rules::kComputerLevelCount; ++i) {
    const LevelEntry& entry = levels[i];
    // Three columns centred on the panel: x is -180, 0 and 180, and a width of 168 leaves a gap of
    // 12 between neighbours.
    Choice choice = AddTextChoice(c, entry.name, {-180.0f + 180.0f * static_cast<float>(i), 114.0f}, {168.0f, 80.0f},
                                  texts->GetTXT(entry.text), ui::Rgb(0x2F80ED));
    choice.button->Bind(popup, entry.click);
    popup->m_level_On[static_cast<std::size_t>(i)] = choice.on->handle();
    popup->m_level_Off[static_cast<std::size_t>(i)] = choice.off->handle();
  }

  // The seats as they will sit, the user first.
  ui::Box* table = AddBox(c, "SeatPreview", {0.0f, 246.0f}, {540.0f, 140.0f}, ui::Rgb(0xEAEEF7), 26.0f);
  table->borderColor = ui::Rgb(0xDDE2EE);
  table->borderWidth = 2.0f;
  for (int seat = 0; seat < 4; ++seat) {
    // Each seat is an object of its own with the marker and its caption as children, which is what
    // lets RefreshPreview hide a seat as a whole. The centres are 130 apart: -195, -65, 65, 195.
    eng::GameObject* place = Child(table->gameObject(), "Seat" + std::to_string(seat + 1),
                                   {-195.0f + 130.0f * static_cast<float>(seat), 0.0f}, 1);
    auto* body = Child(place, "Body", {0.0f, 34.0f}, 1)->AddComponent<ui::art::MarkerBody>();
    body->height = 78.0f;
    // The body's colour is left to RefreshPreview, which finds it through this handle.
    popup->m_seatPreview[static_cast<std::size_t>(seat)] = eng::HandleOf(body);
    if (seat == 0) {
      ui::Label* you = AddLabel(place, "You", {0.0f, -52.0f}, {120.0f, 30.0f}, texts->GetTXT("Setup_You"), 22.0f,
                                palette::kInk, true);
      you->gameObject()->depth = 2;
    } else {
      auto* robot = Child(place, "Robot", {0.0f, -52.0f}, 2)->AddComponent<ui::Sprite>();
      robot->spriteName = "icon_robot";
      robot->size = {34.0f, 34.0f};
      robot->color = palette::kInkSoft;
    }
  }

  ui::Button* prev = AddButton(c, "Btn_Prev", {-140.0f, 384.0f}, {240.0f, 92.0f}, texts->GetTXT("Btn_Back"),
                               ui::ButtonStyle::White);
  prev->Bind(popup, &UIPopup_AiStep::OnClick_Prev);
  // The name is also a tap target of play-local, which taps it once a player count has been
  // chosen.
  ui::Button* play = AddButton(c, "Btn_Play", {140.0f, 384.0f}, {240.0f, 92.0f}, texts->GetTXT("Btn_Play"),
                               ui::ButtonStyle::Green, 34.0f);
  play->icon = "glyph_play";
  play->Bind(popup, &UIPopup_AiStep::OnClick_Play);
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_AiStep::OnClick_Prev);
  return popup;
}

// ---- UIPopup_SetPlayer_Local ----------------------------------------------------------------------

void UIPopup_SetPlayer_Local::OnEnable() {
  // Each opening starts afresh: four players, no note, and the default names in place of whatever
  // was typed before. Layout comes last because it works from playerCount.
  playerCount = 4;
  if (ui::Label* note = noteLabel.Get()) note->SetText("");
  for (std::size_t i = 0; i < inputList.size(); ++i) {
    if (ui::TextInput* input = inputList[i].Get()) input->value = i < defaultNameList.size() ? defaultNameList[i] : "";
  }
  Layout();
}

// Brings the rows, the second player's picture and the tabs in line with playerCount. It must be
// called after each change of that field, as nothing else updates them.
void UIPopup_SetPlayer_Local::Layout() {
  for (std::size_t i = 0; i < slotList.size(); ++i) {
    // slotList leaves out the first player's row, so entry i belongs to player i + 2. With
    // playerCount 4, entries 0, 1 and 2 are shown, which are players 2, 3 and 4.
    Util::SetActiveObject(slotList[i].Get(), static_cast<int>(i) < playerCount - 1);
  }
  // With two players the second sits opposite the first and takes the third colour.
  const int secondPicture = playerCount == 2 ? 3 : 2;
  // Only the second row ever changes its picture: 3 in a two-player match, and back to 2 for
  // larger counts. Marker and background are switched together so their colours match.
  if (ui::Sprite* top = secondPlayerSpriteTop.Get()) {
    top->spriteName = StringUtil::Format(IngameVariables::MarkerSpriteName, secondPicture);
  }
  if (ui::Sprite* bottom = secondPlayerSpriteBottom.Get()) {
    bottom->spriteName = StringUtil::Format(IngameVariables::MarkerBGName, secondPicture);
  }
  // The tab lit before is put back to its unselected look first, while the fields still point to
  // it. Doing this after they are reassigned would leave two tabs lit; in this order choosing the
  // same tab again also ends with it lit.
  Util::SetActiveObject(activeOnTab.Get(), false);
  Util::SetActiveObject(deactiveOffTab.Get(), true);
  // The smallest count maps to the first tab. A count outside the tab lists, including one below
  // the minimum that wraps to a huge index, gives empty handles and so no lit tab.
  const auto tab = static_cast<std::size_t>(playerCount - kMinPlayers);
  activeOnTab = tab < tabOnList.size() ? tabOnList[tab] : eng::Handle<eng::GameObject>{};
  deactiveOffTab = tab < tabOffList.size() ? tabOffList[tab] : eng::Handle<eng::GameObject>{};
  Util::SetActiveObject(activeOnTab.Get(), true);
  Util::SetActiveObject(deactiveOffTab.Get(), false);
}

// The position of the name in the table gives the count: "5P" is at index 3 and so means
// kMinPlayers + 3. An unknown name leaves the count as it was.
void UIPopup_SetPlayer_Local::OnClick_PlayerCountTab(std::string_view name) {
  static constexpr std::string_view kTabs[] = {"2P", "3P", "4P", "5P", "6P"};
  for (int i = 0; i < 5; ++i) {
    if (name == kTabs[i]) playerCount = kMinPlayers + i;
  }
  Layout();
}

void UIPopup_SetPlayer_Local::OnClick_Continue() {
  std::vector<USER_INFO_RECORD> players;
  for (int i = 0; i < playerCount; ++i) {
    USER_INFO_RECORD record;
    // Players on one device have no account here, so the seat index, from 0 up, serves as the id
    // that tells them apart.
    record.iUid = i;
    const auto index = static_cast<std::size_t>(i);
    if (index < inputList.size()) {
      if (const ui::TextInput* input = inputList[index].Get()) {
        // A name of only spaces and tabs counts as blank and is replaced by the row's default
        // name. Any other name is taken as typed, with its leading and trailing spaces.
        const bool blank = input->value.find_first_not_of(" \t") == std::string::npos;
        record.szNickname = blank ? input->placeholder : input->value;
      }
    }
    players.push_back(std::move(record));
  }
  // The first seat is blue and the next seats take the following colours.
  RoomManager::Get()->m_playerColor = PLAYER_COLOR::BLUE;
  MatchLaunch::StartDeviceMatch(GameType::Local, playerCount, players, {});
}

// Called by a name input when typing meets its length limit. The note then stays while tabs are
// switched; OnEnable clears it.
void UIPopup_SetPlayer_Local::OnNameLimitReached(std::size_t maxLength) {
  if (ui::Label* note = noteLabel.Get())
    note->SetText(StringUtil::Format(LocalizeManager::Get()->GetTXT("Setup_NameCut"), static_cast<int>(maxLength)));
}

void UIPopup_SetPlayer_Local::OnClick_Back() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

// Opens the list of saves without closing this popup itself.
void UIPopup_SetPlayer_Local::OnClick_LoadGame() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(POPUP_TYPE::LOADGAME_LOCAL);
}

void UIPopup_SetPlayer_Local::OnClick_GameRule() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(POPUP_TYPE::GAMERULE);
}

IUIPopup* UIPopup_SetPlayer_Local::Build(eng::GameObject* root) {
  LocalizeManager* texts = LocalizeManager::Get();
  eng::GameObject* object = Child(root, "UIPopup_SetPlayer_Local", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_SetPlayer_Local>();
  AppView::PopupPanel panel =
      AppView::BuildPopupPanel(object, {660.0f, 1080.0f}, texts->GetTXT("Lobby_PlayLocal"), ui::Rgb(0xF2994A));
  eng::GameObject* c = panel.content;

  AddSectionTitle(c, "PlayersTitle", -396.0f, texts->GetTXT("Setup_Players"));
  static constexpr const char* kTabNames[] = {"2P", "3P", "4P", "5P", "6P"};
  for (int i = 0; i < 5; ++i) {
    const std::string name = kTabNames[i];
    Choice tab = AddTextChoice(c, "Tab_" + name, {-232.0f + 116.0f * static_cast<float>(i), -330.0f}, {104.0f, 80.0f},
                               name, ui::Rgb(0xF2994A));
    // The click handler holds a handle rather than the raw pointer, so a click after the popup is
    // gone does nothing. The tab name is copied into it because the loop's string ends with each
    // pass.
    eng::Handle<UIPopup_SetPlayer_Local> self = eng::HandleOf(popup);
    tab.button->AddOnClick([self, name] {
      if (UIPopup_SetPlayer_Local* p = self.Get()) p->OnClick_PlayerCountTab(name);
    });
    // Layout touches only the previously lit tab and the new one, so the others must start out
    // unselected here.
    tab.on->SetActive(false);
    popup->tabOnList.push_back(tab.on->handle());
    popup->tabOffList.push_back(tab.off->handle());
  }

  // One row per player: the seat's marker and its name input.
  for (int i = 0; i < kMaxPlayers; ++i) {
    // Rows are built for the largest match at once and Layout later shows as many as needed. They
    // are 104 apart, so the third row is centred at -18.
    eng::GameObject* row = Child(c, "Slot" + std::to_string(i + 1), {0.0f, -226.0f + 104.0f * static_cast<float>(i)}, 1);
    AddBox(row, "Card", {}, {580.0f, 90.0f}, ui::Rgb(0xEEF1F8), 24.0f);
    const std::string picture = std::to_string(i + 1);
    auto* bg = Child(row, "MarkerBG", {-238.0f, 0.0f}, 1)->AddComponent<ui::Sprite>();
    bg->spriteName = StringUtil::Format(IngameVariables::MarkerBGName, picture);
    bg->size = {76.0f, 76.0f};
    auto* top = Child(row, "Marker", {-238.0f, 0.0f}, 2)->AddComponent<ui::Sprite>();
    top->spriteName = StringUtil::Format(IngameVariables::MarkerSpriteName, picture);
    top->size = {64.0f, 64.0f};
    eng::GameObject* inputObject = Child(row, "NameInput", {40.0f, 0.0f}, 1);
    auto* input = inputObject->AddComponent<ui::TextInput>();
    input->size = {440.0f, 70.0f};
    input->maxLength = 12;
    // defaultNameList must hold at least kMaxPlayers names. The placeholder is also the name that
    // OnClick_Continue uses for a blank input, so it is more than a hint.
    input->placeholder = popup->defaultNameList[static_cast<std::size_t>(i)];
    // The limit is copied into the callback at this point, so maxLength has to be set beforehand;
    // a later change would not reach the note's text.
    input->onLimitReached = [self = eng::HandleOf(popup), max = input->maxLength] {
      if (UIPopup_SetPlayer_Local* p = self.Get()) p->OnNameLimitReached(max);
    };
    popup->inputList.push_back(eng::HandleOf(input));
    // The first row is left out, which keeps it visible for any count and sets the offset that
    // Layout relies on.
    if (i > 0) popup->slotList.push_back(row->handle());
    // Kept because this row's picture depends on the player count; the other rows keep the
    // pictures given here.
    if (i == 1) {
      popup->secondPlayerSpriteTop = eng::HandleOf(top);
      popup->secondPlayerSpriteBottom = eng::HandleOf(bg);
    }
  }

  popup->noteLabel = eng::HandleOf(
      AddLabel(c, "NameNote", {0.0f, 366.0f}, {560.0f, 34.0f}, "", 22.0f, ui::Rgb(0xC0392B), true));
  ui::Button* back = AddButton(c, "Btn_Back", {-212.0f, 436.0f}, {190.0f, 92.0f}, texts->GetTXT("Btn_Back"),
                               ui::ButtonStyle::White);
  back->Bind(popup, &UIPopup_SetPlayer_Local::OnClick_Back);
  ui::Button* load = AddButton(c, "Btn_LoadGame", {0.0f, 436.0f}, {210.0f, 92.0f}, texts->GetTXT("Btn_Load"),
                               ui::ButtonStyle::Blue);
  load->Bind(popup, &UIPopup_SetPlayer_Local::OnClick_LoadGame);
  ui::Button* go = AddButton(c, "Btn_Continue", {212.0f, 436.0f}, {190.0f, 92.0f}, texts->GetTXT("Btn_Play"),
                             ui::ButtonStyle::Green, 34.0f);
  go->Bind(popup, &UIPopup_SetPlayer_Local::OnClick_Continue);
  // Placed from the panel's left edge, 58 units in and level with the title, so it follows the
  // panel if the width changes. A width of 660 gives x = -272.
  ui::Button* rules = AddButton(c, "Btn_GameRule", {-panel.size.x * 0.5f + 58.0f, panel.titleY}, {60.0f, 60.0f}, "",
                                ui::ButtonStyle::Green);
  rules->icon = "icon_rules";
  rules->Bind(popup, &UIPopup_SetPlayer_Local::OnClick_GameRule);
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_SetPlayer_Local::OnClick_Back);
  return popup;
}

// ---- UIPopup_GameRule -----------------------------------------------------------------------------

void UIPopup_GameRule::OnClick_Close() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

IUIPopup* UIPopup_GameRule::Build(eng::GameObject* root) {
  LocalizeManager* texts = LocalizeManager::Get();
  eng::GameObject* object = Child(root, "UIPopup_GameRule", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_GameRule>();
  AppView::PopupPanel panel =
      AppView::BuildPopupPanel(object, {640.0f, 1000.0f}, texts->GetTXT("Option_GameRule"), ui::Rgb(0x27AE60));
  eng::GameObject* c = panel.content;
  // Text and icon are paired by position, so both arrays and the loop's count of 6 have to change
  // together when a rule is added.
  const std::string rules[] = {texts->GetTXT("GameRule_01"), texts->GetTXT("GameRule_02"), texts->GetTXT("GameRule_03"),
                               texts->GetTXT("GameRule_04"), texts->GetTXT("GameRule_05"), texts->GetTXT("GameRule_06")};
  const char* icons[] = {"dice_06", "Marker_01", "star", "Marker_02", "dice_05", "Texture/UI_Texture/RankBG_01"};
  for (int i = 0; i < 6; ++i) {
    // A step of 118 with rows 108 high leaves gaps of 10. The last row is centred at 272 and ends
    // at 326, above the button, whose top edge is at 364.
    const float y = -318.0f + 118.0f * static_cast<float>(i);
    ui::Box* row = AddBox(c, "Rule" + std::to_string(i + 1), {0.0f, y}, {580.0f, 108.0f}, ui::Rgb(0xF4F6FB), 22.0f);
    auto* icon = Child(row->gameObject(), "Icon", {-240.0f, 0.0f}, 1)->AddComponent<ui::Sprite>();
    icon->spriteName = icons[i];
    icon->size = {68.0f, 68.0f};
    ui::Label* text = AddLabel(row->gameObject(), "Text", {40.0f, 0.0f}, {460.0f, 96.0f}, rules[i], 24.0f, palette::kInk,
                               false, ui::HAlign::Left);
    // A rule may be longer than one line, so it wraps within the 460 wide label beside the icon.
    text->overflow = ui::Label::Overflow::Wrap;
    text->gameObject()->depth = 1;
  }
  ui::Button* close = AddButton(c, "Btn_OK", {0.0f, 410.0f}, {280.0f, 92.0f}, texts->GetTXT("Btn_OK"),
                                ui::ButtonStyle::Green);
  close->Bind(popup, &UIPopup_GameRule::OnClick_Close);
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_GameRule::OnClick_Close);
  return popup;
}

// Ties each popup type to the function that builds it. The type here should be the one the popup's
// GetPopupType returns, since the close handlers pass that value to ClosePopup; the name repeats
// the root object's name from Build.
void SetupPopups::Register() {
  PopupCatalog::Add({POPUP_TYPE::AI_STEP, "UIPopup_AiStep", &UIPopup_AiStep::Build});
  PopupCatalog::Add({POPUP_TYPE::SETPLAYER_LOCAL, "UIPopup_SetPlayer_Local", &UIPopup_SetPlayer_Local::Build});
  PopupCatalog::Add({POPUP_TYPE::GAMERULE, "UIPopup_GameRule", &UIPopup_GameRule::Build});
}
