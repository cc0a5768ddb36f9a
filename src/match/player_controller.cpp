#include "match/player_controller.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/marker_com.h"
#include "match/rules/computer_levels.h"
#include "match/rules/match_state.h"
#include "match/rules/seat_rules.h"
#include "util/string_util.h"

PlayerController::~PlayerController() {
  // All markers are released before the first seat is destroyed, so none points at a seat that is
  // already gone.
  for (auto& p : playerList) p->DetachMarkers();
}

void PlayerController::AddPlayers(const std::vector<USER_INFO_RECORD>& infoList,
                                  const std::vector<MATCHINGROOM_USER_INFO>& gameInfoList) {
  const rules::RecordLayout layout = rules::LayoutRecords(static_cast<int>(infoList.size()), m_manager.isLocalPlay());
  for (int i = 0; i < layout.count; ++i) {
    const int r = layout.record[static_cast<std::size_t>(i)];
    // A negative entry stands for a place without a record; an empty seat fills it so the later
    // seats keep their positions.
    if (r < 0) {
      playerList.push_back(std::make_unique<Player>(IngameVariables::EmptyPlayerUserId));
      continue;
    }
    const std::size_t ri = static_cast<std::size_t>(r);
    AddPlayer(infoList[ri], ri < gameInfoList.size() ? &gameInfoList[ri] : nullptr);
  }
  SetPlayerListIndex();
}

Player* PlayerController::AddPlayer(const USER_INFO_RECORD& info, const MATCHINGROOM_USER_INFO* gameInfo) {
  auto player = std::make_unique<Player>(info, gameInfo);
  // A record is a person's; in a match against the computer every record but the user's would be
  // played by the computer (the set-up hands over only the user's).
  const bool userRecord = m_manager.signedInUserId != IngameVariables::EmptyPlayerUserId && info.iUid == m_manager.signedInUserId;
  player->isAI = m_manager.roomInfo.type == GameType::AI && !userRecord;
  if (userRecord && !m_userSeat) m_userSeat = player.get();
  // The accessories are the equipment record at the user's position in the user list.
  const auto& users = m_manager.m_lstPlayers;
  for (std::size_t i = 0; i < users.size(); ++i) {
    if (&users[i] == &info || users[i].iUid == info.iUid) {
      const auto& equips = m_manager.m_lstEquips;
      player->SetEquipData(i < equips.size() ? &equips[i] : nullptr);
      break;
    }
  }
  playerList.push_back(std::move(player));
  return playerList.back().get();
}

Player* PlayerController::AddPlayer(int userId) {
  auto player = std::make_unique<Player>(userId);
  // A seat made without records in a match against the computer is a computer seat: it is one because
  // it was made as one (its small id may well equal an account's id).
  player->isAI = m_manager.roomInfo.type == GameType::AI && !player->isEmpty();
  playerList.push_back(std::move(player));
  return playerList.back().get();
}

void PlayerController::NameComputerSeats() {
  // Counted in seat order, whatever seats the player count leaves empty.
  int number = 0;
  for (auto& p : playerList) {
    if (p->isAI && !p->isEmpty()) p->name = StringUtil::Format(m_manager.computerNameFormat, ++number);
  }
}

void PlayerController::SetZoneIndex(const std::vector<INGAME_USER_ZONE_INFO>& zoneInfoList) {
  for (const INGAME_USER_ZONE_INFO& zone : zoneInfoList) {
    if (Player* p = GetPlayer(zone.byPlayerOrder)) p->serverZoneIndex = zone.byZoneIndex;
  }
}

void PlayerController::Init() {
  roomInfo = m_manager.roomInfo;
  for (auto& p : playerList) p->match = eng::HandleOf(&m_manager);
  FillPlayer();
  if (!roomInfo.isLocalPlay()) SortPlayer();
  if (roomInfo.type == GameType::AI) NameComputerSeats();
  // The computer seats play at the level the set-up chose.
  for (auto& p : playerList) {
    if (p->isAI) p->computerLevel = m_manager.computerLevel;
  }
  // The user's seat is the one made from the user's record (none in pass and play or a continued save).
  me = nullptr;
  for (auto& p : playerList) {
    if (p.get() == m_userSeat) me = p.get();
  }
}

void PlayerController::FillPlayer() {
  const rules::FillIds fill = rules::FillSeatIds(roomInfo.playerCount, static_cast<int>(playerList.size()));
  if (fill.count == 0) return;
  for (int i = 0; i < fill.count; ++i) AddPlayer(fill.userId[static_cast<std::size_t>(i)]);
  SetPlayerListIndex();
}

