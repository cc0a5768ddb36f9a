/*
 * Runs one match from entering the scene to leaving it. EnterScene takes the handed-over set-up,
 * builds the match controller, ties it to the UI, the die and the board in a fixed order and
 * starts it; Update then ticks it until OnDestroy frees it. Leaving takes two steps: GoToLobby
 * chooses between reporting, confirming and showing the result, and ExcuteGoToLobby changes the
 * scene or opens the save prompt first. The server and the shell are reached through static
 * function hooks, each tested for being set before it is called.
 */
#include "app/stage/scene_stage.h"

#include "app/popup/loading_popup.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/room_manager.h"
#include "app/scene/scene_control_manager.h"
#include "app/shell/application_manager.h"
#include "data/localize_manager.h"
#include "data/sound_manager.h"
#include "net/channel_sender.h"
#include "util/string_util.h"
#include "engine/time.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/ingame_manager.h"
#include "match/match_setup.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "app/stage/dice_com.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/match_cues.h"
#include "app/stage/stage_builder.h"
#include "app/stage/stage_tables.h"
#include "ui/art/art.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"

namespace {
// A function-local static is created at the first call, so it does not depend on the order in
// which other statics are initialised.
eng::Handle<Scene_Stage>& CurrentStage() {
  static eng::Handle<Scene_Stage> current;
  return current;
}
}  // namespace

Scene_Stage* Scene_Stage::Current() { return CurrentStage().Get(); }

void Scene_Stage::Awake() { CurrentStage() = eng::HandleOf(this); }

void Scene_Stage::EnterScene() {
  // The set-up can be taken only once, so a second call must not build another match over the
  // running one.
  if (m_entered) return;
  m_entered = true;
  if (UIHandler_LoadingPopup* loading = UIHandler_LoadingPopup::Get()) loading->CloseLoadingPopup_Small();
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->CloseAllPopup();

  // The tables' colours and hop times, before the seats and markers are made from them.
  StageTables::Apply();
  std::optional<match::MatchSetup> setup = match::TakeHandedOverMatch();
  // Without a handed-over set-up the stage still gets a match, made from a default MatchSetup.
  m_match = std::make_unique<IngameManager>(setup ? std::move(*setup) : match::MatchSetup{});
  IngameManager& game = *m_match;
  game.view = eng::HandleOf<match::IngameView>(uiHandler.Get());
  if (IngameUIHandler* ui = uiHandler.Get()) ui->match = eng::HandleOf(m_match.get());
  // Computer seats are named once, in seat order, when the seats are made.
  if (const LocalizeManager* texts = LocalizeManager::Get()) game.computerNameFormat = texts->GetTXT("Match_ComputerName");
  game.Init(dice.Get());
  if (BoardManager* b = board.Get()) b->Init(game);
  ColourBoard();
  if (IngameUIHandler* ui = uiHandler.Get()) {
    ui->SetUI();
    if (MatchCues* cues = ui->cues.Get(); cues && game.isLocalPlay()) cues->Attach(game);
  }
  // The online driver has to be in place before StartGame; a local match runs without one.
  if (!game.isLocalPlay() && makeOnlineDriver) game.SetOnlineDriver(makeOnlineDriver(*this, game));
  game.StartGame();

  if (game.roomInfo.type == GameType::AI && reportAIStart) reportAIStart();
  if (SoundManager* sound = SoundManager::Get()) sound->PlayBGM(BGM_TYPE::INGAME);
}

// Build draws the board before there is a match, so the seats' own colours are put on here. Each
// area gives one colour in list order, and an empty entry gives colour 0, so that the areas after
// it keep their index.
void Scene_Stage::ColourBoard() {
  ui::art::BoardView* view = boardView.Get();
  BoardManager* b = board.Get();
  if (!view || !b) return;
  std::vector<Color> colours;
  for (const auto& area : b->areaList) colours.push_back(ui::art::SeatColor(area ? area->colorIndex : 0));
  ui::art::BoardDesc desc = StageBuilder::BoardDesc(seats, colours);
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (std::size_t i = 0; i < desc.areas.size() && i < b->areaList.size(); ++i)
    if (const auto& area = b->areaList[i]) {
      desc.areas[i].style = StageTables::AreaStyle(area->colorIndex);
      desc.areas[i].emblem = static_cast<int>(ui::art::EmblemOfColor(area->colorIndex));
    }
  view->SetBoard(std::move(desc));
}

void Scene_Stage::Update() {
  // There is no match before EnterScene, and frames may pass until then.
  if (m_match) m_match->Tick(eng::Time::deltaTime());
}

