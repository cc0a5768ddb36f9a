#pragma once

// The two result screens of a match: the user's own result (a match against the computer) and the
// table of all players (every other match). Both are hidden until shown; OK hides them and leaves
// the stage.

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "util/vec2.h"

namespace ui {
class Label;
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
};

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
  // Where the rank stands beside a medal, and in the medal's place when there is none.
  Vec2 rankBesideMedal;
  Vec2 rankWithoutMedal;

  std::function<void()> onLeave;  // ExcuteGoToLobby
  std::function<void()> playCongratulation;
  // "Play again": the same set-up starts at once (matches decided on the device only).
  eng::Handle<eng::GameObject> playAgainButton;
  std::function<void()> onPlayAgain;
  bool playAgainAllowed = false;

  void Show(const ResultLine& mine);
  void OnClick_PlayAgain();
  void Hide();
  bool IsShown() const;
  void OnClick_OK();

  ResultLine shown;
};

class GameTotalResultUI : public eng::Component {
 public:
  struct Row {
    eng::Handle<eng::GameObject> root;
    eng::Handle<ui::Texture> picture;
    eng::Handle<ui::Sprite> rankBadge;
    eng::Handle<ui::Label> rankLabel;  // the place in the badge's spot for ranks after the medals
    eng::Handle<ui::Label> nameLabel;
    eng::Handle<ui::Label> prizeLabel;
  };

  eng::Handle<eng::GameObject> root;
  eng::Handle<eng::GameObject> scrollView;  // hidden until the screen's animation reveals it
  std::vector<Row> rows;
  float revealDelay = 0.35f;  // seconds after showing until the list appears

  std::function<void()> onLeave;
  std::function<void()> playCongratulation;
  std::function<void()> closeOtherScreens;  // every popup and the user's result screen
  eng::Handle<eng::GameObject> playAgainButton;
  std::function<void()> onPlayAgain;
  bool playAgainAllowed = false;
  void OnClick_PlayAgain();

  // Shows every line (empty seats left out by the caller), sorted by rank with unranked last.
  void Show(std::vector<ResultLine> lines);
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
