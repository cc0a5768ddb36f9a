/*
 * Turns the match's state and events into calls on the screen's widgets. SetUI picks the local or
 * online panel set and binds it to the seats by index; turn changes, die places and online effects
 * then find their panel by area or by user id. At the end ShowResultPopup builds the result lines
 * from the same seats and opens one of the two result screens, with a waiting level-up on top.
 * Widgets are held by handles that are mostly checked at each use, so a stage that lacks one skips
 * that effect.
 */
#include "app/stage/ingame_ui_handler.h"

#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "data/localize_manager.h"
#include "data/sound_manager.h"
#include "engine/game_object.h"
#include "engine/object_util.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/online/online_match_driver.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "app/stage/camera_controller.h"
#include "app/stage/coin.h"
#include "app/stage/dice_check_ui.h"
#include "app/stage/dice_com.h"
#include "app/stage/goal_gem_effect.h"
#include "app/stage/ingame_profile_ui.h"
#include "app/stage/level_up_ui.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/top_panel_ui.h"
#include "app/stage/player_ui.h"
#include "app/stage/result_ui.h"
#include "app/stage/save_game_popup.h"
#include "app/stage/scene_stage.h"
#include "app/stage/seat_status.h"
#include "util/enum_util.h"
#include "util/string_util.h"

namespace {
eng::Handle<IngameUIHandler>& Current() {
  static eng::Handle<IngameUIHandler> current;
  return current;
}
}  // namespace

// Awake normally registers the handler; before that, the first caller searches for it and the find
// is kept. A failed search is not remembered as an answer, so the next call searches again.
IngameUIHandler* IngameUIHandler::Get() {
  if (IngameUIHandler* h = Current().Get()) return h;
  IngameUIHandler* found = eng::GameObject::FindObjectOfType<IngameUIHandler>(true);
  Current() = eng::HandleOf(found);
  return found;
}

void IngameUIHandler::Awake() { Current() = eng::HandleOf(this); }

void IngameUIHandler::OnDestroy() {
  // Clears only its own registration: if another handler has already taken the place, that one
  // stays reachable.
  if (Current().Get() == this) Current().Reset();
}

// Without a match the local set is chosen, so the panel lookups still have a list to work on.
bool IngameUIHandler::UsesLocalPanels() const {
  const IngameManager* m = match.Get();
  return !m || m->isLocalPlay();
}

// Empty handles are kept as null entries, because callers use the index as the seat number.
// Dropping them would shift every later panel to the wrong seat, so callers check each entry
// instead.
std::vector<PlayerUI*> IngameUIHandler::PanelsInUse() const {
  std::vector<PlayerUI*> out;
  if (UsesLocalPanels()) {
    for (const auto& h : localUiList) out.push_back(h.Get());
  } else {
    for (const auto& h : onlineUiList) out.push_back(h.Get());
  }
  return out;
}

// Areas count from 1 and the list from 0: with four panels, area 1 gives entry 0, while areas 0
// and 5 give null.
PlayerUI* IngameUIHandler::PanelOfArea(int area) const {
  const auto panels = PanelsInUse();
  if (area < 1 || area > static_cast<int>(panels.size())) return nullptr;
  return panels[static_cast<std::size_t>(area - 1)];
}

// On false, worldPos is left as the caller passed it.
bool IngameUIHandler::DicePosOfArea(int area, Vec2& worldPos) const {
  PlayerUI* panel = PanelOfArea(area);
  if (!panel || !panel->dicePos) return false;
  worldPos = panel->dicePos->WorldPosition();
  return true;
}

void IngameUIHandler::SetUI() {
  const bool local = UsesLocalPanels();
  Util::SetActiveObject(localUiParent.Get(), local);
  Util::SetActiveObject(onlineUiParent.Get(), !local);
  // Only the record of the lit panel is dropped here; the loop below switches the light off on
  // each panel in use.
  highlighted.Reset();
  if (TopPanelUI* top = topPanel.Get()) {
    top->ShowPrizeBar(!local);
    if (!local) top->SetPrizes(RoomManager::Get()->m_lstRewards);
  }
  const bool popular = RoomManager::Get()->m_multiGameMode == MULTI_GAMEMODE::POPULAR;
  for (const auto& h : onlineUiList)
    if (OnlinePlayerUI* p = h.Get()) p->chanceAllowed = popular;

  const IngameManager* m = match.Get();
  const PlayerController* pc = m ? m->playerController.get() : nullptr;
  const auto panels = PanelsInUse();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    PlayerUI* panel = panels[i];
    if (!panel) continue;
    panel->SetActiveTurnObj(false);
    Player* seat = pc ? pc->SeatAt(static_cast<int>(i)) : nullptr;
    // A missing or empty seat hides its panel and binds it to null, so a repeated SetUI does not
    // leave the player of an earlier seating bound to it.
    const bool shown = seat && !seat->isEmpty();
    panel->SetActive(shown);
    panel->SetUI(shown ? seat : nullptr);
  }
}

