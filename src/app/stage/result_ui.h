#pragma once

// The two result screens of a match: the user's own result (a match against the computer) and the
// table of all players (every other match). Both are hidden until shown; OK hides them and leaves
// the stage.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "util/vec2.h"

namespace ui {
class Label;
class ProgressBar;
class Sprite;
class Texture;
}  // namespace ui

// One player's line of a result: from the seat and its finish record.
struct ResultLine {
  int userId = -1;
  std::string name;
  int rank = 0;  // 0: no rank
  int prize = 0;
  int avatarIcon = 0;
  int colorIndex = 0;
  bool out = false;          // every marker was captured for good
  std::optional<int> coins;  // coins won (+) or lost (-), where the match moves coins
  std::optional<int> exp;    // experience gained, where the match gives any
};

// The signed-in user's level after the match, for the level bar.
struct LevelProgress {
  int level = 0;
  int exp = 0;
  int expMax = 0;
};

// "+1,200" or "-100": a change of coins with its sign.
std::string SignedAmount(int amount);

// The level bar of a result screen: "Lv.{0}", the bar (experience of the level's end) and "{0}/{1}".
struct LevelBarView {
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Label> levelLabel;
  eng::Handle<ui::ProgressBar> bar;
  eng::Handle<ui::Label> expLabel;
  // Shows the level, or hides the bar when there is none (matches of several people on one device).
  void Show(const std::optional<LevelProgress>& level);
};

// One row of a standings list: place, picture, name, "Out", coins and experience.
struct ResultRow {
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Texture> picture;
  eng::Handle<ui::Sprite> rankBadge;
  eng::Handle<ui::Label> rankLabel;  // the place in the badge's spot for ranks after the medals
  eng::Handle<ui::Label> nameLabel;
  eng::Handle<ui::Label> outLabel;
  eng::Handle<ui::Label> prizeLabel;  // coins won or lost
  eng::Handle<ui::Label> expLabel;
  void Fill(const ResultLine& line);
};

// Sorted by rank with unranked seats last (a stable sort: equal ranks keep their seat order).
void SortByRank(std::vector<ResultLine>& lines);

// "Texture/UI_Texture/RankBG_0{0}" with the rank for ranks 1 and 2 and 3 for every other rank.
std::string RankBadgeName(int rank);
// The medal pictures carry their number, so only ranks 1 to 3 show one.
inline bool ShowsMedal(int rank) { return rank >= 1 && rank <= 3; }

class GameResultUI : public eng::Component {
 public:
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Texture> picture;
  eng::Handle<ui::Sprite> rankBadge;
  eng::Handle<ui::Label> nameLabel;
  eng::Handle<ui::Label> rankLabel;
  eng::Handle<ui::Label> prizeLabel;
  eng::Handle<ui::Label> outLabel;     // "Out" when every marker of the user was captured
  eng::Handle<ui::Label> reasonLabel;  // why: "All your markers were captured"
  LevelBarView levelBar;
  std::vector<ResultRow> rows;         // the full standings
  // Where the rank stands beside a medal, and in the medal's place when there is none.
  Vec2 rankBesideMedal;
  Vec2 rankWithoutMedal;

  std::function<void()> onLeave;  // ExcuteGoToLobby
  std::function<void()> playCongratulation;
  // "Play again": the same set-up starts at once (matches decided on the device only).
  eng::Handle<eng::GameObject> playAgainButton;
  std::function<void()> onPlayAgain;
  bool playAgainAllowed = false;

  // The user's line, the standings of every seat (sorted here) and the user's level.
  void Show(const ResultLine& mine, std::vector<ResultLine> standings = {},
            const std::optional<LevelProgress>& level = std::nullopt);
  void OnClick_PlayAgain();
  void Hide();
  bool IsShown() const;
  void OnClick_OK();

  ResultLine shown;
  std::vector<ResultLine> shownStandings;
};

class GameTotalResultUI : public eng::Component {
 public:
  using Row = ResultRow;

  eng::Handle<eng::GameObject> root;
  eng::Handle<eng::GameObject> scrollView;  // hidden until the screen's animation reveals it
  std::vector<Row> rows;
  LevelBarView levelBar;
  float revealDelay = 0.35f;  // seconds after showing until the list appears

  std::function<void()> onLeave;
  std::function<void()> playCongratulation;
  std::function<void()> closeOtherScreens;  // every popup and the user's result screen
  eng::Handle<eng::GameObject> playAgainButton;
  std::function<void()> onPlayAgain;
  bool playAgainAllowed = false;
  void OnClick_PlayAgain();
  // The buttons along the bottom (OK, Play again, Check the dice) and the width they share.
  std::vector<eng::Handle<eng::GameObject>> buttonRow;
  float buttonRowWidth = 600.0f;
  // Spreads the shown buttons of the row evenly over its width.
  void LayoutButtons();

  // Shows every line (empty seats left out by the caller), sorted by rank with unranked last, and
  // the user's level when there is one.
  void Show(std::vector<ResultLine> lines, const std::optional<LevelProgress>& level = std::nullopt);
  void Hide();
  bool IsShown() const;
  void OnClick_OK();
  // Lays out and rewinds the list and shows it.
  void ActiveScrollview();

  const std::vector<ResultLine>& shownLines() const { return m_lines; }

  void Update() override;

 private:
  std::vector<ResultLine> m_lines;
  float m_revealLeft = -1.0f;
};
