/*
 * Declares the bodies exchanged while a connection opens and an account is managed, each a struct
 * whose base carries the packet id and whose single field list drives both Write and Read. The
 * wire order is that of the list, not of the members: a member left out of it still compiles and
 * still counts in ==, but is neither sent nor read. Replies that carry data only on success use
 * FieldsOf, which visits the error code first and decides from it whether the rest follows.
 */
#pragma once

// Messages that open a connection and manage the account: key exchange, login, registration and
// profile edit, the server's progress and money pushes, the lobby-enter exchange, the social-account
// link and the registration of the user's social id.

#include <cstdint>
#include <string>

#include "net/wire/limits.h"
#include "net/wire/message.h"
#include "net/wire/records.h"

// CS_CLIENT_ALIVE_SND (74) is reserved: no body is defined and it is never sent.

struct SC_PACK_ERROR_CODE final : wire::ServerMessage<S2C::SC_PACK_ERROR_CODE> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_PACK_ERROR_CODE, sErrorCode)
};

// With an empty field list Write and Read visit nothing, so the body is 0 bytes and the packet id
// is the whole message.
struct SC_CLIENT_ALIVE_RET final : wire::ServerMessage<S2C::SC_CLIENT_ALIVE_RET> {
  WIRE_MESSAGE(SC_CLIENT_ALIVE_RET)
};

struct CS_ENCRYPT_KEY_REQ final : wire::ClientMessage<C2S::CS_ENCRYPT_KEY_REQ> {
  int32_t iClientPacketVersion = 0;
  WIRE_MESSAGE(CS_ENCRYPT_KEY_REQ, iClientPacketVersion)
};

struct SC_ENCRYPT_KEY_RES final : wire::ServerMessage<S2C::SC_ENCRYPT_KEY_RES> {
  int16_t sErrorCode = 0;
  int32_t iServerPacketVersion = 0;  // only when sErrorCode is 0
  uint32_t iEncryptKey = 0;          // only when sErrorCode is 0
  // S is const when writing and non-const when reading, so one template serves both directions.
  // The error code needs a WIRE_VISIT of its own because a read must fill it before the condition
  // tests it. An error reply is thus 2 bytes, a successful one 2 + 4 + 4 = 10.
  template <class S, class V>
  static void FieldsOf(S& s, V&& v) {
    WIRE_VISIT(v, s.sErrorCode);
    // On an error these members are left untouched: an object read into a second time keeps the
    // values of the earlier reply, so test sErrorCode before using them.
    if (s.sErrorCode == 0) WIRE_VISIT(v, s.iServerPacketVersion, s.iEncryptKey);
  }
  WIRE_MESSAGE_FROM_FIELDSOF(SC_ENCRYPT_KEY_RES)
};

struct CS_LOGIN_REQ final : wire::ClientMessage<C2S::CS_LOGIN_REQ> {
  uint8_t bFlatformType = 0;  // PLATFORM_LOGINTYPE of the last sign-in
  std::string szFlatformId;
  // The limit counts UTF-16 units and applies on reading: 256 units, 512 bytes of text, still
  // pass, while 257 are a parse error.
  WIRE_MESSAGE(CS_LOGIN_REQ, bFlatformType, szFlatformId | wire::kPlatformId)
};

struct SC_LOGIN_RES final : wire::ServerMessage<S2C::SC_LOGIN_RES> {
  int16_t sErrorCode = 0;
  // Only when sErrorCode is 0:
  USER_BASIC_INFO userBasicInfo;
  uint8_t byReserved1 = 0;  // read past by the client
  uint8_t byReserved2 = 0;
  int32_t iReserved = 0;
  template <class S, class V>
  static void FieldsOf(S& s, V&& v) {
    WIRE_VISIT(v, s.sErrorCode);
    // userBasicInfo goes to the visitor as one field. The reserved fields make up the last 1 + 1 +
    // 4 = 6 bytes of a successful body.
    if (s.sErrorCode == 0) WIRE_VISIT(v, s.userBasicInfo, s.byReserved1, s.byReserved2, s.iReserved);
  }
  WIRE_MESSAGE_FROM_FIELDSOF(SC_LOGIN_RES)
};

