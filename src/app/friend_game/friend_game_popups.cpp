/*
 * Builds two popups out of widgets and runs them: one prepares a room or joins one by number, the
 * other shows who is in the room. Build creates the objects and stores handles to them, so it has
 * to run before OnOpenPopup, which fills in the first values. Update then redraws what a dirty
 * flag marks as stale. The chosen colour, the bet and the player list live in RoomManager, which
 * both popups share, while requests leave through Channel_Sender. Sending a request neither closes
 * nor opens a popup here.
 */
#include "app/friend_game/friend_game_popups.h"

#include <algorithm>
#include <charconv>

#include "app/popup/message_box.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "engine/object_util.h"
#include "net/channel_sender.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"
#include "ui/controls.h"
#include "ui/sprite.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
using AppView::AddProfilePicture;
namespace palette = ui::art::palette;

const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }
constexpr Color kFriend = ui::Rgb(0x9B51E0);

void SetText(const eng::Handle<ui::Label>& label, const std::string& text) {
  // The handle is resolved on each call and a handle that yields no label is skipped, so callers
  // can pass their members without checking them.
  if (ui::Label* l = label.Get()) l->SetText(text);
}

// The two faces of a two-state widget, laid over each other, so one of them has to be hidden. The
// raw pointers serve only while Build runs; the popup keeps handles taken from them.
struct Look {
  eng::GameObject* on = nullptr;
  eng::GameObject* off = nullptr;
  ui::Button* button = nullptr;
};

// Both faces are left active here; SelectColor hides one of them when the popup opens. The click
// area is a third object over both, so the colour can be clicked whichever face is showing.
Look AddColor(eng::GameObject* parent, const std::string& name, Vec2 position, int colorIndex) {
  eng::GameObject* object = Child(parent, name, position, 1);
  const Color color = ui::art::SeatColor(colorIndex);
  Look look;
  ui::Box* off = AddBox(object, "Off", {}, {92.0f, 92.0f}, ui::Lighter(color, 0.55f), 46.0f);
  auto* offBody = Child(off->gameObject(), "Body", {0.0f, 30.0f}, 1)->AddComponent<ui::art::MarkerBody>();
  offBody->look.body = color;
  offBody->height = 60.0f;
  ui::Box* on = AddBox(object, "On", {}, {112.0f, 112.0f}, color, 56.0f);
  on->borderColor = Color::White();
  on->borderWidth = 6.0f;
  auto* onBody = Child(on->gameObject(), "Body", {0.0f, 36.0f}, 1)->AddComponent<ui::art::MarkerBody>();
  onBody->look.body = ui::Lighter(color, 0.15f);
  onBody->look.pose = ui::art::Pose::Victory;
  onBody->height = 74.0f;
  look.on = on->gameObject();
  look.off = off->gameObject();
  look.button = AddButton(object, "Btn", {}, {112.0f, 112.0f}, "", ui::ButtonStyle::None);
  // Depth 5 lifts the button above the bodies, which are created at depth 1.
  look.button->gameObject()->depth = 5;
  return look;
}

// Unlike a colour, a tab has no separate click area: its off face is the button itself. The tab
// already showing is a plain box and takes no click, and hiding the off face also removes the
// button.
Look AddTab(eng::GameObject* parent, const std::string& name, Vec2 position, const std::string& text) {
  Look look;
  ui::Box* on = AddBox(parent, name + "_On", position, {270.0f, 70.0f}, kFriend, 22.0f);
  on->gameObject()->depth = 2;
  AddLabel(on->gameObject(), "Text", {}, {250.0f, 44.0f}, text, 28.0f, Color::White(), true);
  look.button = AddButton(parent, name + "_Off", position, {270.0f, 70.0f}, text, ui::ButtonStyle::White, 28.0f);
  look.button->gameObject()->depth = 2;
  look.on = on->gameObject();
  look.off = look.button->gameObject();
  return look;
}

}  // namespace

// ---- set-up --------------------------------------------------------------------------------------

