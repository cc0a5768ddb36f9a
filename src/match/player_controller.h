#pragma once

// The seats of one match: built from the match set-up's records, filled and ordered, asked whose turn
// follows and which marker the computer moves, and ranked as players finish.

#include <memory>
#include <vector>

#include "match/match_host.h"
#include "match/match_restore.h"
#include "match/player.h"
#include "match/rules/match_vocabulary.h"
#include "net/wire/records.h"

class BoardManager;

class PlayerController {
 public:
  std::vector<std::unique_ptr<Player>> playerList;
  std::vector<Player*> endPlayerList;  // in the order they finished
  RoomInfo roomInfo;
  Player* me = nullptr;  // the seat made from the signed-in user's record

  explicit PlayerController(match::MatchHost& manager) : m_manager(manager) {}
  ~PlayerController();
  PlayerController(const PlayerController&) = delete;
  PlayerController& operator=(const PlayerController&) = delete;

  void Init();
  void AddPlayers(const std::vector<USER_INFO_RECORD>& infoList,
                  const std::vector<MATCHINGROOM_USER_INFO>& gameInfoList);
  Player* AddPlayer(const USER_INFO_RECORD& info, const MATCHINGROOM_USER_INFO* gameInfo);
  Player* AddPlayer(int userId);
  void SetZoneIndex(const std::vector<INGAME_USER_ZONE_INFO>& zoneInfoList);
  // Creates every seat's four markers on its area's home spots of the board.
  void CreateMarkers(BoardManager& board);
  // Pastes saved seat i into seat i (with its markers) for every seat that has a saved entry.
  void LoadGame_Player(const match::MatchRestore& data);
  // Gives the seats the saved players' names (before the panels show them).
  void LoadGame_Names(const match::MatchRestore& data);

  Player* GetPlayer(int playerOrder) const;
  Player* GetNextTurnPlayer(const Player* turnPlayer) const;
  MarkerCom* GetCulMoveMarker(const Player& player) const;
  void Notify_PlayEnd(Player& player, int& rank);
  void SetAutoRollPlayers(bool active);
  void FinishGame();
  Player* Me() const { return me; }

  Player* SeatAt(int listIndex) const {
    return listIndex >= 0 && listIndex < static_cast<int>(playerList.size())
               ? playerList[static_cast<std::size_t>(listIndex)].get()
               : nullptr;
  }

 private:
  void FillPlayer();
  void SortPlayer();
  void SetPlayerListIndex();
  void NameComputerSeats();

  match::MatchHost& m_manager;
  const Player* m_userSeat = nullptr;  // the seat made from the signed-in user's record
};
