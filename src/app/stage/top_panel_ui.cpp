/*
 * Fills in the prize labels, swaps the prize bar with the title, and slides the bar in or out on
 * its button.
 */
#include "app/stage/top_panel_ui.h"

#include "engine/object_util.h"
#include "ui/label.h"
#include "ui/tween.h"
#include "util/string_util.h"

namespace {
// The first entry with the rank wins; a rank that is not listed gives 0.
int RewardOfRank(const std::vector<RANK_REWARD_INFO>& rewards, int rank) {
  for (const RANK_REWARD_INFO& r : rewards)
    if (r.byRankOrder == rank) return r.iRewardGameMoney;
  return 0;
}
}  // namespace

void TopPanelUI::SetPrizes(const std::vector<RANK_REWARD_INFO>& rewards) {
  if (ui::Label* l = firstPrizeLabel.Get()) l->SetText(StringUtil::Format("{0:n0}", RewardOfRank(rewards, 1)));
  if (ui::Label* l = secondPrizeLabel.Get()) l->SetText(StringUtil::Format("{0:n0}", RewardOfRank(rewards, 2)));
}

void TopPanelUI::ShowPrizeBar(bool show) {
  Util::SetActiveObject(prizeBar.Get(), show);
  Util::SetActiveObject(panelButton.Get(), show);
  Util::SetActiveObject(titleObj.Get(), !show);
}

bool TopPanelUI::PrizeBarShown() const { return prizeBar && prizeBar->activeSelf(); }

void TopPanelUI::OnClick_Panel() {
  isShown = !isShown;
  ui::TweenPosition* t = slide.Get();
  if (!t) return;
  if (isShown) {
    // Rewinds to the hidden end, so the bar slides in over the full distance.
    t->ResetToBeginning();
    t->PlayForward();
  } else {
    // Jumps to the shown end, so the reverse run starts there even if the bar was still moving.
    t->Sample(1.0f);
    t->PlayReverse();
  }
}

void TopPanelUI::OnClick_Exit() {
  if (onExit) onExit();
}
