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
  for (const auto& p : seats)
    if (playing(p) && p.userId == saved) return saved;
  for (const auto& p : seats)
    if (playing(p)) return p.userId;
  return saved;
}

}  // namespace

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
      d.markerList.push_back({static_cast<int>(m.state), m.markerIndex, m.onCellArea, m.onCellIndex});
    g.playerList.push_back(std::move(d));
  }
  g.ownTurnUserId = restore.ownTurnUserId;
  return g;
}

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
      p.markerList.push_back({static_cast<MarkerState>(m.state), m.markerIndex, m.onCellArea, m.onCellIndex});
    r.playerList.push_back(std::move(p));
  }
  r.ownTurnUserId = TurnUserId(r.playerList, g.ownTurnUserId);
  return r;
}

std::optional<SaveDataFormat> SaveRunningMatch(SaveManager& saves, const IngameManager& match,
                                               const std::string& saveName, std::string* error) {
  if (match.roomInfo.type != GameType::Local) {
    if (error) *error = "only pass-and-play matches are saved";
    return std::nullopt;
  }
  match::MatchRestore state = match.CaptureMatch();
  state.ownTurnUserId = TurnUserId(state.playerList, state.ownTurnUserId);
  return saves.SaveGame(saveName, ToStored(state), error);
}

int PrepareContinue(SaveManager& saves, match::MatchSetup& setup, const std::string& saveDate, std::string* error) {
  SaveFormat::Parsed<GameDataFormat> board = saves.LoadGameData(saveDate);
  if (!board) {
    if (error) *error = board.error;
    return 0;
  }
  setup.SetLoadGame(FromStored(*board.value));
  return board.value->roomInfo.playerCount;
}

}  // namespace SavedMatch
