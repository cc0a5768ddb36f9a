#pragma once

// A headless client for tests: its own data folder, fresh run-long services, the shell started in
// a scene, and scripted taps by object name.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/popup/message_box.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/room_manager.h"
#include "app/shell/app_bootstrap.h"
#include "app/shell/command_script.h"
#include "engine/app_runner.h"
#include "engine/scene_manager.h"
#include "engine/settings_store.h"
#include "match/save/save_manager.h"
#include "support/temp_dir.h"

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LUDO_DATA_DIR", m_dir.path().c_str(), 1);
    ResetRunState();
    runner = std::make_unique<eng::AppRunner>();
  }
  void TearDown() override {
    runner.reset();
    ResetRunState();
  }
  static void ResetRunState() {
    eng::Stores::Reset();
    SaveManager::Delete();
    RoomManager::Delete();
  }

  // Starts the client in a scene and runs its first frames.
  void StartAt(const std::string& scene) {
    ASSERT_TRUE(AppBootstrap::Start(*runner, scene));
    runner->Step(2);
  }

  // Runs one scripted line (see app/shell/command_script.h); fails the test if it fails.
  void Run(const std::string& line) {
    std::ostringstream out;
    const CommandScript::Result result = CommandScript::RunLine(*runner, line, out);
    ASSERT_TRUE(result.ok) << line << ": " << result.error;
  }
  // Taps the active button at that object path and runs the frame that handles it.
  void Click(const std::string& path) { Run("click " + path); }
  void Back() { Run("back"); }

  UIPopupHandler& Popups() { return *UIPopupHandler::Get(); }
  UIComMessageBox& Box() { return *UIHandler_MsgBox::Get()->m_msgBox; }
  bool IsOpen(POPUP_TYPE type) {
    IUIPopup* popup = Popups().GetOpenPopup(type);
    return popup && popup->gameObject()->activeSelf();
  }

  test_support::TempDir m_dir;
  std::unique_ptr<eng::AppRunner> runner;
};