void IngameUIHandler::Notify_TurnArea(int area) {
  // The old light goes off before the new one goes on, so naming the same area twice leaves it
  // lit. An area without a panel leaves none lit.
  if (PlayerUI* old = highlighted.Get()) old->SetActiveTurnObj(false);
  highlighted.Reset();
  if (PlayerUI* panel = PanelOfArea(area)) {
    panel->SetActiveTurnObj(true);
    highlighted = eng::HandleOf(panel);
  }
}

void IngameUIHandler::ShowSavePopup() {
  if (SaveGamePopup* p = savePopup.Get()) p->Show();
}

void IngameUIHandler::ShowProfilePopup(const Player& player) {
  IngameProfileUI* card = profileUI.Get();
  if (!card) return;
  card->SetData(player);
  card->Show();
}

OnlinePlayerUI* IngameUIHandler::OnlinePanelOfUser(int userId) const {
  for (const auto& h : onlineUiList) {
    OnlinePlayerUI* p = h.Get();
    // A hidden panel is passed over even if it still has a target player.
    if (p && p->targetPlayer && p->IsShown() && p->targetPlayer->userId == userId) return p;
  }
  return nullptr;
}

void IngameUIHandler::ShowTear(int targetUid) {
  if (OnlinePlayerUI* p = OnlinePanelOfUser(targetUid)) p->ShowTear();
}

// The target's own panel is the one left out; if no panel shows that user, every shown panel with
// a player gets the effect.
void IngameUIHandler::ShowKidding(int targetUid) {
  for (const auto& h : onlineUiList) {
    OnlinePlayerUI* p = h.Get();
    if (p && p->targetPlayer && p->IsShown() && p->targetPlayer->userId != targetUid) p->ShowKidding();
  }
}

