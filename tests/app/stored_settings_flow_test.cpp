// A stored-settings file that cannot be read, as the running game meets it: the file is moved aside
// (never overwritten), the lobby says so once, and the game starts fresh and saves beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/save/load_game_popup.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

class StoredSettingsFlow : public ShellFixture {
 protected:
  fs::path Data(const char* name) const { return m_dir.path() / name; }
};

TEST_F(StoredSettingsFlow, ADamagedSettingsFileIsKeptAsideTheUserIsToldAndTheGameStartsFresh) {
  // The plain settings (which hold the saved games) cut short in the middle of the index.
  const std::string damaged = R"({"SavedRoomInfoData": "[{\"saveName\":\"Sunday\",\"saveDa)";
  WriteAll(Data("settings.json"), damaged);

  StartAt("Scene_Lobby");
  ASSERT_TRUE(Box().isShown()) << "the lobby says that the settings could not be read";
  EXPECT_NE(Box().message().find("settings.json.unreadable"), std::string::npos) << Box().message();
  EXPECT_EQ(ReadAll(Data("settings.json.unreadable")), damaged);
  Click("MessageBox/Panel/Btn_Confirm");
  EXPECT_FALSE(Box().isShown());

  // Fresh: no saved games are listed.
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_LoadGame");
  auto* list = Popups().GetPopupAs<UIPopup_LoadGame_Local>(POPUP_TYPE::LOADGAME_LOCAL);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->visibleRowCount(), 0);
  Back();
  Back();

  // A match saved now writes a new settings file beside the kept one.
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  Click("TopPanelUI/Exit");
  Click("MessageBox/Panel/Btn_Ok");
  Click("SaveGamePopup/Frame/Yes");
  Run("wait-scene Scene_Lobby");
  EXPECT_FALSE(Box().isShown()) << "the notice is shown once";
  ASSERT_TRUE(eng::Stores::SaveAll());
  EXPECT_NE(ReadAll(Data("settings.json")).find("SavedRoomInfoData"), std::string::npos);
  EXPECT_EQ(ReadAll(Data("settings.json.unreadable")), damaged) << "the kept file is never overwritten";

  // The next run reads the new file and says nothing.
  runner.reset();
  ResetRunState();
  runner = std::make_unique<eng::AppRunner>();
  StartAt("Scene_Lobby");
  EXPECT_FALSE(Box().isShown());
  EXPECT_EQ(SaveManager::Get().saveList().size(), 1u);
}

TEST_F(StoredSettingsFlow, ASecureSettingsFileThatFailsVerificationIsKeptAsideToo) {
  fs::create_directories(m_dir.path());
  WriteAll(Data("secure_settings.bin"), std::string("LSS1") + std::string(60, '\x5a'));
  StartAt("Scene_Lobby");
  ASSERT_TRUE(Box().isShown());
  EXPECT_NE(Box().message().find("secure_settings.bin.unreadable"), std::string::npos) << Box().message();
  EXPECT_EQ(ReadAll(Data("secure_settings.bin.unreadable")), std::string("LSS1") + std::string(60, '\x5a'));
}

}  // namespace
