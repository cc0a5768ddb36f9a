// The wire layout of every record and message, written out as the sequence of primitive kinds in
// wire order. Round trips cannot catch a field of the wrong width or in the wrong place (both ends
// would share the mistake); this table, written from the protocol's message list, does.

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "net/wire/messages.h"
#include "wire_test_util.h"

namespace {

template <class T>
std::string NameOf() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 ? std::string(name.get()) : std::string(typeid(T).name());
}

// Collects "byte int16 text list of MARKER_INFO ..." from a field list; nested records by name.
struct Describer {
  std::string out;

  template <class... F>
  void operator()(const F&... fields) {
    (Add(fields), ...);
  }
  void Token(const std::string& token) { out += (out.empty() ? "" : " ") + token; }
  void Add(const uint8_t&) { Token("byte"); }
  void Add(const int16_t&) { Token("int16"); }
  void Add(const uint16_t&) { Token("uint16"); }
  void Add(const int32_t&) { Token("int32"); }
  void Add(const uint32_t&) { Token("uint32"); }
  void Add(const std::string&) { Token("text"); }
  template <class T>
  void Add(const std::vector<T>&) {
    Token("list of " + NameOf<T>());
  }
  template <class R>
    requires requires(const R& r, Describer& d) { r.Fields(d); }
  void Add(const R&) {
    Token(NameOf<R>());
  }
};

template <class T>
std::string Layout(const T& value) {
  Describer d;
  value.Fields(d);
  return d.out;
}

struct Expected {
  const char* layout;       // the full form (every error code 0)
  const char* errorLayout;  // the form with a non-zero error code, where it is shorter; else null
};