void UIPopup_FriendGameStep01::OnOpenPopup(OnCloseCallback callback) {
  // The callback is moved into the base class here, so it must not be used further down.
  IUIPopup::OnOpenPopup(std::move(callback));
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  SetText(m_myGold, StringUtil::Format(StringConst::MONEY_FORMAT, user ? user->m_basicInfo.iGameMoney : 0));
  // Passing the stored colour back through SelectColor changes no choice; it is done to bring the
  // eight On and Off objects in line with it.
  SelectColor(RoomManager::Get()->m_playerColor);
  m_bRefreshBetMoney = true;
}

void UIPopup_FriendGameStep01::Update() {
  if (!m_bRefreshBetMoney) return;
  // Cleared before the redraw, so a request raised during RefreshBetMoney would survive until the
  // next frame.
  m_bRefreshBetMoney = false;
  RefreshBetMoney();
}

void UIPopup_FriendGameStep01::SelectColor(PLAYER_COLOR color) {
  // Stored at once, because OnClick_CreateRoom later reads the colour from RoomManager and not
  // from the widgets.
  RoomManager::Get()->m_playerColor = color;
  // The position in this table is the numeric value of the colour, so the rows must stay in blue,
  // red, green, yellow order. With value 2, row 2 matches: green shows its On object and the other
  // three show Off. A value outside 0 to 3 matches no row and leaves all four Off.
  const std::array<std::pair<eng::Handle<eng::GameObject>*, eng::Handle<eng::GameObject>*>, 4> looks = {{
      {&m_color_Blue_On, &m_color_Blue_Off},
      {&m_color_Red_On, &m_color_Red_Off},
      {&m_color_Green_On, &m_color_Green_Off},
      {&m_color_Yellow_On, &m_color_Yellow_Off},
  }};
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const bool on = static_cast<std::size_t>(color) == i;
    Util::SetActiveObject(looks[i].first->Get(), on);
    Util::SetActiveObject(looks[i].second->Get(), !on);
  }
}

void UIPopup_FriendGameStep01::RefreshBetMoney() {
  RoomManager* rooms = RoomManager::Get();
  const BetMoneyInfo& bet = rooms->GetBetMoneyInfo();
  SetText(m_betMoney, StringUtil::Format("{0:n0}", bet.BetMoney));
  // A room for two shows the two-player prize; any other player count shows the four-player one.
  SetText(m_rewardMoney, StringUtil::Format("{0:n0}", rooms->m_maxPlayer == 2 ? bet.Reward_2_1 : bet.Reward_4_1));
}

void UIPopup_FriendGameStep01::OnClick_BetMoney_Plus() {
  // RoomManager moves the bet and this popup keeps no copy. The labels are redrawn directly,
  // without waiting for the flag that Update checks.
  RoomManager::Get()->NextBetMoney();
  RefreshBetMoney();
}

void UIPopup_FriendGameStep01::OnClick_BetMoney_Minus() {
  RoomManager::Get()->PrevBetMoney();
  RefreshBetMoney();
}

// One flag drives all six objects, so a tab and its panel cannot disagree. With create true, the
// lit Create tab, the clickable Join tab and the create panel are active, and the other three are
// hidden.
void UIPopup_FriendGameStep01::ShowTab(bool create) {
  Util::SetActiveObject(m_tabCreate_On.Get(), create);
  Util::SetActiveObject(m_tabCreate_Off.Get(), !create);
  Util::SetActiveObject(m_tabJoin_On.Get(), !create);
  Util::SetActiveObject(m_tabJoin_Off.Get(), create);
  Util::SetActiveObject(m_panelCreate.Get(), create);
  Util::SetActiveObject(m_panelJoin.Get(), !create);
}

// Read back from the panel itself instead of a stored flag, so it follows ShowTab and the start
// state set in Build. Without a panel the answer is false.
bool UIPopup_FriendGameStep01::CreateTabShown() const {
  const eng::GameObject* panel = m_panelCreate.Get();
  return panel && panel->activeSelf();
}

