#pragma once

// The room and match reactions in the application: the room manager and the matchmaking popups, the
// user's rejoin record, the match event queue and the running online stage. Channel_Receiver reaches
// it through its room-shell provider (RoomShell::Install).

#include "net/room_shell.h"

class Channel_Receiver;

class RoomShell final : public IRoomShell {
 public:
  static RoomShell& Instance();
  // Hands the receiver this shell.
  static void Install(Channel_Receiver& receiver);

  void OpenMatchingPopup() override;
  void OpenFriendRoom(bool made) override;
  void CloseRoomPopups() override;
  void RoomInfo(const SC_ROOM_INFO_SND& message) override;
  bool MoveToRoomChannel(std::int32_t roomNumber, std::int32_t channelId) override;
  void StartGame(std::uint8_t gameType, const std::vector<INGAME_USER_ZONE_INFO>& zoneInfoList) override;
  void RejoinInfo(const SC_ROOM_REJOIN_INFO& message) override;
  void PlayInfo(const SC_ROOM_PLAY_INFO& message) override;
  void ComputerMatchEnd(const SC_PLAY_COM_END_RES& message) override;

  void Enqueue(const SC_GAME_TURN_DICE_READY& message) override;
  void Enqueue(const SC_GAME_DICE_RESULT& message) override;
  void Enqueue(const SC_GAME_SELECT_MARKER& message) override;
  void Enqueue(const SC_GAME_SELECT_MARKER_ERR& message) override;
  void Enqueue(const SC_GAME_MARKER_MOVE& message) override;
  void Enqueue(const SC_GAME_WAIT_POINT_DEC& message) override;
  void Enqueue(const SC_GAME_TURN_FINISH& message) override;
  void Enqueue(const SC_GAME_PLAYER_GIVEUP& message) override;
  void Enqueue(const SC_GAME_PLAYER_FINISH& message) override;
  void Enqueue(const SC_GAME_OVER& message) override;

  void UserFinished(const SC_GAME_PLAYER_FINISH& message) override;
  bool IsUserOrder(std::uint8_t playerOrder) const override;
  void SwitchAutoPlay(const SC_GAME_DICE_AUTO_ROLL& message) override;
  void RoomChat(const SC_ROOM_CHAT& message) override;

 private:
  // A finished match's score to the leaderboard, and the achievements the win counters earned.
  static void ReportToGameService(std::int32_t score);

  // The waiting room's records carry the coins before the stake; the match starts with it taken.
  int m_waitingRoomBetIndex = -1;  // -1: no waiting room's records since the last start
};