const std::map<std::string, Expected>& Table() {
  static const std::map<std::string, Expected> table = {
      // Records.
      {"USER_BASIC_INFO", {"int32 text text text byte int16 int32 int32", nullptr}},
      {"USER_INFO_RECORD", {"int32 text text text byte int16 int32 int32 int32 int32 int32 int32", nullptr}},
      {"MATCHINGROOM_USER_INFO", {"int32 byte byte", nullptr}},
      {"INGAME_USER_ZONE_INFO", {"byte byte", nullptr}},
      {"EQUIP_INFO", {"int32 int32 int32 int32", nullptr}},
      {"RANK_REWARD_INFO", {"byte int32", nullptr}},
      {"MARKER_INFO", {"byte int16 byte", nullptr}},
      {"CATCH_MARKER_INFO", {"byte byte", nullptr}},
      {"ROOM_PLAYER_INFO", {"byte byte byte", nullptr}},
      {"ROOM_MARKER_INFO", {"byte byte int16", nullptr}},
      {"BUDDY_INFO", {"int32 text text text byte int16 byte int32 byte", nullptr}},
      {"INVEN_INFO", {"byte int32 byte", nullptr}},

      // Login and account.
      {"SC_PACK_ERROR_CODE", {"int16", nullptr}},
      {"SC_CLIENT_ALIVE_RET", {"", nullptr}},
      {"CS_ENCRYPT_KEY_REQ", {"int32", nullptr}},
      {"SC_ENCRYPT_KEY_RES", {"int16 int32 uint32", "int16"}},
      {"CS_LOGIN_REQ", {"byte text", nullptr}},
      {"SC_LOGIN_RES", {"int16 USER_BASIC_INFO byte byte int32", "int16"}},
      {"CS_MEMBER_REGIST_REQ", {"byte text text text text byte", nullptr}},
      {"SC_MEMBER_REGIST_RES", {"int16 USER_BASIC_INFO", "int16"}},
      {"CS_MEMBER_EDIT_REQ", {"int32 text text byte", nullptr}},
      {"SC_MEMBER_EDIT_RES", {"int16 USER_BASIC_INFO", "int16"}},
      {"CS_MY_BUDDY_ID_REGIST", {"byte text text", nullptr}},
      {"SC_USER_GAME_INFO", {"int16 int32 int32 int32 int32 int32 int32 int32", nullptr}},
      {"SC_USER_MONEY_INFO", {"int32 int32", nullptr}},
      {"CS_LOBBY_ENTER_REQ", {"", nullptr}},
      {"SC_LOBBY_ENTER_RES",
       {"int16 int32 int32 byte int32 int32 byte int16 byte int32 byte int32 int32 byte int32 int32 int32 int32",
        nullptr}},
      {"CS_CONNECTACCOUNT_REQ", {"byte text", nullptr}},
      {"SC_CONNECTACCOUNT_RES", {"int16", nullptr}},

      // Rooms, rejoining and computer matches.
      {"CS_ROOM_MATCH_REQ", {"int32 byte byte byte", nullptr}},
      {"SC_ROOM_MATCH_RES", {"int16", nullptr}},
      {"CS_ROOM_MAKE_REQ", {"int32 byte byte", nullptr}},
      {"SC_ROOM_MAKE_RES", {"int16", nullptr}},
      {"CS_ROOM_JOIN_REQ", {"int32", nullptr}},
      {"SC_ROOM_JOIN_RES", {"int16", nullptr}},
      {"CS_ROOM_GAME_START_REQ", {"", nullptr}},
      {"SC_ROOM_GAME_START_ERR", {"int16", nullptr}},
      {"CS_ROOM_EXIT_REQ", {"", nullptr}},
      {"SC_ROOM_MATCH_EXIT_RES", {"int16", nullptr}},
      {"SC_ROOM_INFO_SND",
       {"int32 int32 byte byte list of USER_INFO_RECORD list of MATCHINGROOM_USER_INFO int32 "
        "list of RANK_REWARD_INFO list of EQUIP_INFO",
        nullptr}},
      {"SC_ROOM_GAME_START", {"int32 list of INGAME_USER_ZONE_INFO byte", nullptr}},
      {"SC_ROOM_REJOIN_INFO", {"int32 byte", nullptr}},
      {"CS_ROOM_PLAY_INFO_ALL", {"", nullptr}},
      {"SC_ROOM_PLAY_INFO",
       {"int32 list of ROOM_PLAYER_INFO list of ROOM_MARKER_INFO byte list of INGAME_USER_ZONE_INFO byte byte",
        nullptr}},
      {"CS_PLAY_COM_START", {"", nullptr}},
      {"SC_PLAY_COM_START_RES", {"int16", nullptr}},
      {"CS_PLAY_COM_END", {"byte byte", nullptr}},
      {"SC_PLAY_COM_END_RES", {"int16 int32 int32 int32 int32 int32", "int16"}},

      // Online match and chat.
      {"SC_GAME_TURN_DICE_READY", {"byte byte byte int32", nullptr}},
      {"SC_GAME_DICE_RESULT", {"byte byte byte byte", nullptr}},
      {"SC_GAME_SELECT_MARKER", {"byte list of MARKER_INFO byte", nullptr}},
      {"SC_GAME_SELECT_MARKER_ERR", {"int16", nullptr}},
      {"SC_GAME_MARKER_MOVE", {"byte int16 int16 list of CATCH_MARKER_INFO byte", nullptr}},
      {"SC_GAME_WAIT_POINT_DEC", {"byte byte", nullptr}},
      {"SC_GAME_TURN_FINISH", {"byte int32", nullptr}},
      {"SC_GAME_DICE_AUTO_ROLL", {"byte byte int32 int32", nullptr}},
      {"SC_GAME_PLAYER_GIVEUP", {"byte byte", nullptr}},
      {"SC_GAME_PLAYER_FINISH", {"byte byte int32 int32 int16 int32 int32 int32 int32 int32 int32", nullptr}},
      {"SC_GAME_OVER", {"int32", nullptr}},
      {"SC_ROOM_CHAT", {"int32 byte int32 int16", nullptr}},
      {"CS_GAME_LOAD_FIN", {"", nullptr}},
      {"CS_GAME_GAUGE_ACTION", {"byte", nullptr}},
      {"CS_GAME_DICE_ROLL", {"byte", nullptr}},
      {"CS_GAME_SELECT_MARKER", {"byte", nullptr}},
      {"CS_GAME_TURN_NEXT", {"byte int32", nullptr}},
      {"CS_GAME_DICE_AUTO_ROLL", {"byte", nullptr}},
      {"CS_ROOM_CHAT", {"byte int32 int16", nullptr}},

      // Friends and invitations.
      {"CS_BUDDIES_LIST_REQ", {"", nullptr}},
      {"SC_BUDDIES_LIST_INFO", {"byte list of BUDDY_INFO", nullptr}},
      {"SC_BUDDIES_LIST_DONE", {"int16 int16", nullptr}},
      {"CS_BUDDIES_REGIST_REQ", {"int32", nullptr}},
      {"SC_BUDDIES_REGIST_RES", {"int32 int16", nullptr}},
      {"CS_BUDDIES_ACCEPT_REQ", {"int32 byte", nullptr}},
      {"SC_BUDDIES_ACCEPT_RES", {"int32 byte int16", nullptr}},
      {"CS_BUDDIES_DELETE_REQ", {"int32", nullptr}},
      {"SC_BUDDIES_DELETE_RES", {"int32 int16", nullptr}},
      {"CS_BUDDY_INVITE_REQ", {"int32 byte text", nullptr}},
      {"SC_BUDDY_INVITE_RES", {"int16", nullptr}},
      {"SC_BUDDY_INVITE_SND", {"byte int32 byte text text text text byte int16 int32 int32 byte byte", nullptr}},

      // Daily bonus, videos, spins and accessories.
      {"CS_DAILY_BONUS_REQ", {"byte", nullptr}},
      {"SC_DAILY_BONUS_RES", {"int32 int32 byte byte", nullptr}},
      {"CS_ADS_REWARD_REQ", {"byte", nullptr}},
      {"SC_ADS_REWARD_RES", {"byte int32 byte int32 int32 byte", nullptr}},
      {"CS_SPIN_REQ", {"byte", nullptr}},
      {"SC_SPIN_RES", {"byte int16 byte int32 byte int32 byte int32", "byte int16"}},
      {"CS_ACCESSORY_INFO", {"", nullptr}},
      {"SC_EQUIPPED_ACCESSORY_INFO", {"int32 int32 int32", nullptr}},
      {"CS_ACCESSORY_INVEN_REQ", {"", nullptr}},
      {"SC_ACCESSORY_INVEN_RES", {"list of INVEN_INFO", nullptr}},
      {"CS_ACCESSORY_EQUIP", {"int32 byte", nullptr}},
      {"SC_ACCESSORY_EQUIP_ERR", {"int16", nullptr}},
      {"CS_ACCESSORY_BUY", {"int32", nullptr}},
      {"SC_ACCESSORY_BUY_RES", {"int16 int32 int32", "int16"}},
  };
  return table;
}

