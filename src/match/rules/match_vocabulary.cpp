/*
 * Gives each match enumeration value a fixed word, with one overload per enumeration. The switches
 * have no default branch, so a compiler that warns about unhandled enumerators can point at a
 * value added without a word. The results are string literals: callers may keep the pointers and
 * must not free them.
 */
#include "match/rules/match_vocabulary.h"

namespace IngameVariables {

const char* ToString(GameType type) {
  switch (type) {
    case GameType::AI: return "AI";
    case GameType::Local: return "Local";
    case GameType::Online: return "Online";
    case GameType::Friend: return "Friend";
    // __MAX__ only marks the end of the list, so it shares the "?" of values outside the
    // enumeration, such as one cast from an integer.
    case GameType::__MAX__: break;
  }
  return "?";
}

const char* ToString(PlayerState state) {
  switch (state) {
    case PlayerState::Wait: return "Wait";
    case PlayerState::Rollable: return "Rollable";
    case PlayerState::RollDice: return "RollDice";
    case PlayerState::RollEnd: return "RollEnd";
    case PlayerState::Movable: return "Movable";
    case PlayerState::Moving: return "Moving";
    case PlayerState::MoveEnd: return "MoveEnd";
    case PlayerState::PlayEnd: return "PlayEnd";
    case PlayerState::GiveUp: return "GiveUp";
    case PlayerState::__MAX__: break;
  }
  return "?";
}

const char* ToString(CellType type) {
  switch (type) {
    case CellType::Normal: return "Normal";
    case CellType::Star: return "Star";
    case CellType::Arrow: return "Arrow";
    case CellType::Color: return "Color";
    case CellType::Deco: return "Deco";
    case CellType::Goal: return "Goal";
    case CellType::Spawn: return "Spawn";
    case CellType::StartPoint: return "StartPoint";
    case CellType::__MAX__: break;
  }
  return "?";
}

const char* ToString(MoveDirType dir) {
  switch (dir) {
    case MoveDirType::UP: return "UP";
    case MoveDirType::DOWN: return "DOWN";
    case MoveDirType::LEFT: return "LEFT";
    case MoveDirType::RIGHT: return "RIGHT";
    case MoveDirType::__MAX__: break;
  }
  return "?";
}

}  // namespace IngameVariables

// Stands outside the namespace because MarkerState does too; unqualified calls find each overload
// through the scope of its enumeration.
const char* ToString(MarkerState state) {
  switch (state) {
    case MarkerState::Wait: return "Wait";
    case MarkerState::Idle: return "Idle";
    case MarkerState::Moving: return "Moving";
    case MarkerState::Goal: return "Goal";
    case MarkerState::__MAX__: break;
  }
  return "?";
}
