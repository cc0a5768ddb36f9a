/*
 * Builds the chat views of an online stage and carries traffic both ways between the panels, the
 * match driver and the server. Register installs hooks on Scene_Stage; when a stage asks for its
 * online driver, the hook adds an OnlineStageLink to the UI handler's object, calls Build on it
 * and gives the driver a way to look the link up. From then on the driver reports through the
 * link's overrides, which find a seat's panel by list index or user id. Taps go the other way,
 * through callbacks set in Build that send on the channel. Callbacks hold handles instead of
 * pointers and resolve them when they run.
 */
#include "app/stage/online_match_link.h"

#include <string>

#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "app/stage/chance_ui.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/online_chat_ui.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/scene_stage.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/tables/table_quick_chat.h"
#include "engine/object_util.h"
#include "match/ingame_manager.h"
#include "match/online/online_match_driver.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "net/channel_sender.h"
#include "net/network_handler.h"
#include "ui/art/palette.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;

// Narrows the arguments to the packet's field types: the chat type goes out as one byte and the
// index as a signed 16-bit value, while the target stays an int. With no channel sender the
// message is dropped and nothing is queued for later.
void SendRoomChat(int chatType, int target, int index) {
  if (Channel_Sender* sender = Channel_Sender::Get())
    sender->ROOM_CHAT(static_cast<std::uint8_t>(chatType), target, static_cast<std::int16_t>(index));
}

// Looks the phrase up in two steps, index to text key and key to localized text. If either table
// is not there the result is an empty string, so callers still get text they can show.
std::string Phrase(int index) {
  const Table_QuickChat* table = Table_QuickChat::Get();
  const LocalizeManager* texts = LocalizeManager::Get();
  if (!table || !texts) return {};
  return texts->GetTXT(table->GetValue(index));
}

// Builds the popup back to front: a dimmed full-screen box carrying an invisible close button,
// then the panel at depth 2 with the phrase buttons. A tap that misses the panel therefore reaches
// the close button.
QuickChatUI* BuildQuickChat(eng::GameObject* parent) {
  eng::GameObject* object = Child(parent, "QuickChatUI", AppView::kScreenCenter, 40);
  auto* view = object->AddComponent<QuickChatUI>();
  view->root = object->handle();
  view->sendChat = &SendRoomChat;
  ui::Box* dim = AddBox(object, "Dim", {}, {AppView::kScreenW, AppView::kScreenH}, Color{0, 0, 0, 0.35f}, 0.0f);
  ui::Button* close = AddButton(dim->gameObject(), "Btn_Close", {}, {AppView::kScreenW, AppView::kScreenH}, "",
                                ui::ButtonStyle::None);
  close->Bind(view, &QuickChatUI::Close);
  ui::Box* panel = AddBox(object, "Panel", {0.0f, 260.0f}, {640.0f, 420.0f}, Color::White(), 28.0f);
  panel->shadowColor = ui::art::palette::kShadow;
  panel->gameObject()->depth = 2;
  // The indices are gathered first because the table's keys need not be consecutive; the grid
  // position comes from the place in this list, while the phrase and the tap use the key itself.
  std::vector<int> indices;
  if (const Table_QuickChat* table = Table_QuickChat::Get())
    for (const auto& [index, key] : table->Values()) indices.push_back(index);
  const eng::Handle<QuickChatUI> h = eng::HandleOf(view);
  // Two columns of at most five rows. Entry 0 sits at (-155, -160), entry 1 at (155, -160) and
  // entry 9 at (155, 152). An eleventh phrase would be centred at 230, beyond the panel's half
  // height of 210, so the loop stops at ten.
  for (std::size_t i = 0; i < indices.size() && i < 10; ++i) {
    const int index = indices[i];
    const float x = i % 2 == 0 ? -155.0f : 155.0f;
    const float y = -160.0f + 78.0f * static_cast<float>(i / 2);
    ui::Button* b = AddButton(panel->gameObject(), "Chat_" + std::to_string(index), {x, y}, {290.0f, 64.0f},
                              Phrase(index), ui::ButtonStyle::White, 24.0f);
    // The index is captured by value because the loop variable is gone when the tap comes, and the
    // view through a handle so that a tap after its destruction does nothing.
    b->AddOnClick([h, index] {
      if (QuickChatUI* v = h.Get()) v->OnClick_Chat(index);
    });
    view->chatList.push_back({index, {}, b->gameObject()->handle()});
  }
  // The popup is built once and kept hidden; it is hidden last, after its children are in place.
  Util::SetActiveObject(object, false);
  return view;
}