struct CS_MEMBER_REGIST_REQ final : wire::ClientMessage<C2S::CS_MEMBER_REGIST_REQ> {
  uint8_t bFlatformType = 0;
  std::string szPlatformId;
  std::string szNickname;
  std::string szNationCode;
  std::string szPicImgUrl;
  uint8_t bAvatarIcon = 0;
  // At their limits the four texts add up to 256 + 64 + 16 + 2048 = 2384 units, or 4768 bytes,
  // which leaves room within HEADER::MAX_PACKET_SIZE (8192). Check this sum again when a limit is
  // raised.
  WIRE_MESSAGE(CS_MEMBER_REGIST_REQ, bFlatformType, szPlatformId | wire::kPlatformId,
               szNickname | wire::kNickname, szNationCode | wire::kNationCode,
               szPicImgUrl | wire::kPictureUrl, bAvatarIcon)
};

struct SC_MEMBER_REGIST_RES final : wire::ServerMessage<S2C::SC_MEMBER_REGIST_RES> {
  int16_t sErrorCode = 0;
  USER_BASIC_INFO userBasicInfo;  // only when sErrorCode is 0
  // Unlike the login reply, a successful body ends with userBasicInfo; no reserved bytes follow
  // it.
  template <class S, class V>
  static void FieldsOf(S& s, V&& v) {
    WIRE_VISIT(v, s.sErrorCode);
    if (s.sErrorCode == 0) WIRE_VISIT(v, s.userBasicInfo);
  }
  WIRE_MESSAGE_FROM_FIELDSOF(SC_MEMBER_REGIST_RES)
};

// The nickname is not part of an edit.
struct CS_MEMBER_EDIT_REQ final : wire::ClientMessage<C2S::CS_MEMBER_EDIT_REQ> {
  int32_t iUid = 0;
  std::string szNationCode;
  std::string szPicImgUrl;
  uint8_t bAvatarIcon = 0;
  // The account is named by iUid, where registration sends the platform type and id.
  WIRE_MESSAGE(CS_MEMBER_EDIT_REQ, iUid, szNationCode | wire::kNationCode, szPicImgUrl | wire::kPictureUrl,
               bAvatarIcon)
};

struct SC_MEMBER_EDIT_RES final : wire::ServerMessage<S2C::SC_MEMBER_EDIT_RES> {
  int16_t sErrorCode = 0;
  USER_BASIC_INFO userBasicInfo;  // only when sErrorCode is 0
  template <class S, class V>
  static void FieldsOf(S& s, V&& v) {
    WIRE_VISIT(v, s.sErrorCode);
    if (s.sErrorCode == 0) WIRE_VISIT(v, s.userBasicInfo);
  }
  WIRE_MESSAGE_FROM_FIELDSOF(SC_MEMBER_EDIT_RES)
};

// Registers the user's social id with the server; there is no answer.
struct CS_MY_BUDDY_ID_REGIST final : wire::ClientMessage<C2S::CS_MY_BUDDY_ID_REGIST> {
  uint8_t byPlatformType = 0;
  std::string szPlatformId;
  std::string szPicImgUrl;
  WIRE_MESSAGE(CS_MY_BUDDY_ID_REGIST, byPlatformType, szPlatformId | wire::kPlatformId,
               szPicImgUrl | wire::kPictureUrl)
};

struct SC_USER_GAME_INFO final : wire::ServerMessage<S2C::SC_USER_GAME_INFO> {
  int16_t sLevel = 0;
  int32_t iExp = 0;
  int32_t iExpMinThisLevel = 0;
  int32_t iExpMaxThisLevel = 0;
  int32_t iWinCount = 0;
  int32_t iLoseCount = 0;
  int32_t iWinCountAI = 0;
  int32_t iLoseCountAI = 0;
  // The body is 2 + 7 * 4 = 30 bytes. Zero passes each limit, but one negative value makes the
  // whole message a parse error. A limit sees its own field alone: iExp is not compared with the
  // bounds of the level.
  WIRE_MESSAGE(SC_USER_GAME_INFO, sLevel | wire::kNonNegative, iExp | wire::kNonNegative,
               iExpMinThisLevel | wire::kNonNegative, iExpMaxThisLevel | wire::kNonNegative,
               iWinCount | wire::kNonNegative, iLoseCount | wire::kNonNegative,
               iWinCountAI | wire::kNonNegative, iLoseCountAI | wire::kNonNegative)
};

