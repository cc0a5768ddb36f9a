// Every popup in the catalog and every registered scene, rendered offscreen: each one draws a full
// screen of art and its texts. A popup or scene registered later is covered without a new test.
// The pictures are written to <build>/screens/ for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/popup/popup_catalog.h"
#include "app/view/view_kit.h"
#include "engine/world.h"
#include "render/canvas.h"
#include "render/png_io.h"
#include "shell_fixture.h"
#include "ui/art/art_sprites.h"
#include "ui/draw_system.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/recording_painter.h"
#include "data/platform_manager.h"
#include "util/enum_util.h"

namespace {

class ScreensTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ui::art::RegisterArtSprites();
    std::filesystem::create_directories(OutDir());
  }
  static std::filesystem::path OutDir() { return std::filesystem::path(LUDO_BINARY_DIR) / "screens"; }

  // Distinct colours of the rendered screen (a blank or one-colour screen has very few).
  static std::size_t ColourCount(const eng::Image& image) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 7) {
      colours.insert(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
    }
    return colours.size();
  }

  void RenderTo(const std::string& name) {
    gfx::OffscreenRenderer canvas;
    ASSERT_TRUE(canvas.ok());
    canvas.DrawWorld(runner->world());
    std::optional<eng::Image> image = canvas.Capture();
    ASSERT_TRUE(image && image->valid());
    EXPECT_EQ(image->width, 720);
    EXPECT_EQ(image->height, 1280);
    EXPECT_GT(ColourCount(*image), 60u) << name << " looks blank";
    std::string error;
    EXPECT_TRUE(gfx::SavePng((OutDir() / (name + ".png")).string(), *image, &error)) << error;
  }
};

TEST_F(ScreensTest, EveryRegisteredPopupRendersWithItsTitle) {
  StartAt("Scene_Lobby");
  PopupCatalog::RegisterAll();
  ASSERT_FALSE(PopupCatalog::All().empty());
  for (const PopupFactory& factory : PopupCatalog::All()) {
    const std::string name(factory.className);
    SCOPED_TRACE(name);
    Popups().CloseAllPopup();
    IUIPopup* popup = Popups().OpenPopup(factory.type);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPopupType(), factory.type);
    runner->Step(30);  // past the opening animation

    AppView::PopupFrame* frame = popup->gameObject()->GetComponentInChildren<AppView::PopupFrame>();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->title.empty());
    ui::RecordingPainter recorder;
    ui::DrawWorld(runner->world(), recorder);
    EXPECT_NE(recorder.FindText(frame->title), nullptr);
    RenderTo(name);
  }
}

TEST_F(ScreensTest, EveryRegisteredSceneRenders) {
  StartAt("Scene_Lobby");
  for (const std::string& scene : eng::SceneManager::RegisteredScenes()) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(eng::SceneManager::LoadSceneImmediate(scene));
    ui::RecordingPainter recorder;
    ui::DrawWorld(runner->world(), recorder);
    EXPECT_GT(recorder.CountShapes(), 0u);
    EXPECT_FALSE(recorder.Texts().empty());
    RenderTo(scene);
  }
}

// Every text on every screen, measured with the real fonts in English and Korean: none may be wider
// than its box (labels and buttons shrink their text to fit; a screen whose text cannot fit even
// then fails here).
class TextFitTest : public ScreensTest {
 protected:
  static std::string PathOf(const eng::GameObject* o) {
    std::string path;
    for (; o; o = o->parent()) path = o->name + (path.empty() ? "" : "/" + path);
    return path;
  }
  // "<screen>: <object> 'text' is N px too wide" for every active text that does not fit.
  void CollectOverflows(const std::string& screen, ui::Painter& painter, std::vector<std::string>& out) {
    for (eng::GameObject* o : runner->world().ObjectsInDrawOrder()) {
      if (!o->activeInHierarchy()) continue;
      if (const auto* l = o->GetComponent<ui::Label>(); l && l->isActiveAndEnabled() && l->size.x > 0) {
        ++checked;
        if (const float excess = l->ExcessWidth(painter); excess > 1.0f)
          out.push_back(screen + ": " + PathOf(o) + " '" + l->text + "' is " + std::to_string(int(excess)) + " px too wide");
      }
      if (const auto* b = o->GetComponent<ui::Button>(); b && b->isActiveAndEnabled() && !b->text.empty()) {
        ++checked;
        if (b->text == "Double Up") doubleUpSize = b->FitText(painter).size;
        if (const float excess = b->ExcessWidth(painter); excess > 1.0f)
          out.push_back(screen + ": " + PathOf(o) + " '" + b->text + "' is " + std::to_string(int(excess)) + " px too wide");
      }
    }
  }
  int checked = 0;
  float doubleUpSize = 0;
};

TEST_F(TextFitTest, EveryScreenFitsItsTextsInEnglishAndKorean) {
  StartAt("Scene_Lobby");
  gfx::OffscreenRenderer canvas;
  ASSERT_TRUE(canvas.ok());
  PopupCatalog::RegisterAll();
  std::vector<std::string> overflows;
  for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Korean}) {
    const std::string lang(EnumUtil::Name(language));
    PlatformManager::Get()->SetLanguageType(language);
    ASSERT_TRUE(eng::SceneManager::LoadSceneImmediate("Scene_Lobby"));
    runner->Step(2);
    for (const PopupFactory& factory : PopupCatalog::All()) {
      Popups().CloseAllPopup();
      ASSERT_NE(Popups().OpenPopup(factory.type), nullptr);
      runner->Step(30);
      CollectOverflows(lang + " " + std::string(factory.className), canvas.painter(), overflows);
    }
    Popups().CloseAllPopup();
    for (const std::string& scene : eng::SceneManager::RegisteredScenes()) {
      ASSERT_TRUE(eng::SceneManager::LoadSceneImmediate(scene));
      runner->Step(30);
      CollectOverflows(lang + " " + scene, canvas.painter(), overflows);
    }
  }
  PlatformManager::Get()->SetLanguageType(SystemLanguage::English);
  EXPECT_GT(checked, 1000) << "texts measured";
  // The daily bonus's "Double Up" beside its video icon is one that has to shrink to fit.
  EXPECT_GT(doubleUpSize, 0.0f);
  EXPECT_LT(doubleUpSize, 30.0f);
  std::string all;
  for (const std::string& o : overflows) all += o + "\n";
  EXPECT_TRUE(overflows.empty()) << overflows.size() << " texts do not fit:\n" << all;
}

}  // namespace
