/*
 * Fills and shows the two result screens from ResultLine values. Show copies the data into the
 * widgets, decides which of them are visible, turns the root on and plays the congratulation. The
 * table of all players also sorts its lines and keeps its list hidden until Update has counted
 * revealDelay down. The buttons hide the screen first and then call onLeave or onPlayAgain, which
 * the stage supplies.
 */
#include "app/stage/result_ui.h"

#include <algorithm>

#include "data/localize_manager.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "util/string_util.h"

std::string RankBadgeName(int rank) {
  // Rank 2 gives RankBG_02, while rank 5 and rank 0 both give RankBG_03. The name alone does not
  // mean a medal is due; callers hide the sprite with ShowsMedal.
  return StringUtil::Format("Texture/UI_Texture/RankBG_0{0}", rank == 1 || rank == 2 ? rank : 3);
}

namespace {

std::string PicturePath(int avatarIcon) { return StringUtil::Format("Texture/ProfilePic/{0}", avatarIcon); }

std::string PrizeText(int prize) {
  const LocalizeManager* loc = LocalizeManager::instance();
  const std::string format = loc ? loc->GetTXT("Multi_0041") : std::string();
  const std::string amount = StringUtil::Format("{0:n0}", prize);
  // Without a localized format the bare amount is shown, so a missing text does not hide the
  // prize.
  return format.empty() ? amount : StringUtil::Format(format, amount);
}

}  // namespace

// ---- GameResultUI -----------------------------------------------------------------------------------

void GameResultUI::Show(const ResultLine& mine) {
  shown = mine;
  if (ui::Texture* t = picture.Get()) t->imageId = PicturePath(mine.avatarIcon);
  if (ui::Sprite* s = rankBadge.Get()) {
    s->spriteName = RankBadgeName(mine.rank);
    Util::SetActiveObject(s->gameObject(), ShowsMedal(mine.rank));
  }
  if (ui::Label* l = nameLabel.Get()) l->SetText(mine.name);
  if (ui::Label* l = rankLabel.Get()) {
    l->SetText(mine.rank > 0 ? std::to_string(mine.rank) : "");
    // With no medal the number moves into the medal's place instead of standing beside a gap.
    l->gameObject()->localPosition = ShowsMedal(mine.rank) ? rankBesideMedal : rankWithoutMedal;
  }
  if (ui::Label* l = prizeLabel.Get()) l->SetText(PrizeText(mine.prize));
  // Both are needed: permission for this match and a callback to run. Otherwise the button stays
  // hidden.
  Util::SetActiveObject(playAgainButton.Get(), playAgainAllowed && onPlayAgain);
  Util::SetActiveObject(root ? root.Get() : gameObject(), true);
  if (playCongratulation) playCongratulation();
}

void GameResultUI::OnClick_PlayAgain() {
  Hide();
  if (onPlayAgain) onPlayAgain();
}

void GameResultUI::Hide() { Util::SetActiveObject(root ? root.Get() : gameObject(), false); }

bool GameResultUI::IsShown() const {
  const eng::GameObject* r = root ? root.Get() : gameObject();
  return r->activeInHierarchy();
}

void GameResultUI::OnClick_OK() {
  Hide();
  if (onLeave) onLeave();
}

// ---- GameTotalResultUI ------------------------------------------------------------------------------

void GameTotalResultUI::Show(std::vector<ResultLine> lines) {
  if (closeOtherScreens) closeOtherScreens();
  // Unranked lines (rank 0) count as 1000, so ranks 0, 2, 1 come out as 1, 2, 0. The sort is
  // stable: equal ranks keep the caller's order.
  std::stable_sort(lines.begin(), lines.end(), [](const ResultLine& a, const ResultLine& b) {
    const int ra = a.rank > 0 ? a.rank : 1000;
    const int rb = b.rank > 0 ? b.rank : 1000;
    return ra < rb;
  });
  m_lines = std::move(lines);
  // Rows are made beforehand and only switched on or off here. Lines beyond the last row stay in
  // m_lines but are not drawn.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    const bool used = i < m_lines.size();
    Util::SetActiveObject(row.root.Get(), used);
    if (!used) continue;
    const ResultLine& line = m_lines[i];
    if (ui::Texture* t = row.picture.Get()) t->imageId = PicturePath(line.avatarIcon);
    if (ui::Sprite* s = row.rankBadge.Get()) {
      s->spriteName = RankBadgeName(line.rank);
      Util::SetActiveObject(s->gameObject(), ShowsMedal(line.rank));
    }
    if (ui::Label* l = row.rankLabel.Get()) {
      // The number shares the badge's spot, so one at most is visible: ranks 1 to 3 show the
      // medal, 4 and up the number, 0 neither.
      l->SetText(line.rank > 3 ? std::to_string(line.rank) : "");
      Util::SetActiveObject(l->gameObject(), line.rank > 3);
    }
    if (ui::Label* l = row.nameLabel.Get()) l->SetText(line.name);
    if (ui::Label* l = row.prizeLabel.Get()) {
      l->SetText(line.prize != 0 ? StringUtil::Format("{0:n0}", line.prize) : "");
      Util::SetActiveObject(l->gameObject(), line.prize != 0);
    }
  }
  Util::SetActiveObject(scrollView.Get(), false);
  Util::SetActiveObject(playAgainButton.Get(), playAgainAllowed && onPlayAgain);
  Util::SetActiveObject(root ? root.Get() : gameObject(), true);
  // Starts the countdown in Update; a negative value means that none is running.
  m_revealLeft = revealDelay;
  if (playCongratulation) playCongratulation();
}

void GameTotalResultUI::ActiveScrollview() {
  m_revealLeft = -1.0f;
  Util::SetActiveObject(scrollView.Get(), true);
}

void GameTotalResultUI::Update() {
  if (m_revealLeft < 0.0f) return;
  m_revealLeft -= eng::Time::deltaTime();
  if (m_revealLeft <= 0.0f) ActiveScrollview();
}

void GameTotalResultUI::Hide() {
  // Stops a pending reveal, so the list is not switched on after the screen was closed.
  m_revealLeft = -1.0f;
  Util::SetActiveObject(root ? root.Get() : gameObject(), false);
}

bool GameTotalResultUI::IsShown() const {
  const eng::GameObject* r = root ? root.Get() : gameObject();
  return r->activeInHierarchy();
}

void GameTotalResultUI::OnClick_PlayAgain() {
  Hide();
  if (onPlayAgain) onPlayAgain();
}

void GameTotalResultUI::OnClick_OK() {
  Hide();
  if (onLeave) onLeave();
}
