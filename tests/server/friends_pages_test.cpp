// The friends list's pages: each fits one packet whatever the texts, the first is flagged, an empty
// list is one empty start page, and the records keep their order.

#include <gtest/gtest.h>

#include "friends/buddy_pages.h"
#include "net/wire/header.h"
#include "net/wire/packet_assembler.h"

namespace {

// Builds friend records with uids counted from 1 and a picture address of chosen length, has
// server::PageBuddyList split them, and assembles each page into a packet to see that it fits. The
// uids collected across the pages then show whether a record was lost, doubled or moved. A second
// test passes one FriendEntry through server::MakeBuddyInfo and reads the resulting fields.
BUDDY_INFO Record(int32_t uid, std::size_t urlLength) {
  BUDDY_INFO b;
  b.iUid = uid;
  b.szNickname = "Friend " + std::to_string(uid);
  b.szNationCode = "KR";
  b.szPicUrl = std::string(urlLength, 'u');
  return b;
}

TEST(BuddyPages, EveryPageFitsAPacketAndTheRecordsKeepTheirOrder) {
  struct Case {
    std::size_t count;
    std::size_t urlLength;
  };
  // 39 and 41 lie either side of the 40-record cap, so 41 needs a second page. Twelve records stay
  // under the cap but carry 24576 characters of address, which leaves size as the only reason to
  // split them.
  for (const Case k : {Case{0, 0}, Case{1, 0}, Case{39, 10}, Case{41, 10}, Case{12, 2048}, Case{50, 900}}) {
    std::vector<BUDDY_INFO> records;
    for (std::size_t i = 0; i < k.count; ++i) records.push_back(Record(static_cast<int32_t>(i + 1), k.urlLength));
    const auto pages = server::PageBuddyList(records);
    // With no records and no pages, every later check would pass without testing anything.
    ASSERT_FALSE(pages.empty());
    std::vector<int32_t> seen;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(pages[p].isPagingStart, p == 0 ? 1 : 0);
      EXPECT_LE(pages[p].buddyInfoList.size(), 40u);
      if (k.count > 0) {
        EXPECT_FALSE(pages[p].buddyInfoList.empty());
      }
      EXPECT_TRUE(PacketAssembler::AssemblePacket(SC_BUDDIES_LIST_INFO::kPacketId, 1, 7, pages[p]))
          << k.count << " records of " << k.urlLength << ": page " << p << " does not fit";
      for (const auto& r : pages[p].buddyInfoList) seen.push_back(r.iUid);
    }
    ASSERT_EQ(seen.size(), k.count);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int32_t>(i + 1));
  }
}

TEST(BuddyPages, ARecordCarriesPresenceAndThePictureReplacesTheAvatar) {
  server::FriendEntry entry;
  entry.account.uid = 9;
  entry.account.nickname = "Nine";
  entry.account.avatarIcon = 5;
  entry.account.level = 12;
  entry.isRequest = true;
  // The flags are connected, then playing; playing is set here to show that being offline
  // overrides it.
  BUDDY_INFO offline = server::MakeBuddyInfo(entry, false, true);
  EXPECT_EQ(offline.iConnectServerId, 0);
  EXPECT_EQ(offline.byPlayingGame, 0);  // nobody plays while not connected
  EXPECT_EQ(offline.byAvatarIcon, 5);
  EXPECT_EQ(offline.bIsBuddyReq, 1);
  EXPECT_EQ(offline.sLevel, 12);
  // The entry keeps avatar icon 5, yet the record must carry 0 once an address is set.
  entry.account.picUrl = "http://127.0.0.1/p.png";
  BUDDY_INFO playing = server::MakeBuddyInfo(entry, true, true);
  EXPECT_EQ(playing.iConnectServerId, server::kThisServerId);
  EXPECT_EQ(playing.byPlayingGame, 1);
  EXPECT_EQ(playing.byAvatarIcon, 0);
  EXPECT_EQ(playing.szPicUrl, "http://127.0.0.1/p.png");
}

}  // namespace
