/*
 * Checks the CSV tables in two ways: parsing and lookup rules on small made-up texts, then the
 * content of the shipped files. TableFixture writes a text into a temporary resource folder, adds
 * the table component and calls LoadTable, which reads the text back through the resource root.
 * BadTableTest feeds broken texts down the same path and expects a DataError and an empty table.
 * The shipped tests check the headings first and then load everything through TableLoaderManager,
 * to confirm rules that the lookups depend on, such as gapless indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "data/csv_processor.h"
#include "data/data_error.h"
#include "data/tables/table_bet_money.h"
#include "data/tables/table_country.h"
#include "data/tables/table_define.h"
#include "data/tables/table_extra_equip.h"
#include "data/tables/table_ingame_color.h"
#include "data/tables/table_loader_manager.h"
#include "data/tables/table_picture.h"
#include "data/tables/table_quick_chat.h"
#include "data/tables/table_spin_board.h"
#include "data_test_support.h"
#include "engine/app_runner.h"
#include "engine/random.h"
#include "util/debug_util.h"

namespace {

// Two free heading lines follow the column names in every table.
std::string Table(const std::string& columns, const std::string& rows) { return columns + "\nt\nd\n" + rows; }

// Tables loaded from fixture texts in a temporary resource folder.
class TableFixture : public ::testing::Test {
 protected:
  // A second Put under the same name replaces the text, which lets one test load several versions
  // of a table.
  void Put(const std::string& name, const std::string& text) { datatest::WriteBytes(m_dir / ("Table/" + name + ".csv"), text); }

  // Writes the text, then loads it into a table component of type T. LoadTable throws on a bad
  // text, so a mistake in a fixture text ends the test at once. The returned pointer is borrowed
  // from the object that holds the component.
  template <class T>
  T* Load(const std::string& name, const std::string& text) {
    Put(name, text);
    T* table = m_object->AddComponent<T>();
    table->LoadTable();
    return table;
  }

  // Must come before m_root, which takes its path. The root is then also released before the
  // folder goes.
  datatest::TempDir m_dir;
  datatest::ScopedResourceRoot m_root{m_dir.path()};
  eng::AppRunner m_runner;
  eng::Handle<eng::GameObject> m_object = eng::GameObject::Create("tables");
};

TEST_F(TableFixture, BetSteppingIsCappedAtBothEnds) {
  auto* bets = Load<Table_BetMoney>("Table_BetMoney", Table("Index,BetMoney,Reward_4_1,Reward_4_2,Reward_2_1",
                                                            "0,10,30,5,19\n1,20,60,10,38\n2,30,90,15,57\n3,40,1,2,3\n4,50,4,5,6"));
  struct Case {
    int from;
    int next;
    int prev;
  };
  // Each step looks up a target one above or one below. The upper step is capped at the last row
  // (4 gives 5, then 4; 5 gives 6, then 4) and the lower step is raised to 0 (0 gives -1, then 0).
  for (const Case c : {Case{0, 1, 0}, Case{2, 3, 1}, Case{4, 4, 3}, Case{-1, 0, 0}, Case{5, 4, 4}}) {
    ASSERT_NE(bets->GetNextBetMoney(c.from), nullptr) << c.from;
    EXPECT_EQ(bets->GetNextBetMoney(c.from)->Index, c.next) << c.from;
    ASSERT_NE(bets->GetPrevBetMoney(c.from), nullptr) << c.from;
    EXPECT_EQ(bets->GetPrevBetMoney(c.from)->Index, c.prev) << c.from;
  }
  // Each step limits its target at one end only. Going down from 9 is not capped above, and going
  // up from -3 is not raised below, so callers can get null.
  EXPECT_EQ(bets->GetPrevBetMoney(9), nullptr) << "the lowered target 8 is no row";
  EXPECT_EQ(bets->GetNextBetMoney(-3), nullptr) << "the target -2 is no row";
  EXPECT_EQ(bets->GetBetMoneyInfo(7), nullptr);
  const BetMoneyInfo* row = bets->GetBetMoneyInfo(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->BetMoney, 20);
  EXPECT_EQ(row->Reward_4_1, 60);
  EXPECT_EQ(row->Reward_4_2, 10);
  EXPECT_EQ(row->Reward_2_1, 38);
  // The pointer leads into the table's own list, so it is valid only as long as that list is.
  EXPECT_EQ(row, &bets->GetBetMoneyList()[1]) << "lookups hand out the shared row";
  EXPECT_TRUE(bets->IsLoaded());
}

TEST_F(TableFixture, NumericCellsUseTheFastParsers) {
  auto* pictures = Load<Table_Picture>("Table_Picture", Table("Index,PictureIcon,TearPosX,TearPosY,ScaleX",
                                                              "12a,p0,1.2.3,-0.25,\n-5,p1,2, 1 . 5 ,x\n5-,p2,,,"));
  const auto& rows = pictures->GetPictureList();
  ASSERT_EQ(rows.size(), 3u);
  // The integer parser does not check for digits: each character adds its code minus that of '0'.
  // For "12a" this is 120 + 49 = 169.
  EXPECT_EQ(rows[0].Index, 12 * 10 + ('a' - '0'));
  // A second decimal point makes the value NaN, not an error.
  EXPECT_TRUE(std::isnan(rows[0].TearPosX));
  EXPECT_FLOAT_EQ(rows[0].TearPosY, -0.25f);
  // An empty cell reads as 0, whereas the letter in the next row's ScaleX reads as NaN.
  EXPECT_EQ(rows[0].ScaleX, 0.0f);
  EXPECT_EQ(rows[1].Index, -5);
  // Spaces are skipped even inside the number, so " 1 . 5 " is 1.5.
  EXPECT_FLOAT_EQ(rows[1].TearPosY, 1.5f);
  EXPECT_TRUE(std::isnan(rows[1].ScaleX));
  // A minus sign counts wherever it stands, so "5-" is -5.
  EXPECT_EQ(rows[2].Index, -5);
  EXPECT_EQ(rows[2].GetPicture(), "Texture/ProfilePic/p2");
  // Values too large for the type wrap around and are not rejected: 70000 - 65536 = 4464, and 300
  // as a byte below is 44.
  EXPECT_EQ(IBaseTable::Get_short("70000"), static_cast<std::int16_t>(70000 & 0xFFFF));
  EXPECT_EQ(IBaseTable::Get_Byte("300"), 300 & 0xFF);
}

TEST_F(TableFixture, PictureFallbackNeverReturnsTheFirstRow) {
  auto* pictures = Load<Table_Picture>("Table_Picture", Table("Index,PictureIcon", "0,none\n1,a\n2,b\n3,c"));
  // The fixed seed makes the random draws below the same in every run.
  eng::Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    // Index 99 has no row, so a random row other than the first is given. In 200 draws each of the
    // three others must turn up.
    const PictureInfo* row = pictures->GetPictureInfo(99);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->Index, 0);
    seen.insert(row->Index);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  // The first row is left out only as a fallback; asking for its own index still finds it.
  EXPECT_EQ(pictures->GetPictureInfo(0)->PictureIcon, "none");

  auto* single = Load<Table_Picture>("Table_Picture", Table("Index,PictureIcon", "0,none"));
  // With nothing but the first row there is no fallback left, so callers must be ready for null
  // even in a loaded table.
  EXPECT_EQ(single->GetPictureInfo(5), nullptr);
}

TEST_F(TableFixture, ColourCells) {
  // A cell holds RRGGBB; the colour is opaque. Anything else reads as opaque white.
  auto* colors = Load<Table_IngameColor>(
      "Table_IngameColor", Table("Index,HomePanel,Dice,Escape,Arrow", "0,FF0000,,zz,00FF0080\n1,00FF00,ABCDEF,12345,"));
  const AreaColorSet* first = colors->GetColorSet(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->homePanel, Color::Red());
  EXPECT_EQ(first->dice, Color::White()) << "empty cell";
  EXPECT_EQ(first->escape, Color::White()) << "malformed cell";
  // Eight digits are malformed like any other wrong length, so the whole cell reads as white and
  // not as green with an alpha.
  EXPECT_EQ(first->arrow, Color::White()) << "the cell carries no alpha of its own";
  EXPECT_EQ(first->block, Color::White()) << "column absent from the text";
  const AreaColorSet* second = colors->GetColorSet(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->homePanel, Color::Green());
  EXPECT_EQ(second->dice, Color::FromBytes(0xAB, 0xCD, 0xEF, 0xFF));
  EXPECT_EQ(second->escape, Color::White()) << "five digits are no colour";
  EXPECT_EQ(colors->GetColorSet(2), nullptr);
  EXPECT_EQ(colors->GetColorSet(-1), nullptr);

  // An enum argument is counted from 1 while rows are counted from 0: Area1 gives row 0, Area2
  // gives row 1, and Area3 asks for row 2, which is absent.
  enum class Area { Area1 = 1, Area2 = 2, Area3 = 3 };
  EXPECT_EQ(colors->GetColorSet(Area::Area1), first);
  EXPECT_EQ(colors->GetColorSet(Area::Area2), second);
  EXPECT_EQ(colors->GetColorSet(Area::Area3), nullptr);
}

TEST_F(TableFixture, AccessoriesAreListedByType) {
  auto* equips = Load<Table_ExtraEquip>(
      "Table_ExtraEquip", Table("Index,PrefabName,EquipType,Price,EquipBoneName,IconName,Color",
                                "1,Hat,HEAD,10,Head,IHat,FF0000\n2,Mask,FACE,20,Face,IMask,\n3,Bow,2,30,Neck,IBow,00FF00\n"
                                "4,Cap,0,5,Head,ICap,0000FF"));
  const ExtraEquipInfo* mask = equips->GetEquipInfo(2);
  ASSERT_NE(mask, nullptr);
  // The type cell may hold a member's name, as here, or its number: row 3 uses 2 for NECKLACE and
  // row 4 uses 0 for HEAD.
  EXPECT_EQ(mask->EquipType, EQUIPTYPE::FACE);
  EXPECT_EQ(mask->Color, Color::White());
  EXPECT_EQ(mask->EquipBoneName, "Face");
  EXPECT_EQ(equips->GetEquipAllList().size(), 4u);
  const auto faces = equips->GetEquipList(EQUIPTYPE::FACE);
  ASSERT_EQ(faces.size(), 1u);
  // The lists by type hold pointers to the shared rows and not copies.
  EXPECT_EQ(faces[0], mask);
  for (EQUIPTYPE other : {EQUIPTYPE::HEAD, EQUIPTYPE::NECKLACE}) {
    for (const ExtraEquipInfo* row : equips->GetEquipList(other)) EXPECT_NE(row, mask);
  }
  const auto heads = equips->GetEquipList(EQUIPTYPE::HEAD);
  ASSERT_EQ(heads.size(), 2u);
  // Rows keep their table order within a type, even when rows of other types lie between them.
  EXPECT_EQ(heads[0]->Index, 1);
  EXPECT_EQ(heads[1]->Index, 4);
  EXPECT_EQ(equips->GetEquipList(EQUIPTYPE::NECKLACE)[0]->EquipType, EQUIPTYPE::NECKLACE);
  std::set<int> picked;
  // The random pick returns the row's Index and not its position in the list, hence 1 and 4 are
  // expected and not 0 and 1.
  for (int i = 0; i < 100; ++i) picked.insert(equips->GetEquipRandomPart(EQUIPTYPE::HEAD));
  EXPECT_EQ(picked, (std::set<int>{1, 4}));
  EXPECT_EQ(equips->GetEquipInfo(0), nullptr);

  auto* noNecklace = Load<Table_ExtraEquip>("Table_ExtraEquip", Table("Index,EquipType", "1,HEAD"));
  // Returned when the type has no row. The text also leaves out several columns, which is no
  // error; only EquipType is demanded.
  EXPECT_EQ(noNecklace->GetEquipRandomPart(EQUIPTYPE::NECKLACE), -1);
}

TEST_F(TableFixture, MapTablesAnswerAbsentKeysQuietly) {
  auto* define = Load<Table_Define>("Table_Define", Table("Key,Value", "Marker_AniTime,150\nOther,-3"));
  EXPECT_EQ(define->GetValue("Marker_AniTime"), 150);
  EXPECT_EQ(define->GetValue("Other"), -3);
  // An absent key gives 0 without an error, so it cannot be told from a stored 0.
  EXPECT_EQ(define->GetValue("Absent"), 0);
  auto* chat = Load<Table_QuickChat>("Table_QuickChat", Table("Index,LabelKey", "0,Chat_A\n1,Chat_B"));
  EXPECT_EQ(chat->GetValue(1), "Chat_B");
  EXPECT_EQ(chat->GetValue(5), "");
  auto* countries = Load<Table_Country>("Table_Country", Table("CountryCode,CountryIcon", "KR,Flag_KR\nUS,Flag_US"));
  ASSERT_NE(countries->GetCountryInfo("KR"), nullptr);
  // The row stores only the icon name; the folder is put in front when the path is asked for.
  EXPECT_EQ(countries->GetCountryInfo("KR")->GetCountryFlag(), "Texture/Flags/Flag_KR");
  EXPECT_EQ(countries->GetCountryInfo("kr"), nullptr) << "codes are case-sensitive";
  auto* spin = Load<Table_SpinBoard>("Table_SpinBoard", Table("Index,CoinValue,Ratio", "1,100,5\n2,200,1"));
  ASSERT_NE(spin->GetProductInfo(2), nullptr);
  EXPECT_EQ(spin->GetProductInfo(2)->coinValue, 200);
  EXPECT_EQ(spin->GetProductInfo(3), nullptr);
  EXPECT_EQ(spin->DataList()[0].ratio, 5);
}

// One broken text and the error expected for it. The name becomes part of the test name, so it
// must be unique and use only letters and digits.
struct BadTableCase {
  const char* name;
  std::string table;  // resource name; empty text means the resource is missing
  std::string text;
  std::string message;  // part of the error
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BadTableCase.
// Failures then show the case name in place of the raw bytes of the struct.
void PrintTo(const BadTableCase& c, std::ostream* os) { *os << c.name; }

// Adds the case parameter to the existing fixture, so Put and the temporary folder work as in the
// other tests.
class BadTableTest : public TableFixture, public ::testing::WithParamInterface<BadTableCase> {};

TEST_P(BadTableTest, FailsClearlyAndKeepsTheTableEmpty) {
  const BadTableCase& c = GetParam();
  // No file is written for an empty text, which is how the missing resource is produced.
  if (!c.text.empty()) Put(c.table, c.text);
  // The component type is chosen by table name. A case for another table needs its own branch
  // here, or the ASSERT below stops it.
  IBaseTable* table = nullptr;
  if (c.table == "Table_Define") table = m_object->AddComponent<Table_Define>();
  if (c.table == "Table_QuickChat") table = m_object->AddComponent<Table_QuickChat>();
  if (c.table == "Table_ExtraEquip") table = m_object->AddComponent<Table_ExtraEquip>();
  if (c.table == "Table_BetMoney") table = m_object->AddComponent<Table_BetMoney>();
  ASSERT_NE(table, nullptr);
  try {
    table->LoadTable();
    FAIL() << "no error";
  } catch (const data::DataError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    // The error must name the table as well, so that a log line alone leads to the broken file.
    EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos) << e.what();
  }
  EXPECT_FALSE(table->IsLoaded());
  // IBaseTable offers no common row list, so the concrete type is sought. Rows read before the bad
  // one must be gone too: in UnknownEquipType the first row is valid, and the list must still be
  // empty.
  if (auto* equips = dynamic_cast<Table_ExtraEquip*>(table)) {
    EXPECT_TRUE(equips->GetEquipAllList().empty());
  }
  if (auto* bets = dynamic_cast<Table_BetMoney*>(table)) {
    EXPECT_TRUE(bets->GetBetMoneyList().empty());
  }
  if (auto* define = dynamic_cast<Table_Define*>(table)) {
    EXPECT_TRUE(define->Values().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BadTableTest,
    ::testing::Values(
        BadTableCase{"MissingResource", "Table_BetMoney", "", "missing"},
        BadTableCase{"NoHeadingLine", "Table_BetMoney", "\nIndex\n", "no column-name line"},
        BadTableCase{"RowShorterThanAColumn", "Table_BetMoney", Table("Index,BetMoney", "0,10\n1"), "line 4"},
        BadTableCase{"DuplicateDefineKey", "Table_Define", Table("Key,Value", "A,1\nA,2"), "duplicate key"},
        BadTableCase{"DuplicateChatIndex", "Table_QuickChat", Table("Index,LabelKey", "1,a\n1,b"), "duplicate index"},
        BadTableCase{"UnknownEquipType", "Table_ExtraEquip", Table("Index,EquipType", "1,HEAD\n2,HAT"), "HAT"},
        BadTableCase{"EquipTypeCountIsNoType", "Table_ExtraEquip", Table("Index,EquipType", "1,3"), "\"3\""},
        BadTableCase{"EquipTypeMaxIsNoType", "Table_ExtraEquip", Table("Index,EquipType", "1,__MAX__"), "__MAX__"},
        BadTableCase{"LowerCaseEquipType", "Table_ExtraEquip", Table("Index,EquipType", "1,head"), "head"},
        BadTableCase{"MissingEquipTypeColumn", "Table_ExtraEquip", Table("Index,Price", "1,5"), "EquipType"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableFixture, LoaderStopsAtTheFailingTableAndRunsOnce) {
  Put("Table_BetMoney", Table("Index,BetMoney", "0,10"));
  Put("Table_Define", Table("Key,Value", "A,1\nA,2"));
  Put("Table_QuickChat", Table("Index,LabelKey", "0,Chat_A"));
  // The order in which the components are added matters, since the loader goes through them in
  // that order and reaches the child object last.
  auto* loader = m_object->AddComponent<TableLoaderManager>();
  auto* bets = m_object->AddComponent<Table_BetMoney>();
  auto* define = m_object->AddComponent<Table_Define>();
  const eng::Handle<eng::GameObject> child = eng::GameObject::Create("child", m_object.Get());
  auto* chat = child->AddComponent<Table_QuickChat>();

  // Takes the error that the loader logs; LoadAllTables reports a failure by returning false and
  // not by throwing.
  DebugUtil::ScopedErrorCapture capture;
  EXPECT_FALSE(loader->LoadAllTables());
  EXPECT_TRUE(bets->IsLoaded());
  EXPECT_FALSE(define->IsLoaded());
  EXPECT_FALSE(chat->IsLoaded()) << "tables after the failing one stay empty";
  EXPECT_TRUE(capture.Contains("Table_Define"));
  // All three tables are listed, even the one never reached, so the list is gathered apart from
  // the success of loading.
  ASSERT_EQ(loader->m_gameTables.size(), 3u);
  EXPECT_EQ(loader->m_gameTables[2].Get(), chat) << "hierarchy order";

  // The text is repaired here to show that the first result sticks: the second call still returns
  // false and does not read the file again.
  Put("Table_Define", Table("Key,Value", "A,1"));
  EXPECT_FALSE(loader->LoadAllTables()) << "a second call does nothing";
  EXPECT_FALSE(define->IsLoaded());
}

// The shipped tables name every column the tables read, spelled as the tables ask for them (a
// misspelt heading would silently read as 0, empty text or white).
TEST(ShippedTables, HeadingsNameEveryColumnRead) {
  struct Case {
    const char* table;
    std::vector<const char*> columns;
  };
  const Case cases[] = {
      {"Table_BetMoney", {"Index", "BetMoney", "Reward_4_1", "Reward_4_2", "Reward_2_1"}},
      {"Table_Country", {"CountryCode", "CountryIcon"}},
      {"Table_Define", {"Key", "Value"}},
      {"Table_ExtraEquip", {"Index", "PrefabName", "EquipType", "Price", "EquipBoneName", "IconName", "Color"}},
      {"Table_IngameColor", {"Index", "HomePanel", "Panel_BG", "Panel_Inner", "StartPanel", "StartPanelBG",
                             "StartPointBG1", "StartPointBG2", "Block", "Block_BG", "Arrow", "Triangle", "TriangleBG",
                             "Dice", "PlayerNameBG", "Escape"}},
      {"Table_Picture", {"Index", "PictureIcon", "TearPosX", "TearPosY", "ScaleX"}},
      {"Table_QuickChat", {"Index", "LabelKey"}},
      {"Table_SpinBoard", {"Index", "CoinValue", "Ratio"}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto file =
        CSVProcessor::ReadFile(datatest::ShippedResources() / "Table" / (std::string(c.table) + ".csv"), &error);
    ASSERT_NE(file, nullptr) << c.table << ": " << error;
    // The counts must be equal, so a column that no table reads is reported as well as a missing
    // one.
    EXPECT_EQ(file->FieldCount(), static_cast<int>(c.columns.size())) << c.table;
    for (const char* column : c.columns) EXPECT_GE(file->GetCategoryIndex(column), 0) << c.table << " " << column;
    for (int line = 3; line < file->LineCount(); ++line) {
      // Each row needs exactly as many fields as there are columns, which catches a stray or
      // forgotten comma that would shift the cells behind it.
      EXPECT_EQ(file->m_textLines[static_cast<std::size_t>(line)].textFields.size(), c.columns.size())
          << c.table << " line " << line;
    }
  }
}

// The shipped data: every table loads and holds what the game needs.
TEST(ShippedTables, EveryTableLoads) {
  // Must come before LoadAllTables, which reads from beneath this root.
  eng::Resources::SetRoot(datatest::ShippedResources());
  eng::AppRunner runner;
  const eng::Handle<eng::GameObject> tables = TableLoaderManager::CreateTablesObject();
  TableLoaderManager* loader = TableLoaderManager::Get();
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->LoadAllTables()) << loader->lastError();
  // Adding a table to the set that CreateTablesObject builds means raising this number.
  EXPECT_EQ(loader->m_gameTables.size(), 8u);
  for (const auto& table : loader->m_gameTables) EXPECT_TRUE(table->IsLoaded()) << table->TableName();

  const auto& bets = Table_BetMoney::Get()->GetBetMoneyList();
  ASSERT_EQ(bets.size(), 12u);
  for (std::size_t i = 0; i < bets.size(); ++i) {
    // GetNextBetMoney and GetPrevBetMoney look up the neighbouring index, so a gap would make a
    // step end in null.
    EXPECT_EQ(bets[i].Index, static_cast<int>(i)) << "stepping needs Index 0, 1, 2 ...";
    EXPECT_GT(bets[i].BetMoney, 0);
    EXPECT_GT(bets[i].Reward_4_1, bets[i].BetMoney);
    EXPECT_GT(bets[i].Reward_2_1, bets[i].BetMoney);
    if (i > 0) {
      // Strictly rising amounts make a step up the list a higher bet each time.
      EXPECT_GT(bets[i].BetMoney, bets[i - 1].BetMoney);
    }
  }

  const auto& countries = Table_Country::Get()->GetCountryList();
  EXPECT_GE(countries.size(), 40u);
  std::set<std::string> codes;
  for (const CountryInfo& c : countries) {
    EXPECT_EQ(c.CountryCode.size(), 2u) << c.CountryCode;
    EXPECT_FALSE(c.CountryIcon.empty()) << c.CountryCode;
    // insert reports false when the code is already in the set, so a repeated country fails here.
    EXPECT_TRUE(codes.insert(c.CountryCode).second) << "duplicate " << c.CountryCode;
  }
  EXPECT_EQ(codes.count("UN"), 0u) << "UN means no country and is not selectable";

  for (std::string_view key : {Table_Define::Marker_StartAniTime, Table_Define::Marker_AttackAniTime,
                               Table_Define::Marker_TotalAniTime, Table_Define::Marker_AniTime}) {
    // An absent key reads as 0, so a value above 0 also proves that the key exists and is spelled
    // the same in the file.
    EXPECT_GT(Table_Define::Get()->GetValue(key), 0) << key;
  }

  // One set serves all three types, because GetEquipInfo finds a row by Index alone. The same
  // Index under two types would be ambiguous.
  std::set<int> equipIndices;
  for (EQUIPTYPE type : {EQUIPTYPE::HEAD, EQUIPTYPE::FACE, EQUIPTYPE::NECKLACE}) {
    const auto rows = Table_ExtraEquip::Get()->GetEquipList(type);
    EXPECT_GE(rows.size(), 5u) << EnumUtil::Name(type);
    for (const ExtraEquipInfo* row : rows) {
      EXPECT_GT(row->Index, 0) << "0 means no accessory";
      EXPECT_TRUE(equipIndices.insert(row->Index).second) << row->Index;
      EXPECT_GT(row->Price, 0);
      EXPECT_FALSE(row->PrefabName.empty());
      EXPECT_FALSE(row->IconName.empty());
      EXPECT_FALSE(row->EquipBoneName.empty());
    }
  }

  const auto& colorSets = Table_IngameColor::Get()->GetColorSetList();
  ASSERT_GE(colorSets.size(), 6u);
  for (std::size_t i = 0; i < colorSets.size(); ++i) {
    const AreaColorSet& s = colorSets[i];
    // Index must equal the position, so a colour set is the same whether reached by index or
    // through the list.
    EXPECT_EQ(s.index, static_cast<int>(i));
    for (const Color& c : {s.homePanel, s.panel_BG, s.panel_Inner, s.startPanel, s.startPanelBG, s.startPointBG1,
                           s.startPointBG2, s.block, s.block_BG, s.arrow, s.triangle, s.triangleBG, s.dice,
                           s.playerNameBG, s.escape}) {
      // White is what an empty, malformed or absent cell reads as, so a shipped colour may not be
      // white itself or it would fail here.
      EXPECT_NE(c, Color::White()) << "colour set " << i << " has an empty or malformed cell";
    }
  }

  const auto& pictures = Table_Picture::Get()->GetPictureList();
  ASSERT_GE(pictures.size(), 12u);
  EXPECT_EQ(pictures[0].Index, 0) << "row 0 is the placeholder";
  for (const PictureInfo& p : pictures) {
    // NaN marks a malformed number. An empty cell reads as 0 and passes this check.
    EXPECT_FALSE(std::isnan(p.TearPosX) || std::isnan(p.TearPosY) || std::isnan(p.ScaleX)) << p.Index;
  }

  EXPECT_GE(Table_QuickChat::Get()->Values().size(), 8u);
  const auto& slots = Table_SpinBoard::Get()->DataList();
  ASSERT_EQ(slots.size(), 16u);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // The index runs one ahead of the position: the slot at position 0 has Index 1 and the last
    // one has 16.
    EXPECT_EQ(slots[i].Index, static_cast<int>(i) + 1) << "winning slots are numbered from 1";
    EXPECT_GT(slots[i].coinValue, 0);
    EXPECT_GT(slots[i].ratio, 0);
  }
  // Destroys the tables while the runner still exists; it was declared earlier and goes away only
  // when the test returns.
  eng::GameObject::Destroy(tables.Get());
}

}  // namespace