void PlayerController::SortPlayer() {
  // For two players, seats 0 and 2 are swapped unless the signed-in user is already at 0, which
  // brings a user at seat 2 to the front.
  if (roomInfo.playerCount == 2) {
    if (playerList.size() > 2 && playerList[0]->userId != m_manager.signedInUserId) std::swap(playerList[0], playerList[2]);
  } else {
    std::stable_sort(playerList.begin(), playerList.end(),
                     [](const auto& a, const auto& b) { return a->orderIndex < b->orderIndex; });
    std::size_t k = 0;
    for (; k < playerList.size(); ++k) {
      if (playerList[k]->userId == m_manager.signedInUserId && !playerList[k]->isEmpty()) break;
    }
    // When k equals the list size the user has no seat, and the sorted order stays. For orders 1,
    // 2, 3, 4 with the user third, k is 2 and the result is 3, 4, 1, 2.
    if (k > 0 && k < playerList.size()) {
      // The signed-in user comes first; the seats before it follow the last seat, in their order.
      std::rotate(playerList.begin(), playerList.begin() + static_cast<std::ptrdiff_t>(k), playerList.end());
    }
  }
  SetPlayerListIndex();
}

// Takes the player count from the manager, because AddPlayers can get here before Init has filled
// roomInfo.
void PlayerController::SetPlayerListIndex() {
  const int start = m_manager.m_playerColor;
  for (std::size_t i = 0; i < playerList.size(); ++i) {
    playerList[i]->match = eng::HandleOf(&m_manager);
    playerList[i]->SetListIndex(static_cast<int>(i),
                                rules::SeatColor(start, static_cast<int>(i), m_manager.roomInfo.playerCount));
  }
}

void PlayerController::CreateMarkers(BoardManager& board) {
  eng::GameObject* parent = board.markerParent.Get() ? board.markerParent.Get() : board.gameObject();
  const float tapSize = board.markerTapSize;
  for (std::size_t i = 0; i < playerList.size(); ++i) {
    Player& player = *playerList[i];
    player.SetRoutineHost(&board);
    if (player.isEmpty() || i >= board.areaList.size()) continue;
    BoardArea* area = board.areaList[i].Get();
    if (!area) continue;
    for (int k = 0; k < IngameVariables::PlayerMarkerCount; ++k) {
      eng::Handle<eng::GameObject> object = eng::GameObject::Create("Marker", parent);
      MarkerCom* marker = object->AddComponent<MarkerCom>();
      marker->match = eng::HandleOf(&m_manager);
      if (board.markerTapTargets) {
        auto* tap = object->AddComponent<eng::TapTarget>(eng::Rect{-tapSize / 2, -tapSize / 2, tapSize, tapSize});
        eng::Handle<MarkerCom> target = eng::HandleOf(marker);
        tap->onTap = [target] {
          if (MarkerCom* m = target.Get()) m->OnClick();
        };
        marker->tapTarget = eng::HandleOf(static_cast<eng::Component*>(tap));
      }
      if (board.markerDecorator) board.markerDecorator(*object, *marker);
      CellCom* spawn = static_cast<std::size_t>(k) < area->spawnPoint.size()
                           ? area->spawnPoint[static_cast<std::size_t>(k)].Get()
                           : nullptr;
      marker->SetData(&player, k, spawn);
      player.markerList.push_back(eng::HandleOf(marker));
    }
  }
}

