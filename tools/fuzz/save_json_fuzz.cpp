// Fuzzes the readers of local save games: the save index and one board state. Whatever parses writes
// back to text that reads as the same values; a board state that passes validation is restored into a
// real match (board objects, markers, seats), and the restored match holds what the save said: the
// same seats, every marker on its saved cell, dead markers dead, goal scores kept, and a turn for a
// seat that plays.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/app_runner.h"
#include "match/headless_match.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "match/save/save_format.h"
#include "match/save/saved_match.h"
#include "util/debug_util.h"

using namespace SaveFormat;

namespace {

// Names the broken claim before stopping, so a crash report says which one.
#define Check(claim)                                                             \
  do {                                                                           \
    if (!(claim)) {                                                              \
      std::fprintf(stderr, "save fuzz: claim failed: %s (line %d)\n", #claim, __LINE__); \
      std::abort();                                                              \
    }                                                                            \
  } while (false)

void CheckRestored(const match::MatchRestore& saved, const match::MatchRestore& restored) {
  const int count = saved.roomInfo.playerCount;
  Check(static_cast<int>(restored.playerList.size()) == (count == 2 ? 4 : count));
  for (std::size_t i = 0; i < saved.playerList.size(); ++i) {
    const match::PlayerRestore& s = saved.playerList[i];
    const match::PlayerRestore& r = restored.playerList[i];
    Check(r.userId == s.userId && r.listIndex == s.listIndex && r.colorIndex == s.colorIndex && r.isAI == s.isAI &&
          r.ownArea == s.ownArea);
    Check(r.markerList.size() == s.markerList.size());
    int inGoal = 0;
    for (const match::MarkerRestore& sm : s.markerList) inGoal += sm.onCellIndex == 19 ? 1 : 0;
    Check(s.markerList.empty() ? r.goalInMarkerCount == s.goalInMarkerCount : r.goalInMarkerCount == inGoal);
    bool playable = false;
    for (std::size_t k = 0; k < s.markerList.size(); ++k) {
      const match::MarkerRestore& sm = s.markerList[k];
      const match::MarkerRestore& rm = r.markerList[k];
      Check(rm.markerIndex == sm.markerIndex && rm.onCellIndex == sm.onCellIndex && rm.isDie == sm.isDie);
      Check(sm.onCellIndex == 0 ? rm.onCellArea == s.ownArea : rm.onCellArea == sm.onCellArea);
      const bool goal = sm.onCellIndex == 19;
      Check(rm.state == (goal ? MarkerState::Goal : sm.onCellIndex == 0 ? MarkerState::Wait : MarkerState::Idle));
      if (goal) Check(sm.goalScore > 0 ? rm.goalScore == sm.goalScore : rm.goalScore > 0);
      playable |= !sm.isDie && !goal;
    }
    // A seat with nothing left to play has finished, with a rank; one with a saved rank keeps it.
    if (s.userId != -1) {
      if (s.rank > 0) Check(r.rank == s.rank && r.state == PlayerState::PlayEnd);
      if (!playable) Check(r.rank > 0 && r.state == PlayerState::PlayEnd);
    }
  }
}

void RestoreIntoAMatch(const GameDataFormat& stored) {
  static eng::AppRunner runner({.fixedStep = 1.0f / 60.0f});
  const match::MatchRestore saved = SavedMatch::FromStored(stored);
  match::HeadlessMatchOptions options;
  options.type = GameType::Local;
  options.playerCount = saved.roomInfo.playerCount;
  options.computerPlaysEverySeat = false;
  options.loadGame = &saved;
  {
    match::HeadlessMatch m(options);
    const IngameManager& manager = m.manager();
    CheckRestored(saved, manager.CaptureMatch());
    // The continued match gives the turn to a seat that plays, or has ended.
    const Player* turn = manager.TurnPlayer();
    Check(manager.matchOver() || (turn && !turn->isEmpty() && !turn->isPlayEnd()));
  }
  runner.Step(1);  // the match's objects go at the end of the frame
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    DebugUtil::SetErrorSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto index = ReadIndex(text)) {
    auto again = ReadIndex(WriteIndex(*index.value));
    Check(again && *again.value == *index.value);
  }
  if (auto game = ReadGameData(text)) {
    auto again = ReadGameData(WriteGameData(*game.value));
    Check(again && *again.value == *game.value);
    if (ValidateGameData(*game.value).empty()) RestoreIntoAMatch(*game.value);
  }
  return 0;
}
