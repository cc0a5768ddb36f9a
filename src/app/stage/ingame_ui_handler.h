#pragma once

// Holds the pieces of the match screen (panels, die, result screens, save prompt, camera, coins) and
// shows what the match controller reports (it is the controller's match::IngameView). One per stage,
// reached through Get().

#include <optional>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "app/stage/result_ui.h"
#include "match/ingame_view.h"

class IngameManager;
class Player;
class PlayerUI;
class LocalPlayerUI;
class OnlinePlayerUI;
class TopPanelUI;
class IngameProfileUI;
class DiceCom;
class GameResultUI;
class GameTotalResultUI;
class UIPopup_LevelUp;
namespace stage {
class GoalGemEffect;
}
class CameraController;
class SaveGamePopup;
class MatchCues;

class IngameUIHandler : public eng::Component, public match::IngameView {
 public:
  static IngameUIHandler* Get();

  std::vector<eng::Handle<LocalPlayerUI>> localUiList;
  std::vector<eng::Handle<OnlinePlayerUI>> onlineUiList;
  eng::Handle<eng::GameObject> localUiParent;
  eng::Handle<eng::GameObject> onlineUiParent;
  eng::Handle<IngameManager> match;  // the stage's match (given by the stage when it is entered)
  eng::Handle<DiceCom> diceCom;
  eng::Handle<GameResultUI> resultUI;
  eng::Handle<GameTotalResultUI> totalResultUI;
  eng::Handle<SaveGamePopup> savePopup;
  eng::Handle<TopPanelUI> topPanel;
  eng::Handle<IngameProfileUI> profileUI;
  eng::Handle<CameraController> cameraController;
  eng::Handle<MatchCues> cues;
  eng::Handle<PlayerUI> highlighted;
  eng::Handle<UIPopup_LevelUp> levelUpPopup;
  eng::Handle<stage::GoalGemEffect> goalGemEffect;
  // Set by the server's finish message for the user when the level rose; shown with the result.
  bool pendingLevelUp = false;

  // Binds the panels to the seats: panel i shows seat i when it exists and is not empty.
  void SetUI();
  // Lights the panel of an area (1-based) and switches the previous one off.
  void Notify_TurnArea(int area);
  void ShowSavePopup();
  // A finish raised the user's level: fill the level-up panel and keep it for the result screen.
  void SetLevelUpData(int level, int rewardExp);
  // Opens the level-up panel when one is pending (after the result screen has opened).
  void CheckLevelUpPopup();
  // The profile card of a seat (online panels of other players open it).
  void ShowProfilePopup(const Player& player);
  // After an online capture: the tear on the panel of the seat with that user id, the teasing effect
  // on every other online panel.
  void ShowTear(int targetUid);
  void ShowKidding(int targetUid);
  // The online panel showing the seat with that user id, or none.
  OnlinePlayerUI* OnlinePanelOfUser(int userId) const;
  // The panel set in use (local panels in matches decided on the device).
  std::vector<PlayerUI*> PanelsInUse() const;
  PlayerUI* PanelOfArea(int area) const;
  // The die's place of an area's panel (world position); false when the panel has none.
  bool DicePosOfArea(int area, Vec2& worldPos) const;
  // Result lines of every non-empty seat.
  std::vector<ResultLine> ResultLines() const;
  // The signed-in user's level for the result's level bar (none in matches on one device).
  std::optional<LevelProgress> UserLevel() const;

  // --- match::IngameView ---
  void PlaySound(std::string_view soundId) override;
  void Notify_TurnArea(IngameVariables::BoardArea area) override { Notify_TurnArea(IngameVariables::AreaNumber(area)); }
  void OnCaptureHop(MarkerCom& marker, Vec2 from) override;
  // Online, the user's own marker reached the goal: the gem burst over the board's centre.
  void PlayGoalInGemEffect() override;
  // The user's result (computer match) or the table of all players, then a pending level-up.
  void ShowResultPopup() override;
  void SendAIResultToServer() override;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool UsesLocalPanels() const;
};
