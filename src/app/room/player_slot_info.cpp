#include "app/room/player_slot_info.h"

#include "data/tables/table_country.h"
#include "data/tables/table_picture.h"
#include "ui/label.h"
#include "ui/sprite.h"

void PlayerSlotInfo::ClearInfo() {
  m_basicInfo.reset();
  if (ui::Label* label = m_nickName.Get()) label->SetText("");
  if (ui::Texture* picture = m_picture.Get()) picture->imageId.clear();
  if (ui::Sprite* flag = m_nationFlag.Get()) flag->spriteName.clear();
}

std::string PlayerSlotInfo::AvatarPicture(int avatarIcon) {
  const Table_Picture* table = Table_Picture::Get();
  if (!table) return {};
  // Only an exact row counts: a number the table lacks leaves the picture unchanged.
  for (const PictureInfo& info : table->GetPictureList()) {
    if (info.Index == avatarIcon) return info.GetPicture();
  }
  return {};
}

void PlayerSlotInfo::SetNameAndFlag(const std::string& nickname, const std::string& nationCode) {
  if (ui::Label* label = m_nickName.Get()) label->SetText(nickname);
  ui::Sprite* flag = m_nationFlag.Get();
  if (!flag || nationCode.empty()) return;
  if (const Table_Country* countries = Table_Country::Get()) {
    if (const CountryInfo* country = countries->GetCountryInfo(nationCode)) flag->spriteName = country->GetCountryFlag();
  }
}

void PlayerSlotInfo::SetInfo(const USER_INFO_RECORD& record) {
  m_basicInfo = record;
  if (ui::Texture* picture = m_picture.Get()) {
    const std::string id = AvatarPicture(record.bAvatarIcon);
    if (!id.empty()) picture->imageId = id;
  }
  SetNameAndFlag(record.szNickname, record.szNationCode);
}
