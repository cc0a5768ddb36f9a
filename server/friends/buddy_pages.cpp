/*
 * Builds friend records from stored entries and splits them into pages by count and by an upper
 * bound of their encoded size. The bound is added up without encoding anything.
 */
#include "friends/buddy_pages.h"

namespace server {

namespace {
// uint16 byte count, UTF-16 units (never more than the UTF-8 bytes), uint16 terminator.
std::size_t TextBound(const std::string& text) { return 2 + 2 * text.size() + 2; }
}  // namespace

BUDDY_INFO MakeBuddyInfo(const FriendEntry& entry, bool connected, bool playing, int32_t serverId) {
  const Account& a = entry.account;
  BUDDY_INFO info;
  info.iUid = a.uid;
  info.szNickname = a.nickname;
  info.szNationCode = a.nationCode;
  info.szPicUrl = a.picUrl;
  // A social picture replaces the built-in avatar.
  info.byAvatarIcon = a.picUrl.empty() ? a.avatarIcon : 0;
  // A negative stored level is shown as 0.
  info.sLevel = a.level < 0 ? 0 : a.level;
  info.bIsBuddyReq = entry.isRequest ? 1 : 0;
  info.iConnectServerId = connected ? serverId : 0;
  info.byPlayingGame = connected && playing ? 1 : 0;
  return info;
}

// Follows the fields of BUDDY_INFO. Three empty texts give 4 + 12 + 9 = 25 bytes; each UTF-8 byte
// of text adds 2.
std::size_t BuddyInfoWireBound(const BUDDY_INFO& info) {
  return 4 + TextBound(info.szNickname) + TextBound(info.szNationCode) + TextBound(info.szPicUrl) + 1 + 2 + 1 + 4 + 1;
}

std::vector<SC_BUDDIES_LIST_INFO> PageBuddyList(const std::vector<BUDDY_INFO>& records, std::size_t maxRecords,
                                                std::size_t maxBodyBytes) {
  // Starting with one page makes an empty list still yield a page.
  std::vector<SC_BUDDIES_LIST_INFO> pages(1);
  std::size_t bytes = 3;  // the start flag and the list's count
  for (const BUDDY_INFO& record : records) {
    const std::size_t size = BuddyInfoWireBound(record);
    SC_BUDDIES_LIST_INFO& page = pages.back();
    // A page is closed only once it holds a record, so no page is left empty before a large one.
    if (!page.buddyInfoList.empty() && (page.buddyInfoList.size() >= maxRecords || bytes + size > maxBodyBytes)) {
      pages.emplace_back();
      bytes = 3;
    }
    // Fetched again because emplace_back may have moved the pages, leaving the reference above
    // dangling.
    pages.back().buddyInfoList.push_back(record);
    bytes += size;
  }
  pages.front().isPagingStart = 1;
  return pages;
}

}  // namespace server
