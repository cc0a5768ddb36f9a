#include "app/setup/local_script.h"

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/popup/message_box.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/shell/command_script.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/result_ui.h"
#include "app/stage/scene_stage.h"
#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "match/dice_view.h"
#include "util/enum_util.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "net/net_reconnect.h"

namespace LocalScript {

namespace {

using CommandScript::Result;
using Clock = std::chrono::steady_clock;

// Runs frames until `done` holds or the deadline passes; false on the deadline or a quit.
template <typename Done>
bool StepUntil(eng::AppRunner& runner, Clock::time_point deadline, Done done) {
  while (!done()) {
    if (Clock::now() >= deadline || runner.world().quitRequested()) return done();
    runner.Step(1);
  }
  return true;
}

// What covers the screen, for a failure's reason.
std::string OpenPopups() {
  std::string names;
  const UIPopupHandler* popups = UIPopupHandler::Get();
  for (int t = 0; popups && t < static_cast<int>(POPUP_TYPE::__MAX__); ++t) {
    if (popups->IsOpen(static_cast<POPUP_TYPE>(t)))
      names += (names.empty() ? "" : ", ") + std::string(EnumUtil::Name(static_cast<POPUP_TYPE>(t)));
  }
  const UIHandler_MsgBox* box = UIHandler_MsgBox::Get();
  if (box && box->m_msgBox.Get() && box->m_msgBox->isShown()) names += (names.empty() ? "" : ", ") + std::string("a message box");
  return names.empty() ? "nothing open" : "open: " + names;
}

bool ResultShown(const Scene_Stage& stage) {
  const IngameUIHandler* ui = stage.uiHandler.Get();
  if (!ui) return false;
  const GameResultUI* mine = ui->resultUI.Get();
  const GameTotalResultUI* total = ui->totalResultUI.Get();
  return (mine && mine->IsShown()) || (total && total->IsShown());
}

// Taps the centre of the marker's tap target.
bool TapMarker(const MarkerCom& marker) {
  const auto* tap = dynamic_cast<const eng::TapTarget*>(marker.tapTarget.Get());
  if (!tap || !tap->isActiveAndEnabled()) return false;
  const eng::Rect rect = tap->WorldRect();
  eng::Input::PushTap({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
  return true;
}

// One frame's tap of the user's turn; answers whether it tapped. `attempt` picks among the highlighted
// markers, so a tap that lands on a stacked neighbour is followed by one on the next.
bool PlayByTaps(IngameManager& match, int& attempt) {
  Player* me = match.playerController ? match.playerController->Me() : nullptr;
  if (!me || match.TurnPlayer() != me) return false;
  const match::DiceView* dice = match.diceCom.Get();
  if (me->isRollable() && !(dice && dice->RollAniPlaying())) return CommandScript::Tap("Dice");
  if (!match.CheckMovable(*me)) return false;
  std::vector<const MarkerCom*> highlighted;
  for (const MarkerCom* m : me->Markers()) {
    if (m->clipName == MarkerCom::kClipChoose) highlighted.push_back(m);
  }
  if (highlighted.empty()) return false;
  return TapMarker(*highlighted[static_cast<std::size_t>(attempt++) % highlighted.size()]);
}

Result PlayLocal(eng::AppRunner& runner, std::string_view args, std::ostream& out) {
  std::istringstream in{std::string(args)};
  int players = 0;
  double seconds = 60.0;
  if (!(in >> players) || (players != 2 && players != 4)) return {false, "play-local needs 2 or 4 players"};
  std::string word;
  if (in >> word) {
    try {
      seconds = std::stod(word);
    } catch (...) {
      return {false, "play-local takes a number of players and a number of seconds"};
    }
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  if (eng::SceneManager::ActiveSceneName() != "Scene_Lobby") return {false, "play-local starts from the lobby"};
  // The lobby's entry popups (a daily bonus, a notice, an invitation) open as the server's answers to
  // its entry requests arrive: wait for those answers, then close whatever covers the lobby, and close
  // it again should one still arrive while the set-up opens.
  if (!StepUntil(runner, deadline, [&] {
        const MainUserDataInfo* user = MainUserDataInfo::Get();
        const NetReconnect* requests = NetReconnect::Get();
        std::this_thread::sleep_for(std::chrono::microseconds(250));
        return (!user || user->receiveLobbyInfo) && (!requests || requests->Pending().empty());
      }))
    return {false, "play-local: the lobby's requests were not answered in time"};
  const std::string playersButton = "UIPopup_AiStep/Panel/Player_" + std::to_string(players) + "/Btn";
  Scene_Stage* stage = nullptr;
  IngameManager* match = nullptr;
  bool chosen = false;
  while (true) {
    stage = Scene_Stage::Current();
    match = stage ? stage->match() : nullptr;
    if (match && match->roomInfo.type == GameType::AI && match->playerController) break;
    if (Clock::now() >= deadline || runner.world().quitRequested())
      return {false, "play-local: the match against the computer did not start (" + OpenPopups() + ")"};
    if (!stage) {
      UIPopupHandler* popups = UIPopupHandler::Get();
      const bool setupOpen = popups && popups->IsOpen(POPUP_TYPE::AI_STEP);
      if (popups) {
        for (int t = 0; t < static_cast<int>(POPUP_TYPE::__MAX__); ++t) {
          if (t != static_cast<int>(POPUP_TYPE::AI_STEP)) popups->ClosePopup(static_cast<POPUP_TYPE>(t));
        }
      }
      if (!setupOpen) {
        chosen = false;
        CommandScript::Tap("Btn_PlayAI");
      } else if (!chosen) {
        chosen = CommandScript::Tap(playersButton);
      } else {
        CommandScript::Tap("UIPopup_AiStep/Panel/Btn_Play");
      }
    }
    // A few frames for the tap to take effect (and for the server's answers to come in).
    for (int i = 0; i < 3; ++i) {
      runner.Step(1);
      std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
  }
  int quietFrames = 0;
  int attempt = 0;
  while (!ResultShown(*stage)) {
    if (runner.world().quitRequested()) return {false, "play-local: the game quit during the match"};
    if (Clock::now() >= deadline) {
      return {false, match->matchOver() ? "play-local: the match ended but its result was not shown in time"
                                        : "play-local: the match did not end in time (" +
                                              std::to_string(match->rollCount()) + " rolls)"};
    }
    // A tap, then a few frames for it to take effect before the next.
    if (quietFrames <= 0 && PlayByTaps(*match, attempt)) quietFrames = 3;
    --quietFrames;
    runner.Step(1);
    // Once the match is over the result waits for the server's answer: no need to spin.
    if (match->matchOver()) std::this_thread::sleep_for(std::chrono::microseconds(250));
    if (Scene_Stage::Current() != stage) return {false, "play-local: the match screen closed before the result"};
  }
  const Player* me = match->playerController->Me();
  out << "local-result players=" << players << " rank=" << (me ? match->FinalRank(*me) : 0)
      << " rolls=" << match->rollCount() << std::endl;
  return {};
}

}  // namespace

void Register() { CommandScript::AddCommand("play-local", &PlayLocal); }

}  // namespace LocalScript
