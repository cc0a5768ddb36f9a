/*
 * Copies eight fields of the player's record into a key-value store and rebuilds a record from
 * them. The nickname decides whether a profile exists: Save refuses a record without one, and Load
 * answers none when the stored one is empty. Numbers come back as plain ints, so Load forces them
 * into range before filling the narrower fields.
 */
#include "app/shell/last_profile.h"

#include <algorithm>

#include "data/platform_manager.h"
#include "engine/settings_store.h"

namespace LastProfile {

namespace {
constexpr const char* kUid = "LastProfile_Uid";
constexpr const char* kNickname = "LastProfile_Nickname";
constexpr const char* kNation = "LastProfile_Nation";
constexpr const char* kPicture = "LastProfile_PicUrl";
constexpr const char* kAvatar = "LastProfile_Avatar";
constexpr const char* kLevel = "LastProfile_Level";
constexpr const char* kCoins = "LastProfile_Coins";
constexpr const char* kCrystals = "LastProfile_Crystals";
}  // namespace

void Save(const USER_BASIC_INFO& info) {
  // Leaving before the first write keeps an earlier saved profile intact.
  if (info.iUid == 0 || info.szNickname.empty()) return;  // nothing signed in yet
  eng::KeyValueStore& store = PlatformManager::Store();
  store.SetInt(kUid, info.iUid);
  store.SetString(kNickname, info.szNickname);
  store.SetString(kNation, info.szNationCode);
  store.SetString(kPicture, info.szPicUrl);
  store.SetInt(kAvatar, info.bAvatarIcon);
  store.SetInt(kLevel, info.iLevel);
  store.SetInt(kCoins, info.iGameMoney);
  store.SetInt(kCrystals, info.iCash);
  store.Save();
}

std::optional<USER_BASIC_INFO> Load() {
  const eng::KeyValueStore& store = PlatformManager::Store();
  USER_BASIC_INFO info;
  info.szNickname = store.GetString(kNickname);
  if (info.szNickname.empty()) return std::nullopt;
  info.iUid = store.GetInt(kUid);
  info.szNationCode = store.GetString(kNation);
  info.szPicUrl = store.GetString(kPicture);
  // Clamped before the narrowing cast, which would wrap: a stored 256 gives 255, not 0.
  info.bAvatarIcon = static_cast<uint8_t>(std::clamp(store.GetInt(kAvatar), 0, 255));
  // A missing, zero or negative level becomes 1, and 40000 becomes 32767 instead of wrapping below
  // zero.
  info.iLevel = static_cast<int16_t>(std::clamp(store.GetInt(kLevel, 1), 1, 32767));
  info.iGameMoney = std::max(0, store.GetInt(kCoins));
  info.iCash = std::max(0, store.GetInt(kCrystals));
  return info;
}

}  // namespace LastProfile