template <class List>
void CheckAll(List list, std::set<std::string>& seen) {
  wire::ForEachType(list, [&](auto type) {
    using T = typename decltype(type)::type;
    const std::string name = NameOf<T>();
    SCOPED_TRACE(name);
    seen.insert(name);
    const auto it = Table().find(name);
    ASSERT_NE(it, Table().end()) << "no expected layout";
    // Every int16 0 selects the full form of replies whose tail follows a zero code; every int16
    // non-zero selects the short form.
    EXPECT_EQ(Layout(wiretest::Filled<T>(/*zeroInt16=*/true)), it->second.layout);
    const char* errorLayout = it->second.errorLayout ? it->second.errorLayout : it->second.layout;
    EXPECT_EQ(Layout(wiretest::Filled<T>(/*zeroInt16=*/false)), errorLayout);
  });
}

TEST(WireLayout, EveryRecordAndMessageHasItsLayout) {
  std::set<std::string> seen;
  CheckAll(wire::Records{}, seen);
  CheckAll(wire::ClientMessages{}, seen);
  CheckAll(wire::ServerMessages{}, seen);
  EXPECT_EQ(seen.size(), Table().size()) << "the table names a type that no list holds";
}

// The describer itself: the bytes a layout stands for are the bytes written.
TEST(WireLayout, LayoutWidthsMatchTheWrittenBytes) {
  SC_GAME_PLAYER_FINISH finish;
  EXPECT_EQ(Layout(finish), "byte byte int32 int32 int16 int32 int32 int32 int32 int32 int32");
  EXPECT_EQ(wiretest::ToBytes(finish).size(), 1u + 1 + 4 + 4 + 2 + 4 * 6);
}

}  // namespace
