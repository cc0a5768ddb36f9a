/*
 * Puts the stage scene into fixed, repeatable situations: a match that plays itself, a capture, a
 * choice of markers, and several online and result pictures. A registered scene name selects a
 * mode and a seat count; BuildScene makes up the player records, hands the match over, builds the
 * stage and adds a director object carrying the mode. Start then arranges the board or the results
 * for that mode in one go, and Update only has work in the online pictures and the capture. The
 * capture run stops the global time scale, which OnDestroy puts back.
 */
#include "app/stage/stage_demo.h"

#include <vector>

#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "data/localize_manager.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "match/board_manager.h"
#include "match/headless_match.h"
#include "match/ingame_manager.h"
#include "match/match_setup.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "app/stage/coin.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/scene_stage.h"
#include "app/stage/stage_builder.h"

namespace {
const char* const kNames[] = {"Mia", "Leo", "Ava", "Noah", "Zoe", "Finn"};
const char* const kNations[] = {"KR", "US", "BR", "DE", "JP", "FR"};
}

namespace {
// The match of the demo's stage.
IngameManager* StageMatch() {
  // Null when no stage is current. Start checks the match and its playerController before it calls
  // an arranging method, which is why those methods use both unchecked.
  Scene_Stage* stage = Scene_Stage::Current();
  return stage ? stage->match() : nullptr;
}
}  // namespace

// The setup has to be handed over before StageBuilder::Build, which receives nothing but the seat
// count. The mode is assigned after AddComponent returns, so this relies on Start, which reads it,
// running later.
void StageDemo::BuildScene(Mode mode, int players) {
  match::MatchSetup m;
  const bool computer = mode == Mode::ResultAgainstComputer || mode == Mode::ResultOut;
  // Wider than the online() method: ResultOnline needs an online room too, but not the talk
  // balloon that Update keeps up for the other online modes.
  const bool online =
      mode == Mode::Online || mode == Mode::OnlineProfile || mode == Mode::OnlineChance || mode == Mode::OnlineGem ||
      mode == Mode::ResultOnline;
  m.SetRoomInfo(computer ? GameType::AI : online ? GameType::Online : GameType::Local, players);
  if (online) {
    RoomManager* room = RoomManager::Get();
    room->m_multiGameMode = MULTI_GAMEMODE::POPULAR;
    room->m_lstRewards = {{1, 12000}, {2, 3000}};
  }
  std::vector<USER_INFO_RECORD> records;
  // Against the computer only the user gets a record, while the room is still set up for the full
  // number of players.
  for (int i = 0; i < (computer ? 1 : players); ++i) {
    USER_INFO_RECORD r;
    // Ids follow the loop index, so the record with id 0 is the one that signedInUserId names
    // below.
    r.iUid = i;
    r.szNickname = kNames[i % 6];
    r.bAvatarIcon = static_cast<std::uint8_t>(i + 1);
    r.szNationCode = kNations[i % 6];
    // The figures grow with the index so that the panels differ: record 0 has level 7 and 15400
    // money, record 3 has level 22 and 86650.
    r.iLevel = static_cast<std::int16_t>(7 + 5 * i);
    r.iGameMoney = 15400 + 23750 * i;
    r.iCash = 12;
    r.iWinCount = 31 + 4 * i;
    r.iLoseCount = 17 + i;
    r.iWinCountAi = 9 + 2 * i;
    r.iLoseCountAi = 3 + i;
    records.push_back(r);
  }
  m.SetPlayers(records);
  m.signedInUserId = 0;
  match::HandOverMatch(std::move(m));
  Scene_Stage* stage = StageBuilder::Build(players);
  auto* director = eng::GameObject::Create("StageDemo")->AddComponent<StageDemo>();
  director->mode = mode;
  (void)stage;
}

