/*
 * Shows invitations, requests, social friends and game friends as rows under tabs, in two popups
 * made by one builder. The tab and part lists are indexed by FRIENDSINFO_TYPE, and a kind that a
 * popup lacks is an empty handle in them. FriendManager marks a part dirty, and the part's next
 * Update rebuilds its rows from the manager's lists; click handlers therefore send a message or
 * change the manager and leave the rows alone. A row's type, set after its data, decides both
 * which buttons it shows and what they do. The social tab differs: it fills itself once per login.
 */
#include "app/friends/friends_popup.h"

#include <type_traits>

#include "app/friends/friend_add_panel.h"
#include "app/friends/friend_manager.h"
#include "app/popup/message_box.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "engine/object_util.h"
#include "net/channel_sender.h"
#include "platform/sign_in_services.h"
#include "platform/social_network.h"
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

const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

// The card inside is 592 by 106, which leaves the gaps between rows.
constexpr Vec2 kRowCell{600.0f, 118.0f};
constexpr Vec2 kListView{620.0f, 740.0f};
constexpr std::uint8_t kPlatformFacebook = 3;

// Platform type 0 for friends of this game.
constexpr std::uint8_t kPlatformNone = 0;

// Both tables are indexed by FRIENDSINFO_TYPE, so their order must follow the enum: challenges 0,
// requests 1, social 2, friends 3.
const char* const kTabKeys[4] = {"Friends_TabChallenges", "Friends_TabRequests", "Friends_TabSocial", "Friends_TabFriends"};
const char* const kEmptyKeys[4] = {"Friends_EmptyChallenges", "Friends_EmptyRequests", "Friends_SocialSignInHint",
                                   "Friends_Empty"};

bool PopupOpen(POPUP_TYPE type) {
  UIPopupHandler* popups = UIPopupHandler::Get();
  return popups && popups->IsOpen(type);
}

void ClosePopup(POPUP_TYPE type) {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(type);
}

// Refusing needs no action, hence the null second callback. Without a message box nothing is asked
// and ok does not run.
void TwoButtonBox(const std::string& message, std::function<void()> ok) {
  if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) box->SetMessageBox(Txt("Notice"), message, std::move(ok), nullptr);
}

}  // namespace

// ---- FriendSlotInfo ------------------------------------------------------------------------------

void FriendSlotInfo::SetFriendInfo(const BUDDY_INFO& buddy) {
  // Kept for the click handlers, which send this uid to the server.
  m_iUid = buddy.iUid;
  m_playerInfo.SetInfo(buddy);
  if (ui::Label* level = m_level.Get()) level->SetText(StringUtil::Format(Txt("Profile_Level"), buddy.sLevel));
}

void FriendSlotInfo::SetFriendInfo(const InviteGameInfo& invitation) {
  m_iUid = invitation.iUid;
  // Joins the room on Accept and finds the invitation again when it is removed.
  m_iRoomNumber = invitation.iRoomNumber;
  // Nickname and picture as for a friend, without a flag.
  BUDDY_INFO shown;
  shown.iUid = invitation.iUid;
  shown.szNickname = invitation.szNickname;
  shown.szPicUrl = invitation.szPicUrl;
  shown.byAvatarIcon = invitation.byAvatarIcon;
  m_playerInfo.SetInfo(shown);
  // An invitation row has no level line; the same label carries the room number.
  if (ui::Label* level = m_level.Get()) level->SetText(StringUtil::Format(Txt("Match_RoomNumber"), invitation.iRoomNumber));
}

void FriendSlotInfo::SetFriendInfo(const SocialFriend& social) {
  // A social friend has no game uid here; an invitation uses m_playerInfo.m_socialId instead.
  m_iUid = 0;
  m_playerInfo.SetInfoSocialFriend(social.name, social.photo, social.id);
  if (ui::Label* level = m_level.Get()) level->SetText("");
}

