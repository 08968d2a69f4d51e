#pragma once
// The sign-in providers this edition builds but does not register with the connection: Sign in
// with Apple and Facebook. They have the registered providers' operations (link, unlink, sign
// in to the owning account for a merge); nothing constructs them in the game.
//
// The Apple identity token and user id are kept in the credential store given to the provider
// (readable by the user only), never with the plain game settings, and never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/auth/i_apple_sign_in.h"
#include "online/auth/i_facebook_sdk.h"
#include "online/auth/nakama_auth_provider.h"
#include "online/nakama_timer.h"

namespace foundation {
class ITrustedTime;
}

namespace online {

enum class AppleSignInStatus { Success = 0, Failure = 1, Canceled = 2 };

// The payload of an Apple identity token.
struct AppleToken {
  std::string iss;
  std::string aud;
  std::int64_t exp = 0;
  std::int64_t iat = 0;
  std::string sub;
  std::string c_hash;
  std::int64_t auth_time = 0;
  bool nonce_supported = false;
  int real_user_status = 0;

  // The token's second dot-separated part, Base64url; none when it cannot be read.
  static std::optional<AppleToken> FromIdentityToken(const std::string& identityToken);
};

class AppleAuthProvider final : public NakamaAuthProvider {
 public:
  static constexpr const char* AppleUserId = "AppleUserId";
  static constexpr const char* AppleTokenKey = "AppleTokenKey";
  static constexpr int CanceledErrorCode = 1001;

  AppleAuthProvider(NakamaServer& nakama, engine::prefs::IPlayerPrefs& prefs,
                    engine::prefs::IPlayerPrefs& credentials, IAppleSignIn& sdk,
                    const foundation::ITrustedTime& trustedTime)
      : NakamaAuthProvider(nakama, prefs), m_Credentials(credentials), m_Sdk(sdk), m_TrustedTime(trustedTime) {}
  ~AppleAuthProvider() override { Dispose(); }
  const char* ClassName() const override { return "AppleAuthProvider"; }
  void Init() override;
  void Link(std::function<void(LinkResult)> done) override;
  void Unlink(std::function<void(bool)> done) override;
  void Authenticate(std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) override;
  // Stops the SDK's per-frame update.
  void Dispose();

  // The saved credential when it still holds, else a quick then a full sign-in.
  void EnsureLogin(std::function<void(AppleSignInStatus)> done);

 private:
  void CheckSavedState(std::function<void(bool)> done);
  void SignIn(bool quick, std::function<void(AppleSignInStatus)> done);
  void DeleteSaved();

  engine::prefs::IPlayerPrefs& m_Credentials;
  IAppleSignIn& m_Sdk;
  const foundation::ITrustedTime& m_TrustedTime;
  NakamaTimer::CallbackId m_Update = 0;
};

class FacebookAuthProvider final : public NakamaAuthProvider {
 public:
  FacebookAuthProvider(NakamaServer& nakama, engine::prefs::IPlayerPrefs& prefs, IFacebookSdk& sdk)
      : NakamaAuthProvider(nakama, prefs), m_Sdk(sdk) {}
  const char* ClassName() const override { return "FacebookAuthProvider"; }
  void Link(std::function<void(LinkResult)> done) override;
  void Unlink(std::function<void(bool)> done) override;
  void Authenticate(std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) override;

  // Logs in with the read permissions "public_profile" and "email" once the SDK is ready.
  void LogIn(std::function<void(bool)> done);

 private:
  IFacebookSdk& m_Sdk;
};

}  // namespace online
