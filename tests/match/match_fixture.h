#pragma once

// Test helper: a match on the engine in a world of the test's own: the board's objects, a headless
// die, the match controller with scripted throws, and markers placed where a test wants them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/dice_view.h"
#include "match/event_recorder.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/marker_times.h"
#include "match/match_setup.h"
#include "match/player.h"
#include "match/player_controller.h"

namespace matchtest {

class MatchFixture : public ::testing::Test {
 protected:
  eng::World world;
  eng::World::ScopedCurrent current{world};
  EventRecorder recorder;
  BoardManager* board = nullptr;
  match::HeadlessDice* dice = nullptr;

  std::unique_ptr<IngameManager> m_manager = std::make_unique<IngameManager>();

  void TearDown() override {
    m_manager.reset();
    match::MarkerTimes::ResetToDefaults();
  }

  IngameManager& manager() { return *m_manager; }
  // A new match controller from this set-up (the previous one goes).
  IngameManager& NewMatch(match::MatchSetup setup) {
    m_manager.reset();
    m_manager = std::make_unique<IngameManager>(std::move(setup));
    return *m_manager;
  }
  PlayerController& seats() { return *manager().playerController; }
  Player& seat(int i) { return *seats().playerList[static_cast<std::size_t>(i)]; }
  MarkerCom& marker(int seatIndex, int markerIndex) {
    return *seat(seatIndex).markerList[static_cast<std::size_t>(markerIndex - 1)].Get();
  }
  CellCom* cell(int area, int index) { return board->GetCell(IngameVariables::AreaFromNumber(area), index, nullptr); }

  // Builds the match's objects and seats (Init and board Init) without starting it. A Local match has
  // players 0..n-1; an AI match the signed-in user (100 unless given) and computer seats.
  void Build(GameType type, int players, int playerColor = 0, int aiUserId = 100) {
    match::MatchSetup m;
    m.SetRoomInfo(type, players);
    m.signedInUserId = type == GameType::AI ? aiUserId : -99;
    m.playerColor = playerColor;
    m.eventSink = &recorder;
    std::vector<USER_INFO_RECORD> records;
    if (type == GameType::AI) {
      USER_INFO_RECORD user;
      user.iUid = aiUserId;
      records.push_back(user);
    } else {
      for (int i = 0; i < players; ++i) {
        USER_INFO_RECORD r;
        r.iUid = i;
        records.push_back(r);
      }
    }
    m.SetPlayers(records);
    IngameManager& game = NewMatch(std::move(m));
    board = match::BuildBoardObjects(rules::Board::ForPlayerCount(players));
    board->markerTapTargets = false;
    eng::Handle<eng::GameObject> diceObject = eng::GameObject::Create("Dice");
    dice = diceObject->AddComponent<match::HeadlessDice>();
    game.Init(dice);
    board->Init(game);
  }

  // Places a marker at once on (area, cell index); index 0 is its home spot. A started match's rules
  // take the new place.
  void Place(int seatIndex, int markerIndex, int area, int index) {
    MarkerCom& mk = marker(seatIndex, markerIndex);
    mk.SetOnCell(index == 0 ? mk.spawnCell.Get() : cell(area, index));
  }
  // Kills a marker: it stands dead on its home spot.
  void Kill(int seatIndex, int markerIndex) {
    MarkerCom& mk = marker(seatIndex, markerIndex);
    mk.SetOnCell(mk.spawnCell.Get());
    mk._isDie = true;
    ++seat(seatIndex).dieMarkerCount;
    manager().PlacedAtOnce();
  }

  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) world.RunFrame(dt);
  }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world.RunFrame(dt);
    }
    return done();
  }
};

}  // namespace matchtest
