#pragma once

// What the room and match reactions of Channel_Receiver do above the network layer: the room manager
// and its popups, the match scene, the match event queue and the user's data. The application shell
// implements it and hands the receiver a provider (Channel_Receiver::SetRoomShell); without one the
// reactions record their message and change nothing else.

#include <cstdint>

#include "net/wire/messages.h"

class IRoomShell {
 public:
  virtual ~IRoomShell() = default;

  // --- rooms ---
  // The match request was accepted: the waiting popup opens.
  virtual void OpenMatchingPopup() = 0;
  // A friend room was made (closes the friend-game set-up) or joined: the friend room opens.
  virtual void OpenFriendRoom(bool made) = 0;
  // The room was left or its start refused: the waiting popup and the friend room close.
  virtual void CloseRoomPopups() = 0;
  virtual void RoomInfo(const SC_ROOM_INFO_SND& message) = 0;
  // The joined friend room lives on another channel of the game: true when the shell takes the
  // player there (or explains why it cannot), so the refusal that follows the notice is not shown.
  virtual bool MoveToRoomChannel(std::int32_t roomNumber, std::int32_t channelId) = 0;
  virtual void StartGame(std::uint8_t gameType, const std::vector<INGAME_USER_ZONE_INFO>& zoneInfoList) = 0;
  virtual void RejoinInfo(const SC_ROOM_REJOIN_INFO& message) = 0;
  virtual void PlayInfo(const SC_ROOM_PLAY_INFO& message) = 0;
  virtual void ComputerMatchEnd(const SC_PLAY_COM_END_RES& message) = 0;

  // --- the match: queued as match events ---
  virtual void Enqueue(const SC_GAME_TURN_DICE_READY& message) = 0;
  virtual void Enqueue(const SC_GAME_DICE_RESULT& message) = 0;
  virtual void Enqueue(const SC_GAME_SELECT_MARKER& message) = 0;
  virtual void Enqueue(const SC_GAME_SELECT_MARKER_ERR& message) = 0;
  virtual void Enqueue(const SC_GAME_MARKER_MOVE& message) = 0;
  virtual void Enqueue(const SC_GAME_WAIT_POINT_DEC& message) = 0;
  virtual void Enqueue(const SC_GAME_TURN_FINISH& message) = 0;
  virtual void Enqueue(const SC_GAME_PLAYER_GIVEUP& message) = 0;
  virtual void Enqueue(const SC_GAME_PLAYER_FINISH& message) = 0;
  virtual void Enqueue(const SC_GAME_OVER& message) = 0;

  // --- the match: at once ---
  // The user's own finish: level, experience and win/loss counts (the finish event is queued too).
  virtual void UserFinished(const SC_GAME_PLAYER_FINISH& message) = 0;
  // Whether the player of that order is the signed-in user of the running match.
  virtual bool IsUserOrder(std::uint8_t playerOrder) const = 0;
  // The auto-play answer (no error): the user's panel and amounts.
  virtual void SwitchAutoPlay(const SC_GAME_DICE_AUTO_ROLL& message) = 0;
  virtual void RoomChat(const SC_ROOM_CHAT& message) = 0;
};
