#pragma once

// What the match shows besides the state of its objects: the match screen implements this and hands
// it to the match controller (IngameManager::view); headless matches leave it unset and nothing is
// shown. Every call has a no-op default, so a view overrides only what it presents.

#include <string_view>

#include "match/rules/match_vocabulary.h"
#include "util/vec2.h"

class MarkerCom;
class Player;

namespace match {

class IngameView {
 public:
  virtual ~IngameView() = default;

  // A sound effect by id ("MOVE_PLAYER_03", "CATCH_PLAYER", "MOVE_PLAYER_GOALIN", ...).
  virtual void PlaySound(std::string_view /*soundId*/) {}
  // The turn went to the player of this area: highlight its panel.
  virtual void Notify_TurnArea(IngameVariables::BoardArea /*area*/) {}
  // The capturing hop of a marker began: zoom the camera on it and throw the coin burst from `from`.
  virtual void OnCaptureHop(MarkerCom& /*marker*/, Vec2 /*from*/) {}
  // An online capture: the tear at the victim's panel, the teasing at everyone else's.
  virtual void ShowTear(int /*victimUserId*/) {}
  virtual void ShowKidding(int /*victimUserId*/) {}
  // The goal-in gem effect (online, the user's own marker).
  virtual void PlayGoalInGemEffect() {}
  // A local match is over: open the result screen.
  virtual void ShowResultPopup() {}
  // A match against the computer is over for the user: report the result to the server.
  virtual void SendAIResultToServer() {}
};

}  // namespace match
