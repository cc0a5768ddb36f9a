#pragma once

// Application-level requests the game makes of its platform: ending the run, opening an address
// outside the game, screen settings.

#include <functional>
#include <string>

namespace eng {

class Application {
 public:
  // Asks the runner of World::Current() to end after this frame.
  static void Quit(int exitCode = 0);
  static bool IsQuitRequested();

  // Opens an address in the browser or mail client. The platform installs the opener; without one the
  // address is only logged. The last address is remembered (tests check it).
  static void OpenURL(const std::string& url);
  static void SetUrlOpener(std::function<void(const std::string&)> opener);
  static const std::string& lastOpenedUrl();

  static inline int targetFrameRate = 60;
};

// The window's size in pixels (the logical 720 x 1280 when headless). The renderer installs the
// handler that applies a resolution change.
class Screen {
 public:
  static int width();
  static int height();
  static void SetResolution(int width, int height, bool fullScreen);
  // Called by the renderer when the window size is known or changes (does not call the handler).
  static void ReportSize(int width, int height);
  static void SetResolutionHandler(std::function<void(int width, int height, bool fullScreen)> handler);
  static inline bool neverSleep = false;
};

}  // namespace eng
