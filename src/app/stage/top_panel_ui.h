#pragma once

// The top bar of the stage: the leave button and, in online matches, the first and second prizes on
// a bar that its panel button slides in and out ("ingame_topbar_inout").

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "net/wire/records.h"

namespace ui {
class Label;
class TweenPosition;
}  // namespace ui

class TopPanelUI : public eng::Component {
 public:
  static constexpr const char* kSlideClip = "ingame_topbar_inout";

  eng::Handle<ui::Label> firstPrizeLabel;
  eng::Handle<ui::Label> secondPrizeLabel;
  eng::Handle<eng::GameObject> prizeBar;
  eng::Handle<eng::GameObject> panelButton;  // toggles the bar; there only with the bar
  eng::Handle<eng::GameObject> titleObj;     // the match title, shown where there is no bar
  eng::Handle<ui::TweenPosition> slide;      // from: hidden place, to: shown place
  bool isShown = true;

  std::function<void()> onExit;  // GoToLobby

  // The room's rank rewards 1 and 2 with thousands separators; "0" when there is no second.
  void SetPrizes(const std::vector<RANK_REWARD_INFO>& rewards);
  // The prize bar and its button (online matches) or the title (matches decided on the device).
  void ShowPrizeBar(bool show);
  bool PrizeBarShown() const;
  // Toggles the bar: forward from the start to show, backward from the end to hide.
  void OnClick_Panel();
  void OnClick_Exit();
};
