#pragma once

// Scripted play for headless runs, screenshots and tests: one command per line, run against a
// runner's world.
//
//   step N             run N frames
//   tap X Y            tap a point of the logical screen (720 x 1280)
//   click PATH         tap the centre of the active tap target on the object named PATH ("Btn_Play",
//                      or the end of its path, "UIPopup_AiStep/Panel/Btn_Play"); waits up to 300
//                      frames (and up to 10 s of real time, for servers' answers) for it to appear,
//                      and one more before tapping
//   back               press the back key
//   text WORDS         type the rest of the line into the focused field
//   select-all         select the focused text field's whole text (Ctrl+A): typing replaces it
//   clear              empty the focused text field
//   popup TYPE         open a popup by its POPUP_TYPE name
//   wait-popup TYPE    run frames until that popup is open (the same bounds as wait-scene)
//   wait-answer        run frames until no loading overlay is shown (a request was answered)
//   wait-scene NAME    run frames until NAME is the active scene (at most 1200, and up to 10 s of
//                      real time)
//   expect-scene NAME  fail unless NAME is the active scene
//   scene              print the active scene's name
//   texts PATH         print "texts: A | B | ..." with every shown label and button text under the
//                      active object named PATH (waits for it like click)
//   language NAME      English or Korean: keeps the choice and builds the active scene again
// Other parts of the shell add: play-online, reconnect, pause, close-popups (app/matchmaking/
// online_script.h) and play-local PLAYERS [SECONDS], a whole match against the computer by taps
// (app/setup/local_script.h).
// Blank lines and lines starting with '#' are skipped.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace eng {
class AppRunner;
class GameObject;
}  // namespace eng

namespace CommandScript {

struct Result {
  bool ok = true;
  std::string error;  // what went wrong, with the line number when run from a stream
};

Result RunLine(eng::AppRunner& runner, std::string_view line, std::ostream& out);

// A command another part of the shell adds (the online match's "play-online"): it gets the rest of
// the line after its name.
using ExtraCommand = std::function<Result(eng::AppRunner& runner, std::string_view args, std::ostream& out)>;
void AddCommand(std::string name, ExtraCommand command);
// Runs every line; stops at the first failure or when the application asked to quit.
Result Run(eng::AppRunner& runner, std::istream& in, std::ostream& out);

// The active object whose name path ends with `path` and that carries an active tap target (the
// topmost one when several match); null if there is none.
eng::GameObject* FindTappable(std::string_view path);
// Taps the centre of that object's tap target; false when there is none.
bool Tap(std::string_view path);

}  // namespace CommandScript
