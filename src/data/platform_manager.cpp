/*
 * Keeps the sign-in routes and the chosen language as enum member names in a key/value store, so
 * renaming a member makes stored values unreadable. Every read and write goes through Store(),
 * which a static pointer can redirect for all instances. A language change is saved first and then
 * passed to LocalizeManager, which calls back into GetLanguageType.
 */
#include "data/platform_manager.h"

#include "data/localize_manager.h"
#include "util/build_target.h"
#include "util/debug_util.h"

void PlatformManager::Awake() {
  switch (Util::CurrentBuildTarget()) {
    case Util::BuildTarget::Android:
      m_platformType = PLATFORMTYPE::ANDROID;
      break;
    case Util::BuildTarget::IOS:
      m_platformType = PLATFORMTYPE::IOS;
      break;
    case Util::BuildTarget::PC:
      m_platformType = PLATFORMTYPE::PC;
      break;
  }
}

eng::KeyValueStore& PlatformManager::Store() { return s_store ? *s_store : eng::Stores::Secure(); }

// The pointer is not owned: the store must stay alive while it is set. nullptr brings back the
// secure store.
void PlatformManager::SetStore(eng::KeyValueStore* store) { s_store = store; }

PLATFORM_LOGINTYPE PlatformManager::ReadLoginType(std::string_view key) {
  eng::KeyValueStore& store = Store();
  if (!store.HasKey(key)) return PLATFORM_LOGINTYPE::NONE;
  const std::string name = store.GetString(key, EnumUtil::Name(PLATFORM_LOGINTYPE::NONE));
  const std::optional<PLATFORM_LOGINTYPE> type = EnumUtil::Parse<PLATFORM_LOGINTYPE>(name);
  if (!type) {
    DebugUtil::Error("Stored " + std::string(key) + " \"" + name + "\" is no sign-in route; reading NONE");
    return PLATFORM_LOGINTYPE::NONE;
  }
  return *type;
}

void PlatformManager::WriteLoginType(std::string_view key, PLATFORM_LOGINTYPE type) {
  eng::KeyValueStore& store = Store();
  store.SetString(key, std::string(EnumUtil::Name(type)));
  store.Save();
}

PLATFORM_LOGINTYPE PlatformManager::GetLastLoginPlatformType() const { return ReadLoginType(LastLoginPlatform_Key); }

void PlatformManager::SetLastLoginPlatformType(PLATFORM_LOGINTYPE type) { WriteLoginType(LastLoginPlatform_Key, type); }

PLATFORM_LOGINTYPE PlatformManager::GetFriendPlatformType() const { return ReadLoginType(FriendInfoPlatform_Key); }

void PlatformManager::SetFriendPlatformType(PLATFORM_LOGINTYPE type) { WriteLoginType(FriendInfoPlatform_Key, type); }

void PlatformManager::SetLanguageType(SystemLanguage lang) {
  // Set before the notification below, because LocalizeManager asks GetLanguageType for the
  // language and that looks at this field first.
  m_selectLanguage = lang;
  eng::KeyValueStore& store = Store();
  store.SetString(Language_Key, std::string(EnumUtil::Name(lang)));
  store.Save();
  if (LocalizeManager* localize = LocalizeManager::Find()) localize->Notify_ChangeLanguage();
}

SystemLanguage PlatformManager::GetLanguageType() const {
  SystemLanguage chosen = m_selectLanguage;
  // Unknown means no choice in this run. With "Korean" stored the result is Korean; a missing or
  // unparsable name leaves Unknown, which ends as English. The stored choice is not copied into
  // m_selectLanguage, so it is read again on each call.
  if (chosen == SystemLanguage::Unknown) {
    const std::optional<SystemLanguage> stored =
        EnumUtil::Parse<SystemLanguage>(Store().GetString(Language_Key, EnumUtil::Name(SystemLanguage::Unknown)));
    if (stored) chosen = *stored;
  }
  return chosen == SystemLanguage::Korean ? SystemLanguage::Korean : SystemLanguage::English;
}

PLATFORM_LOGINTYPE PlatformManager::GameServiceLoginType() const {
  // Relies on Awake having run: until then m_platformType is NONE, and even an Android build gets
  // GAMECENTER.
  return m_platformType == PLATFORMTYPE::ANDROID ? PLATFORM_LOGINTYPE::GOOGLE : PLATFORM_LOGINTYPE::GAMECENTER;
}

std::string PlatformManager::GameServiceSignInFailText() const {
  return m_platformType == PLATFORMTYPE::IOS ? "For iphone and ipad users, turn on game center in the setting please."
                                             : "Social OnSignInResult FAIL";
}

void PlatformManager::LoginSocialToReconnect() {
  if (!s_reconnectHandler) {
    DebugUtil::Error("PlatformManager::LoginSocialToReconnect: no game-service sign-in is installed");
    return;
  }
  const std::function<void()> handler = s_reconnectHandler;  // the handler may replace itself
  handler();
}

// The handler is static, so it is shared by all instances and outlives them. An empty function
// uninstalls it, after which LoginSocialToReconnect only logs an error.
void PlatformManager::SetReconnectHandler(std::function<void()> handler) { s_reconnectHandler = std::move(handler); }
