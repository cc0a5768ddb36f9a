#pragma once

// The small view of a player used in every list of the lobby: nickname, picture and country flag.
// A plain object embedded in the popups and rows; each view is optional and only touched when set.

#include <optional>
#include <string>

#include "engine/handle.h"
#include "net/wire/records.h"

namespace ui {
class Label;
class Texture;
class Sprite;
}  // namespace ui

class PlayerSlotInfo {
 public:
  eng::Handle<ui::Label> m_nickName;
  eng::Handle<ui::Texture> m_picture;
  eng::Handle<ui::Sprite> m_nationFlag;
  std::optional<USER_INFO_RECORD> m_basicInfo;
  std::string m_socialPhoto;
  std::string m_socialId;
  bool m_completeDownload = true;

  // Forgets the record, empties the nickname, removes the picture and the flag.
  void ClearInfo();
  // Shows a user record: its avatar picture (when the picture table has that row), nickname and flag.
  void SetInfo(const USER_INFO_RECORD& record);
  // Shows a friend: nickname and flag; the picture at its address (downloaded) when it has one, else
  // its avatar picture.
  void SetInfo(const BUDDY_INFO& buddy);
  // Shows a social-network friend: nickname (no flag) and the photo at its address, downloaded.
  void SetInfoSocialFriend(const std::string& name, const std::string& photoUrl, const std::string& socialId);

  // Downloads the picture at `url` into the picture view: a routine of the application object, so it
  // goes on when the slot's panel is hidden. A download that fails (or is no picture) leaves the
  // picture as it was.
  void DownloadPicture(const std::string& url);

  // The picture id shown for an avatar number, or empty when the picture table lacks the row.
  static std::string AvatarPicture(int avatarIcon);

 private:
  // Shows the nickname; shows the flag of a country the table has, leaving it as it was otherwise.
  void SetNameAndFlag(const std::string& nickname, const std::string& nationCode);
};
