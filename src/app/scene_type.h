#pragma once

#include <string_view>

#include "util/enum_util.h"

// The scenes of the client. ChangeScene loads the scene whose name is exactly the member's name. The
// stage values double as player counts: the local set-up passes 5 or 6 itself as the scene value.
enum class SCENE_TYPE {
  Scene_Init = 0,
  Scene_Login = 1,
  Scene_Lobby = 2,
  Scene_Matching = 3,  // declared only; never loaded
  Scene_Stage_4player = 4,
  Scene_Stage_5player = 5,
  Scene_Stage_6player = 6,
  __MAX__ = 7,
};
LUDO_ENUM_NAMES(SCENE_TYPE, "Scene_Init", "Scene_Login", "Scene_Lobby", "Scene_Matching",
                "Scene_Stage_4player", "Scene_Stage_5player", "Scene_Stage_6player", "__MAX__")

static_assert(static_cast<int>(SCENE_TYPE::Scene_Stage_5player) == 5);
static_assert(static_cast<int>(SCENE_TYPE::Scene_Stage_6player) == 6);

namespace SceneTypes {

// The scene name ChangeScene loads for a value (empty for a value that is not a member).
inline std::string_view Name(SCENE_TYPE type) { return EnumUtil::Name(type); }

// The stage scene for a number of seats: 5 and 6 have boards of their own, every other count plays
// on the four-seat board.
inline SCENE_TYPE StageForPlayerCount(int playerCount) {
  if (playerCount == 5) return SCENE_TYPE::Scene_Stage_5player;
  if (playerCount == 6) return SCENE_TYPE::Scene_Stage_6player;
  return SCENE_TYPE::Scene_Stage_4player;
}

}  // namespace SceneTypes
