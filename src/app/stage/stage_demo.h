#pragma once

// Demonstration stages for screenshots and manual checks: a pass-and-play match that plays itself,
// a capture caught mid-burst, and a finished match on its result table. Registered with the stage
// scenes as "Stage_Demo_4player", "Stage_Demo_6player", "Stage_Demo_Capture", "Stage_Demo_Result",
// "Stage_Demo_Result_AI", "Stage_Demo_Result_Out" (against the computer, every marker
// of the user captured), "Stage_Demo_Result_Online" (coins, experience and the level-up panel), and the online pieces: "Stage_Demo_Online" (online panels after a capture:
// tear, teasing, timer, cautions, chance price, a talk balloon, the prize bar),
// "Stage_Demo_Online_Profile" (the profile card) and "Stage_Demo_Online_Chance" (the chance popup), "Stage_Demo_Online_Gem" (the goal-in gem burst),
// so `ludo --screenshot FILE --frames N --scene Stage_Demo_Capture` shows that state.

#include <string>
#include <vector>

#include "engine/component.h"

class StageDemo : public eng::Component {
 public:
  enum class Mode {
    SelfPlaying, Capture, Result, ResultAgainstComputer, ResultOut, ResultOnline, Online, OnlineProfile, OnlineChance, OnlineGem, Choose
  };

  Mode mode = Mode::SelfPlaying;
  float freezeAfterCapture = 0.22f;  // seconds of coin flight before the capture picture stands still

  // Sets up the match controller for a demo (pass and play, `players` seats), builds the stage and
  // adds the director.
  static void BuildScene(Mode mode, int players);
  // The demo scene names and their builders.
  static void RegisterScenes();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ArrangeCapture();
  void ArrangeChoice();
  void FinishMatch();
  void KnockOutUser();
  void FinishOnline();
  void ArrangeOnline();
  bool online() const;
  float m_sinceCapture = -1.0f;
  bool m_frozen = false;
};
