#pragma once

// The words every part of a match uses: game types, seat states, board areas, cell kinds, facings,
// marker states, the fixed numbers of the rules, and the room description of a match.
// Pure data: shared by the client's match engine and the server's referee.

#include <cstdint>

namespace IngameVariables {

inline constexpr int EmptyPlayerUserId = -1;  // user id of an empty seat
inline constexpr int StartableDiceValue = 6;  // the die value that lets a marker leave home
inline constexpr int PlayerMarkerCount = 4;   // markers per player
inline constexpr int DiceMaxValue = 6;        // highest die face
inline constexpr int DiceMaxValueLimit = 2;   // sixes usable in one turn; the third ends the turn
inline constexpr int CellShieldMarkerCount = 2;  // markers of one player that block a cell
inline constexpr int StartCellIndex = 9;         // cell index of every area's start cell
inline constexpr int ColorCellStartIndex = 14;   // first cell index of an area's home column
inline constexpr int MarkerDepth = 2;            // draw depth of a marker alone on a cell
inline constexpr const char* MarkerSpriteName = "Marker_0{0}";  // {0} = colour index + 1
inline constexpr const char* MarkerBGName = "MarkerBG_0{0}";    // {0} = colour index + 1

// The fixed layout of every area (see board_topology.h).
inline constexpr int ArrowCellIndex = 7;   // where the owner turns into its home column
inline constexpr int StarCellIndex = 4;    // the area's safe star
inline constexpr int LastTrackCellIndex = 13;
inline constexpr int GoalCellIndex = 19;
inline constexpr int MaxAreaCount = 6;
inline constexpr int MinAreaCount = 4;
inline constexpr int FirstGoalScore = 116;  // goal score of the first goal-in of a match

enum class GameType : std::uint8_t {
  AI = 0,      // one user against computer players
  Local = 1,   // several people on one device
  Online = 2,  // matchmaking game decided by the server
  Friend = 3,  // online game among invited friends, decided by the server
  __MAX__
};

enum class PlayerState : std::uint8_t {
  Wait = 0,      // not this player's turn
  Rollable = 1,  // on turn, may roll
  RollDice = 2,  // the die is rolling
  RollEnd = 3,   // the die has stopped, moves are being worked out
  Movable = 4,   // must choose a marker
  Moving = 5,    // a marker is moving
  MoveEnd = 6,   // the move (or the turn) is over
  PlayEnd = 7,   // finished; skipped by the turn order
  GiveUp = 8,    // left the match (online)
  __MAX__
};

// An area is one seat's part of the board, numbered from 1; area n is element n-1 of area lists.
enum class BoardArea : std::uint8_t {
  Area1 = 1,
  Area2 = 2,
  Area3 = 3,
  Area4 = 4,
  Area5 = 5,
  Area6 = 6,
  __MAX__
};

enum class CellType : std::uint8_t {
  Normal = 0,      // track cell: captures happen here, two markers of one player block it
  Star = 1,        // safe track cell
  Arrow = 2,       // track cell where the area's owner turns into its home column
  Color = 3,       // home-column cell, safe
  Deco = 4,        // decoration, safe
  Goal = 5,        // end of a home column
  Spawn = 6,       // a home spot
  StartPoint = 7,  // safe track cell a marker enters on from home
  __MAX__
};

// The direction a marker's character faces on a cell.
enum class MoveDirType : std::uint8_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, __MAX__ };

constexpr bool IsLocalPlay(GameType type) { return type == GameType::AI || type == GameType::Local; }
constexpr int AreaNumber(BoardArea area) { return static_cast<int>(area); }
constexpr BoardArea AreaFromNumber(int number) { return static_cast<BoardArea>(number); }

const char* ToString(GameType type);
const char* ToString(PlayerState state);
const char* ToString(CellType type);
const char* ToString(MoveDirType dir);

}  // namespace IngameVariables

// The match vocabulary is used everywhere in the match code; the enumerations (but not BoardArea,
// whose name is also the scene's area object) are available without the prefix.
using IngameVariables::CellType;
using IngameVariables::GameType;
using IngameVariables::MoveDirType;
using IngameVariables::PlayerState;

enum class MarkerState : std::uint8_t {
  Wait = 0,    // at its home spot
  Idle = 1,    // on the board, not moving
  Moving = 2,
  Goal = 3,    // finished
  __MAX__
};

const char* ToString(MarkerState state);

// What kind of match is being played; set before the stage scene starts.
struct RoomInfo {
  GameType type = GameType::AI;
  int playerCount = 4;        // seats in use: 2-4 (2-6 in Local)
  bool loadGame = false;      // the match continues a saved game
  int loadGameIndex = 0;      // carried to and from the save; nothing else reads it

  RoomInfo() = default;
  RoomInfo(GameType t, int count) : type(t), playerCount(count) {}
  bool isLocalPlay() const { return IngameVariables::IsLocalPlay(type); }
  bool operator==(const RoomInfo&) const = default;
};