void UIPopup_FriendGameStep01::OnClick_Back() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

void UIPopup_FriendGameStep01::OnClick_CreateRoom() {
  RoomManager* rooms = RoomManager::Get();
  const BetMoneyInfo& bet = rooms->GetBetMoneyInfo();
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  // Holding exactly the bet is enough: with a bet of 500, 500 coins pass and 499 bring up the
  // message. Missing user data takes the same path, so no request leaves without a known balance.
  if (!user || user->m_basicInfo.iGameMoney < bet.BetMoney) {
    if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) box->SetConfirmBox(Txt("Error"), Txt("LowMoney_Betting"), nullptr);
    return;
  }
  // The bet travels as its table index, not as an amount, and the colour is narrowed to one byte.
  if (Channel_Sender* sender = Channel_Sender::Get())
    sender->CS_ROOM_MAKE_REQ(bet.Index, rooms->m_maxPlayer, static_cast<std::uint8_t>(rooms->m_playerColor));
}

void UIPopup_FriendGameStep01::OnClick_JoinRoom() {
  const ui::TextInput* input = m_joinRoomCode.Get();
  if (!input || input->value.empty()) return;
  int32_t number = 0;
  const std::string& text = input->value;
  // from_chars skips no leading spaces and stops at the first character that does not fit, so both
  // the error and the end position are needed. "12a" yields 12 without an error, but end points at
  // the "a" and the input is refused. "9999999999" fits the field yet overflows 32 bits and is
  // reported as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Input that is not a whole decimal number sends nothing.
  if (error != std::errc() || end != text.data() + text.size()) return;
  if (Channel_Sender* sender = Channel_Sender::Get()) sender->CS_ROOM_JOIN_REQ(number);
}

