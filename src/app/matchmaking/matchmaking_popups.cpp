/*
 * Carries the user from Play Online to a running search through a chain of popups: rule mode with
 * an optional guide, then players, colour and bet, then waiting. The choices are kept in
 * RoomManager rather than in the popups, so each popup writes its part there and the later ones
 * read it. RequestMatch checks the coins against the stake, sends the collected choices and has
 * them remembered for the next time. The waiting popup counts the time, offers cancelling for a
 * limited period and fills its slots from RoomManager's player list. Each Build creates the
 * widgets in code, while OnEnable resets what a popup shows when it opens; Register makes the
 * builders known to the popup catalogue.
 */
#include "app/matchmaking/matchmaking_popups.h"

#include <cmath>
#include <string>

#include "app/popup/message_box.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/stage/online_panel_art.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/option_manager.h"
#include "data/tables/table_bet_money.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "net/channel_sender.h"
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

// The heading colour shared by the mode, bet and waiting popups, which marks them as steps of one
// flow; the guide has its own.
constexpr Color kOnline = ui::Rgb(0x27AE60);
constexpr Color kChoiceOff = ui::Rgb(0xEEF0F6);
constexpr Color kSection = ui::Rgb(0x6B7080);

// Gives an empty string when there is no LocalizeManager, so the builders can run without it and
// merely lack their texts.
std::string Txt(std::string_view key) {
  const LocalizeManager* texts = LocalizeManager::Get();
  return texts ? texts->GetTXT(key) : std::string();
}

// A label that no longer exists is skipped, so callers need no check of their own.
void SetText(const eng::Handle<ui::Label>& label, const std::string& text) {
  if (ui::Label* l = label.Get()) l->SetText(text);
}

// Switches both looks in one step, so that exactly one of them is visible. Calling it for each
// option of a group with a single matching condition keeps the group to one selected option.
void ShowChoice(const eng::Handle<eng::GameObject>& on, const eng::Handle<eng::GameObject>& off, bool selected) {
  Util::SetActiveObject(on.Get(), selected);
  Util::SetActiveObject(off.Get(), !selected);
}

using AppView::Choice;

// A choice with a selected and an unselected look (a title and a line under it) and a button over both.
Choice AddChoice(eng::GameObject* parent, const std::string& name, Vec2 position, Vec2 size, const std::string& text,
                 const std::string& note, Color onColor) {
  eng::GameObject* object = Child(parent, name, position, 1);
  Choice choice;
  // Both looks are built at full size on the same spot, each with its own copy of the texts.
  // Selecting an option later only switches objects on and off and restyles nothing.
  ui::Box* off = AddBox(object, "Off", {}, size, kChoiceOff, 22.0f);
  off->borderColor = ui::Rgb(0xD8DCE3);
  off->borderWidth = 3.0f;
  ui::Box* on = AddBox(object, "On", {}, size, onColor, 22.0f);
  on->bottomColor = ui::Darker(onColor, 0.18f);
  on->shadowColor = palette::kShadow;
  // Without a note the title sits in the middle. With one it moves up by 16 to make room: on a
  // choice 120 high the note, centred at 26, takes the space from 11 to 41, inside the edge at 60.
  const float titleY = note.empty() ? 0.0f : -16.0f;
  AddLabel(off->gameObject(), "Text", {0.0f, titleY}, size, text, 34.0f, palette::kInkSoft, true);
  AddLabel(on->gameObject(), "Text", {0.0f, titleY}, size, text, 36.0f, Color::White(), true);
  if (!note.empty()) {
    AddLabel(off->gameObject(), "Note", {0.0f, 26.0f}, {size.x - 20.0f, 30.0f}, note, 20.0f, palette::kInkSoft);
    AddLabel(on->gameObject(), "Note", {0.0f, 26.0f}, {size.x - 20.0f, 30.0f}, note, 20.0f, Color::White());
  }
  choice.off = off->gameObject();
  choice.on = on->gameObject();
  // The button is a sibling of the two looks, not a child of either, so it stays active whichever
  // look is hidden. Its depth of 5 puts it over both.
  choice.button = AddButton(object, "Btn", {}, size, "", ui::ButtonStyle::None);
  choice.button->gameObject()->depth = 5;
  return choice;
}

ui::Label* AddSectionTitle(eng::GameObject* parent, const char* name, float y, std::string text) {
  return AddLabel(parent, name, {0.0f, y}, {520.0f, 40.0f}, std::move(text), 28.0f, kSection, true);
}

