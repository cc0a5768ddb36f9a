/*
 * Routes each sign-in to the backend installed for its service. The three Get functions each hold
 * a separate SignInService that lives until the program ends, and a service without a backend
 * falls back to UnavailableSignIn. The social network login has a second stage: on success it
 * records the friends platform and hands the caller's callback on to the profile fetch.
 */
#include "platform/sign_in_services.h"

#include "data/platform_manager.h"
#include "platform/social_network.h"
#include "util/debug_util.h"

void UnavailableSignIn::SignIn(Callback callback) {
  DebugUtil::Log("[SignIn] the service is not available on this build");
  if (callback) callback(false);
}

ISignInBackend& SignInService::Backend() const {
  // Also reached after SetBackend(nullptr), which is how Reset returns to the refusing backends.
  if (!m_backend) m_backend = std::make_unique<UnavailableSignIn>();
  return *m_backend;
}

void SignInService::Authenticate(ISignInBackend::Callback callback) { Backend().SignIn(std::move(callback)); }
void SignInService::LogOut() {
  if (Backend().SignedIn()) Backend().SignOut();
}
bool SignInService::Authenticated() const { return Backend().SignedIn(); }
std::string SignInService::LocalUserId() const { return Backend().UserId(); }

SignInService& SocialServiceManager::Get() {
  static SignInService service;
  return service;
}

SignInService& FacebookManager::Get() {
  static SignInService service;
  return service;
}

void FacebookManager::LoginSocial_FaceBook(ISignInBackend::Callback callback) {
  Get().Authenticate([callback = std::move(callback)](bool success) {
    if (success) {
      // Recorded before the fetch starts, so the type is already set however early the callback
      // runs.
      if (PlatformManager* platform = PlatformManager::Get()) platform->SetFriendPlatformType(PLATFORM_LOGINTYPE::FACEBOOK);
      // The profile and the friends are fetched at once; the friends' arrival calls back.
      SocialNetwork::FetchAfterLogin(callback);
      return;
    }
    // A failed login also clears the friends platform, so a type left by an earlier login does not
    // remain when the caller hears of the failure.
    Logout();
    if (callback) callback(false);
  });
}

void FacebookManager::Logout() {
  Get().LogOut();
  if (PlatformManager* platform = PlatformManager::Get()) platform->SetFriendPlatformType(PLATFORM_LOGINTYPE::NONE);
}

SignInService& AppleSignIn::Get() {
  static SignInService service;
  return service;
}

namespace SignInServices {
void Reset() {
  SocialServiceManager::Get().SetBackend(nullptr);
  FacebookManager::Get().SetBackend(nullptr);
  AppleSignIn::Get().SetBackend(nullptr);
}
}  // namespace SignInServices
