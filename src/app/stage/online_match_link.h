#pragma once

// The online half of a stage: builds the online match driver for the stage's match (the handed-over
// room, and the board of a re-entered match), shows what the driver reports on the online panels
// (timer bars, caution marks, the chance price, auto-play), connects the panels' buttons to the
// server (chance rolls, auto-play, quick chat, emoticons, the profile card), and shows the room chat
// the server relays (talk balloons, emoticon flights).

#include "engine/component.h"
#include "engine/handle.h"
#include "match/online/online_match_driver.h"

class IngameManager;
class IngameUIHandler;
class OnlinePlayerUI;
class Player;
class QuickChatUI;
class EmotionUI;
class EmoticonFlights;

class OnlineStageLink : public eng::Component, public match::OnlineMatchView {
 public:
  // The link of the running online stage, or none.
  static OnlineStageLink* Current();

  eng::Handle<IngameUIHandler> ui;
  eng::Handle<IngameManager> match;
  eng::Handle<QuickChatUI> quickChat;
  eng::Handle<EmotionUI> emotion;
  eng::Handle<EmoticonFlights> flights;

  // --- match::OnlineMatchView ---
  void SetTimerProgress(const Player& seat, float value) override;
  void SetCaution(const Player& seat, int points) override;
  void ChangeChancePrice(int price) override;
  void SetAutoPlay(bool on) override;
  void CloseChance() override;

  // Relayed room chat: type 0 shows phrase `index` in the sender's balloon, any other type flies
  // emoticon `index` from the sender's panel to the target's. Chat of users not seated is ignored.
  void RoomChat(int senderUid, int chatType, int targetUid, int index);
  void SendEmoticon(int senderUid, int targetUid, int emoticonIdx);
  // The auto-play answer: the user's panel switches, and shows the new amounts.
  void SwitchAutoPlay(bool on, int gameMoney, int cash);
  // Whether the seat of that player order is the signed-in user's.
  bool IsUserOrder(int playerOrder) const;

  OnlinePlayerUI* PanelOf(const Player& seat) const;
  OnlinePlayerUI* PanelOfUser(int userId) const;
  OnlinePlayerUI* MyPanel() const;

  // Builds the chat views and connects the panels (after the panels are bound to the seats).
  void Build(IngameUIHandler& handler, IngameManager& game);
};

namespace OnlineStage {
// Installs the online half into the stage scenes (Scene_Stage::makeOnlineDriver).
void Register();
}  // namespace OnlineStage