// Mode and seat count belong together. ArrangeChoice puts a marker in area 6, FinishOnline fills
// four seats, and FinishMatch has finishing orders for four and six seats only, so a new pairing
// may need changes there.
void StageDemo::RegisterScenes() {
  eng::SceneManager::Register("Stage_Demo_4player", [] { BuildScene(Mode::SelfPlaying, 4); });
  eng::SceneManager::Register("Stage_Demo_6player", [] { BuildScene(Mode::SelfPlaying, 6); });
  eng::SceneManager::Register("Stage_Demo_Capture", [] { BuildScene(Mode::Capture, 4); });
  eng::SceneManager::Register("Stage_Demo_Result", [] { BuildScene(Mode::Result, 4); });
  eng::SceneManager::Register("Stage_Demo_Result_6player", [] { BuildScene(Mode::Result, 6); });
  eng::SceneManager::Register("Stage_Demo_Choose_6player", [] { BuildScene(Mode::Choose, 6); });
  eng::SceneManager::Register("Stage_Demo_Result_AI", [] { BuildScene(Mode::ResultAgainstComputer, 4); });
  eng::SceneManager::Register("Stage_Demo_Result_Out", [] { BuildScene(Mode::ResultOut, 4); });
  eng::SceneManager::Register("Stage_Demo_Result_Online", [] { BuildScene(Mode::ResultOnline, 4); });
  eng::SceneManager::Register("Stage_Demo_Online", [] { BuildScene(Mode::Online, 4); });
  eng::SceneManager::Register("Stage_Demo_Online_Profile", [] { BuildScene(Mode::OnlineProfile, 4); });
  eng::SceneManager::Register("Stage_Demo_Online_Chance", [] { BuildScene(Mode::OnlineChance, 4); });
  eng::SceneManager::Register("Stage_Demo_Online_Gem", [] { BuildScene(Mode::OnlineGem, 4); });
}

void StageDemo::Start() {
  IngameManager* m = StageMatch();
  if (!m || !m->playerController) return;
  switch (mode) {
    case Mode::SelfPlaying: {
      // Rolling and choosing are handled separately: the controller rolls for the players, and the
      // added component picks the moves for the seats listed in it. Every seat is entered, so no
      // input is needed.
      m->playerController->SetAutoRollPlayers(true);
      auto* chooser = gameObject()->AddComponent<match::ComputerChoiceForSeats>();
      chooser->match = eng::HandleOf(m);
      for (const auto& p : m->playerController->playerList) chooser->seats.push_back(p->listIndex);
      break;
    }
    case Mode::Capture: ArrangeCapture(); break;
    case Mode::Choose: ArrangeChoice(); break;
    case Mode::Result:
    case Mode::ResultAgainstComputer: FinishMatch(); break;
    case Mode::ResultOut: KnockOutUser(); break;
    case Mode::ResultOnline: FinishOnline(); break;
    case Mode::Online:
    case Mode::OnlineProfile:
    case Mode::OnlineChance:
    case Mode::OnlineGem: ArrangeOnline(); break;
  }
}

bool StageDemo::online() const {
  return mode == Mode::Online || mode == Mode::OnlineProfile || mode == Mode::OnlineChance || mode == Mode::OnlineGem;
}

void StageDemo::ArrangeOnline() {
  IngameManager* m = StageMatch();
  IngameUIHandler* ui = IngameUIHandler::Get();
  if (!ui) return;
  // The user's turn with the clock running, just after seat 3's marker was captured.
  ui->Notify_TurnArea(1);
  Player* me = m->playerController->SeatAt(0);
  if (me) me->ChangeState(PlayerState::Rollable);
  // Indexed by panel position, not by seat; a panel without a player is skipped and its number
  // goes unused.
  const int cautions[] = {5, 3, 4, 2, 5, 1};
  for (std::size_t i = 0; i < ui->onlineUiList.size(); ++i) {
    OnlinePlayerUI* panel = ui->onlineUiList[i].Get();
    if (!panel || !panel->targetPlayer) continue;
    panel->SetCaution(cautions[i % 6]);
    if (i == 0) {
      panel->SetProgress(0.62f);
      panel->ChangeChancePrice(5);
    } else {
      panel->ChangeChancePrice(-1);
    }
  }
  // SeatAt counts from 0, so index 2 is the seat that the comments call seat 3. The effects are
  // addressed by user id rather than by seat.
  if (Player* victim = m->playerController->SeatAt(2)) {
    ui->ShowTear(victim->userId);
    ui->ShowKidding(victim->userId);
  }
  if (mode == Mode::OnlineProfile) {
    if (Player* other = m->playerController->SeatAt(1)) ui->ShowProfilePopup(*other);
  } else if (mode == Mode::OnlineChance && !ui->onlineUiList.empty()) {
    // Calls the click handler directly, after the loop above has given this panel its price of 5.
    ui->onlineUiList[0]->OnClick_Chance();
  } else if (mode == Mode::OnlineGem) {
    ui->PlayGoalInGemEffect();
  }
}