// One row of emoticon buttons.
eng::GameObject* BuildEmotionRow(eng::GameObject* parent, const char* name, float y, EmotionUI* view, bool top) {
  ui::Box* row = AddBox(parent, name, {0.0f, y}, {600.0f, 120.0f}, Color::White(), 60.0f);
  row->shadowColor = ui::art::palette::kShadow;
  row->gameObject()->depth = 2;
  const eng::Handle<EmotionUI> h = eng::HandleOf(view);
  // Slots are 96 apart, from -240 for the first to 240 for the sixth, which centres the row. The
  // buttons are 88 wide, so neighbours keep a gap of 8. Raising kEmoticonCount needs a new start
  // offset and row width.
  for (int i = 0; i < kEmoticonCount; ++i) {
    eng::GameObject* slot = Child(row->gameObject(), "Emotion_" + std::to_string(i),
                                  {-240.0f + 96.0f * static_cast<float>(i), 0.0f}, 1);
    BuildEmoticon(slot, i, "Face");
    ui::Button* b = AddButton(slot, "Btn", {}, {88.0f, 88.0f}, "", ui::ButtonStyle::None);
    b->gameObject()->depth = 3;
    b->AddOnClick([h, i] {
      if (EmotionUI* v = h.Get()) v->OnClick_Emotion(i);
    });
    // Both rows share one list entry per emoticon. The row built first appends the entry and the
    // second finds it by index and fills in the other handle. The reference below is taken after
    // the append, since growing the vector would invalidate an earlier one.
    if (static_cast<std::size_t>(i) >= view->emotionList.size()) view->emotionList.push_back({i, {}, {}, {}});
    EmotionUI::Emotion& e = view->emotionList[static_cast<std::size_t>(i)];
    (top ? e.topObj : e.botObj) = slot->handle();
  }
  return row->gameObject();
}

// Has the same layering as the quick chat, but with two rows, above and below the centre. Both are
// built here so that showing the popup only has to choose between them.
EmotionUI* BuildEmotion(eng::GameObject* parent) {
  eng::GameObject* object = Child(parent, "EmotionUI", AppView::kScreenCenter, 40);
  auto* view = object->AddComponent<EmotionUI>();
  view->root = object->handle();
  view->sendChat = &SendRoomChat;
  ui::Box* dim = AddBox(object, "Dim", {}, {AppView::kScreenW, AppView::kScreenH}, Color{0, 0, 0, 0.25f}, 0.0f);
  ui::Button* close = AddButton(dim->gameObject(), "Btn_Close", {}, {AppView::kScreenW, AppView::kScreenH}, "",
                                ui::ButtonStyle::None);
  close->Bind(view, &EmotionUI::Close);
  view->topObj = BuildEmotionRow(object, "Top", -330.0f, view, true)->handle();
  view->botObj = BuildEmotionRow(object, "Bottom", 330.0f, view, false)->handle();
  Util::SetActiveObject(object, false);
  return view;
}

}  // namespace

// Searches the live objects on each call and keeps no static pointer, so the result is null when
// no link is found and callers must check it.
OnlineStageLink* OnlineStageLink::Current() { return eng::GameObject::FindObjectOfType<OnlineStageLink>(); }

// A seat's listIndex is its place in the handler's panel list. A negative index, one past the end
// or an empty handle gives null, which the callers here take as nothing to show.
OnlinePlayerUI* OnlineStageLink::PanelOf(const Player& seat) const {
  const IngameUIHandler* handler = ui.Get();
  if (!handler || seat.listIndex < 0 || seat.listIndex >= static_cast<int>(handler->onlineUiList.size())) return nullptr;
  return handler->onlineUiList[static_cast<std::size_t>(seat.listIndex)].Get();
}

// Goes by user id because relayed chat names users, not seats. Seats marked empty are skipped even
// if they still hold a matching id.
OnlinePlayerUI* OnlineStageLink::PanelOfUser(int userId) const {
  const IngameManager* game = match.Get();
  if (!game || !game->playerController) return nullptr;
  for (const auto& p : game->playerController->playerList)
    if (p && !p->isEmpty() && p->userId == userId) return PanelOf(*p);
  return nullptr;
}

OnlinePlayerUI* OnlineStageLink::MyPanel() const {
  const IngameManager* game = match.Get();
  const Player* me = game && game->playerController ? game->playerController->Me() : nullptr;
  return me ? PanelOf(*me) : nullptr;
}

