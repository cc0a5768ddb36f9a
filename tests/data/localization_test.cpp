/*
 * Checks the shipped English and Korean texts against each other, against the keys that the
 * sources and tables use, and against the parser and manager that load them. Each language is
 * parsed once into a map, and the later tests share both maps as their expected values. The key
 * scan reads the source tree as plain text, so that tree must be present when the tests run. The
 * fixture tests drive a live manager through the platform manager and a temporary store, changing
 * the language and comparing the texts it gives with the shared maps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <cctype>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "data/localize_manager.h"
#include "data/platform_manager.h"
#include "data/string_helpers.h"
#include "data/tables/table_country.h"
#include "data/tables/table_extra_equip.h"
#include "data/tables/table_loader_manager.h"
#include "data/tables/table_quick_chat.h"
#include "data_test_support.h"
#include "engine/app_runner.h"
#include "engine/settings_store.h"
#include "util/constants.h"
#include "util/debug_util.h"
#include "util/string_util.h"

namespace {

using Texts = std::map<std::string, std::string, std::less<>>;

Texts LoadShipped(const std::string& name) {
  const auto path = datatest::ShippedResources() / "Table/Localize" / (name + ".json");
  Texts texts;
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns a
  // map. A failed parse therefore still gives back an empty map.
  EXPECT_TRUE(LocalizeManager::ParseTexts(StringHelpers::DecodeText(datatest::ReadBytes(path)), texts, &error))
      << name << ": " << error;
  return texts;
}

const Texts& English() {
  // Parsed on the first call only, so a broken file is reported in whichever test asks first.
  static const Texts texts = LoadShipped("Localize_EN");
  return texts;
}
const Texts& Korean() {
  static const Texts texts = LoadShipped("Localize_KR");
  return texts;
}

// Keys the screens and message boxes look up (titles, messages, labels and formats).
const char* const kScreenKeys[] = {
    "Error", "Alert", "Btn_0013", "Exit_Game", "Instpection", "InstpectionContent", "NeedUpdate", "ErrorCDN",
    "NotMatch_PacketVersion", "NotMatch_Encrypt", "Server_Socket_Error", "NickName_Duplicate", "NickName_Empty",
    "Picture_Empty", "NationalFlag_Empty", "Common_0017", "Common_0036", "Common_0030", "Daily_0102", "Daily_0103",
    "Daily_0105", "Daily_0106", "Multi_0041", "Multi_0042", "Multi_0043", "LowMoney_Betting", "buddy_0010",
    "Store_0001", "PurchaseQuestion",
};

// The string literal of a call `name("...")` starting at `pos` (just after the name), if there is one.
std::optional<std::string> LiteralArgument(const std::string& line, std::size_t pos) {
  const auto skipSpaces = [&] {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  };
  skipSpaces();
  if (pos >= line.size() || line[pos] != '(') return std::nullopt;
  ++pos;
  skipSpaces();
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string literal;
  // An escape drops its backslash and keeps the next character, so \" adds a quote without ending
  // the literal.
  for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
    if (line[pos] == '\\' && pos + 1 < line.size()) ++pos;
    literal.push_back(line[pos]);
  }
  // The literal has no closing quote on this line, so no key is reported.
  if (pos >= line.size()) return std::nullopt;
  ++pos;
  skipSpaces();
  // The literal must be the whole argument: ("Btn_" + id) gives nothing, since its key is known
  // only at run time.
  if (pos >= line.size() || line[pos] != ')') return std::nullopt;
  return literal;
}

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// in non-ASCII text.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every key written in src/ as GetTXT("...") or LocKey("..."), outside comments.
std::map<std::string, std::string> KeysUsedInSources() {
  std::map<std::string, std::string> keys;  // key -> first file using it
  const auto root = std::filesystem::path(LUDO_SOURCE_DIR) / "src";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (const auto comment = line.find("//"); comment != std::string::npos) {
        // Cuts the line only when the slashes come before the first quote, so two slashes within a
        // literal do not cut off the key.
        const auto quote = line.find('"');
        if (quote == std::string::npos || comment < quote) line.resize(comment);
      }
      for (const std::string_view name : {std::string_view("GetTXT"), std::string_view("LocKey")}) {
        for (auto at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
          // Skips longer names that merely end in the searched one, such as MyGetTXT.
          if (at > 0 && IsIdentifierChar(line[at - 1])) continue;
          if (const auto key = LiteralArgument(line, at + name.size())) {
            // emplace leaves an existing entry alone, so a key used in several files keeps the one
            // scanned first.
            keys.emplace(*key, std::filesystem::relative(entry.path(), root).string());
          }
        }
      }
    }
  }
  return keys;
}

// The argument indices of the placeholders {n...} in a text.
std::set<std::string> Placeholders(const std::string& text) {
  // A set, so a translation may reorder or repeat placeholders: "{0} of {1}" and "{1}: {0}, {0}"
  // both give 0 and 1.
  std::set<std::string> out;
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    std::size_t end = open + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // Needs at least one digit and a closing brace somewhere after it. "{1:N0}" gives 1, while
    // "{}" and "{name}" give nothing.
    if (end > open + 1 && text.find('}', end) != std::string::npos) out.insert(text.substr(open + 1, end - open - 1));
  }
  return out;
}

TEST(LocalizationFiles, BothHoldTheSameKeysWithRealTexts) {
  // A failed load leaves the map empty, and the loop below would then pass without checking a key.
  ASSERT_FALSE(English().empty());
  for (const auto& [key, text] : English()) {
    EXPECT_FALSE(text.empty()) << "EN " << key;
    const auto korean = Korean().find(key);
    // ASSERT, because the iterator is dereferenced on the next lines.
    ASSERT_NE(korean, Korean().end()) << "KR lacks " << key;
    EXPECT_FALSE(korean->second.empty()) << "KR " << key;
    EXPECT_EQ(Placeholders(text), Placeholders(korean->second)) << key;
    for (const Texts* texts : {&English(), &Korean()}) {
      // Formats each text with three sample arguments, so one that cannot be formatted fails here
      // and not on a screen.
      const auto result = StringUtil::TryFormat(texts->at(key), 1, 2, 3);
      EXPECT_TRUE(result.ok()) << key << ": " << result.error;
    }
  }
  // The reverse direction: with the loop above, it makes the two key sets equal.
  for (const auto& [key, text] : Korean()) EXPECT_TRUE(English().count(key)) << "EN lacks " << key;
}

TEST(LocalizationFiles, KoreanTextsAreKorean) {
  // Most Korean texts hold Hangul (U+AC00..U+D7A3, three bytes starting 0xEA..0xED).
  int hangul = 0;
  for (const auto& [key, text] : Korean()) {
    // UTF-8 continuation bytes run from 0x80 to 0xBF, so a match can only be the first byte of a
    // character.
    if (text.find_first_of("\xEA\xEB\xEC\xED") != std::string::npos) ++hangul;
  }
  // Multiplies before dividing, as 9 / 10 alone would be 0. With 105 texts the limit is 945 / 10 =
  // 94, so at least 95 must match.
  EXPECT_GT(hangul, static_cast<int>(Korean().size()) * 9 / 10);
}

TEST(LocalizationFiles, EveryKeyTheCodeUsesHasTexts) {
  const auto used = KeysUsedInSources();
  for (const auto& [key, file] : used) {
    EXPECT_TRUE(English().count(key)) << "Localize_EN lacks \"" << key << "\" used in src/" << file;
    EXPECT_TRUE(Korean().count(key)) << "Localize_KR lacks \"" << key << "\" used in src/" << file;
  }
  // The scan sees literal arguments only; these keys are checked whether or not it found them.
  for (const char* key : kScreenKeys) {
    EXPECT_TRUE(English().count(key)) << "Localize_EN lacks " << key;
    EXPECT_TRUE(Korean().count(key)) << "Localize_KR lacks " << key;
  }
}

TEST(LocalizationFiles, EveryCountryAndQuickChatPhraseHasTexts) {
  // The root is set before the tables load, and the runner supplies the world they are created in.
  eng::Resources::SetRoot(datatest::ShippedResources());
  eng::AppRunner runner;
  TableLoaderManager::CreateTablesObject();
  ASSERT_TRUE(TableLoaderManager::Get()->LoadAllTables());
  for (const CountryInfo& country : Table_Country::Get()->GetCountryList()) {
    EXPECT_TRUE(English().count(country.CountryCode)) << country.CountryCode;
    EXPECT_TRUE(Korean().count(country.CountryCode)) << country.CountryCode;
  }
  // Looked up in English only; the test that compares both key sets covers Korean.
  EXPECT_TRUE(English().count(std::string(StringConst::UN)));
  for (const auto& [index, key] : Table_QuickChat::Get()->Values()) {
    EXPECT_TRUE(English().count(key)) << index << " " << key;
    EXPECT_TRUE(Korean().count(key)) << index << " " << key;
  }
  // Accessories are named by their object's name (the purchase question says what is bought).
  int accessories = 0;
  for (EQUIPTYPE type : {EQUIPTYPE::HEAD, EQUIPTYPE::FACE, EQUIPTYPE::NECKLACE}) {
    for (const ExtraEquipInfo* row : Table_ExtraEquip::Get()->GetEquipList(type)) {
      ++accessories;
      EXPECT_TRUE(English().count(row->PrefabName)) << row->PrefabName;
      EXPECT_TRUE(Korean().count(row->PrefabName)) << row->PrefabName;
    }
  }
  // Guards against empty equipment lists, with which the loop would check nothing.
  EXPECT_GT(accessories, 0);
}

TEST(LocalizationParse, RejectsWhatIsNoKeyTextObject) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The message is a substring to find in the error: the kind of failure, or the quoted key whose
  // value is no string.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"a\": \"x\"", "not valid JSON"},
      {"[\"a\"]", "not an object"},
      {"\"text\"", "not an object"},
      {"{\"a\": 1}", "\"a\""},
      {"{\"a\": \"x\", \"b\": null}", "\"b\""},
  };
  for (const Case& c : cases) {
    // Starts with one entry to show that a failure leaves the map alone. In the last case "a" is
    // valid before "b" fails; had it been added, the size would be 2.
    Texts texts{{"kept", "yes"}};
    std::string error;
    EXPECT_FALSE(LocalizeManager::ParseTexts(c.json, texts, &error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
    EXPECT_EQ(texts.size(), 1u) << "nothing replaced on failure";
  }
  Texts texts;
  // The error pointer may be null, and placeholders are stored unformatted.
  EXPECT_TRUE(LocalizeManager::ParseTexts("{\"a\":\"x\",\"b\":\"{0} y\"}", texts, nullptr));
  EXPECT_EQ(texts.at("b"), "{0} y");
}

// A running manager with its platform manager and an encrypted store in a temporary folder.
class LocalizeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Resources::SetRoot(datatest::ShippedResources());
    // Store and tag are set before the component is attached, so an Awake run by AddComponent
    // finds both.
    PlatformManager::SetStore(&m_store);
    m_info = eng::GameObject::Create("game_info");
    m_info->tag = "game_info";
    m_platform = m_info->AddComponent<PlatformManager>();
  }
  // The platform manager keeps a pointer to m_store, which dies with the fixture, so it is cleared
  // first.
  void TearDown() override { PlatformManager::SetStore(nullptr); }

  // The order matters: the store's paths come from m_dir, and destruction runs in reverse, so the
  // world goes first, then the store, then the folder.
  datatest::TempDir m_dir;
  eng::SecureStore m_store{m_dir / "secure.bin", m_dir / "secure.key"};
  eng::AppRunner m_runner;
  eng::Handle<eng::GameObject> m_info;
  PlatformManager* m_platform = nullptr;
};

TEST_F(LocalizeManagerTest, LoadsEnglishAndGivesEmptyTextForAbsentKeys) {
  LocalizeManager* localize = LocalizeManager::Get();
  ASSERT_NE(localize, nullptr);
  EXPECT_EQ(LocalizeManager::Find(), localize);
  EXPECT_EQ(localize->loadedPath, LocalizeManager::PATH_EN);
  EXPECT_EQ(localize->GetTXT("Error"), English().at("Error"));
  EXPECT_EQ(localize->GetTXT("No_Such_Key"), "");
  // HasKey tells an absent key from one whose text is empty, since GetTXT gives "" for both.
  EXPECT_FALSE(localize->HasKey("No_Such_Key"));
}

TEST_F(LocalizeManagerTest, ChoosingKoreanStoresItAndShowsKoreanTexts) {
  LocalizeManager* localize = LocalizeManager::Get();
  int reloads = 0;
  std::vector<int> order;
  // Only the first observer's token is kept, for its removal below; the second stays to the end.
  const auto first = localize->AddObserver([&] { ++reloads; order.push_back(1); });
  localize->AddObserver([&] { order.push_back(2); });

  // This one call stores the choice, reloads the texts and runs the observers in the order they
  // were added.
  m_platform->SetLanguageType(SystemLanguage::Korean);
  EXPECT_EQ(m_store.GetString(PlatformManager::Language_Key), "Korean");
  EXPECT_EQ(m_platform->GetLanguageType(), SystemLanguage::Korean);
  EXPECT_EQ(localize->loadedPath, LocalizeManager::PATH_KR);
  EXPECT_EQ(localize->GetTXT("Error"), Korean().at("Error"));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  // Observers run on every reload, also when the resource stays the same; removed ones do not.
  localize->RemoveObserver(first);
  localize->Notify_ChangeLanguage();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));

  m_platform->SetLanguageType(SystemLanguage::English);
  EXPECT_EQ(localize->GetTXT("Error"), English().at("Error"));
}

TEST_F(LocalizeManagerTest, StoredChoiceIsUsedNextRun) {
  m_store.SetString(PlatformManager::Language_Key, "Korean");
  EXPECT_EQ(m_platform->GetLanguageType(), SystemLanguage::Korean);
  EXPECT_EQ(LocalizeManager::Get()->GetTXT("Alert"), Korean().at("Alert"));
  // The same platform manager follows a value written straight to the store, so its answer is not
  // fixed when it is attached.
  m_store.SetString(PlatformManager::Language_Key, "Klingon");
  EXPECT_EQ(m_platform->GetLanguageType(), SystemLanguage::English) << "an unknown stored name shows English";
}

TEST_F(LocalizeManagerTest, BrokenResourceKeepsThePreviousTexts) {
  // Fetched while the shipped root is in place, so English is loaded before the broken folder
  // takes over.
  LocalizeManager* localize = LocalizeManager::Get();
  datatest::TempDir broken;
  // Valid JSON, but the value is a number, which ParseTexts refuses.
  datatest::WriteBytes(broken / "Table/Localize/Localize_KR.json", "{\"Error\": 5}");
  // Declared after the folder, so the lookup returns to the shipped resources before the folder is
  // destroyed.
  datatest::ScopedResourceRoot root(broken.path());
  DebugUtil::ScopedErrorCapture capture;
  m_platform->SetLanguageType(SystemLanguage::Korean);
  EXPECT_TRUE(capture.Contains("Localize_KR"));
  EXPECT_EQ(localize->GetTXT("Error"), English().at("Error"));
  // Path and texts change together, so a failed load leaves both at English.
  EXPECT_EQ(localize->loadedPath, LocalizeManager::PATH_EN);
}

}  // namespace