void StageDemo::ArrangeCapture() {
  IngameManager* m = StageMatch();
  BoardManager* board = Scene_Stage::CurrentBoard();
  PlayerController& seats = *m->playerController;
  using IngameVariables::BoardArea;
  // A busy board: markers out on the track for every seat, one of them about to be captured.
  struct Place {
    int seat, marker, area, cell;
  };
  // Seats count from 0, markers from 1. The first entry and {2, 1, 1, 12} form the capture: cell 9
  // plus the scripted 3 is cell 12 of the same area. Changing either cell or the throw means
  // changing the others, and Update clicks this same first marker.
  const Place places[] = {{0, 1, 1, 9}, {0, 2, 2, 4}, {1, 1, 2, 11}, {1, 2, 3, 2}, {2, 1, 1, 12},
                          {2, 2, 3, 15}, {3, 1, 4, 6}, {3, 2, 4, 9}, {3, 3, 1, 3}};
  for (const Place& p : places) {
    Player* seat = seats.SeatAt(p.seat);
    if (!seat) continue;
    MarkerCom* marker = seat->Markers()[static_cast<std::size_t>(p.marker - 1)];
    marker->SetOnCell(board->GetCell(static_cast<BoardArea>(p.area), p.cell, marker->spawnCell.Get()));
  }
  // Seat 1 throws a 3 from its start cell onto seat 3's marker.
  m->ScriptDice({3});
  m->RollingDice(true);
  // Negative means that no capture has been seen yet; Update sets it to 0 once coins are flying.
  m_sinceCapture = -1.0f;
}

void StageDemo::ArrangeChoice() {
  IngameManager* m = StageMatch();
  BoardManager* board = Scene_Stage::CurrentBoard();
  PlayerController& seats = *m->playerController;
  using IngameVariables::BoardArea;
  // The first seat has two markers out and throws a six: the two and a marker at home may move.
  struct Place {
    int seat, marker, area, cell;
  };
  // Index 5 has no entry, so the sixth seat keeps its markers where they were. Update does nothing
  // in this mode, which leaves the choice open on screen.
  const Place places[] = {{0, 1, 1, 11}, {0, 2, 2, 3}, {1, 1, 2, 9}, {2, 1, 4, 2}, {3, 1, 5, 12}, {4, 1, 6, 5}};
  for (const Place& p : places) {
    Player* seat = seats.SeatAt(p.seat);
    if (!seat) continue;
    MarkerCom* marker = seat->Markers()[static_cast<std::size_t>(p.marker - 1)];
    marker->SetOnCell(board->GetCell(static_cast<BoardArea>(p.area), p.cell, marker->spawnCell.Get()));
  }
  m->ScriptDice({6});
  m->RollingDice(true);
}

void StageDemo::FinishMatch() {
  IngameManager* m = StageMatch();
  BoardManager* board = Scene_Stage::CurrentBoard();
  PlayerController& seats = *m->playerController;
  // Goal-ins in finishing order: seat 2 first, then 1, then 4 (on six seats then 6 and 5); seat 3 is
  // left playing.
  std::vector<int> order = {1, 0, 3};
  // Six seats finish as 1, 0, 3, 5, 4, so index 2 is again the only one still playing.
  if (seats.playerList.size() == 6) order.insert(order.end(), {5, 4});
  for (int s : order) {
    Player* seat = seats.SeatAt(s);
    for (MarkerCom* marker : seat->Markers())
      marker->SetOnCell(board->GetCell(seat->ownArea, IngameVariables::GoalCellIndex, marker->spawnCell.Get()));
    seat->goalInMarkerCount = 4;
    int rank = 0;
    // Called once per seat in finishing order, after its markers and goal count are in place. The
    // local rank is not read afterwards.
    seats.Notify_PlayEnd(*seat, rank);
    seat->ChangeState(PlayerState::PlayEnd);
  }
  // Against the computer the result goes through the stage's SendAIResultToServer; otherwise the
  // popup is opened directly.
  if (mode == Mode::ResultAgainstComputer) {
    if (Scene_Stage* stage = Scene_Stage::Current()) stage->SendAIResultToServer();
  } else if (IngameUIHandler* ui = IngameUIHandler::Get()) {
    ui->ShowResultPopup();
  }
}

