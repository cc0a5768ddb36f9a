#pragma once

// The stage scene controller: starts the match in the right order when the scene is entered, ticks
// it every frame, and leaves it. All three stage scenes (4, 5 and 6 seats) use it.

#include <functional>
#include <memory>
#include <vector>

#include "app/scene/base_scene.h"
#include "engine/handle.h"
#include "match/rules/computer_levels.h"
#include "match/rules/match_vocabulary.h"
#include "net/wire/records.h"

class BoardManager;
class DiceCom;
class IngameManager;
class IngameUIHandler;

namespace match {
class IngameOnlineDriver;
}

namespace ui::art {
class BoardView;
}

class Scene_Stage : public IBaseScene {
 public:
  // The stage scene controller of the running scene, or none.
  static Scene_Stage* Current();
  // The board of the running stage scene, or none.
  static BoardManager* CurrentBoard() {
    Scene_Stage* stage = Current();
    return stage ? stage->board.Get() : nullptr;
  }

  eng::Handle<BoardManager> board;
  eng::Handle<IngameUIHandler> uiHandler;
  eng::Handle<DiceCom> dice;
  eng::Handle<ui::art::BoardView> boardView;
  int seats = 4;  // areas of this stage's board

  // The server side of a match against the computer, when there is one: the start report and the
  // result (player count, the user's rank), which answers whether it went to the server (its answer
  // then opens the result screen). Otherwise the result is settled on the device.
  static inline std::function<void()> reportAIStart;
  static inline std::function<bool(int playerCount, int rank)> reportAIResult;
  // Starts a match decided on the device from its set-up (the shell's match launch), its computer
  // seats at `level`.
  static inline std::function<void(GameType type, int playerCount, const std::vector<USER_INFO_RECORD>& players,
                                   const std::vector<EQUIP_INFO>& equips, rules::ComputerLevel level)>
      startDeviceMatch;
  // Online matches: asks the server for another match with the same choices (the shell's matchmaking).
  static inline std::function<bool()> queueOnlineAgain;

  // Online and friend matches: the online half of this stage's match controller (set by the shell).
  static inline std::function<std::unique_ptr<match::IngameOnlineDriver>(Scene_Stage& stage, IngameManager& match)>
      makeOnlineDriver;

  // "Play again" on a result screen: the same kind of match, player count, players and accessories;
  // online, back to the lobby queued for another match with the same choices.
  void PlayAgain();

  SCENE_TYPE GetSceneType() const override { return SCENE_TYPE::Scene_Stage_4player; }
  void EnterScene() override;
  void ExitScene() override;

  // The leave button.
  void GoToLobby();
  // The leave confirmation's text: leaving an online match that is still on loses the stake.
  static std::string LeaveBody();
  // Really leaves: a pass-and-play match that has not ended offers to be saved first.
  void ExcuteGoToLobby();
  // Ranks every seat and reports the user's result (a match against the computer).
  void SendAIResultToServer();

  bool entered() const { return m_entered; }
  // The match this stage plays: built when the stage is entered from the set-up handed over to it,
  // owned by the stage and gone with it.
  IngameManager* match() const { return m_match.get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ColourBoard();
  std::unique_ptr<IngameManager> m_match;
  bool m_entered = false;
  bool m_resultReported = false;
};
