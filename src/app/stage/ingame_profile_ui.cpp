/*
 * Fills the profile card from a Player and turns its add button into a friend request for that
 * player. SetData must run before the card is used, since it stores the user id that OnClick_Add
 * sends later. The OnlineTexts helpers look up flags and pictures in the data tables and build a
 * path themselves when a table or its row is absent. Widgets that are not connected are skipped.
 */
#include "app/stage/ingame_profile_ui.h"

#include "data/localize_manager.h"
#include "data/tables/table_country.h"
#include "data/tables/table_picture.h"
#include "engine/object_util.h"
#include "match/player.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace OnlineTexts {

std::string FlagSprite(const std::string& nationCode) {
  const Table_Country* countries = Table_Country::Get();
  if (const CountryInfo* info = countries ? countries->GetCountryInfo(nationCode) : nullptr)
    return info->GetCountryFlag();
  // Without a table row the code itself names the file: "FR" gives "Texture/Flags/FR".
  return "Texture/Flags/" + nationCode;
}

std::string PicturePath(int avatarIcon) {
  const Table_Picture* pictures = Table_Picture::Get();
  if (const PictureInfo* info = pictures ? pictures->GetPictureInfo(avatarIcon) : nullptr)
    return info->GetPicture();
  return StringUtil::Format(StringConst::PATH_PICTURE, avatarIcon);
}

std::string Record(int wins, int losses) {
  const LocalizeManager* loc = LocalizeManager::Get();
  // Without the localization manager the two words are empty, but both numbers still appear.
  const std::string w = loc ? loc->GetTXT("Profile_Wins") : std::string();
  const std::string l = loc ? loc->GetTXT("Profile_Losses") : std::string();
  return StringUtil::Format("{0} {1:n0}  /  {2} {3:n0}", w, wins, l, losses);
}

}  // namespace OnlineTexts

void IngameProfileUI::SetData(const Player& player) {
  targetUserId = player.userId;
  if (ui::Label* l = nameLabel.Get()) l->SetText(player.name);
  if (ui::Label* l = coinLabel.Get()) l->SetText(StringUtil::Format("{0:n0}", player.gameMoney));
  if (ui::Label* l = aiRecordLabel.Get()) l->SetText(OnlineTexts::Record(player.winCountAi, player.loseCountAi));
  if (ui::Label* l = pvpRecordLabel.Get()) l->SetText(OnlineTexts::Record(player.winCount, player.loseCount));
  if (ui::Sprite* f = flagSprite.Get()) f->spriteName = OnlineTexts::FlagSprite(player.nationCode);
  if (ui::Texture* t = picture.Get()) t->imageId = OnlineTexts::PicturePath(player.avatarIcon);
}

// The object switched on and off is root when it is set, otherwise the card's own object; IsShown
// must make the same choice to agree with Show and Hide.
void IngameProfileUI::Show() { Util::SetActiveObject(root ? root.Get() : gameObject(), true); }
void IngameProfileUI::Hide() { Util::SetActiveObject(root ? root.Get() : gameObject(), false); }

bool IngameProfileUI::IsShown() const {
  const eng::GameObject* r = root ? root.Get() : gameObject();
  // This reads the object's own switch, so a hidden parent does not make the card count as closed.
  return r->activeSelf();
}

void IngameProfileUI::OnClick_Close() { Hide(); }

void IngameProfileUI::OnClick_Add() {
  // A callback set on this card replaces the shared one; they are not both called. Both operands
  // are lvalues of one type, so the reference binds without copying.
  const auto& send = sendFriendRequest ? sendFriendRequest : s_sendFriendRequest;
  // targetUserId is -1 until SetData runs, so only positive ids are sent. The card closes whether
  // or not a request went out.
  if (send && targetUserId > 0) send(targetUserId);
  Hide();
}