void StageDemo::KnockOutUser() {
  IngameManager* m = StageMatch();
  BoardManager* board = Scene_Stage::CurrentBoard();
  PlayerController& seats = *m->playerController;
  // Seat 2 has brought two markers home; every marker of the user was captured.
  Player* me = seats.SeatAt(0);
  for (MarkerCom* marker : me->Markers()) {
    marker->_isDie = true;
    marker->SetOnCell(marker->spawnCell.Get());
  }
  // Set by hand to agree with the four markers flagged in the loop above.
  me->dieMarkerCount = 4;
  if (Player* leader = seats.SeatAt(1)) {
    for (int k = 0; k < 2; ++k) {
      MarkerCom* marker = leader->Markers()[static_cast<std::size_t>(k)];
      marker->SetOnCell(board->GetCell(leader->ownArea, IngameVariables::GoalCellIndex, marker->spawnCell.Get()));
      // The two markers brought home get different scores, 10 and then 9.
      marker->m_goalScore = 10 - k;
    }
  }
  int rank = 0;
  seats.Notify_PlayEnd(*me, rank);
  me->ChangeState(PlayerState::PlayEnd);
  if (Scene_Stage* stage = Scene_Stage::Current()) stage->SendAIResultToServer();
}

void StageDemo::FinishOnline() {
  IngameManager* m = StageMatch();
  PlayerController& seats = *m->playerController;
  // Set before RoomStake is called, so that the stake is read with this bet in place.
  RoomManager::Get()->m_roomBetIndex = 1;
  const int stake = RoomManager::Get()->RoomStake();
  // The server's finish records: the user won and went up a level.
  const int ranks[] = {1, 3, 2, 4};
  const int exps[] = {120, 50, 80, 30};
  for (int i = 0; i < 4; ++i) {
    Player* seat = seats.SeatAt(i);
    if (!seat) continue;
    match::PlayerFinishData finish;
    finish.byPlayerOrder = i + 1;
    finish.byRankOrder = ranks[i];
    // Only rank 1 is paid: four stakes less half a stake, in whole numbers. A stake of 1000 gives
    // 3500.
    finish.iRewardGameMoney = ranks[i] == 1 ? stake * 4 - stake / 2 : 0;
    finish.iRewardExp = exps[i];
    seat->rank = ranks[i];
    seat->SetFinishData(finish);
  }
  if (MainUserDataInfo* user = MainUserDataInfo::Get()) {
    user->m_level = 8;
    user->m_exp = 2130;
    user->m_expMinThisLevel = 2000;
    user->m_expMaxThisLevel = 2700;
  }
  IngameUIHandler* ui = IngameUIHandler::Get();
  if (!ui) return;
  // Repeats m_level and the first entry of exps; keep them in step. The popup comes last, when the
  // finish data and the user's level are already set.
  ui->SetLevelUpData(8, 120);
  ui->ShowResultPopup();
}

void StageDemo::Update() {
  if (online()) {
    // Keep a phrase in the talk balloon of seat 2 for the picture.
    IngameUIHandler* ui = IngameUIHandler::Get();
    // The size is checked before index 1 is used, and the phrase is shown again only once the
    // balloon has gone, not on every frame.
    if (ui && ui->onlineUiList.size() > 1)
      if (OnlinePlayerUI* p = ui->onlineUiList[1].Get(); p && !p->talkBalloon.isActive)
        p->ShowTalkBalloon(LocalizeManager::Get()->GetTXT("Chat_0003"));
    return;
  }
  if (mode != Mode::Capture || m_frozen) return;
  // The hunter may have more than one move with the 3: it takes the capture.
  IngameManager* m = StageMatch();
  // Tried on each frame until the freeze, but it clicks only while the first seat has the turn and
  // can move.
  if (Player* turn = m ? m->TurnPlayer() : nullptr; turn && m->CheckMovable(*turn) && turn->listIndex == 0)
    turn->Markers()[0]->OnClick();
  CoinManager* coins = CoinManager::Get();
  // Active coins are the sign that the capture has happened. The frame that first sees them only
  // starts the clock; with a limit of 0.5 and frames of 0.25 the picture freezes two frames later.
  if (m_sinceCapture < 0.0f) {
    if (coins && !coins->ActiveCoins().empty()) m_sinceCapture = 0.0f;
    return;
  }
  m_sinceCapture += eng::Time::deltaTime();
  if (m_sinceCapture >= freezeAfterCapture) {
    eng::Time::timeScale = 0.0f;  // the picture stands still mid-burst
    m_frozen = true;
  }
}

void StageDemo::OnDestroy() {
  // The time scale is global and would stay at 0 after this object is gone. It is left alone if
  // this object never froze it.
  if (m_frozen) eng::Time::timeScale = 1.0f;
}
