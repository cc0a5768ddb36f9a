#pragma once

// The friends list's way to add a friend: a panel over the list where the user types the user ID a
// friend's profile shows and sends a friend request. The server's answer says whether it went
// ("Friend request sent") or why not.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace ui {
class TextInput;
}

class FriendAddPanel : public eng::Component {
 public:
  eng::Handle<eng::GameObject> panel;
  eng::Handle<ui::TextInput> input;

  void OnClick_AddFriend();  // shows the panel with an empty field
  void OnClick_Send();       // a whole number: the request goes and the panel closes
  void OnClick_Cancel();
  bool IsShown() const;

  // The panel over `content` (the friends popup's content) and its opening button at `buttonPos`;
  // the component sits on the button.
  static FriendAddPanel* Build(eng::GameObject* content, Vec2 buttonPos, Vec2 buttonSize);
};
