#include "app/stage/scene_stage.h"

#include "app/popup/loading_popup.h"
#include "app/popup/ui_popup_handler.h"
#include "app/scene/scene_control_manager.h"
#include "app/shell/application_manager.h"
#include "data/sound_manager.h"
#include "engine/time.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/ingame_manager.h"
#include "match/match_setup.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "app/stage/dice_com.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/stage_builder.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"

namespace {
eng::Handle<Scene_Stage>& CurrentStage() {
  static eng::Handle<Scene_Stage> current;
  return current;
}
}  // namespace

Scene_Stage* Scene_Stage::Current() { return CurrentStage().Get(); }

void Scene_Stage::Awake() { CurrentStage() = eng::HandleOf(this); }

void Scene_Stage::EnterScene() {
  if (m_entered) return;
  m_entered = true;
  if (UIHandler_LoadingPopup* loading = UIHandler_LoadingPopup::Get()) loading->CloseLoadingPopup_Small();
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->CloseAllPopup();

  std::optional<match::MatchSetup> setup = match::TakeHandedOverMatch();
  m_match = std::make_unique<IngameManager>(setup ? std::move(*setup) : match::MatchSetup{});
  IngameManager& game = *m_match;
  game.view = eng::HandleOf<match::IngameView>(uiHandler.Get());
  if (IngameUIHandler* ui = uiHandler.Get()) ui->match = eng::HandleOf(m_match.get());
  game.Init(dice.Get());
  if (BoardManager* b = board.Get()) b->Init(game);
  ColourBoard();
  if (IngameUIHandler* ui = uiHandler.Get()) ui->SetUI();
  game.StartGame();

  if (game.roomInfo.type == GameType::AI && reportAIStart) reportAIStart();
  if (SoundManager* sound = SoundManager::Get()) sound->PlayBGM(BGM_TYPE::INGAME);
}

void Scene_Stage::ColourBoard() {
  ui::art::BoardView* view = boardView.Get();
  BoardManager* b = board.Get();
  if (!view || !b) return;
  std::vector<Color> colours;
  for (const auto& area : b->areaList) colours.push_back(ui::art::SeatColor(area ? area->colorIndex : 0));
  view->SetBoard(StageBuilder::BoardDesc(seats, colours));
}

void Scene_Stage::Update() {
  if (m_match) m_match->Tick(eng::Time::deltaTime());
}

void Scene_Stage::ExitScene() {
  if (SoundManager* sound = SoundManager::Get()) sound->StopBGM(BGM_TYPE::INGAME);
}

void Scene_Stage::OnDestroy() {
  if (CurrentStage().Get() == this) CurrentStage().Reset();
  // The seats and the match controller live for one stage.
  m_match.reset();
  if (!m_entered) return;
  if (SoundManager* sound = SoundManager::Get()) sound->StopBGM(BGM_TYPE::INGAME);
}

void Scene_Stage::GoToLobby() {
  IngameManager* match = m_match.get();
  if (!match) {
    SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
    return;
  }
  Player* me = match->playerController ? match->playerController->Me() : nullptr;
  const bool userFinished = me && me->finishData.has_value();
  if (match->isLocalPlay() || !userFinished) {
    if (match->roomInfo.type == GameType::AI && me && me->rank > 0) {
      SendAIResultToServer();
      return;
    }
    // The leave confirmation; its OK comes back to ExcuteGoToLobby.
    if (ApplicationManager* app = ApplicationManager::Get()) {
      app->RequestExitPopup();
    } else {
      ExcuteGoToLobby();
    }
    return;
  }
  if (IngameUIHandler* ui = uiHandler.Get()) ui->ShowResultPopup();
}

void Scene_Stage::ExcuteGoToLobby() {
  IngameManager* match = m_match.get();
  if (match && match->roomInfo.type == GameType::Local && !match->matchOver()) {
    if (IngameUIHandler* ui = uiHandler.Get()) {
      ui->ShowSavePopup();
      return;
    }
  }
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
}

void Scene_Stage::SendAIResultToServer() {
  if (m_resultReported) return;
  IngameManager* match = m_match.get();
  if (!match || !match->playerController) return;
  m_resultReported = true;
  PlayerController& seats = *match->playerController;
  Player* me = seats.Me();
  const int playerCount = match->roomInfo.playerCount;
  // The user's place in the final standings (every seat by its final score).
  const int rank = me ? match->FinalRank(*me) : 0;
  if (reportAIResult) {
    reportAIResult(playerCount, rank);  // the server's answer opens the result screen
    return;
  }
  // No server to settle it: the user's finish record is made here, without a prize.
  if (me) {
    match::PlayerFinishData finish;
    finish.byRankOrder = rank > 0 ? rank : playerCount;
    me->SetFinishData(finish);
  }
  seats.FinishGame();
  if (IngameUIHandler* ui = uiHandler.Get()) ui->ShowResultPopup();
}
