#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/platform_types.h"
#include "engine/component.h"
#include "engine/settings_store.h"
#include "engine/services.h"

// The device platform, the sign-in route last used, the platform whose friends were imported and the
// chosen language. Lives on the object tagged "game_info"; values persist in the encrypted store.
class PlatformManager : public eng::Component, public eng::Service<PlatformManager, "game_info"> {
 public:
  static constexpr std::string_view LastLoginPlatform_Key = "LastLoginPlatformType";
  static constexpr std::string_view FriendInfoPlatform_Key = "FriendInfoPlatformType";
  static constexpr std::string_view Language_Key = "Language_Option";

  // Decides m_platformType from the build target.
  void Awake() override;

  // The stored route; NONE when nothing (or a name that is no route, which is logged) is stored.
  PLATFORM_LOGINTYPE GetLastLoginPlatformType() const;
  void SetLastLoginPlatformType(PLATFORM_LOGINTYPE type);
  PLATFORM_LOGINTYPE GetFriendPlatformType() const;
  void SetFriendPlatformType(PLATFORM_LOGINTYPE type);

  // Stores the language under "Language_Option", then asks the localization to reload.
  void SetLanguageType(SystemLanguage lang);
  // The language the texts are shown in: the one chosen in this run, else the stored choice, else
  // English. Only English and Korean have texts; any other choice shows English.
  SystemLanguage GetLanguageType() const;

  // The route the game service signs in with: GOOGLE on Android, GAMECENTER elsewhere.
  PLATFORM_LOGINTYPE GameServiceLoginType() const;
  // The text of the box shown when the game service refuses the sign-in.
  std::string GameServiceSignInFailText() const;

  // Connects the account to the game service. The sign-in layer installs the flow (overlay, game
  // service, account-connection request) with SetReconnectHandler; without one this logs an error.
  void LoginSocialToReconnect();
  static void SetReconnectHandler(std::function<void()> handler);

  PLATFORMTYPE m_platformType = PLATFORMTYPE::NONE;
  std::string m_platformUserID;  // platform id of the sign-in under way
  SystemLanguage m_selectLanguage = SystemLanguage::Unknown;

  // The store the values live in: the application's encrypted store unless a test sets another.
  static eng::KeyValueStore& Store();
  static void SetStore(eng::KeyValueStore* store);

 private:
  static PLATFORM_LOGINTYPE ReadLoginType(std::string_view key);
  static void WriteLoginType(std::string_view key, PLATFORM_LOGINTYPE type);

  static inline eng::KeyValueStore* s_store = nullptr;
  static inline std::function<void()> s_reconnectHandler;
};
