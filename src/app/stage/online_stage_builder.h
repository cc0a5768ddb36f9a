#pragma once

// Builds the online pieces of a stage scene: the online player panels with their chance popups, the
// profile card, and the top bar's prize bar.

namespace eng {
class GameObject;
}
class OnlinePlayerUI;
class IngameProfileUI;
class TopPanelUI;

namespace StageBuilder {

inline constexpr float kOnlinePanelWidth = 216.0f;
inline constexpr float kOnlinePanelHeight = 124.0f;

// The online panel of an area at `position` (its chance popup goes under `popupParent`). The panel's
// buttons face the screen's middle; its extra row (chance, auto-play) goes towards the board.
OnlinePlayerUI* BuildOnlinePanel(eng::GameObject* parent, eng::GameObject* popupParent, int area, float x, float y,
                                 bool topRow);
IngameProfileUI* BuildProfileCard(eng::GameObject* parent);
// The prize bar and its toggle button under the top bar's object.
void BuildPrizeBar(eng::GameObject* top, TopPanelUI* panel);

}  // namespace StageBuilder