// Lines come in seat order with empty seats left out, not in order of rank. ShowResultPopup counts
// on this order to find the user's line, so sorting must happen after that.
std::vector<ResultLine> IngameUIHandler::ResultLines() const {
  std::vector<ResultLine> lines;
  const IngameManager* m = match.Get();
  if (!m || !m->playerController) return lines;
  const GameType type = m->roomInfo.type;
  const bool online = type == GameType::Online || type == GameType::Friend;
  // The stake is read only for matches that had one; on the device it stays 0.
  const int stake = online ? RoomManager::Get()->RoomStake() : 0;
  const Player* me = m->playerController->Me();
  for (const auto& p : m->playerController->playerList) {
    if (!p || p->isEmpty()) continue;
    ResultLine line;
    line.userId = p->userId;
    line.name = p->name;
    // A player who missed too many turns is named as such.
    if (const auto* online = dynamic_cast<const match::OnlineMatchDriver*>(m->onlineDriver());
        online && online->LeftForInactivity(*p))
      line.name = StringUtil::Format(LocalizeManager::Get()->GetTXT("Result_LeftInactive"), p->name);
    line.rank = m->FinalRank(*p);  // the final standings (by final score on the device)
    line.prize = p->finishData ? p->finishData->iRewardGameMoney : 0;
    line.avatarIcon = p->avatarIcon;
    line.colorIndex = p->colorIndex;
    line.out = SeatIsOut(*p);
    // The name means the match kind again here; the driver pointer that hid it lived only in the
    // if above. With a stake of 100, a prize of 300 shows +200, and a player without finish data
    // has prize 0 and shows -100.
    if (online) {
      // Every player staked the room's bet; the finish record says what came back.
      line.coins = line.prize - stake;
      if (p->finishData) line.exp = p->finishData->iRewardExp;
    } else if (type == GameType::AI && p.get() == me && line.prize != 0) {
      line.coins = line.prize;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// A level of 0 or below also gives none, so the level bar is not fed from user data that holds no
// level.
std::optional<LevelProgress> IngameUIHandler::UserLevel() const {
  const IngameManager* m = match.Get();
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  // Matches of several people on one device belong to no account.
  if (!m || !user || m->roomInfo.type == GameType::Local || user->m_level <= 0) return std::nullopt;
  return LevelProgress{user->m_level, user->m_exp, user->m_expMaxThisLevel};
}

void IngameUIHandler::PlaySound(std::string_view soundId) {
  SoundManager* sound = SoundManager::Get();
  if (!sound) return;
  // The id must be the name of an EFFECTSOUND_TYPE entry; one that does not parse plays nothing.
  if (auto type = EnumUtil::Parse<EFFECTSOUND_TYPE>(soundId)) sound->PlayEffectSound(*type);
}

// The camera and the coin both use the marker's place at the time of the call, so the start of the
// hop is not needed.
void IngameUIHandler::OnCaptureHop(MarkerCom& marker, Vec2 /*from*/) {
  if (CameraController* cam = cameraController.Get()) cam->AnimateCam(marker.gameObject());
  if (CoinManager* coins = CoinManager::Get()) coins->CreateKillCoin(marker.gameObject()->WorldPosition());
}

void IngameUIHandler::PlayGoalInGemEffect() {
  if (stage::GoalGemEffect* gem = goalGemEffect.Get()) gem->Play();
}

void IngameUIHandler::ShowResultPopup() {
  const IngameManager* m = match.Get();
  // Matches decided on the device can start again with the same set-up; online matches queue again.
  const bool again = m && ((m->isLocalPlay() && Scene_Stage::startDeviceMatch) ||
                           (m->roomInfo.type == GameType::Online && Scene_Stage::queueOnlineAgain));
  // Both screens get the permission before either is shown.
  if (GameResultUI* r = resultUI.Get()) r->playAgainAllowed = again;
  if (GameTotalResultUI* t = totalResultUI.Get()) t->playAgainAllowed = again;
  if (m && m->roomInfo.type == GameType::AI) {
    const Player* me = m->playerController ? m->playerController->Me() : nullptr;
    if (GameResultUI* r = resultUI.Get()) {
      // The lines follow the non-empty seats in seat order: the user's is found by its seat (a
      // computer seat may carry the user's account id).
      ResultLine mine;
      const std::vector<ResultLine> lines = ResultLines();
      // Counts only the seats that ResultLines kept, so it must skip exactly the same ones. With
      // seat 1 empty and the user in seat 2, the user's line is 1. If no seat is the user's, the
      // screen gets a default line.
      std::size_t line = 0;
      if (me) {
        for (const auto& p : m->playerController->playerList) {
          if (!p || p->isEmpty()) continue;
          if (p.get() == me && line < lines.size()) mine = lines[line];
          ++line;
        }
      }
      r->Show(mine, lines, UserLevel());
    }
  } else if (GameTotalResultUI* t = totalResultUI.Get()) {
    t->Show(ResultLines(), UserLevel());
    if (DiceCheckUI* dice = t->gameObject()->GetComponent<DiceCheckUI>(); dice && m) dice->PrepareForMatch(m->roomInfo.type);
    // Laid out last, once the screen is filled and its dice check prepared for this kind of match.
    t->LayoutButtons();
  }
  // A pending level-up (set only by an online finish) opens over the result.
  CheckLevelUpPopup();
}

// Fills the panel without opening it. A second call before it opens replaces the figures, and data
// that arrives after the result screen waits for another CheckLevelUpPopup.
void IngameUIHandler::SetLevelUpData(int level, int rewardExp) {
  pendingLevelUp = true;
  if (UIPopup_LevelUp* panel = levelUpPopup.Get()) panel->SetData(level, rewardExp);
}

void IngameUIHandler::CheckLevelUpPopup() {
  if (!pendingLevelUp) return;
  // Cleared before showing, so one level-up opens the panel once however often this is called.
  pendingLevelUp = false;
  if (UIPopup_LevelUp* panel = levelUpPopup.Get()) panel->Show();
}

void IngameUIHandler::SendAIResultToServer() {
  if (Scene_Stage* stage = Scene_Stage::Current()) stage->SendAIResultToServer();
}

void IngameUIHandler::Update() {
  // The die glows while the person who may tap it is on turn.
  DiceCom* dice = diceCom.Get();
  const IngameManager* m = match.Get();
  if (!dice || !m) return;
  const Player* turn = m->TurnPlayer();
  // Worked out anew each frame, so the glow goes out by itself once a throw starts or the turn
  // passes on.
  bool mayTap = turn && turn->isRollable() && !dice->RollAniPlaying();
  // In a computer match the computer's own turns must not invite a tap.
  if (mayTap && m->roomInfo.type == GameType::AI) mayTap = !turn->isAI;
  dice->SetGlow(mayTap);
}