void FriendSlotInfo::SetFriendType(FRIENDSINFO_TYPE type) {
  // Turns away __MAX__, which would otherwise hide all three buttons; the row keeps its earlier
  // type.
  if (static_cast<int>(type) > static_cast<int>(FRIENDSINFO_TYPE::BUDDIES)) return;
  m_friendType = type;
  // Accept and Invite occupy the same place in the row, so no type may turn on both. Challenges
  // and requests get Accept and Delete, friends get Invite and Delete, social friends get Invite
  // alone.
  const bool del = type == FRIENDSINFO_TYPE::CHALLENGES || type == FRIENDSINFO_TYPE::REQUESTS || type == FRIENDSINFO_TYPE::BUDDIES;
  const bool invite = type == FRIENDSINFO_TYPE::FACEBOOK || type == FRIENDSINFO_TYPE::BUDDIES;
  const bool accept = type == FRIENDSINFO_TYPE::CHALLENGES || type == FRIENDSINFO_TYPE::REQUESTS;
  if (ui::Button* b = m_btnDelete.Get()) Util::SetActiveObject(b->gameObject(), del);
  if (ui::Button* b = m_btnInvite.Get()) Util::SetActiveObject(b->gameObject(), invite);
  if (ui::Button* b = m_btnAccept.Get()) Util::SetActiveObject(b->gameObject(), accept);
}

void FriendSlotInfo::OnClick_Delete() {
  // Copied so that the confirmation does not need the row, which a rebuild may have destroyed by
  // the time the user answers.
  const std::int32_t uid = m_iUid;
  switch (m_friendType) {
    case FRIENDSINFO_TYPE::CHALLENGES:
      // Dropped from the local list at once, with no question and no message to the server.
      if (FriendManager* friends = FriendManager::Get()) friends->RemoveInviteGameInfo(m_iRoomNumber);
      break;
    case FRIENDSINFO_TYPE::REQUESTS:
      TwoButtonBox(Txt("Friends_DeclineQuestion"), [uid] {
        // The second argument is the answer: 0 declines here, 1 accepts in OnClick_Accept.
        if (Channel_Sender* sender = Channel_Sender::Get()) sender->BUDDIES_ACCEPT_REQ(uid, 0);
      });
      break;
    case FRIENDSINFO_TYPE::BUDDIES:
      TwoButtonBox(Txt("Friends_DeleteQuestion"), [uid] {
        if (Channel_Sender* sender = Channel_Sender::Get()) sender->BUDDIES_DELETE_REQ(uid);
      });
      break;
    default:
      break;
  }
}

void FriendSlotInfo::OnClick_Accept() {
  switch (m_friendType) {
    case FRIENDSINFO_TYPE::CHALLENGES: {
      const std::int32_t room = m_iRoomNumber;
      if (Channel_Sender* sender = Channel_Sender::Get()) sender->CS_ROOM_JOIN_REQ(room);
      // The invitation goes as soon as the join is sent, whatever the server answers to it.
      if (FriendManager* friends = FriendManager::Get()) friends->RemoveInviteGameInfo(room);
      ClosePopup(POPUP_TYPE::FRIENDS_INFO);
      break;
    }
    case FRIENDSINFO_TYPE::REQUESTS:
      // The row stays as it is for now; it leaves when FriendManager changes the record and marks
      // the tab.
      if (Channel_Sender* sender = Channel_Sender::Get()) sender->BUDDIES_ACCEPT_REQ(m_iUid, 1);
      break;
    default:
      break;
  }
}