void PlayerController::LoadGame_Player(const match::MatchRestore& data) {
  const BoardManager* board = m_manager.board();
  for (std::size_t i = 0; i < data.playerList.size() && i < playerList.size(); ++i) {
    const match::PlayerRestore& saved = data.playerList[i];
    Player& seat = *playerList[i];
    seat.PasteData(saved);
    const auto markers = seat.Markers();
    seat.dieMarkerCount = 0;
    for (std::size_t k = 0; k < saved.markerList.size() && k < markers.size(); ++k) {
      markers[k]->PasteData(saved.markerList[k]);
      if (saved.markerList[k].isDie) ++seat.dieMarkerCount;
    }
    // Counted from the markers: a save taken while a marker walked into the goal has it there already.
    if (!saved.markerList.empty()) {
      seat.goalInMarkerCount = 0;
      for (const MarkerCom* m : markers) seat.goalInMarkerCount += m->isGoalIn() ? 1 : 0;
    }
    // A save taken while its last playable marker was on its way (home or to the goal): the seat
    // finishes now, as it would have when the move ended.
    if (!seat.isEmpty() && seat.rank == 0 && !saved.markerList.empty() && seat.PlayableMarkerCount() == 0) {
      int rank = 0;
      Notify_PlayEnd(seat, rank);
    }
    if (seat.rank > 0) {
      if (board) {
        if (BoardArea* area = board->Area(seat.ownArea)) area->SetRank(seat.rank);
      }
      seat.ChangeState(PlayerState::PlayEnd);
    }
  }
  // The seats that had finished, in the order they finished (saves without that order: by rank), so
  // the end of the match counts them.
  endPlayerList.clear();
  std::vector<std::pair<int, int>> finished;  // (place, seat)
  for (std::size_t i = 0; i < data.playerList.size() && i < playerList.size(); ++i) {
    const match::PlayerRestore& saved = data.playerList[i];
    const Player& seat = *playerList[i];
    if (seat.rank <= 0 || seat.isEmpty()) continue;
    const int place = saved.finishOrder > 0 ? saved.finishOrder : saved.rank > 0 ? 100 + saved.rank : 1000;
    finished.emplace_back(place, static_cast<int>(i));
  }
  std::stable_sort(finished.begin(), finished.end());
  for (const auto& [place, seat] : finished) endPlayerList.push_back(playerList[static_cast<std::size_t>(seat)].get());
}

void PlayerController::LoadGame_Names(const match::MatchRestore& data) {
  for (std::size_t i = 0; i < data.playerList.size() && i < playerList.size(); ++i) {
    // By seat position: the seats take the saved user ids only when the save is pasted over them.
    if (data.playerList[i].userId != IngameVariables::EmptyPlayerUserId) playerList[i]->name = data.playerList[i].name;
  }
}

// Searches by order index, not by list position as SeatAt does; with equal indexes the first seat
// wins.
Player* PlayerController::GetPlayer(int playerOrder) const {
  for (const auto& p : playerList) {
    if (p->orderIndex == playerOrder) return p.get();
  }
  return nullptr;
}

Player* PlayerController::GetNextTurnPlayer(const Player* turnPlayer) const {
  std::array<rules::TurnSeat, rules::kMaxSeats> seats{};
  const std::size_t n = std::min(playerList.size(), seats.size());
  for (std::size_t i = 0; i < n; ++i) seats[i] = {playerList[i]->isEmpty(), playerList[i]->isPlayEnd()};
  // Without a turn player the rules get -1. SeatAt turns a result outside the list into null.
  const int next = rules::NextTurnSeat(std::span<const rules::TurnSeat>(seats.data(), n),
                                       turnPlayer ? turnPlayer->listIndex : -1,
                                       static_cast<int>(endPlayerList.size()), roomInfo.playerCount);
  return SeatAt(next);
}

MarkerCom* PlayerController::GetCulMoveMarker(const Player& player) const {
  // The computer's choice among the moves the rules offer the seat on turn.
  const rules::Match& match = m_manager.rulesMatch();
  if (match.phase() != rules::Phase::Choose || match.turn() != player.listIndex) return nullptr;
  const int chosen =
      rules::ChooseMove(player.computerLevel, match,
                        rules::ChoiceSeed(m_manager.choiceSeed(), player.listIndex, match.rolls()));
  if (chosen < 0 || chosen >= static_cast<int>(player.markerList.size())) return nullptr;
  return player.markerList[static_cast<std::size_t>(chosen)].Get();
}

// Scores are refreshed for the whole table and listed in seat order, so listIndex finds this
// player's own. The seat's state is not changed; the caller has to do that, as LoadGame_Player
// does.
void PlayerController::Notify_PlayEnd(Player& player, int& rank) {
  std::vector<int> scores;
  scores.reserve(playerList.size());
  for (auto& p : playerList) {
    p->SetGameScore();
    scores.push_back(p->m_gameScore);
  }
  rank = rules::RankOnFinish(scores, player.listIndex, player.dieMarkerCount, roomInfo.playerCount);
  endPlayerList.push_back(&player);
  player.rank = rank;
}

void PlayerController::SetAutoRollPlayers(bool active) {
  for (auto& p : playerList) {
    if (active) {
      p->ActiveAutoRoll();
    } else {
      p->InactiveAutoRoll();
    }
  }
}

void PlayerController::FinishGame() {
  for (auto& p : playerList) p->FinishGame();
}