IUIPopup* UIPopup_FriendGameStep01::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_FriendGameStep01", AppView::kScreenCenter);
  // The component is added before any widget because the buttons below bind to it and its members
  // receive their handles.
  auto* popup = object->AddComponent<UIPopup_FriendGameStep01>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {640.0f, 1000.0f}, Txt("Lobby_PlayFriend"), kFriend);
  eng::GameObject* c = panel.content;

  Look create = AddTab(c, "Tab_Create", {-140.0f, -335.0f}, Txt("FriendGame_Make"));
  Look join = AddTab(c, "Tab_Join", {140.0f, -335.0f}, Txt("FriendGame_Join"));
  create.button->Bind(popup, &UIPopup_FriendGameStep01::OnClick_CreateTab);
  join.button->Bind(popup, &UIPopup_FriendGameStep01::OnClick_JoinTab);
  popup->m_tabCreate_On = create.on->handle();
  popup->m_tabCreate_Off = create.off->handle();
  popup->m_tabJoin_On = join.on->handle();
  popup->m_tabJoin_Off = join.off->handle();

  // Make: the coins, the colour, the bet and the prize.
  eng::GameObject* make = Child(c, "PanelCreate", {}, 1);
  ui::Box* wallet = AddBox(make, "Wallet", {0.0f, -250.0f}, {300.0f, 60.0f}, ui::Rgb(0xFFC83D), 30.0f);
  auto* coin = Child(wallet->gameObject(), "Coin", {-118.0f, 0.0f}, 1)->AddComponent<ui::Sprite>();
  coin->spriteName = "coin";
  coin->size = {44.0f, 44.0f};
  popup->m_myGold = eng::HandleOf(AddLabel(wallet->gameObject(), "MyGold", {20.0f, 0.0f}, {220.0f, 44.0f}, "", 30.0f,
                                           palette::kInk, true));
  AddLabel(make, "ColorTitle", {0.0f, -188.0f}, {520.0f, 40.0f}, Txt("Setup_Color"), 28.0f, palette::kInkSoft, true);
  // This array and the three after it are read with the same index, which also picks the seat
  // colour in AddColor and must agree with the row order in SelectColor. Reordering one alone
  // would make a click light up another colour.
  void (UIPopup_FriendGameStep01::*clicks[])() = {
      &UIPopup_FriendGameStep01::OnClick_Color_Blue, &UIPopup_FriendGameStep01::OnClick_Color_Red,
      &UIPopup_FriendGameStep01::OnClick_Color_Green, &UIPopup_FriendGameStep01::OnClick_Color_Yellow};
  eng::Handle<eng::GameObject> UIPopup_FriendGameStep01::*ons[] = {
      &UIPopup_FriendGameStep01::m_color_Blue_On, &UIPopup_FriendGameStep01::m_color_Red_On,
      &UIPopup_FriendGameStep01::m_color_Green_On, &UIPopup_FriendGameStep01::m_color_Yellow_On};
  eng::Handle<eng::GameObject> UIPopup_FriendGameStep01::*offs[] = {
      &UIPopup_FriendGameStep01::m_color_Blue_Off, &UIPopup_FriendGameStep01::m_color_Red_Off,
      &UIPopup_FriendGameStep01::m_color_Green_Off, &UIPopup_FriendGameStep01::m_color_Yellow_Off};
  const char* names[] = {"Color_Blue", "Color_Red", "Color_Green", "Color_Yellow"};
  for (int i = 0; i < 4; ++i) {
    // The centres fall at -210, -70, 70 and 210, so the row is symmetrical about the middle of the
    // panel.
    Look look = AddColor(make, names[i], {-210.0f + 140.0f * static_cast<float>(i), -108.0f}, i);
    look.button->Bind(popup, clicks[i]);
    // ons[i] is a pointer to a member, so this writes the handle into the popup field for that
    // colour, such as m_color_Red_On for i = 1.
    popup->*ons[i] = look.on->handle();
    popup->*offs[i] = look.off->handle();
  }
  AddLabel(make, "BetTitle", {0.0f, -20.0f}, {520.0f, 40.0f}, Txt("Setup_Bet"), 28.0f, palette::kInkSoft, true);
  ui::Box* betBox = AddBox(make, "Bet", {0.0f, 56.0f}, {300.0f, 88.0f}, ui::Rgb(0xFFF4D6), 26.0f);
  betBox->borderColor = ui::Rgb(0xF2C94C);
  betBox->borderWidth = 3.0f;
  popup->m_betMoney = eng::HandleOf(AddLabel(betBox->gameObject(), "BetMoney", {}, {280.0f, 60.0f}, "", 38.0f,
                                             palette::kInk, true));
  ui::Button* minus = AddButton(make, "Btn_BetMinus", {-220.0f, 56.0f}, {88.0f, 88.0f}, "-", ui::ButtonStyle::Blue, 48.0f);
  minus->Bind(popup, &UIPopup_FriendGameStep01::OnClick_BetMoney_Minus);
  ui::Button* plus = AddButton(make, "Btn_BetPlus", {220.0f, 56.0f}, {88.0f, 88.0f}, "+", ui::ButtonStyle::Blue, 48.0f);
  plus->Bind(popup, &UIPopup_FriendGameStep01::OnClick_BetMoney_Plus);
  AddLabel(make, "RewardTitle", {-70.0f, 140.0f}, {200.0f, 40.0f}, Txt("Setup_Prize"), 26.0f, palette::kInkSoft, true,
           ui::HAlign::Right);
  popup->m_rewardMoney = eng::HandleOf(AddLabel(make, "RewardMoney", {140.0f, 140.0f}, {200.0f, 44.0f}, "", 32.0f,
                                                ui::Rgb(0xE2A400), true, ui::HAlign::Left));
  ui::Button* makeRoom = AddButton(make, "Btn_CreateRoom", {0.0f, 250.0f}, {320.0f, 96.0f}, Txt("FriendGame_MakeRoom"),
                                   ui::ButtonStyle::Green, 32.0f);
  makeRoom->Bind(popup, &UIPopup_FriendGameStep01::OnClick_CreateRoom);
  popup->m_panelCreate = make->handle();

  // Join: a room number.
  eng::GameObject* joinPanel = Child(c, "PanelJoin", {}, 1);
  AddLabel(joinPanel, "JoinTitle", {0.0f, -200.0f}, {520.0f, 80.0f}, Txt("FriendGame_EnterNumber"), 28.0f,
           palette::kInkSoft, true)->overflow = ui::Label::Overflow::Wrap;
  auto* input = Child(joinPanel, "InputRoomCode", {0.0f, -90.0f}, 1)->AddComponent<ui::TextInput>();
  input->size = {420.0f, 90.0f};
  // Ten characters are enough for the largest 32-bit number, 2147483647.
  input->maxLength = 10;
  input->placeholder = Txt("FriendGame_RoomNumber");
  popup->m_joinRoomCode = eng::HandleOf(input);
  ui::Button* joinRoom = AddButton(joinPanel, "Btn_JoinRoom", {0.0f, 60.0f}, {320.0f, 96.0f}, Txt("FriendGame_Join"),
                                   ui::ButtonStyle::Green, 32.0f);
  joinRoom->Bind(popup, &UIPopup_FriendGameStep01::OnClick_JoinRoom);
  popup->m_panelJoin = joinPanel->handle();
  // These three calls give the same state as ShowTab(true). OnOpenPopup selects no tab, so without
  // them both panels and both faces of each tab would start out visible on top of each other.
  joinPanel->SetActive(false);
  join.on->SetActive(false);
  create.off->SetActive(false);

  ui::Button* back = AddButton(c, "Btn_Back", {0.0f, 400.0f}, {260.0f, 86.0f}, Txt("Btn_Back"), ui::ButtonStyle::White);
  back->Bind(popup, &UIPopup_FriendGameStep01::OnClick_Back);
  // The corner button and the Back button share one handler, so both ways out behave alike.
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_FriendGameStep01::OnClick_Back);
  return popup;
}

