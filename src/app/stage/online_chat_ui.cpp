/*
 * Shows and hides the two chat lists and animates emoticons between two points. A tap in either
 * list goes out through sendChat, if one is connected, and closes the list; the tap itself draws
 * nothing. Launch adds a flight with its own object, and Update moves each flight until its
 * progress reaches 1, then destroys the object and drops the entry.
 */
#include "app/stage/online_chat_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/view/view_kit.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "ui/label.h"
#include "ui/widget.h"

namespace {

// Both tables are read with the same emoticon index, so their entries must stay in the same order.
constexpr const char* kGlyphs[kEmoticonCount] = {"\u263A", "\u2665", "\u2605", "\u263B", "\u266A", "\u2600"};
constexpr unsigned kFaces[kEmoticonCount] = {0xFFC93C, 0xFF6B8A, 0x5B9BFF, 0x9B6BFF, 0x34C38F, 0xFF9F43};

enum ChatType { kQuickChat = 0, kEmoticon = 1 };

}  // namespace

eng::GameObject* BuildEmoticon(eng::GameObject* parent, int index, const char* name) {
  // An index out of range still draws something: 9 becomes 5, and -1 becomes 0.
  const int i = std::clamp(index, 0, kEmoticonCount - 1);
  ui::Box* disc = AppView::AddBox(parent, name, {}, {84.0f, 84.0f}, ui::Rgb(kFaces[i]), 42.0f);
  disc->borderColor = Color::White();
  disc->borderWidth = 4.0f;
  disc->shadowColor = Color{0.0f, 0.0f, 0.0f, 0.25f};
  AppView::AddLabel(disc->gameObject(), "Glyph", {0.0f, 2.0f}, {84.0f, 84.0f}, kGlyphs[i], 52.0f, Color::White(), true);
  return disc->gameObject();
}

// --- quick chat ---

void QuickChatUI::Show() { Util::SetActiveObject(root.Get(), true); }
void QuickChatUI::Close() { Util::SetActiveObject(root.Get(), false); }
bool QuickChatUI::IsShown() const { return root && root->activeSelf(); }

void QuickChatUI::OnClick_Chat(int index) {
  // The target is 0 because a phrase is not aimed at one player.
  if (sendChat) sendChat(kQuickChat, 0, index);
  Close();
}

// --- emoticons ---

void EmotionUI::Show(int userId) {
  // Kept until the tap, when OnClick_Emotion sends it as the target.
  targetUserId = userId;
  const bool top = isLastSeat && isLastSeat(userId);
  Util::SetActiveObject(topObj.Get(), top);
  Util::SetActiveObject(botObj.Get(), !top);
  Util::SetActiveObject(root.Get(), true);
}

void EmotionUI::Close() { Util::SetActiveObject(root.Get(), false); }
bool EmotionUI::IsShown() const { return root && root->activeSelf(); }
bool EmotionUI::TopShown() const { return topObj && topObj->activeSelf(); }

void EmotionUI::OnClick_Emotion(int index) {
  if (sendChat) sendChat(kEmoticon, targetUserId, index);
  Close();
}

// --- flights ---

void EmoticonFlights::Launch(int index, Vec2 from, Vec2 to) {
  eng::GameObject* parent = flightParent ? flightParent.Get() : gameObject();
  eng::GameObject* obj = BuildEmoticon(parent, index, ("Emoticon" + std::to_string(flights.size())).c_str());
  obj->depth = 50;
  obj->SetWorldPosition(from);
  EmoticonEvent flight;
  flight.obj = obj->handle();
  flight.start = from;
  flight.end = to;
  // Update divides by this total, so a zero or negative setting becomes a very short flight
  // instead.
  flight.total = emoticonSendSec > 0.0f ? emoticonSendSec : 0.001f;
  flights.push_back(flight);
}

void EmoticonFlights::Update() {
  const float dt = eng::Time::deltaTime();
  for (EmoticonEvent& f : flights) {
    f.elapsed += dt;
    f.progress = std::min(1.0f, f.elapsed / f.total);
    const float u = f.progress - 1.0f;
    // u runs from -1 to 0. Halfway through, u is -0.5, its fourth power is 0.0625, and the
    // emoticon has already covered 0.9375 of the way.
    const float ease = 1.0f - u * u * u * u;  // ease-out quartic
    if (eng::GameObject* obj = f.obj.Get()) {
      obj->SetWorldPosition({f.start.x + (f.end.x - f.start.x) * ease, f.start.y + (f.end.y - f.start.y) * ease});
      obj->SetActive(f.progress < 1.0f);
    }
  }
  // Finished flights are erased in a second pass, so the loop above never changes the list it
  // walks.
  for (auto it = flights.begin(); it != flights.end();) {
    if (it->progress >= 1.0f) {
      if (eng::GameObject* obj = it->obj.Get()) eng::GameObject::Destroy(obj);
      it = flights.erase(it);
    } else {
      ++it;
    }
  }
}
