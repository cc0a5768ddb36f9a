/*
 * Keeps friends and pending requests in one list, told apart by bIsBuddyReq (0 friend, 1 request),
 * and game invitations in another. A fresh list needs the order ClearAll, AddBuddyList as often as
 * required, BuddyInfoListDone, because ClearAll saves the request ids that BuddyInfoListDone
 * compares with. Changes only mark popup tabs, which rebuild later from these lists. The banner
 * can be reached only in the lobby, so an invitation that cannot be shown yet waits in
 * m_lastInviteInfo.
 */
#include "app/friends/friend_manager.h"

#include <algorithm>

#include "app/friends/friends_popup.h"
#include "app/friends/invite_request_com.h"
#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/popup/loading_popup.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"

namespace {

// Something above the lobby screen would take the banner's taps.
bool LobbyCovered() {
  if (const UIHandler_LoadingPopup* loading = UIHandler_LoadingPopup::Get();
      loading && (loading->isLoadingShown() || loading->isSmallLoadingShown()))
    return true;
  const UIPopupHandler* popups = UIPopupHandler::Get();
  if (!popups) return false;
  for (const auto& popup : popups->m_openPopupList)
    if (popup.Get() && popup->gameObject()->activeInHierarchy()) return true;
  return false;
}

// Null outside the lobby scene or before its view is set; the alarms take null as "cannot show
// now".
InviteRequestCom* LobbyBanner() {
  Scene_Lobby* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
  UIScene_Lobby* view = lobby ? lobby->m_lobbyUI.Get() : nullptr;
  return view ? view->m_inviteRequest.Get() : nullptr;
}

}  // namespace

// Only sets flags, so marking the same tab several times before its next Update costs one rebuild.
// Challenges and requests have no tab in the invite popup, hence the test on the type.
void FriendManager::MarkTab(FRIENDSINFO_TYPE type) {
  UIPopupHandler* popups = UIPopupHandler::Get();
  if (!popups) return;
  if (auto* friends = popups->GetPopupAs<UIPopup_FriendsInfo>(POPUP_TYPE::FRIENDS_INFO)) friends->SetDirtyPartInfo(type);
  if (type == FRIENDSINFO_TYPE::BUDDIES || type == FRIENDSINFO_TYPE::FACEBOOK) {
    if (auto* invite = popups->GetPopupAs<UIPopup_FriendsInfo>(POPUP_TYPE::FRIENDGAME_INVITE)) invite->SetDirtyPartInfo(type);
  }
}

void FriendManager::Update() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  const std::int32_t uid = user ? user->m_basicInfo.iUid : 0;
  // The lists survive a uid of 0 and a return of the same account. For uids 0, 7, 0, 7, 9 the
  // first 7 is just stored, so lists that arrived before it are kept, and only 9 clears them.
  if (uid == 0 || uid == m_accountUid) return;
  if (m_accountUid != 0) {
    receivedFriendInfo = false;
    m_buddyInfoList.clear();
    m_inviteGameList.clear();
    m_lastInviteInfo.reset();
    m_requestsShown.clear();
    for (FRIENDSINFO_TYPE t : {FRIENDSINFO_TYPE::CHALLENGES, FRIENDSINFO_TYPE::REQUESTS, FRIENDSINFO_TYPE::BUDDIES}) MarkTab(t);
  }
  m_accountUid = uid;
}

void FriendManager::ClearAll() {
  // Adds to the known ids and does not replace them, so a second ClearAll before the list is
  // complete loses none.
  for (const BUDDY_INFO& b : m_buddyInfoList)
    if (b.bIsBuddyReq == 1) m_requestsShown.insert(b.iUid);
  m_buddyInfoList.clear();
}

void FriendManager::AddBuddyList(const std::vector<BUDDY_INFO>& list) {
  // Appends without looking for duplicates, so a list may come in several parts but must follow
  // ClearAll.
  m_buddyInfoList.insert(m_buddyInfoList.end(), list.begin(), list.end());
}

void FriendManager::BuddyInfoListDone() {
  receivedFriendInfo = true;
  MarkTab(FRIENDSINFO_TYPE::REQUESTS);
  MarkTab(FRIENDSINFO_TYPE::BUDDIES);
  bool newRequest = false;
  // Has to run before m_requestsShown is replaced below. With 5 known and requests 5 and 8 listed,
  // 8 counts as new and the known set becomes 5 and 8.
  for (const BUDDY_INFO& b : m_buddyInfoList) newRequest |= b.bIsBuddyReq == 1 && !m_requestsShown.count(b.iUid);
  // Requests answered or withdrawn are forgotten, so that a later one shows again.
  std::set<std::int32_t> current;
  for (const BUDDY_INFO& b : m_buddyInfoList)
    if (b.bIsBuddyReq == 1) current.insert(b.iUid);
  m_requestsShown = current;
  if (newRequest) CheckRequestBuddyAlram();
}

