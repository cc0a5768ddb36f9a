#pragma once

// The profile card of another player in an online match: name, coins, wins and losses against the
// computer and against players, country flag and picture. Its add button asks for that user's
// friendship (connected by the online match) and closes the card.

#include <functional>

#include "engine/component.h"
#include "engine/handle.h"

class Player;
namespace ui {
class Label;
class Sprite;
class Texture;
}  // namespace ui

class IngameProfileUI : public eng::Component {
 public:
  eng::Handle<eng::GameObject> root;
  eng::Handle<ui::Label> nameLabel;
  eng::Handle<ui::Label> coinLabel;
  eng::Handle<ui::Label> aiRecordLabel;   // wins / losses against the computer
  eng::Handle<ui::Label> pvpRecordLabel;  // wins / losses against players
  eng::Handle<ui::Sprite> flagSprite;
  eng::Handle<ui::Texture> picture;
  int targetUserId = -1;

  // Sends the friend request; unset, the shell's default (s_sendFriendRequest) does.
  std::function<void(int userId)> sendFriendRequest;
  static inline std::function<void(int userId)> s_sendFriendRequest;

  void SetData(const Player& player);
  void Show();
  void Hide();
  bool IsShown() const;
  void OnClick_Close();
  void OnClick_Add();
};

// Texts and paths the online pieces share: the flag of a country code and the picture of an avatar
// number (from the tables when they are loaded, else the art's own names), a wins/losses line.
namespace OnlineTexts {
std::string FlagSprite(const std::string& nationCode);
std::string PicturePath(int avatarIcon);
std::string Record(int wins, int losses);
}  // namespace OnlineTexts
