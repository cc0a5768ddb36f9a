#pragma once

// The choices every match set-up shares (rule mode, number of players, marker colour, bet) and the
// data of the current online room. One plain instance for the run; the choices are remembered
// between popups, and the ones a Play Online request went with are kept on the device for the next
// runs.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/tables/table_bet_money.h"
#include "match/rules/match_vocabulary.h"
#include "net/wire/messages.h"
#include "net/wire/records.h"
#include "util/enum_util.h"
#include "engine/services.h"

enum class MULTI_GAMEMODE { CLASSIC = 0, POPULAR = 1, __MAX__ = 2 };
LUDO_ENUM_NAMES(MULTI_GAMEMODE, "CLASSIC", "POPULAR", "__MAX__")

// The marker colour the user asks for.
enum class PLAYER_COLOR { BLUE = 0, RED = 1, GREEN = 2, YELLOW = 3 };
LUDO_ENUM_NAMES(PLAYER_COLOR, "BLUE", "RED", "GREEN", "YELLOW")

class RoomManager : public eng::Service<RoomManager> {
 public:
  std::int32_t m_roomNumber = 0;
  std::int32_t m_hostId = 0;
  std::uint8_t m_maxPlayer = 4;  // 2 or 4
  MULTI_GAMEMODE m_multiGameMode = MULTI_GAMEMODE::CLASSIC;
  PLAYER_COLOR m_playerColor = PLAYER_COLOR::BLUE;
  std::vector<USER_INFO_RECORD> m_lstPlayers;
  std::vector<MATCHINGROOM_USER_INFO> m_lstPlayerInfos;
  std::vector<RANK_REWARD_INFO> m_lstRewards;
  std::vector<EQUIP_INFO> m_lstEquips;
  std::int32_t m_roomBetIndex = -1;  // the bet row of the current online room (SC_ROOM_INFO_SND)

  // The chosen bet row. On first use the row whose Index is 0 is chosen; while the bet table is not
  // loaded an all-zero row with Index 0 is answered and nothing is chosen yet.
  const BetMoneyInfo& GetBetMoneyInfo();
  // The next / previous bet row, clamped to the first and last rows.
  void NextBetMoney();
  void PrevBetMoney();
  // Play Online: keeps the choices of the request just sent in the plain store, and puts the kept
  // ones back (nothing is changed before the first request: the first-use choices hold).
  void RememberOnlineChoices() const;
  void RecallOnlineChoices();

  // The coins each player of the current online room staked (0 before a room or for an unknown row).
  int RoomStake() const;

  // Replaces the room's players, seat records and rank rewards with copies and marks the waiting and
  // friend-room popups (open or not) for a rebuild.
  void RefreshPlayerInfo(const std::vector<USER_INFO_RECORD>& players,
                         const std::vector<MATCHINGROOM_USER_INFO>& playerInfos,
                         const std::vector<RANK_REWARD_INFO>& rewards);
  void RefreshEquipInfo(const std::vector<EQUIP_INFO>& equips);

  // The room player with that user id, or null; that player's accessories, or null.
  const USER_INFO_RECORD* GetPlayer(std::int32_t uid) const;
  const EQUIP_INFO* GetPlayerEquipInfo(std::int32_t uid) const;

  // The server started the room's match (or re-entered a running one): the room's players, their seat
  // records and zones, the accessories and the chosen colour go to the match, and the stage loads.
  void StartGame(GameType gameType, const std::vector<INGAME_USER_ZONE_INFO>& zoneInfoList);
  // The board of a re-entered match (SC_ROOM_PLAY_INFO), kept for the stage that starts it.
  std::optional<SC_ROOM_PLAY_INFO> m_playInfo;

  // The players the user can choose for a match against the computer or a room: 2 or 4.
  static bool IsValidMaxPlayer(int count) { return count == 2 || count == 4; }

 private:
  friend class eng::Service<RoomManager>;
  RoomManager() = default;

  std::optional<BetMoneyInfo> m_betMoneyInfo;
  BetMoneyInfo m_fallbackBet;
};