void FriendSlotInfo::OnClick_Invite() {
  if (m_friendType != FRIENDSINFO_TYPE::BUDDIES && m_friendType != FRIENDSINFO_TYPE::FACEBOOK) return;
  // The same row serves both popups, so the one that is open decides what Invite means. The
  // friends list is tested first and wins if both are open.
  if (PopupOpen(POPUP_TYPE::FRIENDS_INFO)) {
    // From the friends list the user first makes a room.
    if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(POPUP_TYPE::FRIENDGAME_STEP_01);
  } else if (PopupOpen(POPUP_TYPE::FRIENDGAME_INVITE)) {
    if (Channel_Sender* sender = Channel_Sender::Get()) {
      // A game friend is named by uid, a social friend by the social id with uid 0.
      if (m_friendType == FRIENDSINFO_TYPE::BUDDIES) {
        sender->CS_BUDDY_INVITE_REQ(m_iUid, kPlatformNone, "");
      } else {
        sender->CS_BUDDY_INVITE_REQ(0, kPlatformFacebook, m_playerInfo.m_socialId);
      }
    }
  }
  // Must come after the branches above: closing first would make both PopupOpen tests fail, and
  // nothing would be opened or sent.
  ClosePopup(POPUP_TYPE::FRIENDS_INFO);
  ClosePopup(POPUP_TYPE::FRIENDGAME_INVITE);
}

FriendSlotInfo* FriendSlotInfo::Build(eng::GameObject* parent, const std::string& name) {
  eng::GameObject* object = Child(parent, name, {}, 1);
  auto* slot = object->AddComponent<FriendSlotInfo>();
  ui::Box* card = AddBox(object, "Card", {}, {kRowCell.x - 8.0f, kRowCell.y - 12.0f}, ui::Rgb(0xF4F6FB), 22.0f);
  eng::GameObject* c = card->gameObject();
  ui::Texture* picture = AppView::AddProfilePicture(c, "Picture", {-232.0f, 0.0f}, 78.0f, 10.0f);
  ui::Label* nick = AddLabel(c, "NickName", {-70.0f, -18.0f}, {220.0f, 36.0f}, "", 28.0f, palette::kInk, true,
                             ui::HAlign::Left);
  nick->gameObject()->depth = 1;
  auto* flag = Child(c, "Flag", {-160.0f, 22.0f}, 1)->AddComponent<ui::Sprite>();
  flag->size = {40.0f, 28.0f};
  ui::Label* level = AddLabel(c, "Level", {-60.0f, 22.0f}, {160.0f, 28.0f}, "", 20.0f, palette::kInkSoft, false,
                              ui::HAlign::Left);
  level->gameObject()->depth = 1;
  // SetFriendInfo writes through these handles, so they are filled before the row is handed to the
  // caller.
  slot->m_playerInfo.m_nickName = eng::HandleOf(nick);
  slot->m_playerInfo.m_picture = eng::HandleOf(picture);
  slot->m_playerInfo.m_nationFlag = eng::HandleOf(flag);
  slot->m_level = eng::HandleOf(level);
  ui::Button* accept = AddButton(c, "Btn_Accept", {110.0f, 0.0f}, {120.0f, 60.0f}, Txt("Btn_Accept"),
                                 ui::ButtonStyle::Green, 22.0f);
  accept->Bind(slot, &FriendSlotInfo::OnClick_Accept);
  ui::Button* invite = AddButton(c, "Btn_Invite", {110.0f, 0.0f}, {120.0f, 60.0f}, Txt("Btn_Invite"),
                                 ui::ButtonStyle::Blue, 22.0f);
  invite->Bind(slot, &FriendSlotInfo::OnClick_Invite);
  ui::Button* del = AddButton(c, "Btn_Delete", {236.0f, 0.0f}, {112.0f, 60.0f}, Txt("Btn_Delete"),
                              ui::ButtonStyle::Red, 22.0f);
  del->Bind(slot, &FriendSlotInfo::OnClick_Delete);
  // One level above the texts, which sit at depth 1.
  for (ui::Button* b : {accept, invite, del}) b->gameObject()->depth = 2;
  slot->m_btnAccept = eng::HandleOf(accept);
  slot->m_btnInvite = eng::HandleOf(invite);
  slot->m_btnDelete = eng::HandleOf(del);
  return slot;
}

// ---- tab contents --------------------------------------------------------------------------------

void IFriendsInfoPartCom::Update() {
  if (!m_dirtyInfo) return;
  // Cleared before Rebuild, so a mark made while rebuilding leads to another pass and is not lost.
  m_dirtyInfo = false;
  Rebuild();
}

