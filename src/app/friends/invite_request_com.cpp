#include "app/friends/invite_request_com.h"

#include "app/friends/friend_manager.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/tables/table_bet_money.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "net/channel_sender.h"
#include "ui/art/palette.h"
#include "ui/sprite.h"
#include "util/string_util.h"

namespace {
using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
namespace palette = ui::art::palette;
// LocalizeManager must exist before this is called, since the pointer is used unchecked; that
// covers Build and each invitation refresh.
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }
}  // namespace

void InviteRequestCom::Open() {
  gameObject()->SetActive(true);
  m_openTime = eng::Time::time();
}

// Clears both payloads but leaves m_inviteType at its last value, which is why the click handlers
// test the payload as well as the type.
void InviteRequestCom::Hide() {
  m_inviteInfo.reset();
  m_requestBuddyInfo.reset();
  gameObject()->SetActive(false);
}

bool InviteRequestCom::IsShown() const { return gameObject()->activeSelf(); }

void InviteRequestCom::RefreshInviteGameInfo(const InviteGameInfo& invitation) {
  Open();
  Util::SetActiveObject(m_inviteGameOb.Get(), true);
  Util::SetActiveObject(m_requestFriendOb.Get(), false);
  // The player slot is filled from a BUDDY_INFO, so the invitation's display fields go into a
  // temporary one. The buttons work from m_inviteInfo, not from this copy.
  BUDDY_INFO shown;
  shown.szNickname = invitation.szNickname;
  shown.szPicUrl = invitation.szPicUrl;
  shown.byAvatarIcon = invitation.byAvatarIcon;
  m_invitePlayer.SetInfo(shown);
  const Table_BetMoney* bets = Table_BetMoney::Get();
  const BetMoneyInfo* bet = bets ? bets->GetBetMoneyInfo(invitation.iBetIndex) : nullptr;
  // An unknown bet index, or no bet table, shows an amount of 0 rather than leaving the previous
  // invitation's text.
  if (ui::Label* text = m_contentInviteGame.Get()) text->SetText(StringUtil::Format(Txt("buddy_0010"), bet ? bet->BetMoney : 0));
  m_inviteInfo = invitation;
  m_requestBuddyInfo.reset();
  m_inviteType = INVITEREQUEST_TYPE::INVITE_GAME;
}

void InviteRequestCom::RefreshRequestFriendInfo(const BUDDY_INFO& request) {
  Open();
  Util::SetActiveObject(m_inviteGameOb.Get(), false);
  Util::SetActiveObject(m_requestFriendOb.Get(), true);
  m_invitePlayer.SetInfo(request);
  m_requestBuddyInfo = request;
  m_inviteInfo.reset();
  m_inviteType = INVITEREQUEST_TYPE::REQUEST_FRIEND;
}

void InviteRequestCom::Update() {
  if (eng::Time::time() - m_openTime > m_openMaxTime) Hide();
}

void InviteRequestCom::OnClick_Accept() {
  Channel_Sender* sender = Channel_Sender::Get();
  if (m_inviteType == INVITEREQUEST_TYPE::INVITE_GAME && m_inviteInfo) {
    if (sender) sender->CS_ROOM_JOIN_REQ(m_inviteInfo->iRoomNumber);
    // Must run before Hide, which resets m_inviteInfo and with it the room number.
    if (FriendManager* friends = FriendManager::Get()) friends->RemoveInviteGameInfo(m_inviteInfo->iRoomNumber);
  } else if (m_inviteType == INVITEREQUEST_TYPE::REQUEST_FRIEND && m_requestBuddyInfo) {
    // The second argument carries the answer: 1 here accepts, 0 in OnClick_Delete declines. The
    // request is not removed from FriendManager here; ShellSocial offers the calls that do so.
    if (sender) sender->BUDDIES_ACCEPT_REQ(m_requestBuddyInfo->iUid, 1);
  }
  Hide();
}

// Declining a game invitation only drops it from FriendManager and sends nothing from here,
// whereas declining a friend request sends an answer.
void InviteRequestCom::OnClick_Delete() {
  if (m_inviteType == INVITEREQUEST_TYPE::INVITE_GAME && m_inviteInfo) {
    if (FriendManager* friends = FriendManager::Get()) friends->RemoveInviteGameInfo(m_inviteInfo->iRoomNumber);
  } else if (m_inviteType == INVITEREQUEST_TYPE::REQUEST_FRIEND && m_requestBuddyInfo) {
    if (Channel_Sender* sender = Channel_Sender::Get()) sender->BUDDIES_ACCEPT_REQ(m_requestBuddyInfo->iUid, 0);
  }
  Hide();
}

InviteRequestCom* InviteRequestCom::Build(eng::GameObject* parent) {
  eng::GameObject* object = Child(parent, "InviteRequestCom", {360.0f, 236.0f}, 500);
  auto* banner = object->AddComponent<InviteRequestCom>();
  ui::Box* card = AddBox(object, "Card", {}, {680.0f, 150.0f}, Color::White(), 30.0f);
  card->borderColor = ui::Rgb(0x2F80ED);
  card->borderWidth = 4.0f;
  eng::GameObject* c = card->gameObject();
  ui::Texture* picture = AppView::AddProfilePicture(c, "Picture", {-272.0f, 0.0f}, 92.0f);
  ui::Label* nick = AddLabel(c, "NickName", {-20.0f, -40.0f}, {300.0f, 36.0f}, "", 28.0f, palette::kInk, true,
                             ui::HAlign::Left);
  nick->gameObject()->depth = 1;
  auto* flag = Child(c, "Flag", {-196.0f, -40.0f}, 1)->AddComponent<ui::Sprite>();
  flag->size = {40.0f, 28.0f};
  eng::GameObject* invite = Child(c, "InviteGame", {}, 1);
  ui::Label* content = AddLabel(invite, "Content", {-60.0f, 16.0f}, {330.0f, 70.0f}, "", 22.0f, palette::kInkSoft, false,
                                ui::HAlign::Left);
  content->overflow = ui::Label::Overflow::Wrap;
  eng::GameObject* request = Child(c, "RequestFriend", {}, 1);
  AddLabel(request, "Content", {-60.0f, 16.0f}, {330.0f, 70.0f}, Txt("Friends_WantsToBeFriend"), 22.0f,
           palette::kInkSoft, false, ui::HAlign::Left);
  ui::Button* accept = AddButton(c, "Btn_Accept", {196.0f, -30.0f}, {150.0f, 56.0f}, Txt("Btn_Accept"),
                                 ui::ButtonStyle::Green, 22.0f);
  accept->Bind(banner, &InviteRequestCom::OnClick_Accept);
  ui::Button* del = AddButton(c, "Btn_Delete", {196.0f, 34.0f}, {150.0f, 56.0f}, Txt("Btn_Decline"),
                              ui::ButtonStyle::Red, 22.0f);
  del->Bind(banner, &InviteRequestCom::OnClick_Delete);
  accept->gameObject()->depth = 2;
  del->gameObject()->depth = 2;
  banner->m_invitePlayer.m_nickName = eng::HandleOf(nick);
  banner->m_invitePlayer.m_picture = eng::HandleOf(picture);
  banner->m_invitePlayer.m_nationFlag = eng::HandleOf(flag);
  banner->m_inviteGameOb = invite->handle();
  banner->m_requestFriendOb = request->handle();
  banner->m_contentInviteGame = eng::HandleOf(content);
  object->SetActive(false);
  return banner;
}
