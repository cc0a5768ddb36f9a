/*
 * Drives a SaveManager over a settings file on disk and checks what a later run finds there. A
 * save leaves two things in the store: an entry in the SavedRoomInfoData index and a board under
 * SavedInGameData_ plus the save's date, so the date is the link between them. A typical test
 * saves or damages these keys, calls Restart() to reopen the file, and reads the result through
 * the new manager. Values put straight into the store are written with Save() before Restart(),
 * because the next run reads the file.
 */
#include "match/save/save_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>

#include "engine/settings_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// Builds a two-player board with three seats: firstUser at seat 0, user -1 without markers at seat
// 1, and firstUser + 1 at seat 2. Board(10) therefore holds users 10, -1 and 11. Giving each save
// its own number makes a board loaded under the wrong date compare unequal.
GameDataFormat Board(int firstUser) {
  GameDataFormat g;
  g.roomInfo = {1, 2, false, 0};
  g.playerList = {{firstUser, 0, 0, 0, 0, false, 1, 1, {{1, 1, 1, 3}, {0, 2, 1, 0}, {0, 3, 1, 0}, {0, 4, 1, 0}}},
                  {-1, 1, 1, 0, 0, false, 2, 0, {}},
                  {firstUser + 1, 2, 2, 0, 0, false, 3, 0, {{0, 1, 3, 0}, {0, 2, 3, 0}, {0, 3, 3, 0}, {0, 4, 3, 0}}}};
  g.ownTurnUserId = firstUser;
  return g;
}

class SaveManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::path(::testing::TempDir()) /
            ("save_manager_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Saves left by an interrupted earlier run would spoil the counts, so the directory is emptied
    // before the store opens.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    Restart();
  }
  void TearDown() override {
    // The manager works on the store it was built with, so it has to go before the store does.
    m_manager.reset();
    m_store.reset();
    fs::remove_all(m_dir);
  }

  // A new run: the store is reopened from its file and a fresh manager reads it.
  void Restart() {
    m_manager.reset();
    m_store = std::make_unique<eng::PlainStore>(m_dir / "settings.json");
    // The lambda reads m_now at each call, so changing the field also moves the clock of a manager
    // that already exists.
    m_manager = std::make_unique<SaveManager>(*m_store, [this] { return m_now; });
  }

  eng::PlainStore& store() { return *m_store; }
  SaveManager& saves() { return *m_manager; }

  // Stands still until a test advances it, which makes saves in the same second repeatable.
  Clock::time_point m_now = Clock::now();
  fs::path m_dir;
  std::unique_ptr<eng::PlainStore> m_store;
  std::unique_ptr<SaveManager> m_manager;
};

TEST_F(SaveManagerTest, NoIndexMeansNoSaves) {
  EXPECT_FALSE(saves().LoadSaveDataList());
  // An index that is present but empty also counts as no saves, and is not reported as a problem.
  store().SetString("SavedRoomInfoData", "");
  ASSERT_TRUE(store().Save());
  Restart();
  EXPECT_FALSE(saves().LoadSaveDataList());
  EXPECT_EQ(saves().indexProblem(), "");
}

TEST_F(SaveManagerTest, SavesAreWrittenNewestFirstAndReadByTheNextRun) {
  ASSERT_TRUE(saves().SaveGame("first", Board(0)));
  // The step is longer than a second, so the two saves get different dates without needing a
  // suffix.
  m_now += std::chrono::seconds(61);
  auto second = saves().SaveGame("second", Board(10));
  ASSERT_TRUE(second);
  // The index entry keeps the empty seat too, so seat numbers 0, 1 and 2 stay in line with the
  // board.
  EXPECT_EQ(second->playerList, (std::vector<SaveDataPlayerFormat>{{10, "", 0}, {-1, "", 1}, {11, "", 2}}));

  Restart();
  auto list = saves().LoadSaveDataList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].saveName, "second");
  EXPECT_EQ((*list)[1].saveName, "first");
  for (int i = 0; i < 2; ++i) {
    auto board = saves().LoadGameData((*list)[i].saveDate);
    ASSERT_TRUE(board) << board.error;
    // Entry 0 is the newer save, made from Board(10); entry 1 is the older one, made from
    // Board(0).
    EXPECT_EQ(*board.value, Board(i == 0 ? 10 : 0));
  }
  EXPECT_TRUE(store().HasKey("SavedInGameData_" + (*list)[0].saveDate));
}