// ---- the room ------------------------------------------------------------------------------------

void UIPopup_FriendGameStep02::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  // The wording comes from the localized text, which has to contain the placeholder for the
  // amount.
  SetText(m_entryAmount, StringUtil::Format(Txt("Multi_0042"), RoomManager::Get()->GetBetMoneyInfo().BetMoney));
  for (PlayerSlotInfo& slot : m_otherPlayerList_4) slot.ClearInfo();
  // Index i means the same place in m_otherPlayerList_4, m_slotUids and m_InviteButtonList, and
  // uid 0 marks it as free. Cards, uids and buttons are therefore reset together; a uid left
  // behind would make Update treat its player as already shown.
  m_slotUids.assign(m_otherPlayerList_4.size(), 0);
  if (const MainUserDataInfo* user = MainUserDataInfo::Get()) m_myPlayer.SetInfo(user->GetUserInfoRecord());
  for (const auto& button : m_InviteButtonList) Util::SetActiveObject(button.Get(), true);
  // The players are not placed here; the next Update does that from RoomManager's list.
  m_playerInfoDirty = true;
}

void UIPopup_FriendGameStep02::Update() {
  RoomManager* rooms = RoomManager::Get();
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  const int myUid = user ? user->m_basicInfo.iUid : 0;
  // Leavers are removed before newcomers are placed, so a freed slot can be reused in the same
  // pass, and players who stay keep their slot. With slots 7, 8, 9, if 8 leaves and 5 joins, the
  // result is 7, 5, 9.
  if (m_playerInfoDirty) {
    m_playerInfoDirty = false;
    SetText(m_roomNumber, StringUtil::Format(Txt("Match_RoomNumber"), rooms->m_roomNumber));
    // Growing the list adds free slots and keeps the uids already placed, so this is harmless when
    // the size is right.
    m_slotUids.resize(m_otherPlayerList_4.size(), 0);
    // Slots of players who left are freed.
    for (std::size_t i = 0; i < m_slotUids.size(); ++i) {
      if (m_slotUids[i] != 0 && !rooms->GetPlayer(m_slotUids[i])) {
        m_slotUids[i] = 0;
        m_otherPlayerList_4[i].ClearInfo();
        // The bounds check allows fewer invite buttons than slots.
        if (i < m_InviteButtonList.size()) Util::SetActiveObject(m_InviteButtonList[i].Get(), true);
      }
    }
    // Players not shown yet take the first free slot.
    for (const USER_INFO_RECORD& player : rooms->m_lstPlayers) {
      // The user has a card of their own and must not take up one of the other slots.
      if (player.iUid == myUid) continue;
      // Besides keeping seated players in place, this stops a uid listed twice from filling two
      // slots.
      if (std::find(m_slotUids.begin(), m_slotUids.end(), player.iUid) != m_slotUids.end()) continue;
      const auto free = std::find(m_slotUids.begin(), m_slotUids.end(), 0);
      // With no slot free, no later player could be placed either, so the loop ends and the rest
      // stay unshown.
      if (free == m_slotUids.end()) break;
      const auto i = static_cast<std::size_t>(free - m_slotUids.begin());
      m_slotUids[i] = player.iUid;
      m_otherPlayerList_4[i].SetInfo(player);
      if (i < m_InviteButtonList.size()) Util::SetActiveObject(m_InviteButtonList[i].Get(), false);
    }
  }
  // Outside the dirty check on purpose of timing: a change of host or player count shows on the
  // next frame even if nobody sets the flag. The list can contain the user too, hence more than
  // one entry instead of merely non-empty. The test against 0 keeps missing user data from
  // matching a host id of 0.
  Util::SetActiveObject(m_btnPlay.Get(), myUid != 0 && myUid == rooms->m_hostId && rooms->m_lstPlayers.size() > 1);
}

