/*
 * Interprets a text script that drives the client as a player would. Run numbers and feeds the
 * lines to RunLine, which splits off the first word, tries the built-in commands and then those
 * registered through AddCommand. Input commands other than "clear" push an event and step one
 * frame so that the world can handle it, while waiting commands run frames through WaitFor until a
 * condition holds. Errors travel back as a Result, and the first one ends the script.
 */
#include "app/shell/command_script.h"

#include <charconv>
#include <chrono>
#include <functional>
#include <optional>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/popup/loading_popup.h"
#include "app/popup/ui_popup_handler.h"
#include "app/stage/stage_widgets.h"
#include "app/view/view_kit.h"
#include "data/platform_manager.h"
#include "util/enum_util.h"
#include "engine/app_runner.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "ui/button.h"
#include "ui/controls.h"
#include "ui/label.h"

namespace CommandScript {

namespace {

constexpr int kClickWaitFrames = 300;
constexpr int kSceneWaitFrames = 1200;
// Answers from real servers (the configuration download, the channel login) come in real time,
// while headless frames run as fast as they can: a wait that has used its frames goes on, a frame
// per millisecond, until this much real time has passed since it began.
constexpr auto kRealTimeGrace = std::chrono::seconds(10);

// Runs frames until pred() holds: at least `frames` frames, then on until the real-time grace is
// over. False when it never held (or the application asked to quit).
bool WaitFor(eng::AppRunner& runner, const std::function<bool()>& pred, int frames) {
  // The clock starts before the counted frames, so the time they take is part of the grace: if
  // they last 4 s, about 6 s remain.
  const auto start = std::chrono::steady_clock::now();
  if (runner.RunUntil(pred, frames)) return true;
  while (!runner.world().quitRequested() && std::chrono::steady_clock::now() - start < kRealTimeGrace) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    runner.Step(1);
  }
  // The last step may have made the condition true just as the time ran out, so it is asked once
  // more.
  return pred();
}

// Also strips '\r', which std::getline leaves at the end of a line with Windows line ends. The
// result points into the caller's text and is valid only as long as that text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first word.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  // For "tap 10 20" the word is "tap" and the rest "10 20"; with no blank left, the whole text is
  // the word and the rest becomes empty.
  const std::size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
  return word;
}

// The number must fill the whole text: "12" passes, while "12x", an empty text and a value too
// large for int fail. After a failure `out` may still have been written, as with the 12 of "12x".
bool ParseInt(std::string_view text, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out) {
  int whole = 0;
  if (ParseInt(text, whole)) {
    out = static_cast<float>(whole);
    return true;
  }
  std::istringstream in{std::string(text)};
  in >> out;
  // Reaching the end of the text proves that nothing follows the number: "3.5" passes, "3.5px"
  // does not.
  return !in.fail() && in.eof();
}

// Collects the parts from last to first, then compares them while climbing the parents:
// "Panel/Btn_Play" needs an object Btn_Play whose direct parent is Panel. Names must match whole,
// so "Play" does not find Btn_Play, and an empty path matches nothing.
bool PathEndsWith(const eng::GameObject* object, std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t slash = path.rfind('/');
    parts.push_back(slash == std::string_view::npos ? path : path.substr(slash + 1));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
  }
  for (std::string_view part : parts) {
    if (!object || object->name != part) return false;
    object = object->parent();
  }
  return !parts.empty();
}

Result Fail(std::string message) { return {false, std::move(message)}; }

// The topmost active object whose name path ends with `path`, tappable or not.
eng::GameObject* FindShown(std::string_view path) {
  eng::World* world = eng::World::Current();
  if (!world) return nullptr;
  // The loop does not stop at a match, so the object drawn last, the one on top, is kept.
  eng::GameObject* found = nullptr;
  for (eng::GameObject* object : world->ObjectsInDrawOrder())
    if (object->activeInHierarchy() && PathEndsWith(object, path)) found = object;
  return found;
}

// Every shown label and button text under `object`, in tree order.
void CollectTexts(const eng::GameObject& object, std::vector<std::string>& out) {
  // A hidden object cuts off its whole subtree, so texts below it are not reported either.
  if (!object.activeInHierarchy()) return;
  if (const auto* f = object.GetComponent<AppView::PopupFrame>(); f && !f->title.empty()) out.push_back(f->title);
  if (const auto* f = object.GetComponent<stage::PopupFrame>(); f && !f->title.empty()) out.push_back(f->title);
  if (const ui::Label* l = object.GetComponent<ui::Label>(); l && !l->text.empty()) out.push_back(l->text);
  if (const ui::Button* b = object.GetComponent<ui::Button>(); b && !b->text.empty()) out.push_back(b->text);
  for (const eng::GameObject* child : object.children()) CollectTexts(*child, out);
}

