#pragma once

// The friends list as the client receives it: BUDDY_INFO records built from stored entries and the
// presence of each friend, cut into SC_BUDDIES_LIST_INFO pages that each fit one packet (the first
// page flagged as the start; an empty list is one empty start page).

#include <vector>

#include "net/wire/messages.h"
#include "storage/storage.h"

namespace server {

// The server id a connected friend reports (this server is the only one).
inline constexpr int32_t kThisServerId = 1;

BUDDY_INFO MakeBuddyInfo(const FriendEntry& entry, bool connected, bool playing);

// Pages of at most maxRecords records whose bodies stay within maxBodyBytes.
std::vector<SC_BUDDIES_LIST_INFO> PageBuddyList(const std::vector<BUDDY_INFO>& records, std::size_t maxRecords = 40,
                                                std::size_t maxBodyBytes = 7000);

// The bytes one record takes on the wire, at most (texts as UTF-16, counted from their UTF-8 size).
std::size_t BuddyInfoWireBound(const BUDDY_INFO& info);

}  // namespace server
