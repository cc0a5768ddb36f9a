// The buttons that open addresses outside the game, tapped in the running client: each asks the
// application's URL opener for its shipped address (support mail, privacy page, review, store and
// social pages); a stored setting points one elsewhere, and an address that is no web or mail address
// is never handed to the system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options/option_popups.h"
#include "engine/application.h"
#include "engine/settings_store.h"
#include "shell_fixture.h"

namespace {

class LinksFlowTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    eng::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    eng::Application::SetUrlOpener({});
    ShellFixture::TearDown();
  }
  // Taps the buttons in order (a button path, or "" to close every popup first) and answers what the
  // last tap asked the opener for.
  std::string TapAndOpen(const std::vector<std::string>& taps) {
    const std::size_t before = opened.size();
    for (const std::string& tap : taps) {
      if (tap.empty()) {
        Popups().CloseAllPopup();
        runner->Step(1);
      } else {
        Click(tap);
      }
    }
    runner->Step(1);
    return opened.size() == before + 1 ? opened.back() : "<" + std::to_string(opened.size() - before) + " opened>";
  }

  std::vector<std::string> opened;
};

TEST_F(LinksFlowTest, EveryLinkButtonAsksTheOpenerForItsAddress) {
  StartAt("Scene_Lobby");
  struct Case {
    std::vector<std::string> taps;
    std::string prefix;  // the start of the address
  };
  const Case cases[] = {
      {{"", "Btn_Setting", "UIPopup_Option/Panel/Btn_Support"}, "mailto:support@ludo-game.example?subject="},
      {{"", "Btn_Setting", "UIPopup_Option/Panel/Btn_Privacy"}, "https://ludo-game.example/privacy"},
      {{"", "Btn_Setting", "UIPopup_Option/Panel/Btn_Vote"}, "https://ludo-game.example/reviews"},
      {{"", "Btn_Vote"}, "https://ludo-game.example/download"},
      {{"", "Btn_Page"}, "https://ludo-game.example/community"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps.back());
    const std::string url = TapAndOpen(c.taps);
    EXPECT_EQ(url.rfind(c.prefix, 0), 0u) << url;
  }
}

TEST_F(LinksFlowTest, AStoredAddressIsUsedAndOnlyWebAndMailAddressesOpen) {
  StartAt("Scene_Lobby");
  eng::Stores::Plain().SetString(OptionPopups::kPrivacyPageKey, "https://example.org/our-privacy");
  EXPECT_EQ(TapAndOpen({"", "Btn_Setting", "UIPopup_Option/Panel/Btn_Privacy"}), "https://example.org/our-privacy");
  for (const char* unsafe : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)"}) {
    SCOPED_TRACE(unsafe);
    eng::Stores::Plain().SetString(OptionPopups::kPrivacyPageKey, unsafe);
    EXPECT_EQ(TapAndOpen({"", "Btn_Setting", "UIPopup_Option/Panel/Btn_Privacy"}), "<0 opened>");
  }
}

}  // namespace
