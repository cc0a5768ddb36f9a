#pragma once

// What the friends and invitation reactions of Channel_Receiver do in the application shell (the
// friends store, its tabs and the lobby's banner), which sits above the network layer. The shell
// implements it and hands the receiver a provider; without one those steps are skipped and logged.

#include <cstdint>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/records.h"

class ISocialShell {
 public:
  virtual ~ISocialShell() = default;
  // The first page of a friends list: the old list is forgotten.
  virtual void ClearAll() = 0;
  virtual void AddBuddyList(const std::vector<BUDDY_INFO>& page) = 0;
  // The list is complete.
  virtual void BuddyInfoListDone() = 0;
  virtual void AcceptRequestBuddy(std::int32_t uid) = 0;
  virtual void RemoveRequestBuddy(std::int32_t uid) = 0;
  virtual void RemoveBuddy(std::int32_t uid) = 0;
  // Someone invites the user to a friend room.
  virtual void AddInviteGameInfo(const SC_BUDDY_INVITE_SND& invitation) = 0;
};
