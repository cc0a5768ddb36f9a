/*
 * Sets up the display and turns the back key into either a closed popup or an exit question. The
 * key is read at the end of a frame and goes through HandleBackKey to RequestExitPopup, which
 * builds a message box whose OK calls StageGotoLobby in a stage and ApplicationQuit elsewhere. The
 * screen size is recorded separately by a routine begun in Start, which on phones also sets the
 * resolution.
 */
#include "app/shell/application_manager.h"

#include <string>

#include "app/popup/message_box.h"
#include "app/popup/ui_popup_handler.h"
#include "app/scene/scene_control_manager.h"
#include "app/shell/store_links.h"
#include "data/localize_manager.h"
#include "data/platform_manager.h"
#include "engine/application.h"
#include "engine/input.h"
#include "engine/world.h"

namespace {
// Registration and removal both go by this name, so the two must use the same one.
constexpr std::string_view kBackKeyHook = "back key";
}

void ApplicationManager::Awake() {
  eng::Screen::neverSleep = true;
  eng::Application::targetFrameRate = 60;
  // After every per-frame update of the frame (end-of-frame hooks run in registration order).
  world().AddEndOfFrameHook(std::string(kBackKeyHook), [this] {
    if (eng::Input::GetKeyDown(eng::Key::Escape)) HandleBackKey();
  }, this);
}

// The hook's lambda captures a bare `this`, so it must not stay registered once the component is
// gone.
void ApplicationManager::OnDestroy() { world().RemoveHook(kBackKeyHook); }

void ApplicationManager::Start() { StartRoutine(RecordScreenSize()); }

eng::Routine ApplicationManager::RecordScreenSize() {
  co_await eng::EndOfFrame();
  // Only a field still at 0 is filled, so the resolution set below can never replace a size
  // already recorded.
  if (m_originScreenWidth == 0) m_originScreenWidth = eng::Screen::width();
  if (m_originScreenHeight == 0) m_originScreenHeight = eng::Screen::height();
  const PlatformManager* platform = PlatformManager::Get();
  const bool phone = platform && (platform->m_platformType == PLATFORMTYPE::ANDROID ||
                                  platform->m_platformType == PLATFORMTYPE::IOS);
  if (phone) {
    int width = 0;
    int height = 0;
    PhoneResolution(m_originScreenWidth, m_originScreenHeight, width, height);
    eng::Screen::SetResolution(width, height, true);
  }
}

void ApplicationManager::PhoneResolution(std::int32_t originWidth, std::int32_t originHeight, int& width,
                                         int& height) {
  height = 1280;
  if (originHeight <= 0) {  // no size known: keep the logical portrait width
    width = 720;
    return;
  }
  // A 1080 x 2340 screen gives 1280 / 2340 * 1080 = 590.77, so the width becomes 590.
  const float scaled = 1280.0f / static_cast<float>(originHeight) * static_cast<float>(originWidth);
  width = static_cast<int>(scaled);  // truncated towards zero
}

void ApplicationManager::HandleBackKey() {
  UIPopupHandler* popups = UIPopupHandler::Get();
  // A popup that closes uses up the press; the exit question comes only when none did.
  if (popups && popups->CloseLastPopup()) return;
  RequestExitPopup();
}

void ApplicationManager::RequestExitPopup() {
  IBaseScene* scene = SceneControlManager::Get()->m_curScene();
  const bool inStage = scene && scene->IsStageScene();
  UIHandler_MsgBox* box = UIHandler_MsgBox::Get();
  if (!box) return;
  LocalizeManager* texts = LocalizeManager::Get();
  // The box may be answered much later, so its actions hold a handle and do nothing once this
  // object is gone.
  eng::Handle<ApplicationManager> self = eng::HandleOf(this);
  // The OK action is fixed now: leaving the match in the stage, ending the application elsewhere.
  UIComMessageBox::Action ok;
  if (inStage) {
    ok = [self] {
      if (ApplicationManager* app = self.Get()) app->StageGotoLobby();
    };
  } else {
    ok = [self] {
      if (ApplicationManager* app = self.Get()) app->ApplicationQuit();
    };
  }
  // In a match the box says that the match is left, not the game.
  box->SetMessageBox(texts->GetTXT(inStage ? "Match_Leave" : "Btn_0013"),
                     !inStage ? texts->GetTXT("Exit_Game") : s_stageLeaveText ? s_stageLeaveText() : texts->GetTXT("Match_LeaveBody"), std::move(ok), [self] {
    if (ApplicationManager* app = self.Get()) app->CancelApplicationQuit();
  });
}

void ApplicationManager::StageGotoLobby() {
  // The scene is looked up again because it may have changed between opening the box and tapping
  // OK.
  IBaseScene* scene = SceneControlManager::Get()->m_curScene();
  if (!scene || !scene->IsStageScene()) return;
  if (s_stageLeave) {
    s_stageLeave(*scene);
  } else {
    SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
  }
}

void ApplicationManager::ApplicationQuit() { eng::Application::Quit(0); }

void ApplicationManager::GoToStoreForUpdate() {
  const PlatformManager* platform = PlatformManager::Get();
  if (platform && (platform->m_platformType == PLATFORMTYPE::ANDROID ||
                   platform->m_platformType == PLATFORMTYPE::IOS)) {
    StoreLinks::Open(StoreLinks::StorePage());
  }
  ApplicationQuit();
}
