/*
 * Lays out the friends list, the changes to it and the way from an invitation to a room. The list
 * arrives as pages of SC_BUDDIES_LIST_INFO, and the counts come in a separate
 * SC_BUDDIES_LIST_DONE. The answers to adding, accepting and deleting carry the target uid before
 * the code, so each can be matched to its request; the answer to an invitation has only the code.
 * The invited user gets the room number that CS_ROOM_JOIN_REQ needs from SC_BUDDY_INVITE_SND.
 */
#pragma once

// Messages of the friends list (buddies) and of game invitations.

#include <cstdint>
#include <string>
#include <vector>

#include "net/wire/limits.h"
#include "net/wire/message.h"
#include "net/wire/records.h"

struct CS_BUDDIES_LIST_REQ final : wire::ClientMessage<C2S::CS_BUDDIES_LIST_REQ> {
  WIRE_MESSAGE(CS_BUDDIES_LIST_REQ)
};

// One page of the friends list; the first page has isPagingStart = 1.
struct SC_BUDDIES_LIST_INFO final : wire::ServerMessage<S2C::SC_BUDDIES_LIST_INFO> {
  uint8_t isPagingStart = 0;
  // Friends and waiting requests share this list, so bIsBuddyReq of each entry has to be tested
  // before it is treated as a friend.
  std::vector<BUDDY_INFO> buddyInfoList;
  WIRE_MESSAGE(SC_BUDDIES_LIST_INFO, isPagingStart, buddyInfoList)
};

struct SC_BUDDIES_LIST_DONE final : wire::ServerMessage<S2C::SC_BUDDIES_LIST_DONE> {
  int16_t sBuddiesCount = 0;
  int16_t sMaxBuddiesCount = 0;
  WIRE_MESSAGE(SC_BUDDIES_LIST_DONE, sBuddiesCount | wire::kNonNegative,
               sMaxBuddiesCount | wire::kNonNegative)
};

struct CS_BUDDIES_REGIST_REQ final : wire::ClientMessage<C2S::CS_BUDDIES_REGIST_REQ> {
  int32_t iTargetUid = 0;
  WIRE_MESSAGE(CS_BUDDIES_REGIST_REQ, iTargetUid)
};

struct SC_BUDDIES_REGIST_RES final : wire::ServerMessage<S2C::SC_BUDDIES_REGIST_RES> {
  int32_t iTargetUid = 0;
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_BUDDIES_REGIST_RES, iTargetUid, sErrorCode)
};

// byAccept: 1 accepts the friend request, 0 refuses it.
struct CS_BUDDIES_ACCEPT_REQ final : wire::ClientMessage<C2S::CS_BUDDIES_ACCEPT_REQ> {
  int32_t iTargetUid = 0;
  uint8_t byAccept = 0;
  WIRE_MESSAGE(CS_BUDDIES_ACCEPT_REQ, iTargetUid, byAccept)
};

struct SC_BUDDIES_ACCEPT_RES final : wire::ServerMessage<S2C::SC_BUDDIES_ACCEPT_RES> {
  int32_t iTargetUid = 0;
  // Tells whether the code below belongs to an acceptance or to a refusal.
  uint8_t byAccept = 0;
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_BUDDIES_ACCEPT_RES, iTargetUid, byAccept, sErrorCode)
};

struct CS_BUDDIES_DELETE_REQ final : wire::ClientMessage<C2S::CS_BUDDIES_DELETE_REQ> {
  int32_t iTargetUid = 0;
  WIRE_MESSAGE(CS_BUDDIES_DELETE_REQ, iTargetUid)
};

// Has the same fields as SC_BUDDIES_REGIST_RES, so only the message id tells a deletion from an
// addition.
struct SC_BUDDIES_DELETE_RES final : wire::ServerMessage<S2C::SC_BUDDIES_DELETE_RES> {
  int32_t iTargetUid = 0;
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_BUDDIES_DELETE_RES, iTargetUid, sErrorCode)
};

// A friend of this game: (user id, 0, ""); a friend known only through the social service:
// (0, FACEBOOK, social id).
struct CS_BUDDY_INVITE_REQ final : wire::ClientMessage<C2S::CS_BUDDY_INVITE_REQ> {
  int32_t iTargetUid = 0;
  uint8_t byPlatformType = 0;
  // Present in both forms, so the layout does not vary; an iTargetUid of 0 is what makes this
  // field the address.
  std::string szPlatformId;
  WIRE_MESSAGE(CS_BUDDY_INVITE_REQ, iTargetUid, byPlatformType, szPlatformId | wire::kPlatformId)
};

struct SC_BUDDY_INVITE_RES final : wire::ServerMessage<S2C::SC_BUDDY_INVITE_RES> {
  int16_t sErrorCode = 0;
  WIRE_MESSAGE(SC_BUDDY_INVITE_RES, sErrorCode)
};

// Unsolicited: someone invites this user to a friend room.
struct SC_BUDDY_INVITE_SND final : wire::ServerMessage<S2C::SC_BUDDY_INVITE_SND> {
  uint8_t isIngameBuddy = 0;
  int32_t iInviteUid = 0;
  uint8_t byPlatformType = 0;
  std::string szPlatformId;
  // From here to sLevel the profile travels as separate fields, in the order and with the limits
  // of BUDDY_INFO, so a field added to that record does not reach this message.
  std::string szNickname;
  std::string szNationCode;
  std::string szPicUrl;
  uint8_t byAvatarIcon = 0;
  int16_t sLevel = 0;
  int32_t iRoomNumber = 0;
  int32_t iBetIndex = 0;
  uint8_t byMaxPlayer = 0;
  uint8_t byGameMode = 0;
  WIRE_MESSAGE(SC_BUDDY_INVITE_SND, isIngameBuddy, iInviteUid, byPlatformType,
               szPlatformId | wire::kPlatformId, szNickname | wire::kNickname,
               szNationCode | wire::kNationCode, szPicUrl | wire::kPictureUrl, byAvatarIcon,
               sLevel | wire::kNonNegative, iRoomNumber, iBetIndex, byMaxPlayer, byGameMode)
};
