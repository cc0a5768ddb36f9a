#pragma once

// A stage scene in a headless world: registers the stage scenes and a stand-in lobby, sets up the
// match controller as the match set-up does, loads the stage for the player count, and taps the
// screen the way a person would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scene_type.h"
#include "engine/app_runner.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/settings_store.h"
#include "match/ingame_manager.h"
#include "match/match_setup.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "match/save/save_manager.h"
#include "app/stage/dice_com.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/scene_stage.h"
#include "app/stage/stage_scenes.h"
#include "ui/button.h"

class StageTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  void SetUp() override {
    m_dataDir = std::filesystem::path(::testing::TempDir()) /
                ("stage_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(m_dataDir);
    std::filesystem::create_directories(m_dataDir);
    setenv("LUDO_DATA_DIR", m_dataDir.c_str(), 1);
    eng::Stores::Reset();
    SaveManager::Delete();
    match::TakeHandedOverMatch();
    StageScenes::RegisterStageScenes();
    eng::SceneManager::Register("Scene_Lobby", [] { eng::GameObject::Create("LobbyScreen"); });
  }

  void TearDown() override {
    match::TakeHandedOverMatch();
    SaveManager::Delete();
    eng::Stores::Reset();
    std::filesystem::remove_all(m_dataDir);
  }

  // The match set-up: a room and the seat records, then the stage scene for the player count.
  void StartMatch(GameType type, int playerCount, std::uint64_t diceSeed = 7) {
    match::MatchSetup m;  // the set-up the lobby hands to the stage
    m.SetRoomInfo(type, playerCount);
    std::vector<USER_INFO_RECORD> records;
    if (type == GameType::AI) {
      records.push_back(Record(0, "Me"));
    } else {
      for (int i = 0; i < playerCount; ++i) records.push_back(Record(i, "Player " + std::to_string(i + 1)));
    }
    m.SetPlayers(records);
    m.signedInUserId = 0;
    m.playerColor = 0;
    m.diceSeed = diceSeed;
    match::HandOverMatch(std::move(m));
    LoadStage(playerCount);
  }

  void LoadStage(int playerCount) {
    ASSERT_TRUE(runner.LoadFirstScene(SceneTypes::Name(SceneTypes::StageForPlayerCount(playerCount))));
    runner.Step(1);  // the stage enters on its first frame
    ASSERT_NE(Scene_Stage::Current(), nullptr);
    ASSERT_TRUE(Scene_Stage::Current()->entered());
  }

  static USER_INFO_RECORD Record(int uid, std::string name) {
    USER_INFO_RECORD r;
    r.iUid = uid;
    r.szNickname = std::move(name);
    return r;
  }

  // The match of the running stage (owned by its stage scene).
  IngameManager& match() { return *Scene_Stage::Current()->match(); }
  PlayerController& seats() { return *match().playerController; }
  IngameUIHandler& ui() { return *IngameUIHandler::Get(); }
  DiceCom& dice() { return *ui().diceCom; }

  void Tap(Vec2 screenPos) {
    eng::Input::PushTap(screenPos);
    ++taps;
  }
  void TapObject(const eng::GameObject& obj) { Tap(obj.WorldPosition()); }
  void TapButton(ui::Button* b) {
    ASSERT_NE(b, nullptr);
    TapObject(*b->gameObject());
  }

  // The first marker of a seat that may be chosen with the current die, or none.
  static MarkerCom* ChoosableMarker(const Player& p) {
    for (MarkerCom* m : p.Markers())
      if (m && !m->_isDie && !m->isGoalIn() && (m->isMovable() || m->isStartable())) return m;
    return nullptr;
  }

  // One person's part of a frame: roll when the seat may roll, choose when it must choose.
  // Returns true when it tapped.
  bool PlaySeatByTaps(const Player& p) {
    if (match().TurnPlayer() != &p || dice().RollAniPlaying()) return false;
    if (p.isRollable()) {
      TapObject(*dice().gameObject());
      return true;
    }
    if (p.isMovable()) {
      if (MarkerCom* m = ChoosableMarker(p)) {
        TapObject(*m->gameObject());
        return true;
      }
    }
    return false;
  }

  eng::AppRunner runner{eng::AppRunner::Options{kStep, 11}};
  std::filesystem::path m_dataDir;
  int taps = 0;
};
