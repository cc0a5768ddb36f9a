#pragma once

// The signed-in user's data on the device, on the object tagged "game_info"; one for the run.

#include <cstdint>

#include "engine/services.h"
#include "net/wire/messages.h"
#include "net/wire/records.h"

class MainUserDataInfo : public eng::Component, public eng::Service<MainUserDataInfo, "game_info"> {
 public:
  USER_BASIC_INFO m_basicInfo;
  std::int32_t m_level = 0;
  std::int32_t m_exp = 0;
  std::int32_t m_expMinThisLevel = 0;
  std::int32_t m_expMaxThisLevel = 0;
  std::int32_t iWinCount = 0;
  std::int32_t iLoseCount = 0;
  std::int32_t iWinCountAI = 0;
  std::int32_t iLoseCountAI = 0;
  std::int16_t m_maxBuddyCount = 0;
  std::int32_t m_adsEnableCount = 0;
  float m_adsNextWaitSec = 0.0f;
  std::int32_t m_adsCrystalEnableCount = 0;
  float m_adsCrystalNextWaitSec = 0.0f;
  std::int32_t m_spinEnableCount = 0;
  float m_spinNextWaitSec = 0.0f;
  std::int32_t m_spinAdsEnableCount = 0;
  float m_spinAdsNextWaitSec = 0.0f;
  // Equipped accessories from the lobby-enter reply, for the accessory manager.
  std::int32_t m_equipHead = 0;
  std::int32_t m_equipFace = 0;
  std::int32_t m_equipNeck = 0;
  bool receiveLobbyInfo = false;
  bool isReLoginReq = false;  // never cleared once set
  // The online match in which the server still seats the user (room number 0: none); forgotten when
  // the re-entered match has started.
  SC_ROOM_REJOIN_INFO rejoinInfo;

  // The user's record as shown to others (the four counts are 0).
  USER_INFO_RECORD GetUserInfoRecord() const;

  // Sets coins and crystals, then RefreshPlayerInfo().
  void SetAssetInfo(std::int32_t gameMoney, std::int32_t cash);
  // Level, experience and win/loss counts pushed by the server (m_basicInfo.iLevel is not changed).
  void SetUserGameInfo(const SC_USER_GAME_INFO& info);
  // The counters of the lobby-enter reply (wait times become seconds counted down each frame) and
  // the equipped accessories, then RefreshPlayerInfo().
  void SetLobbyInfo(const SC_LOBBY_ENTER_RES& info);
  // In the lobby, marks the lobby screen's numbers for refresh.
  void RefreshPlayerInfo();
  // In the lobby, marks the lobby screen's profile for refresh; the statistics popup refreshes its
  // player slot.
  void UserPhotoComplete();
  // With a rejoin record naming a room: the match event queue ignores packets and the server is asked
  // for the whole board of that match (the answer re-enters it). Answers whether it asked.
  bool CheckRejoin();

  void Start() override;
  // Lowers the four wait timers by the frame time, never below 0.
  void Update() override;
};
