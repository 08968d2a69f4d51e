#pragma once
// The sign-in providers this edition registers: e-mail and password, and Google Play Games.
// Link: links the identity to the account of the connection's client (code 6 from the server:
// another account owns it). Unlink: removes it. Authenticate: signs in to the owning account
// on a fresh client, for a merge.

#include <functional>
#include <memory>
#include <string>

#include "online/auth/i_google_play_games.h"
#include "online/auth/nakama_auth_provider.h"

namespace online {

class NakamaLog;

class EmailPasswordAuthProvider final : public NakamaAuthProvider {
 public:
  using NakamaAuthProvider::NakamaAuthProvider;
  const char* ClassName() const override { return "EmailPasswordAuthProvider"; }
  void SetEmailAndPassword(std::string email, std::string password) {
    m_Email = std::move(email);
    m_Password = std::move(password);
  }
  void Link(std::function<void(LinkResult)> done) override;
  void Unlink(std::function<void(bool)> done) override;
  void Authenticate(std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) override;

 private:
  bool CredentialsSet() const;
  std::string m_Email;
  std::string m_Password;
};

class GooglePlayAuthProvider final : public NakamaAuthProvider {
 public:
  GooglePlayAuthProvider(NakamaServer& nakama, engine::prefs::IPlayerPrefs& prefs,
                         IGooglePlayGames& sdk)
      : NakamaAuthProvider(nakama, prefs), m_Sdk(sdk) {}
  const char* ClassName() const override { return "GooglePlayAuthProvider"; }
  void Init() override { m_Sdk.Initialize(); }
  void Link(std::function<void(LinkResult)> done) override;
  void Unlink(std::function<void(bool)> done) override;
  void Authenticate(std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) override;

 private:
  void EnsureSignedIn(std::function<void(SignInStatus)> done);
  IGooglePlayGames& m_Sdk;
};

// The shared end of a link request: success (marked linked), taken by another account (code 6),
// or a failure logged with `failureText` and the message.
void FinishLink(NakamaAuthProvider& provider, NakamaLog& log, const std::string& successText,
                const std::string& failureText, const std::function<void(LinkResult)>& done,
                std::exception_ptr error);

// The message of a failure, as the providers and the account service log it.
std::string FailureMessage(std::exception_ptr error);
// The gRPC code of a server error answer; -1 for any other failure.
int FailureCode(std::exception_ptr error);

}  // namespace online