// Leaves out rows whose handle is dead or whose object is hidden, so the result can be shorter
// than m_friendSlotList.
std::vector<FriendSlotInfo*> IFriendsInfoPartCom::Rows() const {
  std::vector<FriendSlotInfo*> rows;
  for (const auto& h : m_friendSlotList)
    if (FriendSlotInfo* row = h.Get(); row && row->gameObject()->activeSelf()) rows.push_back(row);
  return rows;
}

// A rebuild adds its new rows in the same frame, and without hiding the old ones both sets would
// show under the grid until the frame ends. The handles are dropped too, so numbering starts
// again.
void IFriendsInfoPartCom::ClearRows() {
  for (const auto& h : m_friendSlotList) {
    if (FriendSlotInfo* row = h.Get()) {
      // Hidden at once, destroyed at the end of the frame.
      row->gameObject()->SetActive(false);
      eng::GameObject::Destroy(row->gameObject());
    }
  }
  m_friendSlotList.clear();
}

FriendSlotInfo* IFriendsInfoPartCom::AddRow() {
  ui::Grid* grid = m_grid.Get();
  if (!grid) return nullptr;
  // Named before the handle is stored, so the first row after ClearRows is Row_0. The row becomes
  // a child of the grid's object, which LayOut then arranges.
  FriendSlotInfo* row = FriendSlotInfo::Build(grid->gameObject(), "Row_" + std::to_string(m_friendSlotList.size()));
  m_friendSlotList.push_back(eng::HandleOf(row));
  return row;
}

// Exactly one side is on at a time: the scrolling list or the text for an empty one.
void IFriendsInfoPartCom::ShowList(bool list) {
  Util::SetActiveObject(m_onList.Get(), list);
  Util::SetActiveObject(m_emptyList.Get(), !list);
}

// Meant to run once, after the last row is added. The grid places the rows before the scroll view
// is reset, so the reset works on the new layout; each rebuild therefore loses the user's scroll
// position.
void IFriendsInfoPartCom::LayOut() {
  if (ui::Grid* grid = m_grid.Get()) grid->Reposition();
  if (ui::ScrollView* scroll = m_scrollView.Get()) scroll->ResetPosition();
}

void FriendsInfo_Challenges::Rebuild() {
  ClearRows();
  const FriendManager* friends = FriendManager::Get();
  // A missing manager is shown like an empty list. LayOut is skipped, as there are no rows to
  // place.
  if (!friends || friends->m_inviteGameList.empty()) return ShowList(false);
  ShowList(true);
  for (const InviteGameInfo& invitation : friends->m_inviteGameList) {
    if (FriendSlotInfo* row = AddRow()) {
      row->SetFriendInfo(invitation);
      row->SetFriendType(GetFriendType());
    }
  }
  LayOut();
}

void FriendsInfo_Request::Rebuild() {
  ClearRows();
  const FriendManager* friends = FriendManager::Get();
  // Works on a copy of the waiting records, so friends in the same manager list never reach this
  // tab.
  const std::vector<BUDDY_INFO> requests = friends ? friends->Requests() : std::vector<BUDDY_INFO>{};
  if (requests.empty()) return ShowList(false);
  ShowList(true);
  for (const BUDDY_INFO& buddy : requests) {
    if (FriendSlotInfo* row = AddRow()) {
      row->SetFriendInfo(buddy);
      row->SetFriendType(GetFriendType());
    }
  }
  LayOut();
}

void FriendsInfo_Buddies::Rebuild() {
  ClearRows();
  const FriendManager* friends = FriendManager::Get();
  const std::vector<BUDDY_INFO> buddies = friends ? friends->Buddies() : std::vector<BUDDY_INFO>{};
  if (buddies.empty()) return ShowList(false);
  ShowList(true);
  for (const BUDDY_INFO& buddy : buddies) {
    if (FriendSlotInfo* row = AddRow()) {
      row->SetFriendInfo(buddy);
      row->SetFriendType(GetFriendType());
      // SetFriendType has just turned Delete on for this row, so hiding it must come after that
      // call.
      if (!m_offersRemoval) Util::SetActiveObject(row->m_btnDelete ? row->m_btnDelete->gameObject() : nullptr, false);
    }
  }
  LayOut();
}