bool FriendManager::IsExistBuddy() const {
  return std::any_of(m_buddyInfoList.begin(), m_buddyInfoList.end(), [](const BUDDY_INFO& b) { return b.bIsBuddyReq == 0; });
}

// The pointer leads into m_buddyInfoList and is invalid once the list is added to, erased from or
// cleared.
const BUDDY_INFO* FriendManager::GetRequestBuddy() const {
  for (const BUDDY_INFO& b : m_buddyInfoList)
    if (b.bIsBuddyReq == 1) return &b;
  return nullptr;
}

void FriendManager::AcceptRequestBuddy(std::int32_t uid) {
  for (BUDDY_INFO& b : m_buddyInfoList) {
    if (b.iUid != uid || b.bIsBuddyReq != 1) continue;
    // The record changes kind in place, which moves it from Requests() to Buddies(), so both tabs
    // need a rebuild.
    b.bIsBuddyReq = 0;
    MarkTab(FRIENDSINFO_TYPE::REQUESTS);
    MarkTab(FRIENDSINFO_TYPE::BUDDIES);
    return;
  }
}

void FriendManager::RemoveRequestBuddy(std::int32_t uid) {
  const auto it = std::find_if(m_buddyInfoList.begin(), m_buddyInfoList.end(),
                               [uid](const BUDDY_INFO& b) { return b.iUid == uid && b.bIsBuddyReq == 1; });
  if (it == m_buddyInfoList.end()) return;
  m_buddyInfoList.erase(it);
  // Forgotten here so that a later request from the same user counts as new.
  m_requestsShown.erase(uid);
  MarkTab(FRIENDSINFO_TYPE::REQUESTS);
}

void FriendManager::RemoveBuddy(std::int32_t uid) {
  // Matches the kind as well as the uid, so a waiting request from the same user is left alone.
  const auto it = std::find_if(m_buddyInfoList.begin(), m_buddyInfoList.end(),
                               [uid](const BUDDY_INFO& b) { return b.iUid == uid && b.bIsBuddyReq == 0; });
  if (it == m_buddyInfoList.end()) return;
  m_buddyInfoList.erase(it);
  MarkTab(FRIENDSINFO_TYPE::BUDDIES);
}

void FriendManager::AddInviteGameInfo(const InviteGameInfo& info) {
  const bool listed = std::any_of(m_inviteGameList.begin(), m_inviteGameList.end(),
                                  [&](const InviteGameInfo& i) { return i.iRoomNumber == info.iRoomNumber; });
  if (listed) return;
  m_inviteGameList.push_back(info);
  MarkTab(FRIENDSINFO_TYPE::CHALLENGES);
  // Only one invitation waits for the banner: a newer one takes the place of one not shown yet,
  // though both stay listed.
  m_lastInviteInfo = info;
  CheckInviteGameAlram();
}

void FriendManager::RemoveInviteGameInfo(std::int32_t roomNumber) {
  const auto it = std::find_if(m_inviteGameList.begin(), m_inviteGameList.end(),
                               [roomNumber](const InviteGameInfo& i) { return i.iRoomNumber == roomNumber; });
  if (it == m_inviteGameList.end()) return;
  m_inviteGameList.erase(it);
  MarkTab(FRIENDSINFO_TYPE::CHALLENGES);
}

bool FriendManager::CheckInviteGameAlram() {
  if (!m_lastInviteInfo) return false;
  InviteRequestCom* banner = LobbyBanner();
  if (!banner || LobbyCovered()) return false;
  banner->RefreshInviteGameInfo(*m_lastInviteInfo);
  // Cleared only after the banner has read it; the earlier returns leave it waiting for another
  // call.
  m_lastInviteInfo.reset();
  return true;
}

bool FriendManager::CheckRequestBuddyAlram() {
  const BUDDY_INFO* request = GetRequestBuddy();
  if (!request) return false;
  InviteRequestCom* banner = LobbyBanner();
  if (!banner) return false;
  // The request is not used up by showing it, so further calls show the same one until it is
  // answered or gone.
  banner->RefreshRequestFriendInfo(*request);
  return true;
}

bool FriendManager::IsNewAalam() const { return !m_inviteGameList.empty() || GetRequestBuddy() != nullptr; }

// Returns copies, which stay valid when the list changes, unlike the pointer from GetRequestBuddy.
std::vector<BUDDY_INFO> FriendManager::Requests() const {
  std::vector<BUDDY_INFO> out;
  for (const BUDDY_INFO& b : m_buddyInfoList)
    if (b.bIsBuddyReq == 1) out.push_back(b);
  return out;
}

std::vector<BUDDY_INFO> FriendManager::Buddies() const {
  std::vector<BUDDY_INFO> out;
  for (const BUDDY_INFO& b : m_buddyInfoList)
    if (b.bIsBuddyReq == 0) out.push_back(b);
  return out;
}
