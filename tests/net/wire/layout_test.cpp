// The wire layout of every record and message, written out as its fields in wire order: each one's
// name, primitive kind and limit. Round trips cannot catch a field of the wrong width, in the wrong
// place or swapped with another of the same kind (both ends would share the mistake); this table,
// written from the protocol's message list, does.

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "net/wire/messages.h"
#include "wire_test_util.h"

namespace {

// Gives the readable name of a type, such as "MARKER_INFO". The same text serves as the key into
// the table and as the kind of a nested record, so the names in the table must match the struct
// names exactly.
template <class T>
std::string NameOf() {
  int status = 0;
  // With no buffer passed in, the demangler allocates its result with malloc. The pointer
  // therefore carries `free` as its deleter; a plain delete would not match that allocation.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                              std::free);
  // A failed call returns null, which must not reach the string constructor, so the status is
  // tested first. The fallback is the mangled name, which still identifies the type.
  return status == 0 ? std::string(name.get()) : std::string(typeid(T).name());
}

// Collects "iUid:int32 szNickname:text[..64] lstMarkers:list of MARKER_INFO[..24] ..." from a field
// list: each field's name, its primitive kind (nested records by name) and its limit.
struct Describer {
  // Fields are appended to this text, so a record that hands over its fields in several calls
  // still ends up as one layout. Use a new describer for each value, because nothing here clears
  // it.
  std::string out;

