#include "app/matchmaking/online_script.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "net/channel_receiver.h"
#include "net/network_handler.h"
#include "app/shell/command_script.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/result_ui.h"
#include "app/stage/scene_stage.h"
#include "app/stage/seat_status.h"
#include "engine/app_runner.h"
#include "engine/input.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/dice_view.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/online/online_match_driver.h"
#include "match/player.h"
#include "match/player_controller.h"

namespace OnlineScript {

namespace {

using CommandScript::Result;

// The match a play-online finished, and how many matchmaking answers had come by then: a following
// wait-next-match waits for a different stage, reached through a new matchmaking answer.
eng::Handle<Scene_Stage> g_finishedStage;
int g_matchAnswersAtFinish = 0;

int MatchAnswers() {
  const NetworkHandler* network = NetworkHandler::Get();
  const Channel_Receiver* receiver = network ? network->gameObject()->GetComponent<Channel_Receiver>() : nullptr;
  return receiver ? receiver->log().Count(S2C::SC_ROOM_MATCH_RES) : 0;
}

// The marker's place in the server's numbering: zone * 100 + cell index, 0 at home.
int ServerCell(const MarkerCom& marker) {
  const CellCom* cell = marker.onCell.Get();
  const BoardManager* board = Scene_Stage::CurrentBoard();
  if (!cell || !board || cell->type == CellType::Spawn || marker.state == MarkerState::Wait) return 0;
  const rules::CellRef at = marker.CellRefOf(cell);
  return board->areaMap.ZoneOf(at.area) * 100 + at.index;
}

// Reads the seats without testing playerController, so the caller must have checked it, as
// PlayOnline does. A missing user, finish record or user data prints as 0, so the line keeps its
// shape.
std::string ResultLine(const IngameManager& match) {
  const PlayerController& seats = *match.playerController;
  const Player* me = seats.Me();
  std::ostringstream line;
  line << "online-result uid=" << (me ? me->userId : 0) << " rank=" << (me ? match.FinalRank(*me) : 0)
       << " prize=" << (me && me->finishData ? me->finishData->iRewardGameMoney : 0)
       << " coins=" << (MainUserDataInfo::Get() ? MainUserDataInfo::Get()->m_basicInfo.iGameMoney : 0);
  // Both lists are sorted by their first number before printing, so the text does not depend on
  // seat or marker order. Ranks collected as (7,2) and (3,1) come out as "3:1,7:2".
  std::vector<std::pair<int, int>> ranks;
  std::vector<std::pair<int, int>> board;
  for (const auto& p : seats.playerList) {
    if (!p || p->isEmpty()) continue;
    ranks.emplace_back(p->userId, match.FinalRank(*p));
    for (const MarkerCom* m : p->Markers()) board.emplace_back(match.GetServerMarkerIndex(*m), ServerCell(*m));
  }
  std::sort(ranks.begin(), ranks.end());
  std::sort(board.begin(), board.end());
  line << " ranks=";
  for (std::size_t i = 0; i < ranks.size(); ++i) line << (i ? "," : "") << ranks[i].first << ":" << ranks[i].second;
  line << " board=";
  for (std::size_t i = 0; i < board.size(); ++i) line << (i ? "," : "") << board[i].first << ":" << board[i].second;
  return line.str();
}

// Queues a tap at the centre of the object's target: x 100 with width 40 gives 120. An object
// without an active target gets no tap, and the false result lets the caller try another.
bool TapObject(const eng::GameObject& object) {
  const eng::TapTarget* tap = object.GetComponent<eng::TapTarget>();
  if (!tap || !tap->isActiveAndEnabled()) return false;
  const eng::Rect rect = tap->WorldRect();
  eng::Input::PushTap({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
  return true;
}

// One frame's taps of the user's turn; answers whether it tapped.
bool PlayByTaps(IngameManager& match) {
  Player* me = match.playerController ? match.playerController->Me() : nullptr;
  if (!me || match.TurnPlayer() != me) return false;
  const match::DiceView* dice = match.diceCom.Get();
  if (me->isRollable() && !(dice && dice->RollAniPlaying())) return CommandScript::Tap("Dice");
  const auto* driver = dynamic_cast<const match::OnlineMatchDriver*>(match.onlineDriver());
  if (!driver || !driver->awaitingChoice() || !match.CheckMovable(*me)) return false;
  // A marker the server offers that the copy of the rules also lets move (when the copy can tell),
  // else any the server offers.
  for (MarkerCom* m : me->Markers()) {
    if (m->enableSelect && driver->RulesChoosable(*m).value_or(true) && TapObject(*m->gameObject())) return true;
  }
  for (MarkerCom* m : me->Markers()) {
    if (m->enableSelect && TapObject(*m->gameObject())) return true;
  }
  return false;
}

Result PlayOnline(eng::AppRunner& runner, std::string_view args, std::ostream& out) {
  std::istringstream in{std::string(args)};
  std::string mode = "tap";
  double seconds = 300.0;
  int stopAfterFrames = -1;
  std::string word;
  while (in >> word) {
    if (word == "tap" || word == "idle") {
      mode = word;
    } else if (word.rfind("frames=", 0) == 0) {
      try {
        stopAfterFrames = std::stoi(word.substr(7));
      } catch (...) {
        return {false, "play-online frames= needs a number"};
      }
    } else {
      try {
        seconds = std::stod(word);
      } catch (...) {
        return {false, "play-online takes tap, idle and a number of seconds"};
      }
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int quietFrames = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (runner.world().quitRequested()) return {false, "the game quit during the online match"};
    Scene_Stage* stage = Scene_Stage::Current();
    IngameManager* match = stage ? stage->match() : nullptr;
    if (match && !match->isLocalPlay() && match->playerController) {
      IngameUIHandler* ui = stage->uiHandler.Get();
      const GameTotalResultUI* total = ui ? ui->totalResultUI.Get() : nullptr;
      if (total && total->IsShown()) {
        g_finishedStage = eng::HandleOf(stage);
        g_matchAnswersAtFinish = MatchAnswers();
        out << ResultLine(*match) << std::endl;
        return {};
      }
      // A tap, then a few frames for it to take effect before the next.
      if (mode == "tap" && quietFrames <= 0 && PlayByTaps(*match)) quietFrames = 3;
      if (stopAfterFrames >= 0 && stopAfterFrames-- == 0) {
        out << "online-paused" << std::endl;
        return {};
      }
    }
    --quietFrames;
    runner.Step(1);
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  return {false, "the online match did not end in time"};
}

// One line of what the seats show: "LABEL seats=N status=AREA:none|rank|out,... ranks=1:R,...", the
// seat status on each board area and the rank each area shows (0 for none).
void PrintSeatStatus(eng::AppRunner& runner, const IngameManager& match, const char* label, std::ostream& out) {
  int seats = 0;
  for (const auto& p : match.playerController->playerList) seats += p && !p->isEmpty() ? 1 : 0;
  out << label << " seats=" << seats << " status=";
  std::vector<std::pair<std::string, std::string>> shown;
  for (eng::GameObject* object : runner.world().ObjectsInDrawOrder()) {
    const SeatStatusView* view = object->GetComponent<SeatStatusView>();
    if (!view || !object->activeInHierarchy()) continue;
    const char* state = view->shown() == SeatStatusView::Shown::Rank  ? "rank"
                        : view->shown() == SeatStatusView::Shown::Out ? "out"
                                                                      : "none";
    const eng::GameObject* parent = object->parent();
    shown.emplace_back((parent ? parent->name + "/" : std::string()) + object->name, state);
  }
  std::sort(shown.begin(), shown.end());
  for (std::size_t i = 0; i < shown.size(); ++i) out << (i ? "," : "") << shown[i].first << ":" << shown[i].second;
  out << " ranks=";
  if (const BoardManager* board = Scene_Stage::CurrentBoard()) {
    for (std::size_t i = 0; i < board->areaList.size(); ++i) {
      const BoardArea* area = board->areaList[i].Get();
      out << (i ? "," : "") << (i + 1) << ":" << (area ? area->shownRank : 0);
    }
  }
  out << std::endl;
}

// Prints what the seats of the running online match show (see PrintSeatStatus).
Result SeatStatus(eng::AppRunner& runner, std::string_view /*args*/, std::ostream& out) {
  Scene_Stage* stage = Scene_Stage::Current();
  const IngameManager* match = stage ? stage->match() : nullptr;
  if (!match || !match->playerController) return {false, "no match to show the seats of"};
  PrintSeatStatus(runner, *match, "seat-status", out);
  return {};
}

// Runs frames until another online match than the one play-online finished is on the screen, for
// up to SECONDS (default 60) of real time; it must have come through matchmaking (a new matchmaking
// answer). Then it prints what the seats show once the match has begun, as seat-status does.
Result WaitNextMatch(eng::AppRunner& runner, std::string_view args, std::ostream& out) {
  double seconds = 60.0;
  if (!args.empty()) {
    try {
      seconds = std::stod(std::string(args));
    } catch (...) {
      return {false, "wait-next-match takes a number of seconds"};
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto started = [] {
    Scene_Stage* stage = Scene_Stage::Current();
    const IngameManager* match = stage ? stage->match() : nullptr;
    return stage && stage != g_finishedStage.Get() && match && !match->isLocalPlay() && match->playerController;
  };
  while (!started()) {
    if (runner.world().quitRequested()) return {false, "the game quit before the next match"};
    if (std::chrono::steady_clock::now() >= deadline) return {false, "no next online match began in time"};
    runner.Step(1);
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  if (MatchAnswers() <= g_matchAnswersAtFinish) return {false, "the next match did not come through matchmaking"};
  // One frame for the panels and areas to show the new match's seats.
  runner.Step(1);
  PrintSeatStatus(runner, *Scene_Stage::Current()->match(), "next-match", out);
  return {};
}

// Prints how the online match's copy of the rules followed the server: "rules-copy exact=0|1
// offers=N disagreements=M" (the marker offers it checked and the server's events it did not agree with).
Result RulesCopy(eng::AppRunner& /*runner*/, std::string_view /*args*/, std::ostream& out) {
  Scene_Stage* stage = Scene_Stage::Current();
  const IngameManager* match = stage ? stage->match() : nullptr;
  const auto* driver = match ? dynamic_cast<const match::OnlineMatchDriver*>(match->onlineDriver()) : nullptr;
  if (!driver) return {false, "no online match to show the copy of the rules of"};
  out << "rules-copy exact=" << (driver->rulesCopy().exact() ? 1 : 0) << " offers=" << driver->rulesOffersChecked()
      << " disagreements=" << driver->rulesDisagreements() << std::endl;
  return {};
}

// Drops the connection to the channel server and signs in again from the login scene, as after a
// lost connection; the lobby then re-enters a running match.
Result Reconnect(eng::AppRunner& /*runner*/, std::string_view /*args*/, std::ostream& /*out*/) {
  if (NetworkHandler* network = NetworkHandler::Get()) network->Close_Socket();
  // Set before the change of scene, so the login scene finds it when it starts.
  if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->isReLoginReq = true;
  SceneControlManager* scenes = SceneControlManager::Get();
  if (!scenes) return {false, "no scenes to sign in again from"};
  // No frames run here. A following pause or play-online has to step them for the sign-in to go
  // on.
  scenes->ChangeScene(SCENE_TYPE::Scene_Login);
  return {};
}

// Runs frames for SECONDS of real time (servers' answers arrive meanwhile).
Result Pause(eng::AppRunner& runner, std::string_view args, std::ostream& /*out*/) {
  double seconds = 0.0;
  try {
    seconds = std::stod(std::string(args));
  } catch (...) {
    return {false, "pause needs a number of seconds"};
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // A quit request ends the wait early and still counts as success.
  while (std::chrono::steady_clock::now() < until && !runner.world().quitRequested()) {
    runner.Step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

// Closes every open popup (a daily bonus or a notice the lobby opened on entry).
Result ClosePopups(eng::AppRunner& runner, std::string_view /*args*/, std::ostream& /*out*/) {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->CloseAllPopup();
  // One frame lets the closing take effect before the next command.
  runner.Step(1);
  return {};
}

}  // namespace

void Register() {
  CommandScript::AddCommand("pause", &Pause);
  CommandScript::AddCommand("close-popups", &ClosePopups);
  CommandScript::AddCommand("play-online", &PlayOnline);
  CommandScript::AddCommand("reconnect", &Reconnect);
  CommandScript::AddCommand("wait-next-match", &WaitNextMatch);
  CommandScript::AddCommand("seat-status", &SeatStatus);
  CommandScript::AddCommand("rules-copy", &RulesCopy);
}

}  // namespace OnlineScript
