/*
 * Pins down the JSON text of saved matches, both the index of saves and the state of a single
 * board. Written text is compared character by character or read back into an equal record.
 * Reading and validating are separate steps: the readers reject bad syntax, missing keys, wrong
 * types and numbers out of range, and ValidateGameData then checks a parsed board against the
 * rules of the game. The last test runs both steps, in that order, over stored seed files.
 */
#include "match/save/save_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// Two players take three seats, the middle one empty with user id -1 and no markers. The bad-text
// and validation cases below edit this board or its text, so it must stay valid itself and keep
// the values they search for.
GameDataFormat TwoPlayerBoard() {
  GameDataFormat g;
  g.roomInfo = {1, 2, false, 0};
  // A marker's fields are state, marker index, area and cell index. Marker 1 stands on (1,5) and
  // marker 3 is in the goal at (1,19), which is why the seat's goal count is 1.
  PlayerData a{0, 0, 0, 1, 0, false, 1, 4, {{1, 1, 1, 5}, {0, 2, 1, 0}, {3, 3, 1, 19}, {0, 4, 1, 0}}};
  PlayerData empty{-1, 1, 1, 0, 0, false, 2, 0, {}};
  PlayerData b{1, 2, 2, 0, 0, false, 3, 0, {{1, 1, 4, 2}, {0, 2, 3, 0}, {0, 3, 3, 0}, {1, 4, 3, 15}}};
  g.playerList = {a, empty, b};
  g.ownTurnUserId = 0;
  return g;
}

TEST(SaveFormat, IndexHasTheExactKeysOrderAndTypes) {
  SaveDataFormat e{"Evening game", "Tue, 05 Mar 2024 14:03:09", {{0, "Ann", 0}, {-1, "", 1}, {1, "", 2}}};
  // The whole string is compared, so a renamed or reordered key, or a number written as text,
  // fails here. The empty seat keeps its entry, with user id -1, and an index without saves is an
  // empty array, not an empty text.
  EXPECT_EQ(SaveFormat::WriteIndex({e}),
            R"([{"saveName":"Evening game","saveDate":"Tue, 05 Mar 2024 14:03:09","playerList":[)"
            R"({"userId":0,"name":"Ann","colorIndex":0},{"userId":-1,"name":"","colorIndex":1},)"
            R"({"userId":1,"name":"","colorIndex":2}]}])");
  EXPECT_EQ(SaveFormat::WriteIndex({}), "[]");
}

TEST(SaveFormat, BoardStateHasTheExactKeysOrderAndTypes) {
  GameDataFormat g;
  g.roomInfo = {1, 3, true, 7};
  // The marker stops at its cell index and the seat at its marker list. The fields left out take
  // their defaults and are still written: isDie as false, and goalScore, finishOrder and both dice
  // fields as 0.
  g.playerList = {{2, 0, 1, 1, 0, true, 1, 4, {{3, 1, 1, 19}}}};
  g.ownTurnUserId = 2;
  EXPECT_EQ(SaveFormat::WriteGameData(g),
            R"({"roomInfo":{"type":1,"playerCount":3,"loadGame":true,"loadGameIndex":7},)"
            R"("playerList":[{"userId":2,"listIndex":0,"colorIndex":1,"goalInMarkerCount":1,"rank":0,)"
            R"("isAI":true,"ownArea":1,"state":4,"markerList":[{"state":3,"markerIndex":1,"onCellArea":1,)"
            R"("onCellIndex":19,"isDie":false,"goalScore":0}],"finishOrder":0}],"ownTurnUserId":2,)"
            R"("diceValue":0,"diceMaxCount":0})");
}

// Saves written before the dead flag, goal scores, finishing places and the pending die were kept
// still load, with those fields at their defaults.
TEST(SaveFormat, ABoardStateWithoutTheLaterFieldsStillReads) {
  const char* older =
      R"({"roomInfo":{"type":1,"playerCount":3,"loadGame":true,"loadGameIndex":7},)"
      R"("playerList":[{"userId":2,"listIndex":0,"colorIndex":1,"goalInMarkerCount":1,"rank":0,)"
      R"("isAI":true,"ownArea":1,"state":4,"markerList":[{"state":3,"markerIndex":1,"onCellArea":1,)"
      R"("onCellIndex":19}]}],"ownTurnUserId":2})";
  auto back = SaveFormat::ReadGameData(older);
  ASSERT_TRUE(back) << back.error;
  GameDataFormat expected;
  expected.roomInfo = {1, 3, true, 7};
  expected.playerList = {{2, 0, 1, 1, 0, true, 1, 4, {{3, 1, 1, 19}}}};
  expected.ownTurnUserId = 2;
  EXPECT_EQ(*back.value, expected);
}