void OnlineStageLink::SetTimerProgress(const Player& seat, float value) {
  if (OnlinePlayerUI* panel = PanelOf(seat)) panel->SetProgress(value);
}

void OnlineStageLink::SetCaution(const Player& seat, int points) {
  OnlinePlayerUI* panel = PanelOf(seat);
  if (!panel) return;
  panel->SetCaution(points);
  // The next missed turn gives the match up: the user is told before it happens.
  if (panel == MyPanel()) panel->ShowLastMissWarning(points == 1);
}

// Walks all panels, not just the user's, and hides only popups that are open, so calling it with
// nothing open has no effect.
void OnlineStageLink::CloseChance() {
  const IngameUIHandler* handler = ui.Get();
  if (!handler) return;
  for (const auto& h : handler->onlineUiList) {
    const OnlinePlayerUI* panel = h.Get();
    if (ChanceUI* chance = panel ? panel->chanceUI.Get() : nullptr; chance && chance->IsShown()) chance->Hide();
  }
}

void OnlineStageLink::ChangeChancePrice(int price) {
  if (OnlinePlayerUI* panel = MyPanel()) panel->ChangeChancePrice(price);
}

namespace {
// The game hands out its driver as a base type, hence the cast; with no game, no driver or a
// driver of another kind the call does nothing.
void TellDriver(IngameManager* game, bool on) {
  if (auto* driver = game ? dynamic_cast<match::OnlineMatchDriver*>(game->onlineDriver()) : nullptr)
    driver->SetUserAutoPlay(on);
}
}  // namespace

void OnlineStageLink::SetAutoPlay(bool on) {
  TellDriver(match.Get(), on);
  if (OnlinePlayerUI* panel = MyPanel()) panel->SwitchAutoPlay(on);
}

// The driver is told before the panel is looked up, so its state changes even when the user has no
// panel. The amounts are written to the seat before UpdateUI, which reads the coins from there;
// the other order would leave the old number on screen.
void OnlineStageLink::SwitchAutoPlay(bool on, int gameMoney, int cash) {
  TellDriver(match.Get(), on);
  OnlinePlayerUI* panel = MyPanel();
  if (!panel) return;
  panel->SwitchAutoPlay(on);
  if (panel->targetPlayer) {
    panel->targetPlayer->gameMoney = gameMoney;
    panel->targetPlayer->cash = cash;
  }
  panel->UpdateUI();
}

bool OnlineStageLink::IsUserOrder(int playerOrder) const {
  const IngameManager* game = match.Get();
  if (!game || !game->playerController) return false;
  const Player* seat = game->playerController->GetPlayer(playerOrder);
  // Compares seat pointers. The null test comes first because two missing seats would otherwise
  // compare equal and report the user's turn.
  return seat && seat == game->playerController->Me();
}

void OnlineStageLink::RoomChat(int senderUid, int chatType, int targetUid, int index) {
  // A phrase needs only the sender, so targetUid is ignored for type 0.
  if (chatType == 0) {
    if (OnlinePlayerUI* panel = PanelOfUser(senderUid)) panel->ShowTalkBalloon(Phrase(index));
    return;
  }
  SendEmoticon(senderUid, targetUid, index);
}

void OnlineStageLink::SendEmoticon(int senderUid, int targetUid, int emoticonIdx) {
  OnlinePlayerUI* from = PanelOfUser(senderUid);
  OnlinePlayerUI* to = PanelOfUser(targetUid);
  EmoticonFlights* f = flights.Get();
  // The index arrives from outside, so it is checked against the emoticon count before it picks a
  // look: 0 to 5 pass, 6 is dropped. Both users must have a panel, as the flight needs two ends.
  if (!from || !to || !f || emoticonIdx < 0 || emoticonIdx >= kEmoticonCount) return;
  f->Launch(emoticonIdx, from->gameObject()->WorldPosition(), to->gameObject()->WorldPosition());
}