// Coming back to this tab checks the login again, so a login or logout made elsewhere changes
// which side is shown.
void FriendsInfo_FaceBook::OnEnable() { Activate(); }

// Picks the side first: logged out, the empty side with its login button stays and InitPartData
// does nothing.
void FriendsInfo_FaceBook::Activate() {
  ShowList(SocialNetwork::LoggedIn());
  InitPartData();
}

// A dirty mark refreshes which side is shown; the rows themselves stay while m_alreadyInit is set.
void FriendsInfo_FaceBook::Rebuild() { Activate(); }

void FriendsInfo_FaceBook::InitPartData() {
  // Logged out, the flag stays false, so the first call after a login still fills the list. Later
  // calls keep the rows instead of building them again each time the tab is shown.
  if (m_alreadyInit || !SocialNetwork::LoggedIn()) return;
  m_alreadyInit = true;
  ClearRows();
  ShowList(true);
  for (const SocialFriend& social : SocialNetwork::friends) {
    if (FriendSlotInfo* row = AddRow()) {
      row->SetFriendInfo(social);
      row->SetFriendType(GetFriendType());
    }
  }
  LayOut();
}

void FriendsInfo_FaceBook::OnClick_LoginFaceBook() {
  if (SocialNetwork::LoggedIn()) return;
  // The answer may come after the popup is gone; the handle then gives null and only the message
  // box appears.
  const eng::Handle<FriendsInfo_FaceBook> self = eng::HandleOf(this);
  FacebookManager::LoginSocial_FaceBook([self](bool success) {
    if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get())
      box->SetConfirmBox("Notice", success ? "FaceBook Login Success" : "FaceBook Login Fail", nullptr);
    if (FriendsInfo_FaceBook* tab = self.Get()) {
      // Lets InitPartData build the rows for the new login. If the login failed, Activate finds no
      // login and keeps the button on show.
      tab->m_alreadyInit = false;
      tab->Activate();
    }
  });
}

// ---- UIPopup_FriendsInfo -------------------------------------------------------------------------

IFriendsInfoPartCom* UIPopup_FriendsInfo::Part(FRIENDSINFO_TYPE type) const {
  const auto i = static_cast<std::size_t>(type);
  // Null both for a type outside the list, such as __MAX__, and for a kind this popup was built
  // without.
  return i < m_partComList.size() ? m_partComList[i].Get() : nullptr;
}

void UIPopup_FriendsInfo::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  // Without a social network on this build its tab is not offered.
  const auto social = static_cast<std::size_t>(FRIENDSINFO_TYPE::FACEBOOK);
  if (!SocialNetwork::Available()) {
    Util::SetActiveObject(m_tabONList[social].Get(), false);
    Util::SetActiveObject(m_tabOFFList[social].Get(), false);
  }
  const FriendManager* friends = FriendManager::Get();
  // Invitations go before requests: with one invitation and two requests the challenges tab opens,
  // and with neither the friends tab. These are the same two conditions that light the lobby's
  // badge in IsNewAalam.
  if (friends && !friends->m_inviteGameList.empty()) {
    SelectTab(FRIENDSINFO_TYPE::CHALLENGES);
  } else if (friends && friends->GetRequestBuddy()) {
    SelectTab(FRIENDSINFO_TYPE::REQUESTS);
  } else {
    SelectTab(FRIENDSINFO_TYPE::BUDDIES);
  }
}

void UIPopup_FriendsInfo::OnClick_Close() { ClosePopup(GetPopupType()); }

void UIPopup_FriendsInfo::OnClick_TabPartCom(eng::GameObject* offTab) {
  // A tab the popup lacks is an empty handle, which would compare equal to null and select the
  // wrong kind; hence this test. Otherwise the position in the list is the type, so a match at
  // index 1 selects requests.
  if (!offTab) return;
  for (std::size_t i = 0; i < m_tabOFFList.size(); ++i) {
    if (m_tabOFFList[i].Get() == offTab) return SelectTab(static_cast<FRIENDSINFO_TYPE>(i));
  }
}