TEST_F(SaveManagerTest, TwoSavesInOneSecondKeepBothBoards) {
  auto a = saves().SaveGame("a", Board(0));
  // The clock has not moved, so both saves format to the same second. The suffix on the second
  // date gives its board a key of its own; with equal dates, Board(20) would overwrite Board(0).
  auto b = saves().SaveGame("b", Board(20));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->saveDate, b->saveDate);
  EXPECT_EQ(b->saveDate, a->saveDate + " (2)");
  EXPECT_EQ(*saves().LoadGameData(a->saveDate).value, Board(0));
  EXPECT_EQ(*saves().LoadGameData(b->saveDate).value, Board(20));
}

TEST_F(SaveManagerTest, DeletingTheOnlySaveLeavesAnEmptyIndexAndNoBoard) {
  auto e = saves().SaveGame("only", Board(0));
  ASSERT_TRUE(e);
  EXPECT_TRUE(saves().DeleteSaveData(*e));
  // The index stays as an empty list rather than being removed, and the next run must read that as
  // no saves.
  EXPECT_EQ(store().GetString("SavedRoomInfoData"), "[]");
  EXPECT_FALSE(store().HasKey("SavedInGameData_" + e->saveDate));
  Restart();
  EXPECT_FALSE(saves().LoadSaveDataList());
  // Deleting an entry that is no longer listed returns false.
  EXPECT_FALSE(saves().DeleteSaveData(*e));
}

TEST_F(SaveManagerTest, DeletingOneSaveKeepsTheOthers) {
  auto a = saves().SaveGame("a", Board(0));
  m_now += std::chrono::seconds(5);
  auto b = saves().SaveGame("b", Board(30));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(saves().DeleteSaveData(*a));
  Restart();
  auto list = saves().LoadSaveDataList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0], *b);
  EXPECT_TRUE(saves().LoadGameData(b->saveDate));
}

TEST_F(SaveManagerTest, DamagedBoardStatesFailClearlyAndLeaveOtherSavesLoadable) {
  auto good = saves().SaveGame("good", Board(0));
  m_now += std::chrono::seconds(1);
  auto cut = saves().SaveGame("cut", Board(40));
  m_now += std::chrono::seconds(1);
  auto bad = saves().SaveGame("bad", Board(50));
  m_now += std::chrono::seconds(1);
  auto gone = saves().SaveGame("gone", Board(60));
  ASSERT_TRUE(good && cut && bad && gone);

  const std::string cutKey = "SavedInGameData_" + cut->saveDate;
  const std::string text = store().GetString(cutKey);
  // Dropping the last nine characters cuts off the closing brackets, so the text no longer parses.
  store().SetString(cutKey, text.substr(0, text.size() - 9));
  // This text is well-formed JSON, so it passes the parser and must be refused for its player
  // count.
  store().SetString("SavedInGameData_" + bad->saveDate, R"({"roomInfo":{"type":1,"playerCount":9,)"
                                                          R"("loadGame":false,"loadGameIndex":0},"playerList":[],"ownTurnUserId":0})");
  store().DeleteKey("SavedInGameData_" + gone->saveDate);
  ASSERT_TRUE(store().Save());
  Restart();

  struct Case {
    std::string date;
    const char* mentions;
  };
  for (const Case& c : {Case{cut->saveDate, "not valid JSON"}, Case{bad->saveDate, "9 players"},
                        Case{gone->saveDate, "no stored board"}}) {
    auto r = saves().LoadGameData(c.date);
    EXPECT_FALSE(r) << c.date;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.date), std::string::npos) << r.error;
  }
  auto ok = saves().LoadGameData(good->saveDate);
  ASSERT_TRUE(ok) << ok.error;
  EXPECT_EQ(*ok.value, Board(0));
  // Boards are checked only when loaded: the three broken saves remain in the list beside the good
  // one.
  EXPECT_EQ(saves().LoadSaveDataList()->size(), 4u);
}

