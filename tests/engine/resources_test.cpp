/*
 * Checks how resource paths become files, text, bytes and painted images. The fixture builds a
 * small tree in a temporary directory and points the global resource root at it, then puts the old
 * root back, since root and painters are shared by the whole process. Lookups take paths relative
 * to the root, usually without an extension. The last test runs without the fixture and sees the
 * root that the process started with.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/resources.h"
#include "support/temp_dir.h"
#include "util/debug_util.h"

namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
 protected:
  // The old root is saved before the body replaces it.
  ResourcesTest() : previousRoot(eng::Resources::Root()) {
    eng::Resources::SetRoot(root());
    fs::create_directories(root() / "Table");
    Write("Table/Table_BetMoney.csv", "csv wins");
    Write("Table/Table_BetMoney.txt", "txt loses");
    Write("Table/Only.json", "{\"a\":1}");
    Write("game_status.xml", "<status/>");
    Write("Table/Bom.txt", "\xEF\xBB\xBFkey,value");
    Write("Table/Explicit.csv", "explicit");
  }
  ~ResourcesTest() override {
    eng::Resources::SetRoot(previousRoot);
    // Painters registered by a test would otherwise still match in later ones.
    eng::Resources::ClearPainters();
  }
  fs::path root() const { return dir / "res"; }
  void Write(const std::string& rel, const std::string& content) {
    // Binary mode keeps the bytes as given, and the temporary stream closes the file at the end of
    // the statement, so it can be read at once.
    std::ofstream(root() / rel, std::ios::binary) << content;
  }

  test_support::TempDir dir;
  fs::path previousRoot;
};

TEST_F(ResourcesTest, LoadTextTriesTheKnownExtensionsInOrder) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // The same name exists as .csv and .txt, and .csv is preferred. A path that already has its
  // extension is found as it stands.
  const Case cases[] = {
      {"Table/Table_BetMoney", "csv wins"},
      {"Table/Only", "{\"a\":1}"},
      {"game_status", "<status/>"},
      {"Table/Explicit.csv", "explicit"},
      {"Table/Bom", "key,value"},  // the byte-order mark is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto text = eng::Resources::LoadText(c.path);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.expected);
  }
  EXPECT_FALSE(eng::Resources::LoadText("Table/Missing").has_value());
  EXPECT_EQ(eng::Resources::ResolvePath("Table/Table_BetMoney"), root() / "Table/Table_BetMoney.csv");
  // The file holds 3 bytes of byte-order mark and 9 of text; only LoadText strips the mark.
  EXPECT_EQ(eng::Resources::LoadBytes("Table/Bom")->size(), 12u);  // bytes are untouched
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefused) {
  // The file really exists, so a path that escaped the root would find something to load.
  std::ofstream(dir / "outside.txt") << "secret";  // next to the root, not in it
  // "Table//Only" and "./Table/Only" would name an existing file once tidied up, so they are
  // refused for their form, not for a missing file.
  const char* bad[] = {"../outside", "Table/../../outside", "/etc/passwd", "Table//Only", "./Table/Only",
                       "Table\\Only", ""};
  for (const char* p : bad) {
    SCOPED_TRACE(p);
    DebugUtil::ScopedErrorCapture errors;
    EXPECT_FALSE(eng::Resources::LoadText(p).has_value());
    EXPECT_EQ(errors.Count(), 1u);
  }
}

TEST_F(ResourcesTest, TheLongestMatchingPainterPaintsTheTexture) {
  eng::Resources::RegisterPainter("Texture/", [](std::string_view) {
    return std::optional<eng::Image>(eng::Image{1, 1, {1, 1, 1, 255}});
  });
  eng::Resources::RegisterPainter("Texture/Flags/", [](std::string_view path) {
    eng::Image img{2, 1, {}};
    // Two pixels of four channels make 8 bytes. Each holds the length of the path received: 16 for
    // "Texture/Flags/KR", which shows that the painter gets the full path, prefix included.
    img.rgba.assign(8, static_cast<std::uint8_t>(path.size()));
    return std::optional<eng::Image>(img);
  });
  EXPECT_EQ(eng::Resources::Paint("Texture/Flags/KR")->width, 2);
  EXPECT_EQ(eng::Resources::Paint("Texture/Flags/KR")->rgba[0], 16);
  // Only the shorter prefix matches here, so the one-pixel painter is used.
  EXPECT_EQ(eng::Resources::Paint("Texture/ProfilePic/3")->width, 1);
  EXPECT_FALSE(eng::Resources::HasPainter("Character/Add/1"));
  EXPECT_FALSE(eng::Resources::Paint("Character/Add/1").has_value());
}

TEST(ResourcesRoot, ComesFromTheEnvironmentInTests) {
  const char* env = std::getenv("LUDO_RESOURCES");
  ASSERT_NE(env, nullptr);  // set by the test registration
  EXPECT_EQ(eng::Resources::Root(), fs::path(env));
}

}  // namespace