// A player's slot in the waiting popup: picture, flag and nickname; an empty slot shows a question mark.
PlayerSlotInfo AddSlot(eng::GameObject* parent, const std::string& name, Vec2 position, eng::GameObject** object) {
  // Returns the handles of the widgets that a player's record fills, and hands the slot's root
  // object back through `object`, which must not be null. The waiting popup needs that root to
  // switch whole slots with the room size.
  eng::GameObject* slot = Child(parent, name, position, 1);
  ui::Box* card = AddBox(slot, "Card", {}, {150.0f, 200.0f}, ui::Rgb(0xF4F6FB), 22.0f);
  card->borderColor = ui::Rgb(0xDDE2EE);
  card->borderWidth = 2.0f;
  AddLabel(card->gameObject(), "Waiting", {0.0f, -30.0f}, {100.0f, 90.0f}, "?", 64.0f, ui::Rgb(0xC5CBD8), true);
  PlayerSlotInfo info;
  // Placed on the same spot as the question mark, so a visible picture covers it and hiding the
  // picture brings it back. No step has to switch the question mark itself.
  info.m_picture = eng::HandleOf(AppView::AddProfilePicture(card->gameObject(), "Picture", {0.0f, -30.0f}, 96.0f, 10.0f));
  auto* flag = Child(card->gameObject(), "Flag", {44.0f, 10.0f}, 3)->AddComponent<ui::Sprite>();
  flag->size = {42.0f, 30.0f};
  info.m_nationFlag = eng::HandleOf(flag);
  ui::Label* nick = AddLabel(card->gameObject(), "NickName", {0.0f, 62.0f}, {140.0f, 36.0f}, "", 22.0f, palette::kInk, true);
  nick->gameObject()->depth = 3;
  info.m_nickName = eng::HandleOf(nick);
  *object = slot;
  return info;
}

// Shows or hides the picture of a slot with its record (an empty slot shows only its question mark).
void ShowSlotPicture(const PlayerSlotInfo& slot) {
  if (ui::Texture* picture = slot.m_picture.Get()) {
    // The picture is a child of its ring, so switching the parent takes the frame away together
    // with the picture; hiding the picture alone would leave an empty ring over the question mark.
    if (eng::GameObject* ring = picture->gameObject()->parent()) Util::SetActiveObject(ring, slot.m_basicInfo.has_value());
  }
  if (ui::Sprite* flag = slot.m_nationFlag.Get()) Util::SetActiveObject(flag->gameObject(), slot.m_basicInfo.has_value());
}

}  // namespace

// ---- rule mode -------------------------------------------------------------------------------------

void UIPopup_Matching_MultiMode::OnEnable() {
  // Has to run before ShowMode, which reads the mode from RoomManager and would otherwise light up
  // the choice from before the recall.
  RoomManager::Get()->RecallOnlineChoices();  // the choices of the last Play Online, from any run
  ShowMode();
}

// Derives both options from one comparison, so a mode other than CLASSIC appears as popular and
// the two can't be lit together.
void UIPopup_Matching_MultiMode::ShowMode() {
  const bool classic = RoomManager::Get()->m_multiGameMode == MULTI_GAMEMODE::CLASSIC;
  ShowChoice(m_classicOn, m_classicOff, classic);
  ShowChoice(m_popularOn, m_popularOff, !classic);
}

void UIPopup_Matching_MultiMode::OnClick_Classic() {
  // The tap takes effect in RoomManager at once, without waiting for Next. ShowMode then reads it
  // back, so the screen follows the stored value.
  RoomManager::Get()->m_multiGameMode = MULTI_GAMEMODE::CLASSIC;
  ShowMode();
}

void UIPopup_Matching_MultiMode::OnClick_Popular() {
  RoomManager::Get()->m_multiGameMode = MULTI_GAMEMODE::POPULAR;
  ShowMode();
}

void UIPopup_Matching_MultiMode::OnClick_Prev() {
  // Going back does not undo a mode picked here: it stays in RoomManager, though nothing in this
  // step has it remembered.
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(POPUP_TYPE::MATCHING_MULTIMODE);
}

void UIPopup_Matching_MultiMode::OnClick_Next() {
  UIPopupHandler* popups = UIPopupHandler::Get();
  if (!popups) return;
  // This popup closes before the next one opens, so the two steps do not lie on top of each other.
  // Back on the second step therefore leads out of the flow, not to this popup.
  popups->ClosePopup(POPUP_TYPE::MATCHING_MULTIMODE);
  popups->OpenPopup(POPUP_TYPE::MATCHING_MULTISTEP02);
}

void UIPopup_Matching_MultiMode::OnClick_ModeGuid() {
  // The guide opens on top while this popup stays open, so closing the guide returns the user to
  // the choice as it was.
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(POPUP_TYPE::MULTI_MODE_GUIDE);
}

