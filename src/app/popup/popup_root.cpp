/*
 * Builds the popup layer in code and wires it together. Ensure creates the root and its handler
 * components, then has the catalog's factories and the two local builders hang their panels under
 * it, and stores handles to the results in those handlers. The panels, the message box and the
 * overlays all start inactive and are shown later through the handlers. Captions are looked up
 * while building, so LocalizeManager must be available before the first call.
 */
#include "app/popup/popup_root.h"

#include <cmath>

#include "app/popup/loading_popup.h"
#include "app/popup/message_box.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/popup_translator.h"
#include "app/popup/ui_popup_handler.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "engine/input.h"
#include "engine/time.h"
#include "ui/art/palette.h"
#include "util/constants.h"

namespace {

// Eight dots chasing round a circle.
class Spinner : public ui::Widget {
 public:
  // The brightest dot advances 12 steps a second, a full round in two thirds of a second. At t =
  // 0.5 the lead is dot 6 with full alpha; dot 5, one step behind, gets 0.25 + 0.75 * 0.875 =
  // 0.91, and dot 7, the oldest, about 0.34.
  void Draw(ui::Painter& painter) override {
    const float t = eng::Time::unscaledTime();
    const int lead = static_cast<int>(t * 12.0f) % 8;
    const float radius = size.x * 0.36f;
    for (int i = 0; i < 8; ++i) {
      const float angle = static_cast<float>(i) * 3.14159265f / 4.0f;
      const Vec2 p{std::sin(angle) * radius, -std::cos(angle) * radius};
      // Adding 8 keeps the remainder from going negative when i is past the lead: lead 6 and dot 7
      // give age 7, not -1.
      const int age = (lead - i + 8) % 8;
      const float fade = 1.0f - static_cast<float>(age) / 8.0f;
      painter.FillEllipse(p, {size.x * 0.07f, size.x * 0.07f}, ui::Faded(color, 0.25f + 0.75f * fade));
    }
  }
};

UIComMessageBox* BuildMessageBox(eng::GameObject* root) {
  eng::GameObject* object = AppView::Child(root, "MessageBox", AppView::kScreenCenter, AppView::kMessageBoxDepth);
  auto* box = object->AddComponent<UIComMessageBox>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {600.0f, 460.0f}, "", ui::art::palette::kPopupHeader);
  ui::Label* title = AppView::AddLabel(panel.content, "Title", {0.0f, panel.titleY}, {460.0f, 60.0f}, "", 40.0f,
                                       Color::White(), true);
  ui::Label* message = AppView::AddLabel(panel.content, "Message", {0.0f, 10.0f}, {520.0f, 200.0f}, "", 30.0f,
                                         ui::art::palette::kInk);
  message->overflow = ui::Label::Overflow::Wrap;

  LocalizeManager* texts = LocalizeManager::Get();
  ui::Button* ok = AppView::AddButton(panel.content, "Btn_Ok", {-135.0f, 160.0f}, {230.0f, 84.0f},
                                      texts->GetTXT("Btn_OK"), ui::ButtonStyle::Green);
  ui::Button* cancel = AppView::AddButton(panel.content, "Btn_Cancel", {135.0f, 160.0f}, {230.0f, 84.0f},
                                          texts->GetTXT("Btn_Cancel"), ui::ButtonStyle::Red);
  // Centred, it spans x -140 to 140 and so overlaps both other buttons (-250 to -20 and 20 to
  // 250). The one-button and two-button forms must therefore never be visible together.
  ui::Button* confirm = AppView::AddButton(panel.content, "Btn_Confirm", {0.0f, 160.0f}, {280.0f, 84.0f},
                                           texts->GetTXT("Btn_OK"), ui::ButtonStyle::Green);
  ok->Bind(box, &UIComMessageBox::OnClick_Ok);
  cancel->Bind(box, &UIComMessageBox::OnClick_Cancel);
  confirm->Bind(box, &UIComMessageBox::OnClick_Confirm);

