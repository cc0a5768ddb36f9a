#pragma once

// The outside sign-in services the login routes use: the platform game service, the social network
// and the platform account. Each sits behind ISignInBackend; the desktop build has none of these
// services, so its backends refuse every sign-in at once (the routes then show their failure texts
// and the login screen stays). Tests install backends of their own.

#include <functional>
#include <memory>
#include <string>

class ISignInBackend {
 public:
  using Callback = std::function<void(bool success)>;
  virtual ~ISignInBackend() = default;
  // Signs in; the callback gets the result (it may run before SignIn returns).
  virtual void SignIn(Callback callback) = 0;
  virtual void SignOut() = 0;
  virtual bool SignedIn() const = 0;
  // The signed-in user's id with the service; empty while signed out.
  virtual std::string UserId() const = 0;
};

// The backend of a service that does not exist on this build: every sign-in fails.
class UnavailableSignIn : public ISignInBackend {
 public:
  void SignIn(Callback callback) override;
  void SignOut() override {}
  bool SignedIn() const override { return false; }
  std::string UserId() const override { return {}; }
};

// One outside service with a replaceable backend (the unavailable one until another is set).
class SignInService {
 public:
  void Authenticate(ISignInBackend::Callback callback);
  void LogOut();
  bool Authenticated() const;
  std::string LocalUserId() const;
  void SetBackend(std::unique_ptr<ISignInBackend> backend) { m_backend = std::move(backend); }

 private:
  ISignInBackend& Backend() const;
  mutable std::unique_ptr<ISignInBackend> m_backend;
};

// The platform game service (sign-in, leaderboard, achievements).
class SocialServiceManager {
 public:
  static SignInService& Get();
};

// The social network (sign-in, profile, friends).
class FacebookManager {
 public:
  static SignInService& Get();
  // Signs in to the social network; on success the imported friends platform becomes FACEBOOK.
  static void LoginSocial_FaceBook(ISignInBackend::Callback callback);
  // Signs out and forgets the imported friends platform.
  static void Logout();
};

// Sign-in with the platform account (iOS).
class AppleSignIn {
 public:
  static SignInService& Get();
};

namespace SignInServices {
// Puts back the unavailable backends of all three services (tests).
void Reset();
}  // namespace SignInServices
