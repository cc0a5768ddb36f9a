// Every Channel_Sender operation, as the peer receives it: id, body bytes and loading overlay.

#include <gtest/gtest.h>

#include <functional>

#include "net/wire/messages.h"
#include "net_fixture.h"
#include "test_peer.h"
#include "wire/wire_test_util.h"

namespace {

using wiretest::Hex;

// Which loading overlay an operation is expected to bring up, if any.
enum class Shown { None, Large, Small };

// One operation and what must come of it. The body is written as hex text and leaves out the
// header, so an empty string means a packet made of the header alone.
struct SenderCase {
  const char* name;
  std::function<void(Channel_Sender&)> send;
  uint16_t id;
  const char* body;
  Shown overlay;
};

class ChannelSenderTest : public nettest::NetFixture {};

// Connects the real sender to a peer inside the test, then runs the operations one after another
// over that single connection. The peer reads each packet before the next operation starts, so a
// difference is reported under the name of its case.
TEST_F(ChannelSenderTest, EveryOperationSendsItsMessage) {
  USER_BASIC_INFO profile;
  // Four different bytes make the byte order visible: the body of MEMBER_EDIT_REQ starts with 04
  // 03 02 01, lowest byte first.
  profile.iUid = 0x01020304;
  profile.szNickname = "Al";
  profile.szNationCode = "KR";
  profile.szPicUrl = "";
  profile.bAvatarIcon = 6;
  // Numbers are sent lowest byte first: 123456 is 0x0001E240 and appears as 40 e2 01 00. A string
  // is a two-byte length in bytes, its text at two bytes per character, and two zero bytes that
  // the length does not count. "Al" is therefore 04 00, 41 00 6c 00, 00 00, and an empty string is
  // four zero bytes.
  const SenderCase cases[] = {
      {"LOGIN_REQ", [](Channel_Sender& s) { s.LOGIN_REQ(); }, 104,
       "02 0e 00 67 00 75 00 65 00 73 00 74 00 2d 00 37 00 00 00", Shown::None},
      {"MEMBER_REGIST_REQ", [&](Channel_Sender& s) { s.MEMBER_REGIST_REQ(profile); }, 105,
       "02 0e 00 67 00 75 00 65 00 73 00 74 00 2d 00 37 00 00 00  04 00 41 00 6c 00 00 00"
       "04 00 4b 00 52 00 00 00  00 00 00 00  06",
       Shown::Large},
      {"MEMBER_EDIT_REQ", [&](Channel_Sender& s) { s.MEMBER_EDIT_REQ(profile); }, 106,
       "04 03 02 01  04 00 4b 00 52 00 00 00  00 00 00 00  06", Shown::Large},
      {"CS_MY_BUDDY_ID_REGIST", [](Channel_Sender& s) { s.CS_MY_BUDDY_ID_REGIST(3, "f", "u"); }, 107,
       "03  02 00 66 00 00 00  02 00 75 00 00 00", Shown::None},
      {"LOBBY_ENTER_REQ", [](Channel_Sender& s) { s.LOBBY_ENTER_REQ(); }, 500, "", Shown::Small},
      {"CONNECTACCOUNT_REQ", [](Channel_Sender& s) { s.CONNECTACCOUNT_REQ(4, "g"); }, 690,
       "04  02 00 67 00 00 00", Shown::Large},
      {"ROOM_MATCH_REQ", [](Channel_Sender& s) { s.ROOM_MATCH_REQ(0, 2, 1, 1); }, 112, "00 00 00 00 02 01 01",
       Shown::Small},
      {"CS_ROOM_MAKE_REQ", [](Channel_Sender& s) { s.CS_ROOM_MAKE_REQ(3, 4, 2); }, 110, "03 00 00 00 04 02",
       Shown::Small},
      {"CS_ROOM_JOIN_REQ", [](Channel_Sender& s) { s.CS_ROOM_JOIN_REQ(123456); }, 111, "40 e2 01 00", Shown::Small},
      {"CS_ROOM_GAME_START_REQ", [](Channel_Sender& s) { s.CS_ROOM_GAME_START_REQ(); }, 120, "", Shown::Small},
      {"ROOM_MATCH_EXIT", [](Channel_Sender& s) { s.ROOM_MATCH_EXIT(); }, 113, "", Shown::Small},
      {"GAME_LOAD_FIN", [](Channel_Sender& s) { s.GAME_LOAD_FIN(); }, 199, "", Shown::None},
      {"GAME_GAUGE_ACTION", [](Channel_Sender& s) { s.GAME_GAUGE_ACTION(15); }, 200, "0f", Shown::None},
      {"GAME_DICE_ROLL", [](Channel_Sender& s) { s.GAME_DICE_ROLL(104); }, 201, "68", Shown::None},
      {"GAME_SELECT_MARKER", [](Channel_Sender& s) { s.GAME_SELECT_MARKER(23); }, 202, "17", Shown::None},
      {"GAME_TURN_NEXT", [](Channel_Sender& s) { s.GAME_TURN_NEXT(2, 77); }, 203, "02 4d 00 00 00", Shown::None},
      {"GAME_DICE_AUTO_ROLL", [](Channel_Sender& s) { s.GAME_DICE_AUTO_ROLL(true); }, 210, "01", Shown::None},
      {"ROOM_CHAT", [](Channel_Sender& s) { s.ROOM_CHAT(1, 99, 4); }, 240, "01 63 00 00 00 04 00", Shown::None},
      {"ROOM_PLAY_INFO_ALL", [](Channel_Sender& s) { s.ROOM_PLAY_INFO_ALL(); }, 230, "", Shown::None},
      {"PLAY_COM_START", [](Channel_Sender& s) { s.PLAY_COM_START(); }, 300, "", Shown::None},
      {"PLAY_COM_END", [](Channel_Sender& s) { s.PLAY_COM_END(4, 2); }, 301, "04 02", Shown::None},
      {"BUDDIES_LIST_REQ", [](Channel_Sender& s) { s.BUDDIES_LIST_REQ(); }, 400, "", Shown::Small},
      {"BUDDIES_REGIST_REQ", [](Channel_Sender& s) { s.BUDDIES_REGIST_REQ(7); }, 402, "07 00 00 00", Shown::Small},
      {"BUDDIES_ACCEPT_REQ", [](Channel_Sender& s) { s.BUDDIES_ACCEPT_REQ(7, 0); }, 403, "07 00 00 00 00",
       Shown::Small},
      {"BUDDIES_DELETE_REQ", [](Channel_Sender& s) { s.BUDDIES_DELETE_REQ(8); }, 404, "08 00 00 00", Shown::Small},
      {"CS_BUDDY_INVITE_REQ", [](Channel_Sender& s) { s.CS_BUDDY_INVITE_REQ(0, 3, "fb"); }, 410,
       "00 00 00 00 03 04 00 66 00 62 00 00 00", Shown::None},
      {"DAILY_BONUS_REQ", [](Channel_Sender& s) { s.DAILY_BONUS_REQ(true); }, 501, "01", Shown::Small},
      {"ADS_REWARD_REQ", [](Channel_Sender& s) { s.ADS_REWARD_REQ(1); }, 502, "01", Shown::Small},
      {"SPIN_REQ", [](Channel_Sender& s) { s.SPIN_REQ(2); }, 510, "02", Shown::Small},
      {"ACCESSORY_INFO", [](Channel_Sender& s) { s.ACCESSORY_INFO(); }, 700, "", Shown::None},
      {"ACCESSORY_INVEN_REQ", [](Channel_Sender& s) { s.ACCESSORY_INVEN_REQ(); }, 710, "", Shown::None},
      {"ACCESSORY_EQUIP", [](Channel_Sender& s) { s.ACCESSORY_EQUIP(30, 1); }, 720, "1e 00 00 00 01", Shown::Small},
      {"ACCESSORY_BUY", [](Channel_Sender& s) { s.ACCESSORY_BUY(31); }, 730, "1f 00 00 00", Shown::Small},
  };

  nettest::TestPeer peer;
  // Points the channel list at the port on which the peer listens; this has to be in place before
  // the connect call.
  servers()->list_channelinfo = {{"Dev", 1, "127.0.0.1", peer.port(), true}};
  handler()->Initialize();
  ASSERT_TRUE(sender()->ConnectChannel_REQ());
  ASSERT_TRUE(peer.Accept());
  // Connecting sends a packet by itself, before any key is set, so it is read with key 0. It has
  // to be taken off the stream here, or the first case would be compared with it.
  ASSERT_TRUE(peer.ReadPacket(0));
  handler()->Get_ChannelSocket()->m_privateKey = 0x1234ABCD;  // as after the key exchange

  // The packet read above had number 1. The counter is raised before each comparison, so the first
  // case expects 2, and a skipped or repeated number fails at its case.
  int32_t number = 1;
  for (const SenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The overlay counters keep growing over the whole test, so a copy taken before the call is
    // needed to tell what this one operation added.
    const nettest::FakePopups before = popups;
    c.send(*sender());
    // The key must equal the one set on the socket above, or the body would not come out as it was
    // sent.
    const auto packet = peer.ReadPacket(0x1234ABCD);
    // Stops the test at the first missing packet, as all later cases would be off by one.
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->header.pktId, c.id);
    EXPECT_EQ(packet->header.packetNumbering, ++number);
    EXPECT_EQ(packet->body, Hex(c.body));
    // Both counters are checked for every case, so an overlay of the wrong size fails just like a
    // missing one.
    EXPECT_EQ(popups.largeShown - before.largeShown, c.overlay == Shown::Large ? 1 : 0);
    EXPECT_EQ(popups.smallShown - before.smallShown, c.overlay == Shown::Small ? 1 : 0);
  }
  // Each operation may send one packet only; anything extra would still be waiting here.
  EXPECT_TRUE(peer.Silent());
  EXPECT_TRUE(popups.boxes.empty());
}

}  // namespace