void UIPopup_FriendsInfo::SelectTab(FRIENDSINFO_TYPE type) {
  const auto selected = static_cast<std::size_t>(type);
  // Asking for a tab this popup does not have leaves the current one selected.
  if (selected >= m_tabOFFList.size() || !m_tabOFFList[selected]) return;
  const bool socialShown = SocialNetwork::Available();
  for (std::size_t i = 0; i < m_tabOFFList.size(); ++i) {
    if (!m_tabOFFList[i]) continue;  // a tab this popup does not have
    const bool on = i == selected;
    // The social test is repeated here because the calls below set every tab's state and would
    // bring back the tab hidden on opening.
    const bool offered = socialShown || i != static_cast<std::size_t>(FRIENDSINFO_TYPE::FACEBOOK);
    Util::SetActiveObject(m_tabONList[i].Get(), on && offered);
    Util::SetActiveObject(m_tabOFFList[i].Get(), !on && offered);
    if (IFriendsInfoPartCom* part = m_partComList[i].Get()) Util::SetActiveObject(part->gameObject(), on);
  }
}

// Read from the parts' own active flags and not from a stored field. The parts are built hidden,
// so the answer is __MAX__ until the first SelectTab.
FRIENDSINFO_TYPE UIPopup_FriendsInfo::SelectedTab() const {
  for (std::size_t i = 0; i < m_partComList.size(); ++i) {
    if (const IFriendsInfoPartCom* part = m_partComList[i].Get(); part && part->gameObject()->activeSelf())
      return static_cast<FRIENDSINFO_TYPE>(i);
  }
  return FRIENDSINFO_TYPE::__MAX__;
}

void UIPopup_FriendsInfo::SetDirtyPartInfo(FRIENDSINFO_TYPE type) {
  // A kind without a part is ignored, so MarkTab need not know which tabs a popup was built with.
  if (IFriendsInfoPartCom* part = Part(type)) part->m_dirtyInfo = true;
}

void UIPopup_FriendsInfo::InitPartData(FRIENDSINFO_TYPE type) {
  if (IFriendsInfoPartCom* part = Part(type)) part->InitPartData();
}

