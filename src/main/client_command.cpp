// The client: `ludo` opens the game's window; `ludo --headless` runs the same scenes without one;
// `ludo --screenshot FILE --frames N [--scene NAME]` renders N frames offscreen and writes a PNG.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/scene/login_network.h"
#include "app/shell/app_bootstrap.h"
#include "app/shell/command_script.h"
#include "engine/app_runner.h"
#include "engine/scene_manager.h"
#include "engine/settings_store.h"
#include "main/command_registry.h"
#include "render/run_loop.h"

namespace {

// Runs the game client in one of three modes: frames rendered offscreen to a PNG, headless
// stepping, or a window. RunClient parses the arguments, sets the endpoint overrides, builds the
// AppRunner and starts the scene, then plays the script, and only after that enters the chosen
// mode, so scripted input comes before that mode's own frames. All three modes drive the same
// runner and its world. Bad arguments and an unknown scene return 2, a failed script or screenshot
// returns 1, and other runs return the code of the world or of the window run.
constexpr const char* kUsage =
    "usage: ludo [--headless] [--frames N] [--scene NAME] [--script FILE|-] [--seed N]\n"
    "       ludo --screenshot FILE --frames N [--scene NAME] [--script FILE|-]\n"
    "  --headless         run the scenes without a window (until the game quits, or N frames)\n"
    "  --screenshot FILE  render N frames offscreen (no display needed) and write the last to FILE\n"
    "  --frames N         frames to run (window: quit after N)\n"
    "  --scene NAME       start in that scene instead of Scene_Init (e.g. Scene_Lobby)\n"
    "  --script FILE      run scripted input first (see app/shell/command_script.h); '-' is stdin\n"
    "  --seed N           random seed of the run\n"
    "  --config-url URL   content server of the remote configuration (default: the shipped CdnUrl)\n"
    "  --channel-port N   port of the channel server (default: the shipped channel list's)\n"
    "  --help             this text\n";

struct ClientOptions {
  bool headless = false;
  std::string screenshot;
  // Unset means no frame limit for the window and headless modes; Parse rejects --screenshot
  // without it.
  std::optional<int> frames;
  std::string scene = "Scene_Init";
  std::string script;
  std::uint64_t seed = 0;
  // Tells an explicit --seed 0 from no seed at all, since both leave seed at 0.
  bool seedGiven = false;
  LoginNetwork::Endpoints endpoints;
};

// Accepts zero as well as positive numbers. std::stoll throws on text without digits and on
// overflow, which the catch turns into false; the length test refuses trailing text, as "12x" uses
// 2 of its 3 characters.
bool ParsePositive(const std::string& text, long long& out) {
  try {
    std::size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size() && out >= 0;
  } catch (...) {
    return false;
  }
}

// Parses the arguments; an error text for a bad or missing value or an unknown option.
std::optional<std::string> Parse(std::span<const std::string> args, ClientOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop does not read it again as an option. The next argument
    // is taken whatever it looks like, even if it starts with "--".
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty()) return "--screenshot needs a file name";
    } else if (a == "--frames") {
      long long n = 0;
      // The range is tested on the long long, so the cast to int below cannot overflow.
      if (!value(v) || !ParsePositive(v, n) || n < 1 || n > 10'000'000) return "--frames needs a count of at least 1";
      o.frames = static_cast<int>(n);
    } else if (a == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return "--scene needs a scene name";
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return "--script needs a file name or '-'";
    } else if (a == "--seed") {
      long long n = 0;
      if (!value(v) || !ParsePositive(v, n)) return "--seed needs a non-negative number";
      o.seed = static_cast<std::uint64_t>(n);
      o.seedGiven = true;
    } else if (a == "--config-url") {
      if (!value(o.endpoints.configUrl) || o.endpoints.configUrl.empty()) return "--config-url needs an address";
    } else if (a == "--channel-port") {
      long long n = 0;
      if (!value(v) || !ParsePositive(v, n) || n < 1 || n > 65535) return "--channel-port needs a port from 1 to 65535";
      o.endpoints.channelPort = static_cast<int>(n);
    } else {
      return "unknown option '" + a + "'";
    }
  }
  // Tested after the loop because --frames may come after --screenshot.
  if (!o.screenshot.empty() && !o.frames) return "--screenshot needs --frames N";
  return std::nullopt;
}

// No script counts as success. A file that cannot be opened and a script that fails both return
// false after a message on stderr, and RunClient then stops with 1.
bool RunScript(eng::AppRunner& runner, const std::string& script) {
  if (script.empty()) return true;
  CommandScript::Result result;
  if (script == "-") {
    result = CommandScript::Run(runner, std::cin, std::cout);
  } else {
    std::ifstream in(script);
    if (!in) {
      std::fprintf(stderr, "ludo: cannot read script '%s'\n", script.c_str());
      return false;
    }
    result = CommandScript::Run(runner, in, std::cout);
  }
  if (!result.ok) std::fprintf(stderr, "ludo: script %s\n", result.error.c_str());
  return result.ok;
}

int RunClient(std::span<const std::string> args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  ClientOptions o;
  if (auto error = Parse(args, o)) {
    std::fprintf(stderr, "ludo: %s\n%s", error->c_str(), kUsage);
    return 2;
  }
  LoginNetwork::SetEndpointOverrides(o.endpoints);
  eng::AppRunner::Options runnerOptions;
  // Without --seed the runner keeps the default seed of its own Options.
  if (o.seedGiven) runnerOptions.seed = o.seed;
  eng::AppRunner runner(runnerOptions);
  if (!AppBootstrap::Start(runner, o.scene)) {
    std::fprintf(stderr, "ludo: unknown scene '%s'\n", o.scene.c_str());
    return 2;
  }

  int exitCode = 0;
  if (!o.screenshot.empty()) {
    if (!RunScript(runner, o.script)) return 1;
    std::string error;
    // Dereferencing frames is valid here because Parse demanded it for this mode.
    if (!gfx::RenderToPng(runner, *o.frames, o.screenshot, &error)) {
      std::fprintf(stderr, "ludo: screenshot failed: %s\n", error.c_str());
      return 1;
    }
    exitCode = runner.world().exitCode();
  } else if (o.headless) {
    if (!RunScript(runner, o.script)) return 1;
    if (o.frames) {
      // The quit test comes before each step, so a script that already requested quit leads to no
      // further frames, whatever N is.
      for (int i = 0; i < *o.frames && !runner.world().quitRequested(); ++i) runner.Step(1);
    } else {
      while (!runner.world().quitRequested()) runner.Step(1);
    }
    exitCode = runner.world().exitCode();
  } else {
    if (!RunScript(runner, o.script)) return 1;
    gfx::RunOptions run;
    if (o.frames) run.maxFrames = *o.frames;
    std::string error;
    exitCode = gfx::RunWindowed(runner, run, &error);
    // A window error is reported but does not return early, so the stores below are still saved.
    if (!error.empty()) std::fprintf(stderr, "ludo: %s\n", error.c_str());
  }
  // Reached in all three modes once they finish; the early returns above leave without saving.
  eng::Stores::SaveAll();
  return exitCode;
}

// The name must stay "client": main looks it up when there are no arguments or the first one
// starts with "--".
const CommandRegistration kClient{"client", "the game (window, --headless, or --screenshot FILE --frames N)",
                                  RunClient};

}  // namespace