IUIPopup* UIPopup_Matching_MultiMode::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_Matching_MultiMode", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_Matching_MultiMode>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {640.0f, 700.0f}, Txt("Lobby_PlayOnline"), kOnline);
  eng::GameObject* c = panel.content;
  AddSectionTitle(c, "ModeTitle", -200.0f, Txt("Matching_ChooseMode"));
  Choice classic = AddChoice(c, "Mode_Classic", {0.0f, -110.0f}, {520.0f, 120.0f}, Txt("Mode_Classic"),
                             Txt("Mode_ClassicNote"), ui::Rgb(0x2F80ED));
  Choice popular = AddChoice(c, "Mode_Popular", {0.0f, 30.0f}, {520.0f, 120.0f}, Txt("Mode_Popular"),
                             Txt("Mode_PopularNote"), ui::Rgb(0xEB5757));
  // The buttons call into `popup`, the component on the same object tree, so target and buttons
  // share one parent object.
  classic.button->Bind(popup, &UIPopup_Matching_MultiMode::OnClick_Classic);
  popular.button->Bind(popup, &UIPopup_Matching_MultiMode::OnClick_Popular);
  // Handles to the looks are kept for ShowMode. The buttons need none, since their bindings never
  // change after this.
  popup->m_classicOn = classic.on->handle();
  popup->m_classicOff = classic.off->handle();
  popup->m_popularOn = popular.on->handle();
  popup->m_popularOff = popular.off->handle();
  ui::Button* guide = AddButton(c, "Btn_ModeGuide", {0.0f, 140.0f}, {300.0f, 60.0f}, Txt("Mode_Guide"),
                                ui::ButtonStyle::White, 26.0f);
  guide->Bind(popup, &UIPopup_Matching_MultiMode::OnClick_ModeGuid);
  ui::Button* prev = AddButton(c, "Btn_Prev", {-140.0f, 250.0f}, {240.0f, 92.0f}, Txt("Btn_Back"), ui::ButtonStyle::White);
  prev->Bind(popup, &UIPopup_Matching_MultiMode::OnClick_Prev);
  ui::Button* next = AddButton(c, "Btn_Next", {140.0f, 250.0f}, {240.0f, 92.0f}, Txt("Btn_Next"), ui::ButtonStyle::Green, 34.0f);
  next->Bind(popup, &UIPopup_Matching_MultiMode::OnClick_Next);
  // The corner cross and Back share one handler, so there is a single way of leaving this step.
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_Matching_MultiMode::OnClick_Prev);
  return popup;
}

// ---- the guide -------------------------------------------------------------------------------------

void UIPopup_MultiModeGuide::OnClick_Okay() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(POPUP_TYPE::MULTI_MODE_GUIDE);
}

// Holds fixed texts that are read once, here. The popup therefore has nothing to refresh when it
// opens again.
IUIPopup* UIPopup_MultiModeGuide::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_MultiModeGuide", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_MultiModeGuide>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {620.0f, 640.0f}, Txt("Mode_Guide"), ui::Rgb(0x9B51E0));
  eng::GameObject* c = panel.content;
  AddLabel(c, "ClassicTitle", {0.0f, -190.0f}, {540.0f, 44.0f}, Txt("Mode_Classic"), 32.0f, ui::Rgb(0x2F80ED), true);
  ui::Label* classic = AddLabel(c, "ClassicText", {0.0f, -110.0f}, {540.0f, 110.0f}, Txt("Mode_GuideClassic"), 24.0f,
                                palette::kInk);
  // The explanations run over several lines, so they wrap within the 540-unit width; the titles
  // above them are single lines.
  classic->overflow = ui::Label::Overflow::Wrap;
  AddLabel(c, "PopularTitle", {0.0f, -10.0f}, {540.0f, 44.0f}, Txt("Mode_Popular"), 32.0f, ui::Rgb(0xEB5757), true);
  ui::Label* popular = AddLabel(c, "PopularText", {0.0f, 80.0f}, {540.0f, 130.0f}, Txt("Mode_GuidePopular"), 24.0f,
                                palette::kInk);
  popular->overflow = ui::Label::Overflow::Wrap;
  ui::Button* ok = AddButton(c, "Btn_Okay", {0.0f, 230.0f}, {260.0f, 88.0f}, Txt("Btn_OK"), ui::ButtonStyle::Green);
  ok->Bind(popup, &UIPopup_MultiModeGuide::OnClick_Okay);
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_MultiModeGuide::OnClick_Okay);
  return popup;
}

// ---- players, colour and bet ----------------------------------------------------------------------

void UIPopup_Matching_MultiStep02::OnEnable() {
  // The balances are read when the popup opens and not again while it stays open. The format adds
  // thousands separators: 12500 becomes "12,500".
  if (const MainUserDataInfo* user = MainUserDataInfo::Get()) {
    SetText(m_myGold, StringUtil::Format("{0:n0}", user->m_basicInfo.iGameMoney));
    SetText(m_myCristal, StringUtil::Format("{0:n0}", user->m_basicInfo.iCash));
  }
  // Turns any stored count other than 2 into 4 and writes it back through SelectPlayers, so the
  // value used for the prize and the request is one of the two on offer.
  SelectPlayers(RoomManager::Get()->m_maxPlayer == 2 ? 2 : 4);
  SelectColor(RoomManager::Get()->m_playerColor);
  // The bet row is left to the next Update, by which time the player count set above is stored;
  // the prize depends on it.
  m_bRefreshBetMoney = true;
}

void UIPopup_Matching_MultiStep02::Update() {
  // Runs once after each opening, not on every frame; the buttons call RefreshBetMoney directly.
  if (!m_bRefreshBetMoney) return;
  m_bRefreshBetMoney = false;
  RefreshBetMoney();
}

