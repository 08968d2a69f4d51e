#pragma once
// What the Apple sign-in provider uses of the Sign in with Apple SDK: whether the platform has
// it, a per-frame update, the revocation notice, the credential state of a user id, and the
// quick and the full sign-in. No desktop stand-in exists: the provider is not registered in
// this edition.

#include <functional>
#include <string>

namespace online {

enum class AppleCredentialState { Authorized, Revoked, NotFound };

// A sign-in's answer: an Apple ID credential (user id and identity token), another kind of
// credential, or an error with its code (1001: the player cancelled).
struct AppleSignInAnswer {
  bool isAppleIdCredential = false;
  std::string userId;
  std::string identityToken;
  bool failed = false;
  int errorCode = 0;
  std::string error;
};

class IAppleSignIn {
 public:
  virtual ~IAppleSignIn() = default;
  virtual bool IsSupported() const = 0;
  virtual void Update() = 0;
  virtual void SetCredentialsRevokedCallback(std::function<void(const std::string& reason)> revoked) = 0;
  // `done` gets the state, or an error code and text (code 0 when there was none).
  virtual void GetCredentialState(const std::string& userId,
                                  std::function<void(AppleCredentialState, int, const std::string&)> done) = 0;
  virtual void QuickLogin(std::function<void(const AppleSignInAnswer&)> done) = 0;
  virtual void LoginWithAppleId(std::function<void(const AppleSignInAnswer&)> done) = 0;
};

}  // namespace online