TEST(SaveFormat, TheLaterFieldsRoundTripAndAreCheckedWhenPresent) {
  GameDataFormat g;
  g.roomInfo = {1, 3, false, 0};
  // Each later field has a value other than its default in at least one place, so one lost while
  // writing or reading would break the comparison.
  g.playerList = {{2, 0, 1, 1, 2, false, 1, 7, {{3, 1, 1, 19, false, 117}, {0, 2, 1, 0, true, 0}}, 1}};
  g.ownTurnUserId = 2;
  g.diceValue = 6;
  g.diceMaxCount = 1;
  auto back = SaveFormat::ReadGameData(SaveFormat::WriteGameData(g));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(*back.value, g);

  struct Case {
    const char* field;
    const char* text;
  };
  const Case wrongTypes[] = {{"isDie", R"("isDie":1)"}, {"goalScore", R"("goalScore":"9")"}};
  for (const Case& c : wrongTypes) {
    std::string text = SaveFormat::WriteGameData(g);
    const std::string key = std::string("\"") + c.field + "\":";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    // Replaces the first occurrence of the key together with its value, up to the next comma or
    // brace: "goalScore":117 becomes "goalScore":"9". This works because the value is a plain
    // number or flag.
    text.replace(at, text.find_first_of(",}", at) - at, c.text);
    auto r = SaveFormat::ReadGameData(text);
    EXPECT_FALSE(r) << c.field;
    EXPECT_NE(r.error.find(c.field), std::string::npos) << r.error;
  }
}

TEST(SaveFormat, RoundTripsBothRecords) {
  const GameDataFormat g = TwoPlayerBoard();
  auto back = SaveFormat::ReadGameData(SaveFormat::WriteGameData(g));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(*back.value, g);

  std::vector<SaveDataFormat> index{{"b", "Wed, 06 Mar 2024 10:00:00", {{0, "", 0}}},
                                    {"a", "Tue, 05 Mar 2024 14:03:09", {{0, "", 0}, {-1, "", 1}}}};
  auto idx = SaveFormat::ReadIndex(SaveFormat::WriteIndex(index));
  ASSERT_TRUE(idx) << idx.error;
  EXPECT_EQ(*idx.value, index);
}

TEST(SaveFormat, ANameThatIsNotValidUtf8IsWrittenWithReplacementCharacters) {
  // The byte ff is never valid in UTF-8, and e2 82 is a three-byte character without its last
  // byte. Each faulty sequence becomes one U+FFFD, bytes ef bf bd, so the two bytes at the end
  // give one replacement, not two.
  SaveDataFormat e{"Bad \xff name \xe2\x82", "Tue, 05 Mar 2024 14:03:09", {{0, "", 0}}};
  const std::string text = SaveFormat::WriteIndex({e});
  auto back = SaveFormat::ReadIndex(text);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.value->front().saveName, "Bad \xef\xbf\xbd name \xef\xbf\xbd");
  EXPECT_EQ(back.value->front().saveDate, e.saveDate);
}

TEST(SaveFormat, GameDataKeyIsPrefixAndDate) {
  EXPECT_EQ(SaveFormat::GameDataKey("Tue, 05 Mar 2024 14:03:09"), "SavedInGameData_Tue, 05 Mar 2024 14:03:09");
}

struct BadText {
  const char* name;
  std::string text;
  // A piece of text the error must contain, often the name of the bad key, so that a rejection for
  // some other reason doesn't pass.
  const char* errorMentions;
};

