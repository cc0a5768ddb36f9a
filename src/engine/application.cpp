/*
 * Forwards quit requests to the current World and keeps the opener, last address, window size and
 * resolution handler in one static state shared by the whole process. That state does not depend
 * on a World, so installed callbacks stay in place when the current World changes.
 */
#include "engine/application.h"

#include "engine/world.h"
#include "util/debug_util.h"

namespace eng {

namespace {
struct AppState {
  std::function<void(const std::string&)> opener;
  std::string lastUrl;
  int width = 720;
  int height = 1280;
  std::function<void(int, int, bool)> resolutionHandler;
};
// Built on the first call, so it is ready even for code that runs during static initialisation.
AppState& S() {
  static AppState state;
  return state;
}
}  // namespace

void Application::Quit(int exitCode) {
  if (World* w = World::Current()) {
    w->RequestQuit(exitCode);
  } else {
    DebugUtil::Error("Application::Quit: no current World");
  }
}

bool Application::IsQuitRequested() {
  World* w = World::Current();
  return w && w->quitRequested();
}

void Application::OpenURL(const std::string& url) {
  S().lastUrl = url;
  if (S().opener) {
    S().opener(url);
  } else {
    DebugUtil::Log("OpenURL: " + url);
  }
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { S().opener = std::move(opener); }

const std::string& Application::lastOpenedUrl() { return S().lastUrl; }

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    DebugUtil::Error("Screen::SetResolution: ignored " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  // The size is stored before the handler runs, so a handler that reads width() or height() sees
  // the new values.
  S().width = width;
  S().height = height;
  if (S().resolutionHandler) S().resolutionHandler(width, height, fullScreen);
}

void Screen::ReportSize(int width, int height) {
  // Non-positive sizes are dropped without a log, so the last usable size stays in place.
  if (width <= 0 || height <= 0) return;
  S().width = width;
  S().height = height;
}

void Screen::SetResolutionHandler(std::function<void(int, int, bool)> handler) {
  S().resolutionHandler = std::move(handler);
}

}  // namespace eng
