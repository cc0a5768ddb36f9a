/*
 * Converts a match between its running restore state and the stored save form, in both directions.
 * Saving captures the match, settles whose turn it is, and hands the board and the player names to
 * SaveManager separately, because the board form has no names. Continuing loads the board, puts
 * the names back from the index entry, and passes the result to the match set-up. Both directions
 * settle the turn with the same helper, and a pending die is kept only if the turn did not move.
 */
#include "match/save/saved_match.h"

#include "match/ingame_manager.h"
#include "match/match_setup.h"
#include "match/save/save_manager.h"

namespace SavedMatch {

namespace {

// The user id the continued match gives the turn to: the saved one when it names a seat still
// playing, otherwise the first seat still playing (a save must never continue as a finished match).
int TurnUserId(const std::vector<match::PlayerRestore>& seats, int saved) {
  auto playing = [](const match::PlayerRestore& p) {
    return p.userId != IngameVariables::EmptyPlayerUserId && p.state != PlayerState::PlayEnd;
  };
  // The saved player goes before seat order. With seats 10 (playing), 20 (finished) and 30
  // (playing), a saved 30 stays 30, while a saved 20 becomes 10.
  for (const auto& p : seats)
    if (playing(p) && p.userId == saved) return saved;
  for (const auto& p : seats)
    if (playing(p)) return p.userId;
  // Nobody is left to play, so the saved id passes through unchanged.
  return saved;
}

}  // namespace

// Enumerations become plain numbers and seats keep their order. Player names are not carried over;
// SaveRunningMatch collects them itself.
GameDataFormat ToStored(const match::MatchRestore& restore) {
  GameDataFormat g;
  g.roomInfo.type = static_cast<int>(restore.roomInfo.type);
  g.roomInfo.playerCount = restore.roomInfo.playerCount;
  g.roomInfo.loadGame = restore.roomInfo.loadGame;
  g.roomInfo.loadGameIndex = restore.roomInfo.loadGameIndex;
  for (const match::PlayerRestore& p : restore.playerList) {
    PlayerData d;
    d.userId = p.userId;
    d.listIndex = p.listIndex;
    d.colorIndex = p.colorIndex;
    d.goalInMarkerCount = p.goalInMarkerCount;
    d.rank = p.rank;
    d.isAI = p.isAI;
    d.ownArea = p.ownArea;
    d.state = static_cast<int>(p.state);
    for (const match::MarkerRestore& m : p.markerList)
      d.markerList.push_back(
          {static_cast<int>(m.state), m.markerIndex, m.onCellArea, m.onCellIndex, m.isDie, m.goalScore});
    d.finishOrder = p.finishOrder;
    g.playerList.push_back(std::move(d));
  }
  g.ownTurnUserId = restore.ownTurnUserId;
  g.diceValue = restore.diceValue;
  g.diceMaxCount = restore.diceMaxCount;
  return g;
}

// Numbers are cast back to enumerations without checks here, so the board should already have
// passed LoadGameData, as it has in PrepareContinue.
match::MatchRestore FromStored(const GameDataFormat& g) {
  match::MatchRestore r;
  r.roomInfo.type = static_cast<GameType>(g.roomInfo.type);
  r.roomInfo.playerCount = g.roomInfo.playerCount;
  r.roomInfo.loadGame = true;  // this match continues a save
  r.roomInfo.loadGameIndex = g.roomInfo.loadGameIndex;
  for (const PlayerData& d : g.playerList) {
    match::PlayerRestore p;
    p.userId = d.userId;
    p.listIndex = d.listIndex;
    p.colorIndex = d.colorIndex;
    p.goalInMarkerCount = d.goalInMarkerCount;
    p.rank = d.rank;
    p.isAI = d.isAI;
    p.ownArea = d.ownArea;
    p.state = static_cast<PlayerState>(d.state);
    for (const MarkerData& m : d.markerList)
      p.markerList.push_back(
          {static_cast<MarkerState>(m.state), m.markerIndex, m.onCellArea, m.onCellIndex, m.isDie, m.goalScore});
    p.finishOrder = d.finishOrder;
    r.playerList.push_back(std::move(p));
  }
  // Runs after the seat loop because it searches the restored seats.
  r.ownTurnUserId = TurnUserId(r.playerList, g.ownTurnUserId);
  // The pending die belongs to the player the save names; a save whose turn moved on rolls anew.
  if (r.ownTurnUserId == g.ownTurnUserId && g.diceValue >= 1 && g.diceValue <= IngameVariables::DiceMaxValue) {
    // Value and count are taken together or not at all; with a stored value of 0, both stay as
    // MatchRestore initialises them.
    r.diceValue = g.diceValue;
    r.diceMaxCount = g.diceMaxCount;
  }
  return r;
}

std::optional<SaveDataFormat> SaveRunningMatch(SaveManager& saves, const IngameManager& match,
                                               const std::string& saveName, std::string* error) {
  // Refused before anything is captured or written.
  if (match.roomInfo.type != GameType::Local) {
    if (error) *error = "only pass-and-play matches are saved";
    return std::nullopt;
  }
  match::MatchRestore state = match.CaptureMatch();
  const int turn = TurnUserId(state.playerList, state.ownTurnUserId);
  // Compare before the next line overwrites the saved id. If the turn passes from 20 to 10, the
  // die 20 had thrown must not be moved by 10.
  if (turn != state.ownTurnUserId) state.diceValue = state.diceMaxCount = 0;
  state.ownTurnUserId = turn;
  std::vector<std::string> names;
  // One name per seat, empty seats included, because SaveGame matches names to seats by position.
  for (const match::PlayerRestore& p : state.playerList) names.push_back(p.name);
  return saves.SaveGame(saveName, ToStored(state), names, error);
}

int PrepareContinue(SaveManager& saves, match::MatchSetup& setup, const std::string& saveDate, std::string* error) {
  SaveFormat::Parsed<GameDataFormat> board = saves.LoadGameData(saveDate);
  if (!board) {
    if (error) *error = board.error;
    return 0;
  }
  match::MatchRestore restore = FromStored(*board.value);
  // The players' names are kept in the save's index entry, seat by seat.
  for (const SaveDataFormat& entry : saves.saveList()) {
    if (entry.saveDate != saveDate) continue;
    // Bounded by both lists, since the index entry and the board are stored separately and may
    // differ in length.
    for (std::size_t i = 0; i < entry.playerList.size() && i < restore.playerList.size(); ++i) {
      // A name is copied only when both records have the same user in that seat, so a mismatch
      // cannot put it on another player.
      if (entry.playerList[i].userId == restore.playerList[i].userId) restore.playerList[i].name = entry.playerList[i].name;
    }
    break;
  }
  // The set-up is touched only here, once loading has succeeded. Moving restore away leaves board
  // intact for the count returned below.
  setup.SetLoadGame(std::move(restore));
  return board.value->roomInfo.playerCount;
}

}  // namespace SavedMatch