  box->m_labelTilte = eng::HandleOf(title);
  box->m_lableMessage = eng::HandleOf(message);
  box->m_goBtnOk = ok->gameObject()->handle();
  box->m_goBtnCancel = cancel->gameObject()->handle();
  box->m_goBtnConfirm = confirm->gameObject()->handle();
  object->SetActive(false);
  return box;
}

// Returns the overlay inactive; the caller keeps the handle.
eng::GameObject* BuildLoadingOverlay(eng::GameObject* root, const char* name, bool large, int depth) {
  eng::GameObject* object = AppView::Child(root, name, AppView::kScreenCenter, depth);
  // Both overlays block input while a request is under way.
  ui::Box* dim = AppView::AddBox(object, "Dim", {}, {AppView::kScreenW, AppView::kScreenH},
                                 Color{0.02f, 0.02f, 0.1f, large ? 0.6f : 0.15f}, 0.0f);
  // The tap area covers the whole screen for the small overlay too, although that one barely dims
  // what lies behind it.
  dim->gameObject()->AddComponent<eng::TapTarget>()->rect = eng::Rect::Centered(AppView::kScreenW, AppView::kScreenH);
  const float boxSize = large ? 220.0f : 120.0f;
  ui::Box* card = AppView::AddBox(object, "Card", {}, {boxSize, boxSize}, Color{1.0f, 1.0f, 1.0f, 0.95f}, 28.0f);
  card->shadowColor = ui::art::palette::kShadow;
  eng::GameObject* spinnerObject = AppView::Child(object, "Spinner", {0.0f, large ? -22.0f : 0.0f}, 1);
  auto* spinner = spinnerObject->AddComponent<Spinner>();
  spinner->size = {large ? 110.0f : 80.0f, large ? 110.0f : 80.0f};
  spinner->color = ui::art::palette::kPopupHeader;
  if (large) {
    AppView::AddLabel(object, "Text", {0.0f, 70.0f}, {200.0f, 40.0f}, LocalizeManager::Get()->GetTXT("Loading"),
                      26.0f, ui::art::palette::kInkSoft, true)
        ->gameObject()
        ->depth = 2;
  }
  object->SetActive(false);
  return object;
}

}  // namespace

namespace PopupRoot {

eng::GameObject* Ensure() {
  // The handler doubles as the mark that the root exists, so a repeated call builds and registers
  // nothing.
  if (UIPopupHandler* existing = UIPopupHandler::Get()) return existing->gameObject();

  eng::GameObject* root = eng::GameObject::Create("UIRoot_Popup").Get();
  root->tag = std::string(SW_TAG::uiroot_popup);
  root->depth = AppView::kPopupRootDepth;
  root->DontDestroyOnLoad();
  auto* handler = root->AddComponent<UIPopupHandler>();
  auto* msgBox = root->AddComponent<UIHandler_MsgBox>();
  auto* loading = root->AddComponent<UIHandler_LoadingPopup>();

  // Must run before the loop, which only sees factories already in the catalog.
  PopupCatalog::RegisterAll();
  for (const PopupFactory& factory : PopupCatalog::All()) {
    // An entry without a build function is skipped, since calling an empty std::function throws; a
    // factory that returns null adds no panel.
    if (IUIPopup* popup = factory.build ? factory.build(root) : nullptr) {
      popup->gameObject()->SetActive(false);
      // GetPopup searches this list, so a panel left out of it could not be opened by type.
      handler->m_popupList.push_back(eng::HandleOf(popup));
    }
  }
  msgBox->m_msgBox = eng::HandleOf(BuildMessageBox(root));
  // One depth above the small overlay, so the large one is drawn on top when both are shown.
  loading->m_loadingPopup = BuildLoadingOverlay(root, "LoadingPopup", true, AppView::kLoadingDepth + 1)->handle();
  loading->m_loadingPopupSmall = BuildLoadingOverlay(root, "LoadingPopupSmall", false, AppView::kLoadingDepth)->handle();
  // A language switch re-translates every popup, open or not.
  root->AddComponent<PopupTranslator>();
  return root;
}

}  // namespace PopupRoot
