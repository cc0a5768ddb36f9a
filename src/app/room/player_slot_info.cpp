/*
 * Fills the nickname, picture and flag views of one player from a user record, a friend record or
 * a social-network friend. Avatar pictures are set at once by their id from the picture table,
 * while pictures at an address go through a download routine that runs on the application object.
 * Each view is looked up through its handle at the moment of use, so a slot with only some of the
 * views works too.
 */
#include "app/room/player_slot_info.h"

#include <memory>

#include "app/shell/application_manager.h"
#include "engine/http_client.h"
#include "engine/routine.h"
#include "render/png_io.h"
#include "util/debug_util.h"

#include "data/tables/table_country.h"
#include "data/tables/table_picture.h"
#include "ui/label.h"
#include "ui/sprite.h"

// The social photo address and id are kept; only the record and the three views are emptied.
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

// Of the three ways to fill the slot, only this one stores the record in m_basicInfo; the friend
// variants leave it as it was.
void PlayerSlotInfo::SetInfo(const USER_INFO_RECORD& record) {
  m_basicInfo = record;
  if (ui::Texture* picture = m_picture.Get()) {
    const std::string id = AvatarPicture(record.bAvatarIcon);
    if (!id.empty()) picture->imageId = id;
  }
  SetNameAndFlag(record.szNickname, record.szNationCode);
}

namespace {

// Text of blanks alone gives an empty string. For "  ab " the first kept character is at 2 and the
// last at 3, so 3 - 2 + 1 = 2 characters are taken. The second search cannot fail once the first
// has found something.
std::string TrimSpace(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Copies the downloaded picture into an opaque RGB picture of the same size, shown by the view.
eng::Routine DownloadRoutine(eng::Handle<ui::Texture> view, std::string url) {
  struct Download {
    bool done = false;
    eng::ImageResponse response;
  };
  // The callback and the routine share ownership, so a response that arrives after the routine is
  // gone still writes to live memory.
  auto download = std::make_shared<Download>();
  eng::Http::Get().GetImage(url, [download](const eng::ImageResponse& response) {
    download->response = response;
    // Set last, so a raised flag means the response is already stored.
    download->done = true;
  });
  eng::Until arrived([download] { return download->done; });
  co_await arrived;
  if (!download->response.ok()) {
    // The log shows the error text when there is one, else the status number, such as 404.
    DebugUtil::Warning("[PlayerSlotInfo] picture {0} not loaded: {1}", url,
                       download->response.error.empty() ? std::to_string(download->response.status)
                                                        : download->response.error);
    co_return;
  }
  std::string error;
  std::optional<eng::Image> image = gfx::DecodePng(download->response.bytes, &error);
  if (!image) {
    DebugUtil::Warning("[PlayerSlotInfo] picture {0} is not a picture: {1}", url, error);
    co_return;
  }
  // Pixels are four bytes with alpha last, so the indices 3, 7, 11 and so on are made fully
  // opaque.
  for (std::size_t i = 3; i < image->rgba.size(); i += 4) image->rgba[i] = 255;
  // The view is looked up only after the wait, since it may have gone in the meantime; the picture
  // is then dropped.
  if (ui::Texture* texture = view.Get()) texture->SetImage("Download/" + url, std::move(*image));
}

}  // namespace

void PlayerSlotInfo::DownloadPicture(const std::string& url) {
  const std::string address = TrimSpace(url);
  if (address.empty() || !m_picture.Get()) return;
  ApplicationManager* app = ApplicationManager::Get();
  if (!app) return;
  // The routine takes the handle and the address by value, so it depends on neither this slot nor
  // the caller's string staying alive.
  app->StartRoutine(DownloadRoutine(m_picture, address));
}

void PlayerSlotInfo::SetInfo(const BUDDY_INFO& buddy) {
  SetNameAndFlag(buddy.szNickname, buddy.szNationCode);
  // The avatar shows until the download replaces it, and stays when the download fails.
  if (ui::Texture* picture = m_picture.Get()) {
    const std::string id = AvatarPicture(buddy.byAvatarIcon);
    if (!id.empty()) picture->imageId = id;
  }
  if (!buddy.szPicUrl.empty()) {
    m_socialPhoto = buddy.szPicUrl;
    DownloadPicture(m_socialPhoto);
  }
  // True here does not mean the picture has arrived: the download only starts above and finishes
  // on its own.
  m_completeDownload = true;
}

// There is no avatar to fall back on, so the view keeps its earlier picture until the download
// succeeds.
void PlayerSlotInfo::SetInfoSocialFriend(const std::string& name, const std::string& photoUrl,
                                         const std::string& socialId) {
  if (ui::Label* label = m_nickName.Get()) label->SetText(name);
  m_socialPhoto = photoUrl;
  m_socialId = socialId;
  if (!m_socialPhoto.empty()) DownloadPicture(m_socialPhoto);
  m_completeDownload = true;
}