struct SC_USER_MONEY_INFO final : wire::ServerMessage<S2C::SC_USER_MONEY_INFO> {
  int32_t iGameMoney = 0;
  int32_t iCash = 0;
  WIRE_MESSAGE(SC_USER_MONEY_INFO, iGameMoney | wire::kNonNegative, iCash | wire::kNonNegative)
};

struct CS_LOBBY_ENTER_REQ final : wire::ClientMessage<C2S::CS_LOBBY_ENTER_REQ> {
  WIRE_MESSAGE(CS_LOBBY_ENTER_REQ)
};

// 53 bytes.
struct SC_LOBBY_ENTER_RES final : wire::ServerMessage<S2C::SC_LOBBY_ENTER_RES> {
  // Its 2 bytes put iDailyBonusCoin at offset 2; narrowing it to suit the prefix would shift every
  // later field by one byte.
  int16_t byDayCount = 0;  // an int16 despite its prefix
  int32_t iDailyBonusCoin = 0;
  int32_t iNextDailyBonusCoin = 0;
  uint8_t byAdsFreeCount = 0;
  int32_t iAdsNextWaitSec = 0;
  int32_t iAdsRewardCoin = 0;  // not used by the client
  uint8_t byReserved = 0;      // read past by the client
  int16_t sMaxBuddiesCount = 0;
  uint8_t bySpinFreeCount = 0;
  int32_t iSpinNextWaitSec = 0;
  uint8_t byAdsCrystalFreeCount = 0;
  int32_t iAdsCrystalNextWaitSec = 0;
  int32_t iAdsRewardCrystal = 0;  // not used by the client
  uint8_t bySpinAdsCount = 0;
  int32_t iSpinAdsNextWaitSec = 0;
  int32_t iEquipHead = 0;
  int32_t iEquipFace = 0;
  int32_t iEquipNeck = 0;
  // Unused and reserved fields must stay listed, since each offset depends on the fields before
  // it: without byReserved, sMaxBuddiesCount would move from offset 20 to 19. The wait times have
  // no limit, so a negative one is passed on to the code that uses the message.
  WIRE_MESSAGE(SC_LOBBY_ENTER_RES, byDayCount | wire::kNonNegative, iDailyBonusCoin | wire::kNonNegative,
               iNextDailyBonusCoin | wire::kNonNegative, byAdsFreeCount, iAdsNextWaitSec, iAdsRewardCoin,
               byReserved, sMaxBuddiesCount | wire::kNonNegative, bySpinFreeCount, iSpinNextWaitSec,
               byAdsCrystalFreeCount, iAdsCrystalNextWaitSec, iAdsRewardCrystal, bySpinAdsCount,
               iSpinAdsNextWaitSec, iEquipHead | wire::kNonNegative, iEquipFace | wire::kNonNegative,
               iEquipNeck | wire::kNonNegative)
};

struct CS_CONNECTACCOUNT_REQ final : wire::ClientMessage<C2S::CS_CONNECTACCOUNT_REQ> {
  uint8_t byPlatformType = 0;
  std::string strPlatformId;
  // Laid out like CS_LOGIN_REQ, a type byte and then the id; only the packet id tells the two
  // bodies apart.
  WIRE_MESSAGE(CS_CONNECTACCOUNT_REQ, byPlatformType, strPlatformId | wire::kPlatformId)
};

struct SC_CONNECTACCOUNT_RES final : wire::ServerMessage<S2C::SC_CONNECTACCOUNT_RES> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_CONNECTACCOUNT_RES, sErrorCode)
};