std::vector<std::pair<std::string, ExtraCommand>>& Extras() {
  // Built on the first call, so commands can be added at any point of the start-up; it then lasts
  // for the whole process.
  static std::vector<std::pair<std::string, ExtraCommand>> extras;
  return extras;
}

}  // namespace

void AddCommand(std::string name, ExtraCommand command) {
  // Adding a name again replaces its command in place, so each name stays in the list once.
  for (auto& [n, c] : Extras()) {
    if (n == name) {
      c = std::move(command);
      return;
    }
  }
  Extras().emplace_back(std::move(name), std::move(command));
}

eng::GameObject* FindTappable(std::string_view path) {
  eng::World* world = eng::World::Current();
  if (!world) return nullptr;
  eng::GameObject* found = nullptr;
  for (eng::GameObject* object : world->ObjectsInDrawOrder()) {
    if (!PathEndsWith(object, path)) continue;
    // The tap target has to sit on the matching object itself; one on a child does not count.
    const eng::TapTarget* target = object->GetComponent<eng::TapTarget>();
    if (target && target->isActiveAndEnabled()) found = object;  // later in draw order is on top
  }
  return found;
}

bool Tap(std::string_view path) {
  eng::GameObject* object = FindTappable(path);
  if (!object) return false;
  const eng::Rect rect = object->GetComponent<eng::TapTarget>()->WorldRect();
  // Only queues a tap at a screen point: a target at x 100 with width 200 is tapped at x 200. The
  // caller has to step a frame before anything reacts.
  eng::Input::PushTap({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
  return true;
}

Result RunLine(eng::AppRunner& runner, std::string_view line, std::ostream& out) {
  std::string_view rest = Trim(line);
  if (rest.empty() || rest.front() == '#') return {};
  const std::string_view command = NextWord(rest);

  if (command == "step") {
    int frames = 0;
    if (!ParseInt(rest, frames) || frames < 0) return Fail("step needs a frame count");
    runner.Step(frames);
    return {};
  }
  if (command == "tap") {
    float x = 0.0f;
    float y = 0.0f;
    const std::string_view xs = NextWord(rest);
    // Y is all that remains of the line, so a third value, as in "tap 10 20 30", makes the command
    // fail.
    if (!ParseFloat(xs, x) || !ParseFloat(rest, y)) return Fail("tap needs X Y");
    eng::Input::PushTap({x, y});
    runner.Step(1);
    return {};
  }
  if (command == "click") {
    if (rest.empty()) return Fail("click needs an object name");
    const std::string path(rest);
    if (!WaitFor(runner, [&] { return FindTappable(path) != nullptr; }, kClickWaitFrames)) {
      return Fail("nothing to click named '" + path + "'");
    }
    // One frame for what just appeared to settle (widgets made this frame sync their targets late).
    runner.Step(1);
    // The target is searched for again, since the settling frame may have removed or disabled it.
    if (!Tap(path)) return Fail("'" + path + "' went away before it could be clicked");
    runner.Step(1);
    return {};
  }
  if (command == "back") {
    eng::Input::PushKey(eng::Key::Escape);
    runner.Step(1);
    return {};
  }
  if (command == "text") {
    if (!eng::Input::focused) return Fail("no text field has the focus");
    eng::Input::PushText(std::string(rest));
    runner.Step(1);
    return {};
  }
  if (command == "select-all") {
    if (!eng::Input::focused) return Fail("no text field has the focus");
    eng::Input::PushKey(eng::Key::SelectAll);
    runner.Step(1);
    return {};
  }
  if (command == "clear") {
    auto* field = dynamic_cast<ui::TextInput*>(eng::Input::focused.Get());
    if (!field) return Fail("no text field has the focus");
    // Empties the value directly instead of through the input queue and runs no frame, which is
    // why it needs a real ui::TextInput and not just something focused.
    field->value.clear();
    return {};
  }
  if (command == "popup") {
    const auto type = EnumUtil::Parse<POPUP_TYPE>(rest);
    if (!type) return Fail("unknown popup type '" + std::string(rest) + "'");
    UIPopupHandler* popups = UIPopupHandler::Get();
    if (!popups || !popups->OpenPopup(*type)) return Fail("no panel for popup " + std::string(rest));
    runner.Step(1);
    return {};
  }
  if (command == "wait-answer") {
    // A request's loading overlay closes when the server's answer arrives.
    auto loading = [] {
      const UIHandler_LoadingPopup* l = UIHandler_LoadingPopup::Get();
      // Without a loading popup object nothing counts as loading. The same goes for an overlay
      // that is not up yet, so this command belongs after the one that brings the overlay up.
      return l && (l->isLoadingShown() || l->isSmallLoadingShown());
    };
    WaitFor(runner, [&] { return !loading(); }, kSceneWaitFrames);
    if (loading()) return Fail("no answer closed the loading overlay");
    return {};
  }
  if (command == "wait-popup") {
    const auto type = EnumUtil::Parse<POPUP_TYPE>(rest);
    if (!type) return Fail("unknown popup type '" + std::string(rest) + "'");
    WaitFor(runner, [&] {
      // The handler is fetched anew at each check, so the wait also works when it is created only
      // while the frames run.
      UIPopupHandler* popups = UIPopupHandler::Get();
      return popups && popups->IsOpen(*type);
    }, kSceneWaitFrames);
    UIPopupHandler* popups = UIPopupHandler::Get();
    if (!popups || !popups->IsOpen(*type)) return Fail("popup " + std::string(rest) + " did not open");
    return {};
  }
  if (command == "texts") {
    const std::string path(rest);
    if (path.empty()) return Fail("texts needs an object name");
    WaitFor(runner, [&] { return FindShown(path) != nullptr; }, kClickWaitFrames);
    const eng::GameObject* object = FindShown(path);
    if (!object) return Fail("no shown object '" + path + "'");
    std::vector<std::string> texts;
    CollectTexts(*object, texts);
    // An object without texts prints just "texts:" and still succeeds.
    out << "texts:";
    for (std::size_t i = 0; i < texts.size(); ++i) out << (i ? " | " : " ") << texts[i];
    out << "\n";
    return {};
  }
  if (command == "wait-scene" || command == "expect-scene") {
    const std::string name(rest);
    if (name.empty()) return Fail(std::string(command) + " needs a scene name");
    // Only "wait-scene" runs frames; "expect-scene" goes straight to the comparison below, which
    // decides the result for both.
    if (command == "wait-scene") {
      WaitFor(runner, [&] { return eng::SceneManager::ActiveSceneName() == name; }, kSceneWaitFrames);
    }
    if (eng::SceneManager::ActiveSceneName() != name) {
      return Fail("the active scene is '" + eng::SceneManager::ActiveSceneName() + "', not '" + name + "'");
    }
    return {};
  }
  if (command == "scene") {
    out << eng::SceneManager::ActiveSceneName() << '\n';
    return {};
  }
  if (command == "language") {
    const std::optional<SystemLanguage> language = EnumUtil::Parse<SystemLanguage>(rest);
    PlatformManager* platform = PlatformManager::Get();
    if (!language || *language == SystemLanguage::Unknown) return Fail("language needs English or Korean");
    if (!platform) return Fail("no platform settings to keep the language in");
    // Kept like the options' choice; the active scene is built again in the new texts.
    platform->SetLanguageType(*language);
    eng::SceneManager::LoadScene(eng::SceneManager::ActiveSceneName());
    runner.Step(1);
    return {};
  }
  // Reached only when no built-in command matched, so an added command cannot take over a built-in
  // name.
  for (const auto& [name, extra] : Extras()) {
    if (name == command) return extra(runner, rest, out);
  }
  return Fail("unknown command '" + std::string(command) + "'");
}

Result Run(eng::AppRunner& runner, std::istream& in, std::ostream& out) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number in an error is the line's place in
    // the script.
    ++number;
    Result result = RunLine(runner, line, out);
    if (!result.ok) {
      result.error = "line " + std::to_string(number) + ": " + result.error;
      return result;
    }
    // A quit asked for by the script ends the run as a success, and the remaining lines are not
    // read.
    if (runner.world().quitRequested()) break;
  }
  return {};
}

}  // namespace CommandScript