// Stores the count and lights its option, but leaves the prize as it is. Whoever changes the count
// has to refresh the bet row as well, as both click handlers and OnEnable do.
void UIPopup_Matching_MultiStep02::SelectPlayers(int count) {
  RoomManager::Get()->m_maxPlayer = static_cast<std::uint8_t>(count);
  ShowChoice(m_player_2_On, m_player_2_Off, count == 2);
  ShowChoice(m_player_4_On, m_player_4_Off, count != 2);
}

void UIPopup_Matching_MultiStep02::SelectColor(PLAYER_COLOR color) {
  RoomManager::Get()->m_playerColor = color;
  // The position in the arrays is compared with the numeric value of the colour, so m_colorOn and
  // m_colorOff must be filled in the order of PLAYER_COLOR. A colour outside that range leaves
  // every option unlit.
  for (std::size_t i = 0; i < m_colorOn.size(); ++i) ShowChoice(m_colorOn[i], m_colorOff[i], static_cast<int>(i) == static_cast<int>(color));
}

void UIPopup_Matching_MultiStep02::RefreshBetMoney() {
  RoomManager* rooms = RoomManager::Get();
  const BetMoneyInfo& bet = rooms->GetBetMoneyInfo();
  SetText(m_betMoney, StringUtil::Format("{0:n0}", bet.BetMoney));
  // The same stake pays a different prize for two and for four players, which is why a change of
  // the player count has to come through here too.
  SetText(m_rewardMoney, StringUtil::Format("{0:n0}", rooms->m_maxPlayer == 2 ? bet.Reward_2_1 : bet.Reward_4_1));
  // Both buttons are switched on first and then one is taken away at an end of the table. Without
  // this, a button hidden at index 0 would stay hidden after the user moved on to index 1.
  Util::SetActiveObject(m_btnBetPlus.Get(), true);
  Util::SetActiveObject(m_btnBetMinus.Get(), true);
  if (bet.Index <= 0) {
    Util::SetActiveObject(m_btnBetMinus.Get(), false);
  } else if (bet.Index >= kLastBetIndex) {
    Util::SetActiveObject(m_btnBetPlus.Get(), false);
  }
}

void UIPopup_Matching_MultiStep02::OnClick_Player_2() {
  SelectPlayers(2);
  RefreshBetMoney();
}

void UIPopup_Matching_MultiStep02::OnClick_Player_4() {
  SelectPlayers(4);
  RefreshBetMoney();
}

void UIPopup_Matching_MultiStep02::OnClick_BetMoney_Plus() {
  // RoomManager moves the current bet along its table; the popup keeps no index of its own and
  // reads the new entry back.
  RoomManager::Get()->NextBetMoney();
  RefreshBetMoney();
}

void UIPopup_Matching_MultiStep02::OnClick_BetMoney_Minus() {
  RoomManager::Get()->PrevBetMoney();
  RefreshBetMoney();
}

void UIPopup_Matching_MultiStep02::OnClick_Prev() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(POPUP_TYPE::MATCHING_MULTISTEP02);
}

void UIPopup_Matching_MultiStep02::OnClick_Play() { RequestMatch(); }

// Returns true once the request has been handed to the sender, which says nothing yet about a
// match being found. On false nothing was sent. The popup is not closed here in either case.
bool UIPopup_Matching_MultiStep02::RequestMatch() {
  RoomManager* rooms = RoomManager::Get();
  const BetMoneyInfo& bet = rooms->GetBetMoneyInfo();
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  // Missing user data counts as 0 coins, so any stake above 0 is refused instead of being sent
  // unchecked.
  const int coins = user ? user->m_basicInfo.iGameMoney : 0;
  // Having exactly the stake is enough: with a stake of 500, 500 coins pass and 499 bring up the
  // message.
  if (coins < bet.BetMoney) {
    if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) box->SetConfirmBox(Txt("Error"), Txt("LowMoney_Betting"), nullptr);
    return false;
  }
  Channel_Sender* sender = Channel_Sender::Get();
  if (!sender) return false;
  // The bet goes out as its index in the table, not as an amount of coins, so both ends have to
  // mean the same table.
  sender->ROOM_MATCH_REQ(bet.Index, rooms->m_maxPlayer, static_cast<std::uint8_t>(rooms->m_multiGameMode),
                         static_cast<std::uint8_t>(rooms->m_playerColor));
  // Placed after the send, so an attempt refused for lack of coins or of a sender does not replace
  // the choices remembered from the last search.
  rooms->RememberOnlineChoices();
  return true;
}