  // The comma fold runs from left to right, so the text follows the order in which the record
  // passes its fields. Swapping two fields in the record therefore changes the layout.
  template <class... F>
  void operator()(const F&... fields) {
    (Add(fields), ...);
  }
  // Both the value type and the limit type are deduced from the field, so the overloads of `Kind`
  // and `LimitText` are picked at compile time. Widening a field from int16 to int32 changes the
  // text without any change here.
  template <class T, class L>
  void Add(const wire::Field<T, L>& field) {
    // A space goes before each field except the first. An int16 called iLevel with a range from 0
    // upwards becomes "iLevel:int16[0..]", and with no limit the text ends after the kind.
    out += (out.empty() ? "" : " ") + std::string(field.name) + ":" + Kind(field.value) + LimitText(field.limit);
  }
  // The arguments of these overloads serve to choose the type; their values are not read. That is
  // why default and filled values of the same form give the same kinds.
  static std::string Kind(const uint8_t&) { return "byte"; }
  static std::string Kind(const int16_t&) { return "int16"; }
  static std::string Kind(const uint16_t&) { return "uint16"; }
  static std::string Kind(const int32_t&) { return "int32"; }
  static std::string Kind(const uint32_t&) { return "uint32"; }
  static std::string Kind(const std::string&) { return "text"; }
  // Names the element type without looking at the elements, so an empty list and a full one read
  // the same. The fields inside an element are checked through the row of that record in the
  // table.
  template <class T>
  static std::string Kind(const std::vector<T>&) {
    return "list of " + NameOf<T>();
  }
  // Accepts just the types whose `Fields` can take a describer, which means nested records.
  // Without the constraint, an unsupported type such as a 64-bit integer would land here and be
  // printed under its own name; with it, such a field does not compile.
  template <class R>
    requires requires(const R& r, Describer& d) { r.Fields(d); }
  static std::string Kind(const R&) {
    // A nested record appears by name, as in "userBasicInfo:USER_BASIC_INFO". A change inside it
    // then shows up in one row rather than in the row of each message that holds it.
    return NameOf<R>();
  }
  // An unlimited field adds nothing, so "iUid:int32" in the table also states that no limit is
  // set. Adding one to the field makes its row fail.
  static std::string LimitText(wire::NoLimit) { return ""; }
  static std::string LimitText(wire::MaxUnits max) { return "[.." + std::to_string(max.units) + "]"; }
  // A count prints in the same form as a text limit. The kind in front tells them apart:
  // "text[..64]" limits the units of a text, "list of MARKER_INFO[..24]" the number of elements.
  static std::string LimitText(wire::MaxCount max) { return "[.." + std::to_string(max.count) + "]"; }
  // A range prints both ends, so a lower bound of 1 and an upper bound of 6 give "[1..6]", as for
  // byDiceEye.
  static std::string LimitText(wire::Range range) {
    // The largest int64 stands for having no upper end, so 0 up to that value prints as "[0..]"
    // and not as a 19-digit number. A lower bound is printed in either case.
    if (range.hi == std::numeric_limits<int64_t>::max()) return "[" + std::to_string(range.lo) + "..]";
    return "[" + std::to_string(range.lo) + ".." + std::to_string(range.hi) + "]";
  }
};

// The result depends on the value and not just on its type, because some replies leave out their
// tail when the error code is not zero. The caller has to set the code for the form it wants to
// see.
template <class T>
std::string Layout(const T& value) {
  Describer d;
  value.Fields(d);
  return d.out;
}

// One row of the table. A null second layout means that the error code does not change the shape,
// and `CheckAll` then expects the first layout for both forms.
struct Expected {
  const char* layout;       // the full form (every error code 0)
  const char* errorLayout;  // the form with a non-zero error code, where it is shorter; else null
};

// Rows are keyed by the text that `NameOf` gives. A new record or message in one of the wire lists
// needs a row here, and a changed field needs its row changed with it.
const std::map<std::string, Expected>& Table() {
  // Built on the first call and shared from then on. `CheckAll` compares an iterator from one call
  // with the end from another, which is valid only because both refer to this same map. A name
  // entered twice would keep just one of its rows.
  static const std::map<std::string, Expected> table = {
      // Records.
      {"USER_BASIC_INFO",
       {"iUid:int32 szNickname:text[..64] szNationCode:text[..16] szPicUrl:text[..2048] "
        "bAvatarIcon:byte iLevel:int16[0..] iGameMoney:int32[0..] iCash:int32[0..]",
        nullptr}},
      {"USER_INFO_RECORD",
       {"iUid:int32 szNickname:text[..64] szNationCode:text[..16] szPicUrl:text[..2048] "
        "bAvatarIcon:byte iLevel:int16[0..] iGameMoney:int32[0..] iCash:int32[0..] "
        "iWinCount:int32[0..] iLoseCount:int32[0..] iWinCountAi:int32[0..] "
        "iLoseCountAi:int32[0..]",
        nullptr}},
      {"MATCHINGROOM_USER_INFO", {"iUid:int32 byPlayerOrder:byte bGameReady:byte", nullptr}},
      {"INGAME_USER_ZONE_INFO", {"byPlayerOrder:byte byZoneIndex:byte", nullptr}},
      {"EQUIP_INFO",
       {"iUid:int32 iEquipHead:int32[0..] iEquipFace:int32[0..] iEquipNeck:int32[0..]",
        nullptr}},
      {"RANK_REWARD_INFO", {"byRankOrder:byte iRewardGameMoney:int32", nullptr}},
      {"MARKER_INFO", {"byMarkerIndex:byte sMapPos:int16[0..] enableSelect:byte", nullptr}},
      {"CATCH_MARKER_INFO", {"byMarkerIndex:byte byteMapPosReturn:byte", nullptr}},
      {"ROOM_PLAYER_INFO", {"byPlayerOrder:byte byPlayerState:byte byTimeOverPoint:byte", nullptr}},
      {"ROOM_MARKER_INFO", {"byPlayerOrder:byte byMarkerIndex:byte sMapPos:int16[0..]", nullptr}},
      {"BUDDY_INFO",
       {"iUid:int32 szNickname:text[..64] szNationCode:text[..16] szPicUrl:text[..2048] "
        "byAvatarIcon:byte sLevel:int16[0..] bIsBuddyReq:byte iConnectServerId:int32 "
        "byPlayingGame:byte",
        nullptr}},
      {"INVEN_INFO", {"byEquipType:byte iAccId:int32[0..] byIsEquip:byte", nullptr}},

      // Login and account.
      {"SC_PACK_ERROR_CODE", {"sErrorCode:int16", nullptr}},
      {"SC_CLIENT_ALIVE_RET", {"", nullptr}},
      {"CS_ENCRYPT_KEY_REQ", {"iClientPacketVersion:int32", nullptr}},
      {"SC_ENCRYPT_KEY_RES",
       {"sErrorCode:int16 iServerPacketVersion:int32 iEncryptKey:uint32",
        "sErrorCode:int16"}},
      {"CS_LOGIN_REQ", {"bFlatformType:byte szFlatformId:text[..256]", nullptr}},
      {"SC_LOGIN_RES",
       {"sErrorCode:int16 userBasicInfo:USER_BASIC_INFO byReserved1:byte byReserved2:byte "
        "iReserved:int32",
        "sErrorCode:int16"}},
      {"CS_MEMBER_REGIST_REQ",
       {"bFlatformType:byte szPlatformId:text[..256] szNickname:text[..64] "
        "szNationCode:text[..16] szPicImgUrl:text[..2048] bAvatarIcon:byte",
        nullptr}},
      {"SC_MEMBER_REGIST_RES", {"sErrorCode:int16 userBasicInfo:USER_BASIC_INFO", "sErrorCode:int16"}},
      {"CS_MEMBER_EDIT_REQ",
       {"iUid:int32 szNationCode:text[..16] szPicImgUrl:text[..2048] bAvatarIcon:byte",
        nullptr}},
      {"SC_MEMBER_EDIT_RES", {"sErrorCode:int16 userBasicInfo:USER_BASIC_INFO", "sErrorCode:int16"}},
      {"CS_MY_BUDDY_ID_REGIST",
       {"byPlatformType:byte szPlatformId:text[..256] szPicImgUrl:text[..2048]",
        nullptr}},
      {"SC_USER_GAME_INFO",
       {"sLevel:int16[0..] iExp:int32[0..] iExpMinThisLevel:int32[0..] "
        "iExpMaxThisLevel:int32[0..] iWinCount:int32[0..] iLoseCount:int32[0..] "
        "iWinCountAI:int32[0..] iLoseCountAI:int32[0..]",
        nullptr}},
      {"SC_USER_MONEY_INFO", {"iGameMoney:int32[0..] iCash:int32[0..]", nullptr}},
      {"CS_LOBBY_ENTER_REQ", {"", nullptr}},
      {"SC_LOBBY_ENTER_RES",
       {"byDayCount:int16[0..] iDailyBonusCoin:int32[0..] iNextDailyBonusCoin:int32[0..] "
        "byAdsFreeCount:byte iAdsNextWaitSec:int32 iAdsRewardCoin:int32 byReserved:byte "
        "sMaxBuddiesCount:int16[0..] bySpinFreeCount:byte iSpinNextWaitSec:int32 "
        "byAdsCrystalFreeCount:byte iAdsCrystalNextWaitSec:int32 iAdsRewardCrystal:int32 "
        "bySpinAdsCount:byte iSpinAdsNextWaitSec:int32 iEquipHead:int32[0..] "
        "iEquipFace:int32[0..] iEquipNeck:int32[0..]",
        nullptr}},
      {"CS_CONNECTACCOUNT_REQ", {"byPlatformType:byte strPlatformId:text[..256]", nullptr}},
      {"SC_CONNECTACCOUNT_RES", {"sErrorCode:int16", nullptr}},

      // Rooms, rejoining and computer matches.
      {"CS_ROOM_MATCH_REQ", {"iBetIndex:int32 byMaxPlayer:byte byGameMode:byte byMyColor:byte", nullptr}},
      {"SC_ROOM_MATCH_RES", {"sErrorCode:int16", nullptr}},
      {"CS_ROOM_MAKE_REQ", {"iBetMoney:int32 byMaxPlayer:byte byMyColor:byte", nullptr}},
      {"SC_ROOM_MAKE_RES", {"sErrorCode:int16", nullptr}},
      {"CS_ROOM_JOIN_REQ", {"iRoomNumber:int32", nullptr}},
      {"SC_ROOM_JOIN_RES", {"sErrorCode:int16", nullptr}},
      {"CS_ROOM_GAME_START_REQ", {"", nullptr}},
      {"SC_ROOM_GAME_START_ERR", {"sErrorCode:int16", nullptr}},
      {"SC_ROOM_CHANNEL_MOVE", {"iRoomNumber:int32 iChannelId:int32", nullptr}},
      {"CS_ROOM_EXIT_REQ", {"", nullptr}},
      {"SC_ROOM_MATCH_EXIT_RES", {"sErrorCode:int16", nullptr}},
      {"SC_ROOM_INFO_SND",
       {"iRoomNumber:int32 iBetIndex:int32 byMaxPlayer:byte byGameMode:byte lstPlayers:list of "
        "USER_INFO_RECORD[..6] lstPlayerInfos:list of MATCHINGROOM_USER_INFO[..6] iHostUid:int32 "
        "lstRewards:list of RANK_REWARD_INFO[..6] lstEquips:list of EQUIP_INFO[..6]",
        nullptr}},
      {"SC_ROOM_GAME_START",
       {"iRoomNumber:int32 zoneInfoList:list of INGAME_USER_ZONE_INFO[..6] byGameType:byte[0..3]",
        nullptr}},
      {"SC_ROOM_REJOIN_INFO", {"iRoomNumber:int32 byMyColor:byte", nullptr}},
      {"CS_ROOM_PLAY_INFO_ALL", {"", nullptr}},
      {"SC_ROOM_PLAY_INFO",
       {"iRoomNumber:int32 lstPlayerInfo:list of ROOM_PLAYER_INFO[..6] lstMarkerInfo:list of "
        "ROOM_MARKER_INFO[..24] byCurTurnOrder:byte zoneInfoList:list of "
        "INGAME_USER_ZONE_INFO[..6] byGameType:byte[0..3] byAutoRoll:byte",
        nullptr}},
      {"CS_PLAY_COM_START", {"", nullptr}},
      {"SC_PLAY_COM_START_RES", {"sErrorCode:int16", nullptr}},
      {"CS_PLAY_COM_END", {"byPlayerCount:byte byRank:byte", nullptr}},
      {"SC_PLAY_COM_END_RES",
       {"sErrorCode:int16 iRewardGameMoney:int32 iGameMoney:int32[0..] iWinCountAI:int32[0..] "
        "iLoseCountAI:int32[0..] iScore:int32",
        "sErrorCode:int16"}},

      // Online match and chat.
      {"SC_GAME_TURN_DICE_READY",
       {"byPlayerOrder:byte byWaitSec:byte byAutoRoll:byte iChancePriceGem:int32",
        nullptr}},
      {"SC_GAME_DICE_RESULT",
       {"byPlayerOrder:byte byDiceEye:byte[1..6] isServerProc:byte byChanceEye:byte",
        nullptr}},
      {"SC_GAME_SELECT_MARKER",
       {"byPlayerOrder:byte lstMarkers:list of MARKER_INFO[..24] byWaitSec:byte",
        nullptr}},
      {"SC_GAME_SELECT_MARKER_ERR", {"eErrorCode:int16", nullptr}},
      {"SC_GAME_MARKER_MOVE",
       {"byMarkerIndex:byte sMapPosStart:int16[0..] sMapPosMove:int16[0..] lstCatchMarkers:list "
        "of CATCH_MARKER_INFO[..24] isServerProc:byte",
        nullptr}},
      {"SC_GAME_WAIT_POINT_DEC", {"byPlayerOrder:byte byRemainPoint:byte", nullptr}},
      {"SC_GAME_TURN_FINISH", {"byPlayerOrder:byte iCheckCode:int32", nullptr}},
      {"SC_GAME_DICE_AUTO_ROLL",
       {"byOnOff:byte byError:byte iCash:int32[0..] iGameMoney:int32[0..]",
        nullptr}},
      {"SC_GAME_PLAYER_GIVEUP", {"byPlayerOrder:byte byGiveUpType:byte", nullptr}},
      {"SC_GAME_PLAYER_FINISH",
       {"byPlayerOrder:byte byRankOrder:byte iRewardGameMoney:int32 iRewardExp:int32 "
        "sLevel:int16[0..] iExp:int32[0..] iExpMinThisLevel:int32[0..] "
        "iExpMaxThisLevel:int32[0..] iWinCount:int32[0..] iLoseCount:int32[0..] iScore:int32",
        nullptr}},
      {"SC_GAME_OVER", {"iRoomNumber:int32", nullptr}},
      {"SC_ROOM_CHAT",
       {"iSenderUid:int32 byChatType:byte iTargetUid:int32 sChatContents:int16[0..]",
        nullptr}},
      {"CS_GAME_LOAD_FIN", {"", nullptr}},
      {"CS_GAME_GAUGE_ACTION", {"byWaitSec:byte", nullptr}},
      {"CS_GAME_DICE_ROLL", {"byDiceGague:byte", nullptr}},
      {"CS_GAME_SELECT_MARKER", {"byMarkerIndex:byte", nullptr}},
      {"CS_GAME_TURN_NEXT", {"byPlayerOrder:byte iCheckCode:int32", nullptr}},
      {"CS_GAME_DICE_AUTO_ROLL", {"byOnOff:byte", nullptr}},
      {"CS_ROOM_CHAT", {"byChatType:byte iTargetUid:int32 sChatContents:int16[0..]", nullptr}},

      // Friends and invitations.
      {"CS_BUDDIES_LIST_REQ", {"", nullptr}},
      {"SC_BUDDIES_LIST_INFO", {"isPagingStart:byte buddyInfoList:list of BUDDY_INFO", nullptr}},
      {"SC_BUDDIES_LIST_DONE", {"sBuddiesCount:int16[0..] sMaxBuddiesCount:int16[0..]", nullptr}},
      {"CS_BUDDIES_REGIST_REQ", {"iTargetUid:int32", nullptr}},
      {"SC_BUDDIES_REGIST_RES", {"iTargetUid:int32 sErrorCode:int16", nullptr}},
      {"CS_BUDDIES_ACCEPT_REQ", {"iTargetUid:int32 byAccept:byte", nullptr}},
      {"SC_BUDDIES_ACCEPT_RES", {"iTargetUid:int32 byAccept:byte sErrorCode:int16", nullptr}},
      {"CS_BUDDIES_DELETE_REQ", {"iTargetUid:int32", nullptr}},
      {"SC_BUDDIES_DELETE_RES", {"iTargetUid:int32 sErrorCode:int16", nullptr}},
      {"CS_BUDDY_INVITE_REQ", {"iTargetUid:int32 byPlatformType:byte szPlatformId:text[..256]", nullptr}},
      {"SC_BUDDY_INVITE_RES", {"sErrorCode:int16", nullptr}},
      {"SC_BUDDY_INVITE_SND",
       {"isIngameBuddy:byte iInviteUid:int32 byPlatformType:byte szPlatformId:text[..256] "
        "szNickname:text[..64] szNationCode:text[..16] szPicUrl:text[..2048] byAvatarIcon:byte "
        "sLevel:int16[0..] iRoomNumber:int32 iBetIndex:int32 byMaxPlayer:byte byGameMode:byte",
        nullptr}},

      // Daily bonus, videos, spins and accessories.
      {"CS_DAILY_BONUS_REQ", {"byIsAction:byte", nullptr}},
      {"SC_DAILY_BONUS_RES",
       {"iBonusCoin:int32[0..] iNextBonusCoin:int32[0..] byViewCount:byte byRemainView:byte",
        nullptr}},
      {"CS_ADS_REWARD_REQ", {"byIsCrystal:byte", nullptr}},
      {"SC_ADS_REWARD_RES",
       {"byIsCrystal:byte iReward:int32[0..] byFreeAdsCount:byte iAdsNextWaitSec:int32 "
        "iAdsRewardCoin:int32 byReserved:byte",
        nullptr}},
      {"CS_SPIN_REQ", {"byIsSpinType:byte", nullptr}},
      {"SC_SPIN_RES",
       {"byIsSpinType:byte sErrorCode:int16 byIndex:byte iGameMoney:int32[0..] "
        "bySpinFreeCount:byte iSpinNextWaitSec:int32 bySpinAdsCount:byte "
        "iSpinAdsNextWaitSec:int32",
        "byIsSpinType:byte sErrorCode:int16"}},
      {"CS_ACCESSORY_INFO", {"", nullptr}},
      {"SC_EQUIPPED_ACCESSORY_INFO",
       {"iEquipHead:int32[0..] iEquipFace:int32[0..] iEquipNeck:int32[0..]",
        nullptr}},
      {"CS_ACCESSORY_INVEN_REQ", {"", nullptr}},
      {"SC_ACCESSORY_INVEN_RES", {"lstInvenInfo:list of INVEN_INFO", nullptr}},
      {"CS_ACCESSORY_EQUIP", {"nAccId:int32[0..] byIsEquip:byte", nullptr}},
      {"SC_ACCESSORY_EQUIP_ERR", {"sErrorCode:int16", nullptr}},
      {"CS_ACCESSORY_BUY", {"nAccId:int32[0..]", nullptr}},
      {"SC_ACCESSORY_BUY_RES",
       {"sErrorCode:int16 iSpendGem:int32[0..] iHasGem:int32[0..]",
        "sErrorCode:int16"}},
  };
  return table;
}

// Checks both forms of each type in one list and adds the names to `seen`. The list argument
// carries types only; the set belongs to the caller, which passes the same one for several lists.
template <class List>
void CheckAll(List list, std::set<std::string>& seen) {
  // The lambda receives a small tag object for each type, and the alias inside it gets the real
  // type back through `decltype`.
  wire::ForEachType(list, [&](auto type) {
    using T = typename decltype(type)::type;
    const std::string name = NameOf<T>();
    // Adds the type's name to failures raised in this scope, since all types share the same check
    // lines.
    SCOPED_TRACE(name);
    // Recorded before the lookup, so a type without a row still counts as seen. Being a set, it
    // holds a type once even if several lists name it.
    seen.insert(name);
    const auto it = Table().find(name);
    // A failed assertion leaves the lambda for this type alone, so the loop goes on to the next
    // one. It also keeps the lines below from reading through the end iterator.
    ASSERT_NE(it, Table().end()) << "no expected layout";
    // Every int16 0 selects the full form of replies whose tail follows a zero code; every int16
    // non-zero selects the short form.
    EXPECT_EQ(Layout(wiretest::Filled<T>(/*zeroInt16=*/true)), it->second.layout);
    // Without a separate error layout, the non-zero form must equal the full one. A fixed message
    // that began to drop fields on some int16 value would therefore fail here.
    const char* errorLayout = it->second.errorLayout ? it->second.errorLayout : it->second.layout;
    // For SC_SPIN_RES the non-zero form stops at "byIsSpinType:byte sErrorCode:int16", while the
    // zero form goes on with six more fields.
    EXPECT_EQ(Layout(wiretest::Filled<T>(/*zeroInt16=*/false)), errorLayout);
  });
}

TEST(WireLayout, EveryRecordAndMessageHasItsLayout) {
  // One set is passed through all three calls, because the size comparison at the end needs the
  // names from every list together.
  std::set<std::string> seen;
  CheckAll(wire::Records{}, seen);
  CheckAll(wire::ClientMessages{}, seen);
  CheckAll(wire::ServerMessages{}, seen);
  // Each type seen has already been looked up in the table, so with those checks passed, equal
  // sizes mean that no row is left without a type.
  EXPECT_EQ(seen.size(), Table().size()) << "the table names a type that no list holds";
}

// The describer itself: the bytes a layout stands for are the bytes written.
TEST(WireLayout, LayoutWidthsMatchTheWrittenBytes) {
  // Ties the text to real output for one message. The default value is enough, since this message
  // has neither texts nor lists and so has a fixed size.
  SC_GAME_PLAYER_FINISH finish;
  EXPECT_EQ(Layout(finish),
            "byPlayerOrder:byte byRankOrder:byte iRewardGameMoney:int32 iRewardExp:int32 sLevel:int16[0..] "
            "iExp:int32[0..] iExpMinThisLevel:int32[0..] iExpMaxThisLevel:int32[0..] iWinCount:int32[0..] "
            "iLoseCount:int32[0..] iScore:int32");
  // Two bytes, two int32 and one int16 make 12, and the six int32 that follow add 24, for 36 in
  // all. The limits in the layout text take no room on the wire.
  EXPECT_EQ(wiretest::ToBytes(finish).size(), 1u + 1 + 4 + 4 + 2 + 4 * 6);
}

}  // namespace