namespace {

// Builds one tab's content, with the list and the empty text side by side for ShowList to switch
// between. The given top is the upper edge of the list, so the centre goes half its height lower,
// 370 for the 740 high view. The popup's m_partComList must already have an entry at this type's
// index.
template <class Part>
Part* AddPart(UIPopup_FriendsInfo* popup, eng::GameObject* content, FRIENDSINFO_TYPE type, float top) {
  const auto i = static_cast<std::size_t>(type);
  eng::GameObject* object = Child(content, "Part_" + std::string(EnumUtil::Name(type)), {0.0f, top + kListView.y * 0.5f}, 1);
  auto* part = object->AddComponent<Part>();
  eng::GameObject* on = Child(object, "OnList", {}, 1);
  auto* scroll = Child(on, "ScrollView", {}, 1)->AddComponent<ui::ScrollView>();
  scroll->size = kListView;
  scroll->padding = 4.0f;
  // Centre of the first row: -370 + 59 = -311, which puts the row's upper edge on the view's upper
  // edge.
  eng::GameObject* rows = Child(scroll->content(), "Rows", {0.0f, -kListView.y * 0.5f + kRowCell.y * 0.5f});
  auto* grid = rows->AddComponent<ui::Grid>();
  grid->arrangement = ui::Grid::Arrangement::Vertical;
  grid->cellSize = kRowCell;
  eng::GameObject* empty = Child(object, "EmptyList", {}, 1);
  ui::Label* text = AddLabel(empty, "Text", {0.0f, -60.0f}, {540.0f, 160.0f}, Txt(kEmptyKeys[i]), 30.0f,
                             palette::kInkSoft, true);
  text->overflow = ui::Label::Overflow::Wrap;
  part->m_scrollView = eng::HandleOf(scroll);
  part->m_grid = eng::HandleOf(grid);
  part->m_onList = on->handle();
  part->m_emptyList = empty->handle();
  // The list side starts off, and the whole part is switched off below; SelectTab and Rebuild turn
  // on what is needed.
  on->SetActive(false);
  // Stored as the base type, through which the popup marks, initialises and shows any part.
  popup->m_partComList[i] = eng::HandleOf(static_cast<IFriendsInfoPartCom*>(part));
  object->SetActive(false);
  return part;
}

// A tab is two objects at the same place: a plain box for the selected state, which takes no
// click, and a button for the other. SelectTab shows one of them.
void AddTab(UIPopup_FriendsInfo* popup, eng::GameObject* content, FRIENDSINFO_TYPE type, Vec2 position, float width) {
  const auto i = static_cast<std::size_t>(type);
  ui::Box* on = AddBox(content, "TabOn_" + std::string(EnumUtil::Name(type)), position, {width - 8.0f, 64.0f},
                       ui::Rgb(0x2F80ED), 20.0f);
  on->gameObject()->depth = 2;
  AddLabel(on->gameObject(), "Text", {}, {width - 16.0f, 40.0f}, Txt(kTabKeys[i]), 22.0f, Color::White(), true);
  ui::Button* off = AddButton(content, "TabOff_" + std::string(EnumUtil::Name(type)), position,
                              {width - 8.0f, 64.0f}, Txt(kTabKeys[i]), ui::ButtonStyle::White, 22.0f);
  off->gameObject()->depth = 2;
  // The click holds handles, so it does nothing once the popup is destroyed. The button's own
  // object is passed on, since OnClick_TabPartCom finds the type by it.
  const eng::Handle<UIPopup_FriendsInfo> self = eng::HandleOf(popup);
  const eng::Handle<eng::GameObject> offObject = off->gameObject()->handle();
  off->AddOnClick([self, offObject] {
    if (UIPopup_FriendsInfo* p = self.Get()) p->OnClick_TabPartCom(offObject.Get());
  });
  popup->m_tabONList[i] = on->gameObject()->handle();
  popup->m_tabOFFList[i] = off->gameObject()->handle();
}

// Popup must be UIPopup_FriendsInfo or derive from it, because the tabs, the parts and the close
// buttons all work on that type. The order of the given tabs sets their places from left to right,
// while their type sets the index they are stored under.
template <class Popup>
Popup* BuildFriendsPopup(eng::GameObject* root, const char* name, std::string_view titleKey,
                         const std::vector<FRIENDSINFO_TYPE>& tabs) {
  eng::GameObject* object = Child(root, name, AppView::kScreenCenter);
  auto* popup = object->AddComponent<Popup>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {680.0f, 1100.0f}, Txt(titleKey), ui::Rgb(0x2F80ED));
  eng::GameObject* c = panel.content;
  // Four tabs are 160 wide each, two are 320.
  const float width = 640.0f / static_cast<float>(tabs.size());
  const float tabY = panel.bodyTop + 46.0f;
  for (std::size_t t = 0; t < tabs.size(); ++t) {
    // Centres run from the left edge at -320: for four tabs -240, -80, 80 and 240; for two -160
    // and 160.
    AddTab(popup, c, tabs[t], {-320.0f + width * (static_cast<float>(t) + 0.5f), tabY}, width);
  }
  // Tabs are 64 high, so their lower edge is at tabY + 32 and 12 remain as a gap above the list.
  const float top = tabY + 44.0f;
  for (FRIENDSINFO_TYPE type : tabs) {
    switch (type) {
      case FRIENDSINFO_TYPE::CHALLENGES: AddPart<FriendsInfo_Challenges>(popup, c, type, top); break;
      case FRIENDSINFO_TYPE::REQUESTS: AddPart<FriendsInfo_Request>(popup, c, type, top); break;
      case FRIENDSINFO_TYPE::BUDDIES: AddPart<FriendsInfo_Buddies>(popup, c, type, top); break;
      case FRIENDSINFO_TYPE::FACEBOOK: {
        auto* social = AddPart<FriendsInfo_FaceBook>(popup, c, type, top);
        // A child of the empty side, so it disappears with that side once the user is logged in.
        ui::Button* login = AddButton(social->m_emptyList.Get(), "Btn_LoginFaceBook", {0.0f, 90.0f}, {360.0f, 84.0f},
                                      Txt("Login_Social"), ui::ButtonStyle::Blue, 24.0f);
        login->Bind(social, &FriendsInfo_FaceBook::OnClick_LoginFaceBook);
        break;
      }
      default: break;
    }
  }
  // The friends list adds friends by user ID; the invitation list only invites (removing a friend
  // stays in the friends list, behind its confirmation).
  const bool friendsList = std::is_same_v<Popup, UIPopup_FriendsInfo>;
  // A panel 1100 high gives 550 - 70 = 480.
  const float bottom = panel.size.y * 0.5f - 70.0f;
  if (friendsList) FriendAddPanel::Build(c, {-150.0f, bottom}, {280.0f, 86.0f});
  // Set while building, before a Rebuild can read it to decide about Delete.
  if (IFriendsInfoPartCom* buddies = popup->Part(FRIENDSINFO_TYPE::BUDDIES)) buddies->m_offersRemoval = friendsList;
  // Stands beside the add button at -150 in the friends list and in the middle where there is no
  // such button.
  ui::Button* close = AddButton(c, "Btn_Close", {friendsList ? 150.0f : 0.0f, bottom}, {280.0f, 86.0f},
                                Txt("Btn_Close"), ui::ButtonStyle::White);
  close->Bind(static_cast<UIPopup_FriendsInfo*>(popup), &UIPopup_FriendsInfo::OnClick_Close);
  AppView::AddCloseButton(panel)->Bind(static_cast<UIPopup_FriendsInfo*>(popup), &UIPopup_FriendsInfo::OnClick_Close);
  return popup;
}

}  // namespace