// Returns a copy in slot order, with 0 for free slots, so changing the result does not affect the
// popup.
std::vector<int> UIPopup_FriendGameStep02::SlotUids() const { return m_slotUids; }

void UIPopup_FriendGameStep02::OnClick_Invite() {
  // The slot whose button was clicked is not passed on: whoever joins is given the first free slot
  // by Update.
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(POPUP_TYPE::FRIENDGAME_INVITE);
}

void UIPopup_FriendGameStep02::OnClick_Back() {
  // Only the request is sent; the popup stays open until something else closes it.
  if (Channel_Sender* sender = Channel_Sender::Get()) sender->ROOM_MATCH_EXIT();
}

void UIPopup_FriendGameStep02::OnClick_Play() {
  // The conditions for starting are not tested here. Update applies them by showing or hiding the
  // button.
  if (Channel_Sender* sender = Channel_Sender::Get()) sender->CS_ROOM_GAME_START_REQ();
}

IUIPopup* UIPopup_FriendGameStep02::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_FriendGameStep02", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_FriendGameStep02>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {640.0f, 1000.0f}, Txt("Lobby_PlayFriend"), kFriend);
  eng::GameObject* c = panel.content;
  ui::Box* numberBox = AddBox(c, "RoomNumberBox", {0.0f, -320.0f}, {420.0f, 70.0f}, ui::Rgb(0xF4F6FB), 30.0f);
  popup->m_roomNumber = eng::HandleOf(AddLabel(numberBox->gameObject(), "RoomNumber", {}, {400.0f, 50.0f}, "", 34.0f,
                                               palette::kInk, true));
  popup->m_entryAmount = eng::HandleOf(AddLabel(c, "EntryAmount", {0.0f, -262.0f}, {520.0f, 40.0f}, "", 26.0f,
                                                palette::kInkSoft, true));
  // The user's own slot.
  ui::Box* mine = AddBox(c, "MySlot", {0.0f, -172.0f}, {540.0f, 124.0f}, ui::Rgb(0xEFE4FB), 26.0f);
  popup->m_myPlayer.m_picture = eng::HandleOf(AddProfilePicture(mine->gameObject(), "Picture", {-190.0f, 0.0f}, 96.0f));
  ui::Label* myName = AddLabel(mine->gameObject(), "NickName", {40.0f, -16.0f}, {320.0f, 40.0f}, "", 30.0f,
                               palette::kInk, true);
  myName->gameObject()->depth = 1;
  popup->m_myPlayer.m_nickName = eng::HandleOf(myName);
  auto* myFlag = Child(mine->gameObject(), "Flag", {40.0f, 28.0f}, 1)->AddComponent<ui::Sprite>();
  myFlag->size = {44.0f, 30.0f};
  popup->m_myPlayer.m_nationFlag = eng::HandleOf(myFlag);
  // Three other slots, each with its invite button while free.
  for (int i = 0; i < 3; ++i) {
    // The cards are centred at -36, 92 and 220; with a height of 116, the step of 128 leaves a gap
    // of 12 between them.
    const float y = -36.0f + 128.0f * static_cast<float>(i);
    ui::Box* card = AddBox(c, "Slot_" + std::to_string(i), {0.0f, y}, {540.0f, 116.0f}, ui::Rgb(0xF4F6FB), 24.0f);
    PlayerSlotInfo slot;
    slot.m_picture = eng::HandleOf(AddProfilePicture(card->gameObject(), "Picture", {-190.0f, 0.0f}, 84.0f));
    ui::Label* name = AddLabel(card->gameObject(), "NickName", {20.0f, -14.0f}, {280.0f, 36.0f}, "", 26.0f,
                               palette::kInk, true);
    name->gameObject()->depth = 1;
    slot.m_nickName = eng::HandleOf(name);
    auto* flag = Child(card->gameObject(), "Flag", {20.0f, 24.0f}, 1)->AddComponent<ui::Sprite>();
    flag->size = {40.0f, 28.0f};
    slot.m_nationFlag = eng::HandleOf(flag);
    // The list stores a copy, so the picture, name and flag handles must all be set before this
    // point.
    popup->m_otherPlayerList_4.push_back(slot);
    ui::Button* invite = AddButton(card->gameObject(), "Btn_Invite", {150.0f, 0.0f}, {200.0f, 70.0f}, Txt("Btn_Invite"),
                                   ui::ButtonStyle::Blue, 26.0f);
    invite->gameObject()->depth = 3;
    invite->Bind(popup, &UIPopup_FriendGameStep02::OnClick_Invite);
    // Added in the same turn as its slot, which keeps the two lists on the same index. The button
    // sits on the card and covers part of it, so Update hides it once the slot is taken.
    popup->m_InviteButtonList.push_back(invite->gameObject()->handle());
  }
  ui::Button* back = AddButton(c, "Btn_Back", {-140.0f, 400.0f}, {240.0f, 90.0f}, Txt("Btn_Back"), ui::ButtonStyle::White);
  back->Bind(popup, &UIPopup_FriendGameStep02::OnClick_Back);
  ui::Button* play = AddButton(c, "Btn_Play", {140.0f, 400.0f}, {240.0f, 90.0f}, Txt("Btn_Play"), ui::ButtonStyle::Green, 34.0f);
  play->icon = "glyph_play";
  play->Bind(popup, &UIPopup_FriendGameStep02::OnClick_Play);
  popup->m_btnPlay = play->gameObject()->handle();
  // Starts hidden, since whether the user is the host is first judged in Update.
  play->gameObject()->SetActive(false);
  return popup;
}

// Hands the catalog a Build function for each type instead of a finished popup. The name given
// here is the same one Build gives its root object, so the two should be changed together.
void FriendGamePopups::Register() {
  PopupCatalog::Add({POPUP_TYPE::FRIENDGAME_STEP_01, "UIPopup_FriendGameStep01", &UIPopup_FriendGameStep01::Build});
  PopupCatalog::Add({POPUP_TYPE::FRIENDGAME_STEP_02, "UIPopup_FriendGameStep02", &UIPopup_FriendGameStep02::Build});
}