TEST(SaveFormat, BoardStateReaderRejectsBadTextWithAClearError) {
  const std::string good = SaveFormat::WriteGameData(TwoPlayerBoard());
  // Works on a copy and changes only the first match, so "rank":0 hits seat 0. If the searched
  // text is absent, replace throws, and a case can't silently run on good text.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The numbers leave the range in two ways: 99999999999 and 2147483648 fit a signed 64-bit
  // integer but not a 32-bit int, while the two largest fit only an unsigned 64-bit one.
  const BadText cases[] = {
      {"empty", "", "empty"},
      {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
      {"garbage", "\x01\x02\xff{", "not valid JSON"},
      {"array instead of object", "[1,2]", "not a JSON object"},
      {"text for an int", replace(R"("playerCount":2)", R"("playerCount":"2")"), "playerCount"},
      {"fraction for an int", replace(R"("ownTurnUserId":0)", R"("ownTurnUserId":0.5)"), "ownTurnUserId"},
      {"number for a flag", replace(R"("isAI":false)", R"("isAI":0)"), "isAI"},
      {"missing key", replace(R"("loadGameIndex":0)", R"("other":0)"), "loadGameIndex"},
      {"huge int", replace(R"("rank":0)", R"("rank":99999999999)"), "rank"},
      // Above 2^63 the JSON library keeps the number unsigned; it must not wrap to -1 (an empty seat).
      {"2^64 - 1 as a user id", replace(R"("userId":-1)", R"("userId":18446744073709551615)"), "userId"},
      {"2^63 as a rank", replace(R"("rank":0)", R"("rank":9223372036854775808)"), "rank"},
      {"2^31 as a colour", replace(R"("colorIndex":0)", R"("colorIndex":2147483648)"), "colorIndex"},
      {"marker list not an array", replace(R"("markerList":[])", R"("markerList":{})"), "markerList"},
  };
  for (const auto& c : cases) {
    auto r = SaveFormat::ReadGameData(c.text);
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.error.find(c.errorMentions), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(SaveFormat, IndexReaderRejectsBadText) {
  const BadText cases[] = {
      {"object instead of array", R"({"saveName":"x"})", "not a JSON array"},
      {"truncated", R"([{"saveName":"x","saveDate":"d","playerList":[{"userId":0,"na)", "not valid JSON"},
      {"entry without date", R"([{"saveName":"x","playerList":[]}])", "saveDate"},
      {"seat without colour", R"([{"saveName":"x","saveDate":"d","playerList":[{"userId":0,"name":""}]}])",
       "colorIndex"},
      {"user id above 2^63",
       R"([{"saveName":"x","saveDate":"d","playerList":[{"userId":18446744073709551615,"name":"","colorIndex":0}]}])",
       "out of range"},
  };
  for (const auto& c : cases) {
    auto r = SaveFormat::ReadIndex(c.text);
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.error.find(c.errorMentions), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(SaveFormat, ValidationAcceptsAWrittenBoardAndNamesWhatIsWrongOtherwise) {
  EXPECT_EQ(SaveFormat::ValidateGameData(TwoPlayerBoard()), "");

  struct Case {
    const char* name;
    void (*edit)(GameDataFormat&);
    const char* mentions;
  };
  // Each edit is meant to trip the rule its text names. Seat 2's marker on cell 15, for example,
  // moves from area 3 to area 1 and so stands in another seat's home column. Three pending sixes
  // can't occur, as the third six forfeits the turn.
  const Case cases[] = {
      {"online type", [](GameDataFormat& g) { g.roomInfo.type = 2; }, "type"},
      {"seven players", [](GameDataFormat& g) { g.roomInfo.playerCount = 7; }, "players"},
      {"no seats", [](GameDataFormat& g) { g.playerList.clear(); }, "seats"},
      {"three markers", [](GameDataFormat& g) { g.playerList[0].markerList.pop_back(); }, "markers"},
      {"markers out of order", [](GameDataFormat& g) { std::swap(g.playerList[0].markerList[0], g.playerList[0].markerList[1]); }, "index"},
      {"cell index 20", [](GameDataFormat& g) { g.playerList[2].markerList[0].onCellIndex = 20; }, "cell index"},
      {"area 5 on a 4-area board", [](GameDataFormat& g) { g.playerList[2].markerList[0].onCellArea = 5; }, "area 5"},
      {"other's home column", [](GameDataFormat& g) { g.playerList[2].markerList[3].onCellArea = 1; }, "home column"},
      {"seat position", [](GameDataFormat& g) { g.playerList[2].listIndex = 1; }, "seat position"},
      {"empty seat with markers", [](GameDataFormat& g) { g.playerList[1].markerList = g.playerList[0].markerList; }, "empty"},
      {"a player in the empty seat of two", [](GameDataFormat& g) {
         g.playerList[1].userId = 7;
         // The added player has four proper home markers in area 2, so what is wrong is only that
         // a two-player match leaves this seat empty.
         g.playerList[1].markerList = {{0, 1, 2, 0}, {0, 2, 2, 0}, {0, 3, 2, 0}, {0, 4, 2, 0}};
       }, "has a player"},
      {"nobody plays", [](GameDataFormat& g) { g.playerList.resize(2); g.playerList[0] = g.playerList[1]; g.playerList[0].listIndex = 0; g.playerList[0].ownArea = 1; }, "is empty"},
      {"marker state 9", [](GameDataFormat& g) { g.playerList[0].markerList[0].state = 9; }, "state"},
      {"dead marker on the board", [](GameDataFormat& g) { g.playerList[0].markerList[0].isDie = true; }, "out of the match"},
      {"negative goal score", [](GameDataFormat& g) { g.playerList[0].markerList[2].goalScore = -3; }, "goal score"},
      {"finishing place without rank", [](GameDataFormat& g) { g.playerList[0].finishOrder = 1; }, "no rank"},
      {"repeated finishing place", [](GameDataFormat& g) {
         // Both seats get a rank first, as a finishing place without one is a different error,
         // tested above.
         g.playerList[0].rank = g.playerList[2].rank = 1;
         g.playerList[0].finishOrder = g.playerList[2].finishOrder = 1;
       }, "repeats finishing place"},
      {"die value 7", [](GameDataFormat& g) { g.diceValue = 7; }, "die value"},
      {"three sixes pending", [](GameDataFormat& g) { g.diceMaxCount = 3; }, "sixes"},
  };
  for (const auto& c : cases) {
    GameDataFormat g = TwoPlayerBoard();
    c.edit(g);
    const std::string problem = SaveFormat::ValidateGameData(g);
    EXPECT_NE(problem.find(c.mentions), std::string::npos) << c.name << ": '" << problem << "'";
  }
}

TEST(SaveFormat, ValidationKnowsTheSeatsOfLargeBoards) {
  GameDataFormat g;
  g.roomInfo = {1, 6, false, 0};
  // Area 6 is accepted here, though area 5 was refused for two players: the highest valid area
  // depends on the player count.
  for (int i = 0; i < 6; ++i)
    g.playerList.push_back({i, i, i, 0, 0, false, i + 1, 0, {{1, 1, 6, 3}, {0, 2, 1, 0}, {0, 3, 1, 0}, {0, 4, 1, 0}}});
  g.ownTurnUserId = 5;
  EXPECT_EQ(SaveFormat::ValidateGameData(g), "");
  // Six occupied seats no longer fit a count of five. Only the presence of a problem is checked,
  // not its wording.
  g.roomInfo.playerCount = 5;
  EXPECT_NE(SaveFormat::ValidateGameData(g), "");
}

}  // namespace

// The fuzz seeds named valid_* are boards of 2 to 6 seats that pass validation, so the save fuzzer
// restores a real match from the start (and not only from what it happens to find).
TEST(SaveFormat, TheValidFuzzSeedsCoverTwoToSixSeatsAndPassValidation) {
  const std::filesystem::path corpus = std::filesystem::path(LUDO_SOURCE_DIR) / "tools/fuzz/corpus/save_json";
  std::set<int> counts;
  int seeds = 0;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    if (e.path().filename().string().rfind("valid_", 0) != 0) continue;
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    // Binary mode and stream buffer iterators take the bytes as they are, with no newline or
    // whitespace handling. The extra parentheses keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto g = SaveFormat::ReadGameData(text);
    ASSERT_TRUE(g) << g.error;
    EXPECT_EQ(SaveFormat::ValidateGameData(*g.value), "");
    counts.insert(g.value->roomInfo.playerCount);
    ++seeds;
  }
  EXPECT_GE(seeds, 5);
  // A set sorts and drops repeats, so neither the directory's order nor several seeds with the
  // same player count matter, while a missing count still shows.
  EXPECT_EQ(counts, (std::set<int>{2, 3, 4, 5, 6}));
}
