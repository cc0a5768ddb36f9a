/*
 * Fills and shows the two result screens. Lines are sorted by rank and written into a fixed set of
 * prebuilt rows; rows without a line are hidden, and lines beyond the last row are kept but not
 * displayed. The user's own screen shows everything at once, while the table screen holds its list
 * back until a countdown in Update has run out. Leaving and playing again are callbacks, called
 * after the screen has hidden itself.
 */
#include "app/stage/result_ui.h"

#include <algorithm>

#include "data/localize_manager.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "util/string_util.h"

// Rank 0 and ranks above 3 also give picture 3, so callers use ShowsMedal to hide the badge for
// them.
std::string RankBadgeName(int rank) {
  return StringUtil::Format("Texture/UI_Texture/RankBG_0{0}", rank == 1 || rank == 2 ? rank : 3);
}

namespace {

std::string PicturePath(int avatarIcon) { return StringUtil::Format("Texture/ProfilePic/{0}", avatarIcon); }

// Works without a LocalizeManager or a translated format: the bare amount is returned then.
std::string PrizeText(int prize) {
  const LocalizeManager* loc = LocalizeManager::Find();
  const std::string format = loc ? loc->GetTXT("Multi_0041") : std::string();
  const std::string amount = StringUtil::Format("{0:n0}", prize);
  return format.empty() ? amount : StringUtil::Format(format, amount);
}

const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

}  // namespace

std::string SignedAmount(int amount) {
  // Widened before the sign is changed, because the lowest int has no positive counterpart. Zero
  // counts as a gain and gives "+0".
  const std::string digits = StringUtil::Format("{0:n0}", amount < 0 ? -static_cast<long long>(amount) : amount);
  return (amount < 0 ? "-" : "+") + digits;
}

void SortByRank(std::vector<ResultLine>& lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const ResultLine& a, const ResultLine& b) {
    // Unranked lines count as 1000, so ranks 2, 0, 1 come out as 1, 2, 0. Real ranks must stay
    // below that number.
    const int ra = a.rank > 0 ? a.rank : 1000;
    const int rb = b.rank > 0 ? b.rank : 1000;
    return ra < rb;
  });
}

void LevelBarView::Show(const std::optional<LevelProgress>& level) {
  Util::SetActiveObject(root.Get(), level.has_value());
  if (!level) return;
  if (ui::Label* l = levelLabel.Get()) l->SetText(StringUtil::Format(Txt("Match_Level"), level->level));
  // With no experience limit the division is skipped: the bar is empty and the text beside it
  // blank.
  if (ui::ProgressBar* b = bar.Get())
    b->SetValue(level->expMax > 0 ? static_cast<float>(level->exp) / static_cast<float>(level->expMax) : 0.0f);
  if (ui::Label* l = expLabel.Get())
    l->SetText(level->expMax > 0 ? StringUtil::Format("{0}/{1}", level->exp, level->expMax) : std::string());
}

// Rows are reused between results, so each optional part is switched both on and off here and
// nothing of an earlier line remains. Ranks 1 to 3 show the medal, higher ones the number, and
// rank 0 neither.
void ResultRow::Fill(const ResultLine& line) {
  if (ui::Texture* t = picture.Get()) t->imageId = PicturePath(line.avatarIcon);
  if (ui::Sprite* s = rankBadge.Get()) {
    s->spriteName = RankBadgeName(line.rank);
    Util::SetActiveObject(s->gameObject(), ShowsMedal(line.rank));
  }
  if (ui::Label* l = rankLabel.Get()) {
    l->SetText(line.rank > 3 ? std::to_string(line.rank) : "");
    Util::SetActiveObject(l->gameObject(), line.rank > 3);
  }
  if (ui::Label* l = nameLabel.Get()) l->SetText(line.name);
  if (ui::Label* l = outLabel.Get()) {
    l->SetText(Txt("Match_Out"));
    Util::SetActiveObject(l->gameObject(), line.out);
  }
  if (ui::Label* l = prizeLabel.Get()) {
    // Where no coins move (matches on one device) the prize alone, if any.
    const bool shown = line.coins.has_value() || line.prize != 0;
    // A coin change wins over the prize. A change of 0 still shows as "+0", while a prize of 0
    // without coins is hidden.
    const int amount = line.coins.value_or(line.prize);
    l->SetText(line.coins ? SignedAmount(amount) : StringUtil::Format("{0:n0}", amount));
    l->style.color = amount < 0 ? ui::Rgb(0xD63031) : ui::Rgb(0xC98A00);
    Util::SetActiveObject(l->gameObject(), shown);
  }
  if (ui::Label* l = expLabel.Get()) {
    l->SetText(line.exp ? StringUtil::Format(Txt("LevelUp_Exp"), *line.exp) : "");
    Util::SetActiveObject(l->gameObject(), line.exp.has_value());
  }
}

