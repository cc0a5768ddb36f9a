#pragma once

// The friends (buddies) and the received game invitations for the whole run, on the object tagged
// "Manager". Changes mark the friends popup's tabs (and the friend-game invite popup's) for a
// rebuild, and the alarms show a new invitation or request in the lobby's banner.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "app/friends/friend_types.h"
#include "engine/services.h"
#include "net/wire/records.h"

class FriendManager : public eng::Component, public eng::Service<FriendManager, "Manager"> {
 public:
  bool receivedFriendInfo = false;
  std::vector<BUDDY_INFO> m_buddyInfoList;
  std::vector<InviteGameInfo> m_inviteGameList;
  std::optional<InviteGameInfo> m_lastInviteInfo;

  void ClearAll();
  void AddBuddyList(const std::vector<BUDDY_INFO>& list);
  // The list is complete: marks the request and friend tabs; a request that was not listed before
  // is shown in the lobby's banner.
  void BuddyInfoListDone();
  bool IsExistBuddy() const;
  // The first request waiting for the user's answer, or null.
  const BUDDY_INFO* GetRequestBuddy() const;
  void AcceptRequestBuddy(std::int32_t uid);
  void RemoveRequestBuddy(std::int32_t uid);
  void RemoveBuddy(std::int32_t uid);
  // Ignored when an invitation to the same room is listed.
  void AddInviteGameInfo(const InviteGameInfo& info);
  void RemoveInviteGameInfo(std::int32_t roomNumber);
  // In the lobby: shows the invitation not shown yet (and forgets it); true when it showed one. While
  // a popup or a loading overlay covers the lobby it waits (the banner's Accept would not get the
  // tap); the lobby asks again once nothing covers it.
  bool CheckInviteGameAlram();
  // In the lobby: shows the first request; true when it showed one.
  bool CheckRequestBuddyAlram();
  // An invitation is listed or a request waits: the lobby's friends badge.
  bool IsNewAalam() const;

  // The records of one kind, in the list's order.
  std::vector<BUDDY_INFO> Requests() const;
  std::vector<BUDDY_INFO> Buddies() const;

  // Marks a tab of the friends popup and, for friends, of the invite popup.
  static void MarkTab(FRIENDSINFO_TYPE type);

  // Another account signed in (an account switch): its friends and invitations are not this one's,
  // so everything is forgotten and the lobby asks for the list again.
  void Update() override;

 private:
  std::set<std::int32_t> m_requestsShown;  // requests already known before the latest list
  std::int32_t m_accountUid = 0;           // the account the lists belong to
};