IUIPopup* UIPopup_FriendsInfo::Build(eng::GameObject* root) {
  return BuildFriendsPopup<UIPopup_FriendsInfo>(
      root, "UIPopup_FriendsInfo", "Friends_Title",
      {FRIENDSINFO_TYPE::CHALLENGES, FRIENDSINFO_TYPE::REQUESTS, FRIENDSINFO_TYPE::FACEBOOK, FRIENDSINFO_TYPE::BUDDIES});
}

void UIPopup_FriendGameInvite::OnOpenPopup(OnCloseCallback callback) {
  // Goes straight to IUIPopup's version: the friends list's own opening could pick challenges or
  // requests, which SelectTab would ignore here, leaving no tab selected.
  IUIPopup::OnOpenPopup(std::move(callback));
  const auto social = static_cast<std::size_t>(FRIENDSINFO_TYPE::FACEBOOK);
  if (!SocialNetwork::Available()) {
    Util::SetActiveObject(m_tabONList[social].Get(), false);
    Util::SetActiveObject(m_tabOFFList[social].Get(), false);
  }
  SelectTab(FRIENDSINFO_TYPE::BUDDIES);
}

IUIPopup* UIPopup_FriendGameInvite::Build(eng::GameObject* root) {
  // The challenges and requests entries stay empty handles, which SelectTab skips.
  return BuildFriendsPopup<UIPopup_FriendGameInvite>(root, "UIPopup_FriendGameInvite", "Friends_InviteTitle",
                                                     {FRIENDSINFO_TYPE::FACEBOOK, FRIENDSINFO_TYPE::BUDDIES});
}

void FriendsPopups::Register() {
  // The type given here has to agree with the popup's GetPopupType, which OnClick_Close uses to
  // close it.
  PopupCatalog::Add({POPUP_TYPE::FRIENDS_INFO, "UIPopup_FriendsInfo", &UIPopup_FriendsInfo::Build});
  PopupCatalog::Add({POPUP_TYPE::FRIENDGAME_INVITE, "UIPopup_FriendGameInvite", &UIPopup_FriendGameInvite::Build});
}