// ---- GameResultUI -----------------------------------------------------------------------------------

void GameResultUI::Show(const ResultLine& mine, std::vector<ResultLine> standings,
                        const std::optional<LevelProgress>& level) {
  shown = mine;
  SortByRank(standings);
  shownStandings = std::move(standings);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool used = i < shownStandings.size();
    Util::SetActiveObject(rows[i].root.Get(), used);
    if (used) rows[i].Fill(shownStandings[i]);
  }
  if (ui::Label* l = outLabel.Get()) {
    l->SetText(Txt("Match_Out"));
    Util::SetActiveObject(l->gameObject(), mine.out);
  }
  if (ui::Label* l = reasonLabel.Get()) {
    l->SetText(Txt("Match_OutReason"));
    Util::SetActiveObject(l->gameObject(), mine.out);
  }
  levelBar.Show(level);
  if (ui::Texture* t = picture.Get()) t->imageId = PicturePath(mine.avatarIcon);
  if (ui::Sprite* s = rankBadge.Get()) {
    s->spriteName = RankBadgeName(mine.rank);
    Util::SetActiveObject(s->gameObject(), ShowsMedal(mine.rank));
  }
  if (ui::Label* l = nameLabel.Get()) l->SetText(mine.name);
  if (ui::Label* l = rankLabel.Get()) {
    // Unlike a table row, this screen writes the number for medal ranks too, and moves it aside to
    // make room for the medal.
    l->SetText(mine.rank > 0 ? std::to_string(mine.rank) : "");
    l->gameObject()->localPosition = ShowsMedal(mine.rank) ? rankBesideMedal : rankWithoutMedal;
  }
  if (ui::Label* l = prizeLabel.Get()) l->SetText(PrizeText(mine.prize));
  // The button needs both the permission and a callback, so it can't be shown without an action
  // behind it.
  Util::SetActiveObject(playAgainButton.Get(), playAgainAllowed && onPlayAgain);
  Util::SetActiveObject(root ? root.Get() : gameObject(), true);
  if (playCongratulation) playCongratulation();
}

void GameResultUI::OnClick_PlayAgain() {
  // Hidden first, so nothing here touches the screen after the callback has run.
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

void GameTotalResultUI::Show(std::vector<ResultLine> lines, const std::optional<LevelProgress>& level) {
  // Has to come before this screen is shown, so that the others are gone when it appears.
  if (closeOtherScreens) closeOtherScreens();
  SortByRank(lines);
  m_lines = std::move(lines);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool used = i < m_lines.size();
    Util::SetActiveObject(rows[i].root.Get(), used);
    if (used) rows[i].Fill(m_lines[i]);
  }
  levelBar.Show(level);
  Util::SetActiveObject(scrollView.Get(), false);
  Util::SetActiveObject(playAgainButton.Get(), playAgainAllowed && onPlayAgain);
  Util::SetActiveObject(root ? root.Get() : gameObject(), true);
  m_revealLeft = revealDelay;
  if (playCongratulation) playCongratulation();
}

// Show does not call this, so it has to be run after the buttons have been switched on or off. It
// looks at each button's own state, which also works while the screen is hidden.
void GameTotalResultUI::LayoutButtons() {
  std::vector<eng::GameObject*> shown;
  for (const auto& h : buttonRow)
    if (eng::GameObject* b = h.Get(); b && b->activeSelf()) shown.push_back(b);
  if (shown.empty()) return;
  constexpr float kGap = 20.0f;
  const float n = static_cast<float>(shown.size());
  // Two buttons get the full 260 and stand at -140 and 140. Three share 600 less two gaps, about
  // 186.7 each, and stand at -206.7, 0 and 206.7.
  const float width = std::min(260.0f, (buttonRowWidth - kGap * (n - 1.0f)) / n);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const float x = (static_cast<float>(i) - (n - 1.0f) * 0.5f) * (width + kGap);
    shown[i]->localPosition.x = x;
    if (ui::Widget* w = shown[i]->GetComponent<ui::Widget>()) w->size.x = width;
  }
}

void GameTotalResultUI::ActiveScrollview() {
  // A negative value means no countdown is running, so a direct call also cancels a pending
  // reveal.
  m_revealLeft = -1.0f;
  Util::SetActiveObject(scrollView.Get(), true);
}

void GameTotalResultUI::Update() {
  if (m_revealLeft < 0.0f) return;
  m_revealLeft -= eng::Time::deltaTime();
  // A delay of 0 passes the check above and reveals the list on the next update.
  if (m_revealLeft <= 0.0f) ActiveScrollview();
}

void GameTotalResultUI::Hide() {
  // Stops the countdown, so the list isn't revealed after the screen was closed early.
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