// Creates the bet popup with empty amounts; OnEnable and the first Update fill them in, so Build
// does not depend on the user or the bet.
IUIPopup* UIPopup_Matching_MultiStep02::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_Matching_MultiStep02", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_Matching_MultiStep02>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {640.0f, 1000.0f}, Txt("Lobby_PlayOnline"), kOnline);
  eng::GameObject* c = panel.content;

  // The user's coins and crystals.
  ui::Box* wallet = AddBox(c, "Wallet", {0.0f, -318.0f}, {540.0f, 64.0f}, ui::Rgb(0xF4F6FB), 32.0f);
  auto* coin = Child(wallet->gameObject(), "CoinIcon", {-200.0f, 0.0f}, 1)->AddComponent<stage::CurrencyIcon>();
  coin->size = {40.0f, 40.0f};
  popup->m_myGold = eng::HandleOf(AddLabel(wallet->gameObject(), "MyGold", {-80.0f, 0.0f}, {180.0f, 40.0f}, "", 28.0f,
                                           palette::kInk, true, ui::HAlign::Left));
  auto* gem = Child(wallet->gameObject(), "CrystalIcon", {70.0f, 0.0f}, 1)->AddComponent<stage::CurrencyIcon>();
  gem->size = {40.0f, 40.0f};
  // One icon type serves both currencies; this flag turns the coin into a crystal.
  gem->crystal = true;
  popup->m_myCristal = eng::HandleOf(AddLabel(wallet->gameObject(), "MyCristal", {170.0f, 0.0f}, {160.0f, 40.0f}, "",
                                              28.0f, palette::kInk, true, ui::HAlign::Left));

  AddSectionTitle(c, "PlayersTitle", -244.0f, Txt("Setup_Players"));
  // An empty note makes AddChoice centre the digit. The digits are the same in each language, so
  // they are not looked up as texts.
  Choice two = AddChoice(c, "Player_2", {-120.0f, -176.0f}, {200.0f, 90.0f}, "2", "", ui::Rgb(0x2F80ED));
  Choice four = AddChoice(c, "Player_4", {120.0f, -176.0f}, {200.0f, 90.0f}, "4", "", ui::Rgb(0x2F80ED));
  two.button->Bind(popup, &UIPopup_Matching_MultiStep02::OnClick_Player_2);
  four.button->Bind(popup, &UIPopup_Matching_MultiStep02::OnClick_Player_4);
  popup->m_player_2_On = two.on->handle();
  popup->m_player_2_Off = two.off->handle();
  popup->m_player_4_On = four.on->handle();
  popup->m_player_4_Off = four.off->handle();

  AddSectionTitle(c, "ColorTitle", -96.0f, Txt("Setup_Color"));
  // The handlers, the names below, the index given to AddColorChoice and the slots of m_colorOn
  // all follow one order: blue, red, green, yellow. Moving an entry in one list alone would make a
  // tap select a different colour from the one shown.
  void (UIPopup_Matching_MultiStep02::*colorClicks[])() = {
      &UIPopup_Matching_MultiStep02::OnClick_Color_Blue, &UIPopup_Matching_MultiStep02::OnClick_Color_Red,
      &UIPopup_Matching_MultiStep02::OnClick_Color_Green, &UIPopup_Matching_MultiStep02::OnClick_Color_Yellow};
  const char* colorNames[] = {"Color_Blue", "Color_Red", "Color_Green", "Color_Yellow"};
  for (int i = 0; i < 4; ++i) {
    // The four colours stand 140 apart around the centre: x is -210, -70, 70 and 210.
    Choice choice = AppView::AddColorChoice(c, colorNames[i], {-210.0f + 140.0f * static_cast<float>(i), -10.0f}, i, false);
    choice.button->Bind(popup, colorClicks[i]);
    popup->m_colorOn[static_cast<std::size_t>(i)] = choice.on->handle();
    popup->m_colorOff[static_cast<std::size_t>(i)] = choice.off->handle();
  }

  // The bet row: minus, stake, plus; the winner's prize under it.
  AddSectionTitle(c, "BetTitle", 82.0f, Txt("Matching_Bet"));
  ui::Box* betBox = AddBox(c, "Bet", {0.0f, 152.0f}, {280.0f, 88.0f}, ui::Rgb(0xFFF4D6), 26.0f);
  betBox->borderColor = ui::Rgb(0xF2C94C);
  betBox->borderWidth = 3.0f;
  auto* betCoin = Child(betBox->gameObject(), "CoinIcon", {-100.0f, 0.0f}, 1)->AddComponent<stage::CurrencyIcon>();
  betCoin->size = {44.0f, 44.0f};
  popup->m_betMoney = eng::HandleOf(AddLabel(betBox->gameObject(), "BetMoney", {20.0f, 0.0f}, {200.0f, 60.0f}, "",
                                             38.0f, palette::kInk, true));
  ui::Button* minus = AddButton(c, "Btn_BetMinus", {-210.0f, 152.0f}, {88.0f, 88.0f}, "-", ui::ButtonStyle::Blue, 48.0f);
  minus->Bind(popup, &UIPopup_Matching_MultiStep02::OnClick_BetMoney_Minus);
  // The handle goes to the button's object, because RefreshBetMoney hides the whole button at the
  // low end of the bets.
  popup->m_btnBetMinus = minus->gameObject()->handle();
  ui::Button* plus = AddButton(c, "Btn_BetPlus", {210.0f, 152.0f}, {88.0f, 88.0f}, "+", ui::ButtonStyle::Blue, 48.0f);
  plus->Bind(popup, &UIPopup_Matching_MultiStep02::OnClick_BetMoney_Plus);
  popup->m_btnBetPlus = plus->gameObject()->handle();
  ui::Box* prize = AddBox(c, "Prize", {0.0f, 250.0f}, {440.0f, 60.0f}, ui::Rgb(0xEAF7EE), 30.0f);
  AddLabel(prize->gameObject(), "RewardTitle", {-20.0f, 0.0f}, {200.0f, 40.0f}, Txt("Matching_Prize"), 24.0f, kSection,
           true, ui::HAlign::Right);
  auto* prizeCoin = Child(prize->gameObject(), "CoinIcon", {104.0f, 0.0f}, 1)->AddComponent<stage::CurrencyIcon>();
  prizeCoin->size = {34.0f, 34.0f};
  // Aligned left so that the amount starts beside the coin whatever its length; the title before
  // the coin is aligned right for the same reason.
  popup->m_rewardMoney = eng::HandleOf(AddLabel(prize->gameObject(), "RewardMoney", {180.0f, 0.0f}, {110.0f, 44.0f}, "",
                                                30.0f, ui::Rgb(0xE2A400), true, ui::HAlign::Left));

  ui::Button* prev = AddButton(c, "Btn_Prev", {-140.0f, 360.0f}, {240.0f, 92.0f}, Txt("Btn_Back"), ui::ButtonStyle::White);
  prev->Bind(popup, &UIPopup_Matching_MultiStep02::OnClick_Prev);
  ui::Button* play = AddButton(c, "Btn_Play", {140.0f, 360.0f}, {240.0f, 92.0f}, Txt("Btn_Play"), ui::ButtonStyle::Green, 34.0f);
  play->icon = "glyph_play";
  play->Bind(popup, &UIPopup_Matching_MultiStep02::OnClick_Play);
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_Matching_MultiStep02::OnClick_Prev);
  return popup;
}

