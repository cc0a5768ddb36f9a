// Shared services through the real application: a second app in the same process, started without
// any reset of the first one's managers, sees none of them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <initializer_list>

#include "app/popup/ui_popup_handler.h"
#include "app/room/room_manager.h"
#include "app/shell/app_bootstrap.h"
#include "data/config_manager.h"
#include "data/localize_manager.h"
#include "data/option_manager.h"
#include "engine/app_runner.h"
#include "engine/settings_store.h"
#include "match/save/save_manager.h"
#include "support/temp_dir.h"

namespace {

class ServicesAcrossApps : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LUDO_DATA_DIR", m_dir.path().c_str(), 1);
    ResetStores();
  }
  void TearDown() override { ResetStores(); }
  // The stores and the save manager over them are process-wide; the services are not.
  static void ResetStores() {
    eng::Stores::Reset();
    SaveManager::Delete();
  }

  test_support::TempDir m_dir;
};

TEST_F(ServicesAcrossApps, ASecondAppStartsWithItsOwnServices) {
  {
    eng::AppRunner first;
    ASSERT_TRUE(AppBootstrap::Start(first, "Scene_Lobby"));
    first.Step(2);
    ASSERT_NE(ConfigManager::Get(), nullptr);
    ASSERT_NE(UIPopupHandler::Get(), nullptr);
    RoomManager::Get()->m_roomNumber = 77;
    RoomManager::Get()->m_lstRewards = {{1, 12000}};
  }
  ResetStores();

  eng::AppRunner second;
  // Before the second app builds anything, nothing of the first is reachable.
  EXPECT_EQ(ConfigManager::Get(), nullptr);
  EXPECT_EQ(OptionManager::Get(), nullptr);
  EXPECT_EQ(UIPopupHandler::Get(), nullptr);
  EXPECT_EQ(LocalizeManager::Find(), nullptr);
  EXPECT_EQ(RoomManager::Get()->m_roomNumber, 0);  // a fresh one, though nobody called Delete()
  EXPECT_TRUE(RoomManager::Get()->m_lstRewards.empty());

  ASSERT_TRUE(AppBootstrap::Start(second, "Scene_Lobby"));
  second.Step(2);
  for (eng::Component* service : std::initializer_list<eng::Component*>{
           ConfigManager::Get(), OptionManager::Get(), UIPopupHandler::Get(), LocalizeManager::Get()}) {
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(&service->gameObject()->world(), &second.world());
  }
}

}  // namespace