void Scene_Stage::ExitScene() {
  if (SoundManager* sound = SoundManager::Get()) sound->StopBGM(BGM_TYPE::INGAME);
}

void Scene_Stage::OnDestroy() {
  // The next stage may already have registered itself in Awake; clearing the handle without this
  // test would wipe out that newer stage.
  if (CurrentStage().Get() == this) CurrentStage().Reset();
  // The seats and the match controller live for one stage.
  m_match.reset();
  // A stage that was never entered did not start the music, so it leaves the music alone.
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
    // Against the computer, a user who already has a rank is done: leaving reports the result at
    // once instead of asking for confirmation.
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

// Picks the text by what leaving would cost. A stake of 500 in an online or friend match gives the
// stake text with 500 in it; a stake of 0, a local match or a user with finish data gives the
// plain text.
std::string Scene_Stage::LeaveBody() {
  const LocalizeManager* texts = LocalizeManager::Get();
  const Scene_Stage* stage = Current();
  const IngameManager* match = stage ? stage->m_match.get() : nullptr;
  const bool online = match && (match->roomInfo.type == GameType::Online || match->roomInfo.type == GameType::Friend);
  const Player* me = match && match->playerController ? match->playerController->Me() : nullptr;
  const int stake = online ? RoomManager::Get()->RoomStake() : 0;
  // A finished user has nothing at stake any more.
  if (stake > 0 && !(me && me->finishData)) return StringUtil::Format(texts->GetTXT("Match_LeaveBodyStake"), stake);
  return texts->GetTXT("Match_LeaveBody");
}

void Scene_Stage::ExcuteGoToLobby() {
  IngameManager* match = m_match.get();
  if (match && match->roomInfo.type == GameType::Local && !match->matchOver()) {
    if (IngameUIHandler* ui = uiHandler.Get()) {
      // Returns without leaving, because the prompt's Yes and No change the scene themselves and
      // its Back keeps the match running.
      ui->ShowSavePopup();
      return;
    }
  }
  // Leaving an online match leaves its room on the server.
  if (match && !match->isLocalPlay()) {
    if (Channel_Sender* sender = Channel_Sender::Get()) sender->ROOM_MATCH_EXIT();
  }
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
}

void Scene_Stage::PlayAgain() {
  IngameManager* match = m_match.get();
  if (match && match->roomInfo.type == GameType::Online && queueOnlineAgain) {
    // The old match's room is left first, then the next match is asked for.
    if (Channel_Sender* sender = Channel_Sender::Get()) sender->ROOM_MATCH_EXIT();
    queueOnlineAgain();  // the server's answer opens the matchmaking popup in the lobby
    SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
    return;
  }
  // A match that is not local and was not queued above, such as a friend match, cannot be repeated
  // from here, so nothing happens.
  if (!match || !match->isLocalPlay() || !startDeviceMatch) return;
  // Copies: starting the next match discards this one's controller.
  const GameType type = match->roomInfo.type;
  const int playerCount = match->roomInfo.playerCount;
  const std::vector<USER_INFO_RECORD> players = match->m_lstPlayers;
  const std::vector<EQUIP_INFO> equips = match->m_lstEquips;
  // The next match is played against the same level.
  startDeviceMatch(type, playerCount, players, equips, match->computerLevel);
}

void Scene_Stage::SendAIResultToServer() {
  if (m_resultReported) return;
  IngameManager* match = m_match.get();
  if (!match || !match->playerController) return;
  // Set only after the checks above, so that a call made without a match or its controller does
  // not use up the single report.
  m_resultReported = true;
  PlayerController& seats = *match->playerController;
  Player* me = seats.Me();
  const int playerCount = match->roomInfo.playerCount;
  // The user's place in the final standings (every seat by its final score).
  const int rank = me ? match->FinalRank(*me) : 0;
  if (reportAIResult && reportAIResult(playerCount, rank)) return;  // the server's answer opens the result screen
  // No server to settle it: the user's finish record is made here, without a prize.
  if (me) {
    match::PlayerFinishData finish;
    // A rank of 0 falls back to the last place: with 4 players byRankOrder becomes 4.
    finish.byRankOrder = rank > 0 ? rank : playerCount;
    me->SetFinishData(finish);
  }
  // The user's finish record is set before the seats are finished and the result popup opens.
  seats.FinishGame();
  if (IngameUIHandler* ui = uiHandler.Get()) ui->ShowResultPopup();
}
