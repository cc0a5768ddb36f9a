#pragma once

// The stored form of local save games: the index of saves and the board state of one save.
// Both are JSON texts in the plain stored settings. Each record is a JSON object whose keys are the
// field names below, in declaration order; integers and enumeration values are JSON numbers, flags are
// JSON booleans, texts are JSON strings. Enumerations are kept as their numeric values so this file
// does not depend on the match engine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One seat of an index entry.
struct SaveDataPlayerFormat {
  int userId = -1;
  std::string name;  // the seat's player name (empty for an empty seat)
  int colorIndex = 0;

  bool operator==(const SaveDataPlayerFormat&) const = default;
};

// One entry of the index ("SavedRoomInfoData").
struct SaveDataFormat {
  std::string saveName;
  std::string saveDate;  // "ddd, dd MMM yyyy HH:mm:ss"; also names the board-state key
  std::vector<SaveDataPlayerFormat> playerList;

  bool operator==(const SaveDataFormat&) const = default;
};

struct RoomInfoData {
  int type = 0;  // GameType
  int playerCount = 0;
  bool loadGame = false;
  int loadGameIndex = 0;

  bool operator==(const RoomInfoData&) const = default;
};

// Fields after the first four were added later: saves written before lack them and read as the
// defaults (a live marker without a goal score).
struct MarkerData {
  int state = 0;  // MarkerState
  int markerIndex = 1;
  int onCellArea = 1;   // area of the marker's move end cell
  int onCellIndex = 0;  // cell index of that cell (0 = home spot)
  bool isDie = false;   // captured: out of the match for good (at its home spot)
  int goalScore = 0;    // the score it took on reaching the goal

  bool operator==(const MarkerData&) const = default;
};

struct PlayerData {
  int userId = -1;
  int listIndex = 0;
  int colorIndex = 0;
  int goalInMarkerCount = 0;
  int rank = 0;
  bool isAI = false;
  int ownArea = 1;  // BoardArea
  int state = 0;    // PlayerState
  std::vector<MarkerData> markerList;
  // Added later (optional when read): the seat's place in the order seats finished, 1 first; 0 while
  // playing, and in saves written before it was kept.
  int finishOrder = 0;

  bool operator==(const PlayerData&) const = default;
};

// The board state of one save ("SavedInGameData_{saveDate}").
struct GameDataFormat {
  RoomInfoData roomInfo;
  std::vector<PlayerData> playerList;
  int ownTurnUserId = -1;
  // Added later (optional when read): a save taken while the player on turn had to choose a marker
  // keeps the die value to move with (0: the player rolls) and the sixes thrown in that turn.
  int diceValue = 0;
  int diceMaxCount = 0;

  bool operator==(const GameDataFormat&) const = default;
};

namespace SaveFormat {

inline constexpr std::string_view kIndexKey = "SavedRoomInfoData";
inline constexpr std::string_view kGameDataKeyPrefix = "SavedInGameData_";

// "SavedInGameData_" + saveDate.
std::string GameDataKey(std::string_view saveDate);

// A parse outcome: a value, or a text saying what is wrong with the input.
template <class T>
struct Parsed {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
};

std::string WriteIndex(const std::vector<SaveDataFormat>& index);
std::string WriteGameData(const GameDataFormat& data);

// Strict readers: every key must be present with the right JSON type (the later, optional ones may
// be missing); unknown keys are ignored.
Parsed<std::vector<SaveDataFormat>> ReadIndex(std::string_view text);
Parsed<GameDataFormat> ReadGameData(std::string_view text);

// Checks that a parsed board state describes a board the match can be continued on: a local match,
// 2 to 6 seats, one entry per seat position (players where the board for that count seats them,
// empty seats elsewhere) with markers 1-4 in order on cells that exist, dead markers at home. (A player
// on turn without a seat is not an error: continuing gives the turn to the first seat that can play.)
// Returns an empty text when it does, otherwise what is wrong.
std::string ValidateGameData(const GameDataFormat& data);

}  // namespace SaveFormat