// ---- waiting ---------------------------------------------------------------------------------------

std::string UIPopup_Matching_MultiPlayer::WaitText(float seconds) {
  // Negative time counts as 0, and fractions are cut off, not rounded: 75.9 seconds give 75, shown
  // as "01 : 15". Minutes are not split into hours, so 3600 seconds read "60 : 00".
  const int whole = static_cast<int>(std::floor(seconds < 0.0f ? 0.0f : seconds));
  return StringUtil::Format("{0,0:00} : {1,0:00}", whole / 60, whole % 60);
}

std::vector<PlayerSlotInfo>& UIPopup_Matching_MultiPlayer::Slots() {
  // Returns a reference, so RebuildSlots changes the real slots. Any room size other than 4 uses
  // the 2-player list, the same test OnEnable applies when it chooses which slots to show.
  return RoomManager::Get()->m_maxPlayer == 4 ? m_otherPlayerList_4 : m_otherPlayerList_2;
}

void UIPopup_Matching_MultiPlayer::OnEnable() {
  // Both lists are emptied, not just the one in use, since the previous search may have been for
  // the other room size and its players would still be in their slots.
  for (PlayerSlotInfo& slot : m_otherPlayerList_2) slot.ClearInfo();
  for (PlayerSlotInfo& slot : m_otherPlayerList_4) slot.ClearInfo();
  // Clearing the records does not switch the pictures, so this has to follow to bring the question
  // marks back.
  for (const PlayerSlotInfo& slot : m_otherPlayerList_2) ShowSlotPicture(slot);
  for (const PlayerSlotInfo& slot : m_otherPlayerList_4) ShowSlotPicture(slot);
  if (const MainUserDataInfo* user = MainUserDataInfo::Get()) m_myPlayer.SetInfo(user->GetUserInfoRecord());
  ShowMuteIcons();
  m_matchingWaitTime = 0.0f;
  SetText(m_entryAmount, StringUtil::Format(Txt("Multi_0042"), RoomManager::Get()->GetBetMoneyInfo().BetMoney));
  SetText(m_matchingTime, WaitText(0.0f));
  // Update hides the cancel button and its bar when the time runs out, so each new search has to
  // show them again and start with a full bar.
  Util::SetActiveObject(m_backButton.Get(), true);
  if (ui::ProgressBar* bar = m_enableBackTimeBar.Get()) {
    Util::SetActiveObject(bar->gameObject(), true);
    bar->SetValue(1.0f);
  }
  const bool four = RoomManager::Get()->m_maxPlayer == 4;
  // The two sets of slots overlap on the panel, so just one of them may be active.
  for (const auto& h : m_slotObjects_2) Util::SetActiveObject(h.Get(), !four);
  for (const auto& h : m_slotObjects_4) Util::SetActiveObject(h.Get(), four);
  // These two handles name the second and third objects of m_slotObjects_4, so they must get the
  // same value as in the loop above.
  Util::SetActiveObject(m_3rdPlayerSlot.Get(), four);
  Util::SetActiveObject(m_4rdPlayerSlot.Get(), four);
  // The room may already have players.
  m_playerInfoDirty = true;
}