TEST_F(SaveManagerTest, AnUnreadableIndexIsKeptAsideAndReported) {
  const std::string damaged = R"([{"saveName":"old","saveDate":"Mon, 01 Jan 2024 )";
  store().SetString("SavedRoomInfoData", damaged);
  // The board is stored under its own key, so it can still be loaded by date although the index
  // that named it is damaged.
  store().SetString("SavedInGameData_Mon, 01 Jan 2024 09:00:00", SaveFormat::WriteGameData(Board(0)));
  ASSERT_TRUE(store().Save());
  Restart();

  EXPECT_FALSE(saves().LoadSaveDataList());
  EXPECT_NE(saves().indexProblem().find("could not be read"), std::string::npos);
  EXPECT_NE(saves().indexProblem().find("SavedRoomInfoData_Unreadable"), std::string::npos);
  EXPECT_EQ(store().GetString("SavedRoomInfoData_Unreadable"), damaged);
  EXPECT_EQ(store().GetString("SavedRoomInfoData"), damaged) << "reading alone must not rewrite the index";

  // A new save starts a fresh index; the damaged text and the old board state stay where they were.
  ASSERT_TRUE(saves().SaveGame("new", Board(70)));
  Restart();
  auto list = saves().LoadSaveDataList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].saveName, "new");
  // The run that wrote the new save replaced the damaged index, so this run has nothing to report.
  EXPECT_EQ(saves().indexProblem(), "");
  EXPECT_EQ(store().GetString("SavedRoomInfoData_Unreadable"), damaged);
  EXPECT_TRUE(saves().LoadGameData("Mon, 01 Jan 2024 09:00:00"));
}

TEST_F(SaveManagerTest, ASecondDifferentUnreadableIndexDoesNotReplaceTheFirst) {
  store().SetString("SavedRoomInfoData_Unreadable", "first damage");
  // The first copy's key is already taken by different text, so this one must go to the key ending
  // in _2.
  store().SetString("SavedRoomInfoData", "{second damage");
  ASSERT_TRUE(store().Save());
  Restart();
  EXPECT_FALSE(saves().LoadSaveDataList());
  EXPECT_EQ(store().GetString("SavedRoomInfoData_Unreadable"), "first damage");
  EXPECT_EQ(store().GetString("SavedRoomInfoData_Unreadable_2"), "{second damage");
  // Reading the same damage again in a later run does not make another copy.
  Restart();
  saves().LoadSaveDataList();
  EXPECT_FALSE(store().HasKey("SavedRoomInfoData_Unreadable_3"));
}

TEST(SaveDate, HasTheDayMonthFormat) {
  const std::string d = SaveManager::FormatSaveDate(Clock::now());
  EXPECT_TRUE(std::regex_match(d, std::regex(R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d)")))
      << d;
  // Years count from 1900 and months from 0, so 124 and 2 mean March 2024. mktime reads the fields
  // as local time, and the expected text is local time as well, so the result does not depend on
  // the machine's time zone.
  std::tm tm{};
  tm.tm_year = 124;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 3;
  tm.tm_sec = 9;
  // A negative value lets mktime work out whether daylight saving applies; a wrong fixed value
  // could shift the hour.
  tm.tm_isdst = -1;
  EXPECT_EQ(SaveManager::FormatSaveDate(Clock::from_time_t(std::mktime(&tm))), "Tue, 05 Mar 2024 14:03:09");
}

}  // namespace
