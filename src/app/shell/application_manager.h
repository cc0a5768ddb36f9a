#pragma once

// The run-long application object on the object tagged "Manager": display set-up, the back key and
// the exit confirmation.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/services.h"

class IBaseScene;

class ApplicationManager : public eng::Component, public eng::Service<ApplicationManager, "Manager"> {
 public:
  // The device's screen size in pixels as first seen; 0 until recorded.
  std::int32_t m_originScreenWidth = 0;
  std::int32_t m_originScreenHeight = 0;

  // Opens the exit confirmation. Its OK leaves the match for the lobby when called in the match
  // scene, and ends the application anywhere else.
  void RequestExitPopup();
  // In the match scene, really leaves the match (the stage's ExcuteGoToLobby); otherwise nothing.
  void StageGotoLobby();
  void CancelApplicationQuit() {}
  void ApplicationQuit();
  // Opens the store page (on the phones) and ends the application.
  void GoToStoreForUpdate();

  // How a stage is left for the lobby (its ExcuteGoToLobby). Installed with the stage scenes; without
  // it StageGotoLobby loads the lobby directly.
  static inline std::function<void(IBaseScene& stage)> s_stageLeave;
  // The leave confirmation's text in a stage (set with the stage scenes; the plain text without it).
  static inline std::function<std::string()> s_stageLeaveText;

  // One press of the back key: closes the most recent popup that allows it, or else opens the exit
  // confirmation. Runs at the end of every frame in which the key went down.
  void HandleBackKey();

  // The resolution a phone screen of that size is set to: height 1280, width in proportion
  // (single precision, truncated).
  static void PhoneResolution(std::int32_t originWidth, std::int32_t originHeight, int& width, int& height);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine RecordScreenSize();
};