void UIPopup_Matching_MultiPlayer::Update() {
  // Adds up frame times, so the clock shows how long this popup has been updating, not a time
  // received from the room.
  m_matchingWaitTime += eng::Time::deltaTime();
  SetText(m_matchingTime, WaitText(m_matchingWaitTime));
  // Once the button is hidden this whole block is skipped, so the expiry steps run once in a
  // search while the clock goes on.
  if (m_backButton && m_backButton->activeSelf()) {
    ui::ProgressBar* bar = m_enableBackTimeBar.Get();
    if (m_matchingWaitTime >= m_enableBackMaxTime) {
      // The search can be cancelled only in its first seconds.
      Util::SetActiveObject(m_backButton.Get(), false);
      if (bar) {
        bar->SetValue(0.0f);
        Util::SetActiveObject(bar->gameObject(), false);
      }
    } else if (bar) {
      // Shows the share of the time still left: with a limit of 10 seconds, 4 seconds of waiting
      // give 0.6. The branch is reached only while the wait is below the limit, so the limit is
      // not 0 when it divides.
      bar->SetValue(1.0f - m_matchingWaitTime / m_enableBackMaxTime);
    }
  }
  if (m_playerInfoDirty) {
    // Cleared before the rebuild, so a change marked while RebuildSlots runs is kept for the next
    // frame instead of being wiped.
    m_playerInfoDirty = false;
    RebuildSlots();
  }
}

// Compares the slots with the room's player list instead of filling them anew, so players who stay
// keep their places. If A, B and C are seated, B leaves and D joins, D takes B's slot while A and
// C do not move.
void UIPopup_Matching_MultiPlayer::RebuildSlots() {
  const RoomManager* rooms = RoomManager::Get();
  std::vector<PlayerSlotInfo>& slots = Slots();
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  const int myUid = user ? user->m_basicInfo.iUid : 0;
  for (PlayerSlotInfo& slot : slots) {
    // Those who left are removed first, so their slots are free for newcomers in the same call.
    if (slot.m_basicInfo && !rooms->GetPlayer(slot.m_basicInfo->iUid)) slot.ClearInfo();
  }
  for (const USER_INFO_RECORD& player : rooms->m_lstPlayers) {
    // The user has a separate slot, m_myPlayer, and must not take one of the opponents' places.
    if (player.iUid == myUid) continue;
    bool seated = false;
    // Players are matched by iUid. Without this check, a player already shown would be put into
    // another free slot at each rebuild.
    for (const PlayerSlotInfo& slot : slots) seated |= slot.m_basicInfo && slot.m_basicInfo->iUid == player.iUid;
    if (seated) continue;
    // Takes the first empty slot and stops there. When none is empty, the player is passed over
    // and the seated ones stay.
    for (PlayerSlotInfo& slot : slots) {
      if (slot.m_basicInfo) continue;
      slot.SetInfo(player);
      break;
    }
  }
  // Runs over all slots of the current list, since some may have been emptied and others filled
  // above.
  for (const PlayerSlotInfo& slot : slots) ShowSlotPicture(slot);
}

void UIPopup_Matching_MultiPlayer::ShowMuteIcons() {
  OptionManager* options = OptionManager::Get();
  // The strike over a symbol is shown when that sound is off. Without an OptionManager both
  // strikes are hidden.
  Util::SetActiveObject(m_muteMusic.Get(), options && !options->GetBGMSoundOption());
  Util::SetActiveObject(m_muteEffectSound.Get(), options && !options->GetEffectSoundOption());
}

void UIPopup_Matching_MultiPlayer::OnClick_Back() {
  // Only sends the wish to leave. The popup stays open and keeps counting, because nothing here
  // closes it or stops the clock.
  if (Channel_Sender* sender = Channel_Sender::Get()) sender->ROOM_MATCH_EXIT();
}

void UIPopup_Matching_MultiPlayer::OnClick_OnOffBGM() {
  // Flips the stored option; ShowMuteIcons then reads it again, so the icon shows what
  // OptionManager holds and not what was tapped.
  if (OptionManager* options = OptionManager::Get()) options->SetBGMSoundOption(!options->GetBGMSoundOption());
  ShowMuteIcons();
}

void UIPopup_Matching_MultiPlayer::OnClick_OnOffEffectSound() {
  if (OptionManager* options = OptionManager::Get()) options->SetEffectSoundOption(!options->GetEffectSoundOption());
  ShowMuteIcons();
}