// Stores the two handles first, since the lambdas below copy them. The handler's panel list must
// already be filled, because only panels present now get their callbacks.
void OnlineStageLink::Build(IngameUIHandler& handler, IngameManager& game) {
  ui = eng::HandleOf(&handler);
  match = eng::HandleOf(&game);
  eng::GameObject* root = handler.gameObject();
  quickChat = eng::HandleOf(BuildQuickChat(root));
  EmotionUI* emotionView = BuildEmotion(root);
  const eng::Handle<IngameManager> gameHandle = match;
  // Reads the player list at the time of the tap, not now, so later changes to the seating are
  // taken into account.
  emotionView->isLastSeat = [gameHandle](int userId) {
    const IngameManager* g = gameHandle.Get();
    if (!g || !g->playerController || g->playerController->playerList.empty()) return false;
    const auto& last = g->playerController->playerList.back();
    return last && last->userId == userId;
  };
  emotion = eng::HandleOf(emotionView);
  // Depth 60 puts the flights above the chat popups, which are at 40.
  eng::GameObject* flightObject = Child(root, "EmoticonFlights", {}, 60);
  EmoticonFlights* f = flightObject->AddComponent<EmoticonFlights>();
  f->flightParent = flightObject->handle();
  flights = eng::HandleOf(f);

  const eng::Handle<OnlineStageLink> self = eng::HandleOf(this);
  const eng::Handle<IngameUIHandler> uiHandle = ui;
  for (const auto& h : handler.onlineUiList) {
    OnlinePlayerUI* panel = h.Get();
    if (!panel) continue;
    panel->onQuickChat = [self] {
      if (OnlineStageLink* link = self.Get()) {
        if (QuickChatUI* q = link->quickChat.Get()) q->Show();
      }
    };
    panel->onEmotion = [self](int userId) {
      if (OnlineStageLink* link = self.Get()) {
        if (EmotionUI* e = link->emotion.Get()) e->Show(userId);
      }
    };
    panel->onProfile = [uiHandle](Player& seat) {
      if (IngameUIHandler* u = uiHandle.Get()) u->ShowProfilePopup(seat);
    };
    // Only sends the request. The driver and the panel change in SwitchAutoPlay, when the answer
    // is applied.
    panel->requestAutoPlay = [](bool on) {
      if (Channel_Sender* sender = Channel_Sender::Get()) sender->GAME_DICE_AUTO_ROLL(on);
    };
    if (ChanceUI* chance = panel->chanceUI.Get()) {
      chance->sendDiceRoll = [](int gauge) {
        if (Channel_Sender* sender = Channel_Sender::Get()) sender->GAME_DICE_ROLL(static_cast<std::uint8_t>(gauge));
      };
    }
  }
}

namespace OnlineStage {

namespace {
// Having a sender is not enough to report a match; the channel socket must be usable too.
bool Connected() {
  const NetworkHandler* network = NetworkHandler::Get();
  return network && network->IsAvailableChannelSocket();
}
}  // namespace

void Register() {
  // Matches against the computer are recorded by the server while signed in.
  Scene_Stage::reportAIStart = [] {
    if (Channel_Sender* sender = Channel_Sender::Get(); sender && Connected()) sender->PLAY_COM_START();
  };
  // Returns whether the result was handed to the sender: false without a sender or a usable
  // channel, so the caller can tell that nothing went out.
  Scene_Stage::reportAIResult = [](int playerCount, int rank) {
    Channel_Sender* sender = Channel_Sender::Get();
    if (!sender || !Connected()) return false;
    sender->PLAY_COM_END(static_cast<std::uint8_t>(playerCount), static_cast<std::uint8_t>(rank));
    return true;
  };
  Scene_Stage::makeOnlineDriver = [](Scene_Stage& stage, IngameManager& game) -> std::unique_ptr<match::IngameOnlineDriver> {
    IngameUIHandler* handler = stage.uiHandler.Get();
    OnlineStageLink* link = nullptr;
    if (handler) {
      link = handler->gameObject()->AddComponent<OnlineStageLink>();
      link->Build(*handler, game);
    }
    match::OnlineDriverOptions options;
    const eng::Handle<OnlineStageLink> h = eng::HandleOf(link);
    // The driver gets a lookup and not a pointer, so each use resolves the link afresh and the
    // driver does not depend on the link outliving it.
    options.view = [h]() -> match::OnlineMatchView* { return h.Get(); };
    RoomManager* rooms = RoomManager::Get();
    // Play info is present only when a match is re-entered. It is moved into the options and then
    // reset, because a moved-from holder may still test as filled and the next match would then
    // start as a re-entry.
    if (rooms->m_playInfo) {
      options.playInfoPkt = std::move(rooms->m_playInfo);
      rooms->m_playInfo.reset();
      // The stored rejoin info is cleared when the driver reports that the re-entry has started,
      // not here, so it is still there until then.
      options.onRejoinStarted = [] {
        if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->rejoinInfo = SC_ROOM_REJOIN_INFO{};
      };
    }
    return std::make_unique<match::OnlineMatchDriver>(game, std::move(options));
  };
}

}  // namespace OnlineStage
