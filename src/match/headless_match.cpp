/*
 * Builds a whole match without a screen and starts it, all within the HeadlessMatch constructor.
 * The options become user records and a MatchSetup for the controller; board and die are then
 * created under one root object, and the controller is initialised with the die before the board
 * is initialised with the controller. Seat 0 can be played by auto-roll plus a component that
 * clicks the computer's choice. The plan functions derive seats from the same options for the pure
 * rules, so seat flags set in the constructor and in the plan have to agree.
 */
#include "match/headless_match.h"

#include "engine/game_object.h"
#include "match/board_manager.h"
#include "match/dice_view.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "util/string_util.h"

namespace match {

void ComputerChoiceForSeats::Update() {
  IngameManager* manager = match.Get();
  if (!manager || !manager->playerController) return;
  Player* turn = manager->TurnPlayer();
  // CheckMovable holds this back until the match waits for a choice and the die has stopped, so
  // running on every update clicks nothing at other times.
  if (!turn || !manager->CheckMovable(*turn)) return;
  bool watched = false;
  for (int s : seats) watched |= s == turn->listIndex;
  if (!watched) return;
  if (MarkerCom* marker = manager->playerController->GetCulMoveMarker(*turn)) marker->OnClick();
}

rules::SeatPlan HeadlessSeatPlan(const HeadlessMatchOptions& options) {
  std::vector<int> ids;
  if (options.type == GameType::AI) {
    // An AI match lists just the signed-in user; other types use ids 0 to playerCount - 1, the
    // same ids the constructor gives its records.
    ids.push_back(options.signedInUserId);
  } else {
    for (int i = 0; i < options.playerCount; ++i) ids.push_back(i);
  }
  rules::SeatPlan plan =
      rules::PlanSeats(options.type, options.playerCount, ids, options.signedInUserId, options.playerColor);
  if (options.computerPlaysEverySeat) {
    for (int i = 0; i < plan.count; ++i) {
      rules::SeatSetup& s = plan.seats[static_cast<std::size_t>(i)];
      // Overwrites the planned flag: with four occupied seats, seat 0 is not AI and seats 1 to 3
      // are.
      s.isAI = !s.empty && i != 0;
    }
  }
  return plan;
}

rules::PlayoutConfig HeadlessPlayoutConfig(const HeadlessMatchOptions& options) {
  rules::PlayoutConfig config;
  config.type = options.type;
  config.playerCount = options.playerCount;
  config.seats = HeadlessSeatPlan(options);
  config.signedInSeat = 0;
  config.seed = options.diceSeed;
  return config;
}

HeadlessMatch::HeadlessMatch(const HeadlessMatchOptions& options) {
  MatchSetup setup;
  setup.SetRoomInfo(options.type, options.playerCount);
  setup.signedInUserId = options.signedInUserId;
  setup.playerColor = options.playerColor;
  setup.eventSink = options.eventSink;
  setup.diceSeed = options.diceSeed;

  std::vector<USER_INFO_RECORD> records;
  if (options.type == GameType::AI) {
    USER_INFO_RECORD user;
    user.iUid = options.signedInUserId;
    user.szNickname = "Player";
    records.push_back(user);
  } else {
    for (int i = 0; i < options.playerCount; ++i) {
      USER_INFO_RECORD r;
      r.iUid = i;
      r.szNickname = StringUtil::Format("Player {0}", i + 1);
      records.push_back(r);
    }
  }
  setup.SetPlayers(std::move(records));
  if (options.loadGame) setup.SetLoadGame(*options.loadGame);
  m_manager = std::make_unique<IngameManager>(std::move(setup));
  IngameManager& manager = *m_manager;

  m_root = eng::GameObject::Create("HeadlessMatch");
  BoardManager* board = BuildBoardObjects(rules::Board::ForPlayerCount(options.playerCount), m_root.Get());
  board->markerTapTargets = false;
  m_board = eng::HandleOf(board);
  eng::Handle<eng::GameObject> diceObject = eng::GameObject::Create("Dice", m_root.Get());
  HeadlessDice* dice = diceObject->AddComponent<HeadlessDice>();
  dice->rollAniTime = options.diceRollTime;
  dice->diceResultWaitTime = options.diceResultWaitTime;
  m_dice = eng::HandleOf(dice);

  manager.Init(dice);
  // The player list exists only after Init, and the AI flags must be set before StartGame, which
  // copies them into the rules' setup.
  if (options.computerPlaysEverySeat && options.type != GameType::AI) {
    for (auto& p : manager.playerController->playerList) {
      if (!p->isEmpty() && p->listIndex != 0) p->isAI = true;
      if (!p->isEmpty() && p->listIndex >= 0 && p->listIndex < rules::kMaxSeats) {
        p->computerLevel = options.seatLevels[static_cast<std::size_t>(p->listIndex)];
      }
    }
  }
  board->Init(manager);
  if (options.computerPlaysEverySeat) {
    if (Player* user = manager.playerController->SeatAt(0); user && !user->isEmpty()) {
      user->isAI = false;
      user->ActiveAutoRoll();
      auto* chooser = m_root->AddComponent<ComputerChoiceForSeats>();
      chooser->match = eng::HandleOf(&manager);
      chooser->seats = {0};
    }
  }
  manager.StartGame();
}

HeadlessMatch::~HeadlessMatch() {
  // The seats go first: they stop their routines on the board and release its markers.
  m_manager.reset();
  if (eng::GameObject* root = m_root.Get()) eng::GameObject::Destroy(root);
}

bool HeadlessMatch::over() const { return m_manager->matchOver(); }

IngameManager& HeadlessMatch::manager() const { return *m_manager; }

}  // namespace match
