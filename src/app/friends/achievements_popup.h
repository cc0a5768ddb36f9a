#pragma once

// The game service's achievements and leaderboard as the desktop shows them (ACHIEVEMENTS, opened
// from the lobby): the ten achievements with their thresholds and whether each is unlocked, and the
// best score. AchievementWatcher reports the achievements the win counters earn.

#include <vector>

#include "app/popup/ui_popup.h"
#include "engine/handle.h"

namespace ui {
class Label;
}

class UIPopup_Achievements : public IUIPopup {
 public:
  struct Row {
    eng::Handle<ui::Label> state;
  };
  std::vector<Row> m_vsPlayerRows;
  std::vector<Row> m_vsAIRows;
  eng::Handle<ui::Label> m_bestScore;

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::ACHIEVEMENTS; }
  void OnOpenPopup(OnCloseCallback callback) override;
  void Refresh();
  void OnClick_Close();

  static IUIPopup* Build(eng::GameObject* root);
};

// On the run-long manager object: after each sign-in the achievement lists are built afresh, and
// every change of the win counters reports what they earned.
class AchievementWatcher : public eng::Component {
 public:
  void Update() override;

 private:
  int m_uid = 0;
  int m_wins = -1;
  int m_winsAI = -1;
};
