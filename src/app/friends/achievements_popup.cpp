/*
 * Builds the achievements popup and keeps its texts in step with the game service. Build lays out
 * one row per threshold in two sections and leaves the state labels empty; Refresh fills them by
 * pairing each row with the service id at the same position. Refresh runs on opening and then on
 * each AchievementWatcher update while the popup is active. The watcher also compares the user's
 * two win counters with the values it last reported and hands changed ones to
 * SocialArchieveManager.
 */
#include "app/friends/achievements_popup.h"

#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "platform/game_service.h"
#include "ui/art/palette.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace {
using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
namespace palette = ui::art::palette;
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }
}  // namespace

void UIPopup_Achievements::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  Refresh();
}

// Rows and ids are matched by index alone, so the id lists must follow the order of kThresholds
// that Build used. The shorter of the two lists ends the loop, and surplus rows keep their old
// text.
void UIPopup_Achievements::Refresh() {
  const GameService& service = GameService::Get();
  auto fill = [&](std::vector<Row>& rows, const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < rows.size() && i < ids.size(); ++i) {
      ui::Label* state = rows[i].state.Get();
      if (!state) continue;
      const bool unlocked = service.IsUnlocked(ids[i]);
      state->SetText(Txt(unlocked ? "Achievement_Unlocked" : "Achievement_Locked"));
      state->color = unlocked ? ui::Rgb(0x27AE60) : palette::kInkSoft;
    }
  };
  fill(m_vsPlayerRows, service.ids().vsPlayer);
  fill(m_vsAIRows, service.ids().vsAI);
  if (ui::Label* best = m_bestScore.Get())
    best->SetText(StringUtil::Format(Txt("Leaderboard_Best"), static_cast<int>(service.BestScore())));
}

void UIPopup_Achievements::OnClick_Close() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

IUIPopup* UIPopup_Achievements::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_Achievements", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_Achievements>();
  AppView::PopupPanel panel =
      AppView::BuildPopupPanel(object, {660.0f, 1120.0f}, Txt("Lobby_Achievements"), ui::Rgb(0xF2994A));
  eng::GameObject* c = panel.content;
  float y = panel.bodyTop + 50.0f;
  // y is captured by reference, so the second section starts where the first ended. A title at y
  // puts the first card at y + 48; cards are 56 high and 62 apart, which leaves a gap of 6.
  auto section = [&](std::string_view titleKey, std::string_view rowKey, std::vector<Row>& rows) {
    AddLabel(c, std::string("Title_") + std::string(titleKey), {0.0f, y}, {560.0f, 40.0f}, Txt(titleKey), 28.0f,
             palette::kInk, true)->gameObject()->depth = 1;
    y += 48.0f;
    for (int threshold : SocialArchieveManager::kThresholds) {
      ui::Box* card = AddBox(c, std::string(rowKey) + "_" + std::to_string(threshold), {0.0f, y}, {560.0f, 56.0f},
                             ui::Rgb(0xF4F6FB), 18.0f);
      AddLabel(card->gameObject(), "Goal", {-90.0f, 0.0f}, {360.0f, 36.0f}, StringUtil::Format(Txt(rowKey), threshold),
               24.0f, palette::kInk, false, ui::HAlign::Left)->gameObject()->depth = 1;
      ui::Label* state = AddLabel(card->gameObject(), "State", {190.0f, 0.0f}, {160.0f, 36.0f}, "", 22.0f,
                                  palette::kInkSoft, true);
      state->gameObject()->depth = 1;
      // Added in threshold order, which Refresh relies on when it looks up the id by index.
      rows.push_back({eng::HandleOf(state)});
      y += 62.0f;
    }
    y += 16.0f;
  };
  section("Profile_Online", "Achievement_OnlineWins", popup->m_vsPlayerRows);
  section("Profile_VsComputer", "Achievement_ComputerWins", popup->m_vsAIRows);
  ui::Label* best = AddLabel(c, "BestScore", {0.0f, y}, {560.0f, 40.0f}, "", 26.0f, palette::kInk, true);
  best->gameObject()->depth = 1;
  popup->m_bestScore = eng::HandleOf(best);
  ui::Button* close = AddButton(c, "Btn_Close", {0.0f, panel.size.y * 0.5f - 66.0f}, {280.0f, 84.0f}, Txt("Btn_Close"),
                                ui::ButtonStyle::White);
  close->Bind(popup, &UIPopup_Achievements::OnClick_Close);
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_Achievements::OnClick_Close);
  return popup;
}

void AchievementWatcher::Update() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  if (!user) return;
  SocialArchieveManager& achievements = SocialArchieveManager::Get();
  if (user->m_basicInfo.iUid != m_uid) {
    // A new sign-in: what was earned before is reported again by the next check.
    m_uid = user->m_basicInfo.iUid;
    // No real win count equals -1, so for a signed-in user both comparisons below fail and both
    // counters are reported in this same update, even when they are zero.
    m_wins = m_winsAI = -1;
    if (m_uid != 0 && GameService::Get().Authenticated()) achievements.LoadArchievement();
  }
  // Nothing is reported while signed out. The reset above has already run, so signing in again
  // starts from -1.
  if (m_uid == 0) return;
  if (user->iWinCount != m_wins) {
    m_wins = user->iWinCount;
    achievements.CheckUpload_VsPlayer(m_wins);
  }
  if (user->iWinCountAI != m_winsAI) {
    m_winsAI = user->iWinCountAI;
    achievements.CheckUpload_VsAI(m_winsAI);
  }
  if (UIPopupHandler* popups = UIPopupHandler::Get()) {
    // Done on every update, not just after a counter change, so that an open popup picks up
    // whatever the service reports in the meantime.
    if (auto* popup = popups->GetPopupAs<UIPopup_Achievements>(POPUP_TYPE::ACHIEVEMENTS);
        popup && popup->gameObject()->activeSelf()) {
      popup->Refresh();
    }
  }
}