IUIPopup* UIPopup_Matching_MultiPlayer::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_Matching_MultiPlayer", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_Matching_MultiPlayer>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {660.0f, 900.0f}, Txt("Matching_Searching"), kOnline);
  eng::GameObject* c = panel.content;

  popup->m_matchingTime = eng::HandleOf(AddLabel(c, "MatchingTime", {0.0f, -285.0f}, {400.0f, 60.0f}, "", 44.0f,
                                                 palette::kInk, true));
  popup->m_entryAmount = eng::HandleOf(AddLabel(c, "EntryAmount", {0.0f, -230.0f}, {500.0f, 40.0f}, "", 26.0f, kSection));

  // The user, then the others: one opposite in a 2-player room, three around in a 4-player room.
  eng::GameObject* mine = nullptr;
  // The user's slot stays outside both lists, so neither the room size nor RebuildSlots touches
  // it.
  popup->m_myPlayer = AddSlot(c, "MySlot", {0.0f, 160.0f}, &mine);
  eng::GameObject* slot = nullptr;
  popup->m_otherPlayerList_2.push_back(AddSlot(c, "Slot2_1", {0.0f, -110.0f}, &slot));
  // Slot records and slot objects are added in pairs, so the same index in both lists means the
  // same slot.
  popup->m_slotObjects_2.push_back(slot->handle());
  // The middle place is also that of the single 2-player slot, which is why OnEnable must hide one
  // set when it shows the other.
  const Vec2 places4[] = {{-200.0f, -110.0f}, {0.0f, -110.0f}, {200.0f, -110.0f}};
  for (int i = 0; i < 3; ++i) {
    popup->m_otherPlayerList_4.push_back(AddSlot(c, "Slot4_" + std::to_string(i + 1), places4[i], &slot));
    popup->m_slotObjects_4.push_back(slot->handle());
    if (i == 1) popup->m_3rdPlayerSlot = slot->handle();
    if (i == 2) popup->m_4rdPlayerSlot = slot->handle();
  }
  AddLabel(c, "Versus", {0.0f, 26.0f}, {200.0f, 50.0f}, "VS", 40.0f, ui::Rgb(0xEB5757), true);

  // Sound switches.
  ui::Button* music = AddButton(c, "Btn_OnOffBGM", {-240.0f, 320.0f}, {84.0f, 84.0f}, "", ui::ButtonStyle::Blue);
  music->icon = "glyph_music";
  music->Bind(popup, &UIPopup_Matching_MultiPlayer::OnClick_OnOffBGM);
  // A thin red bar, turned by 45 degrees below, serves as the strike across the symbol. It is a
  // child of the button, so it moves with it.
  ui::Box* muteMusic = AddBox(music->gameObject(), "Mute", {}, {60.0f, 8.0f}, ui::Rgb(0xEB5757), 4.0f);
  muteMusic->gameObject()->localRotation = 45.0f;
  muteMusic->gameObject()->depth = 4;
  popup->m_muteMusic = muteMusic->gameObject()->handle();
  ui::Button* effects = AddButton(c, "Btn_OnOffEffectSound", {-140.0f, 320.0f}, {84.0f, 84.0f}, "", ui::ButtonStyle::Blue);
  effects->icon = "glyph_sound";
  effects->Bind(popup, &UIPopup_Matching_MultiPlayer::OnClick_OnOffEffectSound);
  ui::Box* muteEffects = AddBox(effects->gameObject(), "Mute", {}, {60.0f, 8.0f}, ui::Rgb(0xEB5757), 4.0f);
  muteEffects->gameObject()->localRotation = 45.0f;
  muteEffects->gameObject()->depth = 4;
  popup->m_muteEffectSound = muteEffects->gameObject()->handle();

  // Cancel, for the first seconds only, with the time left as a bar.
  ui::Button* back = AddButton(c, "Btn_Back", {140.0f, 320.0f}, {240.0f, 84.0f}, Txt("Btn_Cancel"), ui::ButtonStyle::Red);
  back->Bind(popup, &UIPopup_Matching_MultiPlayer::OnClick_Back);
  popup->m_backButton = back->gameObject()->handle();
  // Lies just under the cancel button: the button ends at 362 and the bar begins at 375. It is a
  // separate object, not a child, so Update has to hide it on its own.
  auto* bar = Child(c, "BackTimeBar", {140.0f, 382.0f}, 2)->AddComponent<ui::ProgressBar>();
  bar->size = {220.0f, 14.0f};
  bar->backColor = ui::Rgb(0xE0E4EC);
  bar->fillColor = ui::Rgb(0xEB5757);
  popup->m_enableBackTimeBar = eng::HandleOf(bar);
  return popup;
}

namespace MatchmakingPopups {

// Pairs each popup type with its name and Build function, so these popups can be created from the
// catalogue only after this has run. A new step of the flow needs an entry here too.
void Register() {
  PopupCatalog::Add({POPUP_TYPE::MATCHING_MULTIMODE, "UIPopup_Matching_MultiMode", &UIPopup_Matching_MultiMode::Build});
  PopupCatalog::Add({POPUP_TYPE::MULTI_MODE_GUIDE, "UIPopup_MultiModeGuide", &UIPopup_MultiModeGuide::Build});
  PopupCatalog::Add({POPUP_TYPE::MATCHING_MULTISTEP02, "UIPopup_Matching_MultiStep02", &UIPopup_Matching_MultiStep02::Build});
  PopupCatalog::Add({POPUP_TYPE::MATCHING_MULTIPLAYER, "UIPopup_Matching_MultiPlayer", &UIPopup_Matching_MultiPlayer::Build});
}

}  // namespace MatchmakingPopups
