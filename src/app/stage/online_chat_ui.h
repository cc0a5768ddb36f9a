#pragma once

// In-match chat of online matches: the quick-chat list (a phrase shown in the sender's talk balloon),
// the emoticon list aimed at one player (two layouts: above the panel of the last seat, below the
// others), and the emoticon flights from the sender's panel to the target's. What a tap sends is
// connected by the online match (sendChat).

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "util/vec2.h"

namespace ui {
class Label;
}

// The emoticons offered (their glyphs, by index).
inline constexpr int kEmoticonCount = 6;
// Builds the look of emoticon `index` under `parent`.
eng::GameObject* BuildEmoticon(eng::GameObject* parent, int index, const char* name);

class QuickChatUI : public eng::Component {
 public:
  struct QuickChat {
    int index = 0;  // into the quick-chat table
    eng::Handle<ui::Label> label;
    eng::Handle<eng::GameObject> obj;
  };
  eng::Handle<eng::GameObject> root;
  std::vector<QuickChat> chatList;
  // ROOM_CHAT(chatType, target, index).
  std::function<void(int chatType, int target, int index)> sendChat;

  void Show();
  void Close();
  bool IsShown() const;
  void OnClick_Chat(int index);
};

class EmotionUI : public eng::Component {
 public:
  struct Emotion {
    int index = 0;
    eng::Handle<eng::GameObject> topObj;
    eng::Handle<eng::GameObject> botObj;
    eng::Handle<eng::GameObject> spineObj;  // the emoticon that flies
  };
  eng::Handle<eng::GameObject> root;
  eng::Handle<eng::GameObject> topObj;
  eng::Handle<eng::GameObject> botObj;
  std::vector<Emotion> emotionList;
  int targetUserId = 0;
  // Whether the target's seat is the last in the player list (the top layout is used).
  std::function<bool(int userId)> isLastSeat;
  std::function<void(int chatType, int target, int index)> sendChat;

  void Show(int userId);
  void Close();
  bool IsShown() const;
  bool TopShown() const;
  void OnClick_Emotion(int index);
};

// Emoticons in flight: each eases out (quartic) from the sender's panel to the target's panel over
// emoticonSendSec and disappears at the end.
class EmoticonFlights : public eng::Component {
 public:
  struct EmoticonEvent {
    eng::Handle<eng::GameObject> obj;
    Vec2 start{}, end{};
    float elapsed = 0.0f, total = 0.0f, progress = 0.0f;
  };
  float emoticonSendSec = 1.0f;
  eng::Handle<eng::GameObject> flightParent;  // where the flying copies are made
  std::vector<EmoticonEvent> flights;

  // Emoticon `index` flies from `from` to `to` (world positions).
  void Launch(int index, Vec2 from, Vec2 to);
  void Update() override;
};
