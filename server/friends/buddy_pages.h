#pragma once

// The friends list as the client receives it: BUDDY_INFO records built from stored entries and the
// presence of each friend, cut into SC_BUDDIES_LIST_INFO pages that each fit one packet (the first
// page flagged as the start; an empty list is one empty start page).

#include <optional>
#include <vector>

#include "net/wire/messages.h"
#include "session/session.h"
#include "storage/storage.h"

namespace server {

// The server id a friend connected to this server reports when the server has no channel id.
inline constexpr int32_t kThisServerId = 1;

// serverId: the channel the friend is connected to (reported only while connected).
BUDDY_INFO MakeBuddyInfo(const FriendEntry& entry, bool connected, bool playing, int32_t serverId = kThisServerId);

// The invitation to the friend room, from the inviter's stored account; none when it cannot be read.
std::optional<SC_BUDDY_INVITE_SND> MakeInvitation(Storage& storage, int32_t inviterUid, const FriendRoomInfo& room);

// Pages of at most maxRecords records whose bodies stay within maxBodyBytes.
std::vector<SC_BUDDIES_LIST_INFO> PageBuddyList(const std::vector<BUDDY_INFO>& records, std::size_t maxRecords = 40,
                                                std::size_t maxBodyBytes = 7000);

// The bytes one record takes on the wire, at most (texts as UTF-16, counted from their UTF-8 size).
std::size_t BuddyInfoWireBound(const BUDDY_INFO& info);

}  // namespace server
