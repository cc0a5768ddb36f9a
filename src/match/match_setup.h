#pragma once

// Everything a match is built from, as one value: the room description, the seat records the match
// set-up hands over (users, room seats, zones, accessories), the signed-in user, the colour of the
// first seat, a save to continue, and for simulations and tests the die's seed and where events go.
// The lobby's set-up fills one and hands it to the stage scene (HandOverMatch); the stage scene takes
// it when it is entered and builds its match controller from it. Nothing else lives across scenes.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "match/match_restore.h"
#include "match/rules/computer_levels.h"
#include "match/rules/match_events.h"
#include "match/rules/match_vocabulary.h"
#include "net/wire/records.h"

namespace match {

struct MatchSetup {
  RoomInfo roomInfo;
  std::vector<USER_INFO_RECORD> players;
  std::vector<MATCHINGROOM_USER_INFO> playerInfos;
  std::vector<INGAME_USER_ZONE_INFO> zoneInfos;
  std::vector<EQUIP_INFO> equips;
  int signedInUserId = IngameVariables::EmptyPlayerUserId;
  int playerColor = 0;                     // colour set of the first seat (PLAYER_COLOR)
  std::optional<MatchRestore> loadGame;    // the save being continued
  std::optional<std::uint64_t> diceSeed;   // none: seeded from eng::Random
  int firstTurnSeat = -1;                  // a new match's first turn (-1: the first seat that can play)
  rules::ComputerLevel computerLevel = rules::ComputerLevel::Normal;  // how the computer seats play
  rules::MatchEventSink* eventSink = nullptr;  // where match events are reported (not owned)

  void SetRoomInfo(GameType gameType, int playerCount) {
    roomInfo = RoomInfo(gameType, playerCount);
    loadGame.reset();
  }
  void SetPlayers(std::vector<USER_INFO_RECORD> playerList, std::vector<MATCHINGROOM_USER_INFO> infoList = {},
                  std::vector<INGAME_USER_ZONE_INFO> zoneInfoList = {}) {
    players = std::move(playerList);
    playerInfos = std::move(infoList);
    zoneInfos = std::move(zoneInfoList);
  }
  void SetPlayerEquips(std::vector<EQUIP_INFO> list) { equips = std::move(list); }
  // Continue a saved local match: its room information (loadGame set) and the seats to restore.
  void SetLoadGame(MatchRestore data) {
    roomInfo = data.roomInfo;
    roomInfo.loadGame = true;
    loadGame = std::move(data);
  }
};

// The set-up of the match the next stage scene plays (replacing one not yet taken).
void HandOverMatch(MatchSetup setup);
// The stage scene takes it when it is entered; none when no match was handed over.
std::optional<MatchSetup> TakeHandedOverMatch();
// What the next stage scene will play, without taking it (the scene's builder reads the kind of match).
const MatchSetup* HandedOverMatch();

}  // namespace match
