/*
 * Links, unlinks and signs in Apple and Facebook identities through chains of callbacks: the
 * platform SDK yields a token, and a Nakama client then sends it to the server. Link and Unlink
 * act on the connection's current client, while Authenticate opens a separate one through
 * AuthenticateOnNewClient. Apple's token and user id are kept in the credential store and reused
 * while they hold; Facebook's token is read from its SDK for each request. The callbacks capture
 * `this`, so a provider has to outlive the requests it has started.
 */
#include "online/auth/unregistered_sign_in_providers.h"

#include <nlohmann/json.hpp>

#include "engine/json/base64.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/clock/i_trusted_time.h"
#include "online/auth/sign_in_providers.h"
#include "online/nakama_server.h"

namespace online {

namespace {

// Signs in to the owning account on a fresh client with `send`, handing the client over on
// success and logging `failureText` with the message otherwise.
template <class Send>
void AuthenticateOnNewClient(NakamaServer& nakama, const std::string& failureText,
                             std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done,
                             Send send) {
  // std::function needs copyable callbacks and a unique_ptr cannot be copied, so the client sits
  // behind a shared_ptr. Both callbacks hold a copy of it, which keeps the client alive while its
  // request is pending.
  auto holder = std::make_shared<std::unique_ptr<rpc::NakamaHttpClient>>(nakama.NewClient());
  if (!*holder) {
    if (done) done(nullptr);
    return;
  }
  NakamaServer* server = &nakama;
  send(**holder,
       [holder, done](const rpc::SessionRecord&) {
         // Moving the client out empties the holder, so the receiver of `done` becomes the sole
         // owner. Without a `done` the client is destroyed when this callback returns.
         std::unique_ptr<rpc::NakamaHttpClient> client = std::move(*holder);
         if (done) done(std::move(client));
       },
       [server, holder, failureText, done](std::exception_ptr error) {
         server->Log().LogError(failureText + FailureMessage(error));
         if (done) done(nullptr);
       });
}

}  // namespace

// Takes the text between the first two dots: for "aaa.bbb.ccc" they are at 3 and 7, so the payload
// is the 3 characters from 4, "bbb". Without a second dot the rest of the string is taken; without
// any dot there is no token.
std::optional<AppleToken> AppleToken::FromIdentityToken(const std::string& identityToken) {
  const std::size_t first = identityToken.find('.');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = identityToken.find('.', first + 1);
  std::string payload = identityToken.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                    : second - first - 1);
  while (payload.size() % 4 != 0) payload += '=';
  // Token parts come without Base64 padding, so the loop above has filled the length up to a
  // multiple of four, 10 characters becoming 12.
  const std::optional<std::string> text = engine::json::Base64UrlDecode(payload);
  if (!text) return std::nullopt;
  // With exceptions switched off, broken JSON gives a discarded value, which is not an object
  // either, so the check below covers both cases.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  // value() falls back to the default only for a missing key and throws when the type does not
  // fit. A missing "exp" thus reads as 0, which CheckSavedState takes as expired at any positive
  // timestamp.
  try {
    AppleToken t;
    t.iss = j.value("iss", std::string());
    t.aud = j.value("aud", std::string());
    t.exp = j.value("exp", std::int64_t{0});
    t.iat = j.value("iat", std::int64_t{0});
    t.sub = j.value("sub", std::string());
    t.c_hash = j.value("c_hash", std::string());
    t.auth_time = j.value("auth_time", std::int64_t{0});
    t.nonce_supported = j.value("nonce_supported", false);
    t.real_user_status = j.value("real_user_status", 0);
    return t;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // a field of the wrong kind
  }
}

// ---- Apple ----------------------------------------------------------------------------------

void AppleAuthProvider::Init() {
  if (!m_Sdk.IsSupported()) {
    Nakama.Log().LogWarning("AppleAuth: platform not supported");
    return;
  }
  // Without this a repeated Init would register a second update and lose the id needed to cancel
  // the first.
  Dispose();
  m_Update = Nakama.Timer().UpdateCallback([this] { m_Sdk.Update(); });
  // With both keys deleted, the next EnsureLogin finds no saved state and has to sign in again.
  m_Sdk.SetCredentialsRevokedCallback([this](const std::string& reason) {
    Nakama.Log().LogWarning("Apple credentials revoked! " + reason);
    DeleteSaved();
  });
}

// An id of 0 means that no update is registered, so repeated calls, such as the destructor's after
// an explicit one, do nothing.
void AppleAuthProvider::Dispose() {
  if (m_Update != 0) Nakama.Timer().CancelCallback(m_Update);
  m_Update = 0;
}

void AppleAuthProvider::DeleteSaved() {
  m_Credentials.DeleteKey(AppleUserId);
  m_Credentials.DeleteKey(AppleTokenKey);
  m_Credentials.Save();
}

// Answers true only when both keys are saved, Apple still reports the user as authorized, and the
// saved token can be read and has not expired. `done` is called unchecked, so it must not be
// empty.
void AppleAuthProvider::CheckSavedState(std::function<void(bool)> done) {
  if (!m_Credentials.HasKey(AppleUserId) || !m_Credentials.HasKey(AppleTokenKey)) {
    done(false);
    return;
  }
  m_Sdk.GetCredentialState(
      m_Credentials.GetString(AppleUserId),
      [this, done](AppleCredentialState state, int errorCode, const std::string& error) {
        // A failed query says nothing about the credential itself, so the saved keys stay for a
        // later attempt.
        if (errorCode != 0) {
          Nakama.Log().LogError("Error while trying to get credential state for AppleID " +
                                std::to_string(errorCode) + " " + error);
          done(false);
          return;
        }
        if (state != AppleCredentialState::Authorized) {
          // Dropping the user id is enough to end the saved state, since the check at the top
          // requires both keys.
          m_Credentials.DeleteKey(AppleUserId);
          m_Credentials.Save();
          done(false);
          return;
        }
        const std::optional<AppleToken> token =
            AppleToken::FromIdentityToken(m_Credentials.GetString(AppleTokenKey));
        if (!token) Nakama.Log().LogError("Failed to parse saved token");
        // Expiry is measured against the trusted time. An exp of 1000 still passes at timestamp
        // 1000; at 1001 both keys are deleted.
        if (!token || token->exp < m_TrustedTime.Timestamp()) {
          DeleteSaved();
          done(false);
          return;
        }
        done(true);
      });
}

void AppleAuthProvider::SignIn(bool quick, std::function<void(AppleSignInStatus)> done) {
  // Shared by the quick and the full sign-in. The token and user id are stored before Success is
  // reported, because Link and Authenticate read the token from the store and not from the answer.
  auto answered = [this, quick, done](const AppleSignInAnswer& answer) {
    if (answer.failed) {
      Nakama.Log().LogError(std::string(quick ? "Quick Apple Login Failed " : "Sign in with Apple failed ") +
                            std::to_string(answer.errorCode) + " " + answer.error);
      done(answer.errorCode == CanceledErrorCode ? AppleSignInStatus::Canceled : AppleSignInStatus::Failure);
      return;
    }
    if (!answer.isAppleIdCredential) {
      Nakama.Log().LogError("Failed to retrieve Apple id credential");
      done(AppleSignInStatus::Failure);
      return;
    }
    m_Credentials.SetString(AppleUserId, answer.userId);
    m_Credentials.SetString(AppleTokenKey, answer.identityToken);
    m_Credentials.Save();
    Nakama.Log().LogInfo("Apple token obtained for " + answer.userId);
    done(AppleSignInStatus::Success);
  };
  if (quick) {
    m_Sdk.QuickLogin(answered);
  } else {
    m_Sdk.LoginWithAppleId(answered);
  }
}

void AppleAuthProvider::EnsureLogin(std::function<void(AppleSignInStatus)> done) {
  if (!m_Sdk.IsSupported()) {
    done(AppleSignInStatus::Failure);
    return;
  }
  CheckSavedState([this, done](bool valid) {
    if (valid) {
      done(AppleSignInStatus::Success);
      return;
    }
    // Any quick result but Success, a cancel included, leads on to the full sign-in. Only the full
    // sign-in's Canceled or Failure therefore reaches the caller.
    SignIn(true, [this, done](AppleSignInStatus quick) {
      if (quick == AppleSignInStatus::Success) {
        done(quick);
        return;
      }
      SignIn(false, done);
    });
  });
}

void AppleAuthProvider::Link(std::function<void(LinkResult)> done) {
  EnsureLogin([this, done](AppleSignInStatus status) {
    if (status != AppleSignInStatus::Success) {
      if (done) done(status == AppleSignInStatus::Canceled ? LinkResult::Cancel : LinkResult::Fail);
      return;
    }
    rpc::NakamaHttpClient* client = Nakama.Client();
    if (!client) {
      if (done) done(LinkResult::Fail);
      return;
    }
    // One handler serves both outcomes: a null exception_ptr stands for success, anything else is
    // the error that FinishLink sorts out.
    auto finish = [this, done](std::exception_ptr error) {
      FinishLink(*this, Nakama.Log(), "Successfully linked Apple!", "Failed To link Apple. -> ", done, error);
    };
    client->LinkApple({{}, m_Credentials.GetString(AppleTokenKey)}, [finish](const rpc::Empty&) { finish(nullptr); },
                      finish);
  });
}

void AppleAuthProvider::Unlink(std::function<void(bool)> done) {
  rpc::NakamaHttpClient* client = Nakama.Client();
  if (!client) {
    if (done) done(false);
    return;
  }
  client->UnlinkApple(
      {{}, ""},
      [this, done](const rpc::Empty&) {
        // The provider is marked unlinked only after the server has confirmed. The saved Apple
        // keys stay, so a later Link can reuse them while the token is valid.
        SetUnlinked();
        Nakama.Log().LogInfo("Apple unlinked");
        if (done) done(true);
      },
      [this, done](std::exception_ptr error) {
        Nakama.Log().LogError("Failed to unlink Apple.\n" + FailureMessage(error));
        if (done) done(false);
      });
}

void AppleAuthProvider::Authenticate(std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) {
  EnsureLogin([this, done](AppleSignInStatus status) {
    if (status != AppleSignInStatus::Success) {
      if (done) done(nullptr);
      return;
    }
    rpc::AuthenticateAppleRequest request;
    request.Account = {{}, m_Credentials.GetString(AppleTokenKey)};
    // The server must not open a new account for an unknown Apple identity; such a sign-in fails
    // and `done` receives null.
    request.Create = false;
    AuthenticateOnNewClient(Nakama, "Failed to create session with Apple.\n", done,
                            [request](rpc::NakamaHttpClient& client, auto onSuccess, auto onFail) {
                              client.AuthenticateApple(request, onSuccess, onFail);
                            });
  });
}

// ---- Facebook -------------------------------------------------------------------------------

void FacebookAuthProvider::LogIn(std::function<void(bool)> done) {
  m_Sdk.Init([this, done] {
    // The login's own flag is ignored: what counts is whether the SDK is logged in afterwards.
    m_Sdk.LogInWithReadPermissions({"public_profile", "email"},
                                   [this, done](bool) { done(m_Sdk.IsLoggedIn()); });
  });
}

void FacebookAuthProvider::Link(std::function<void(LinkResult)> done) {
  LogIn([this, done](bool loggedIn) {
    rpc::NakamaHttpClient* client = Nakama.Client();
    // LogIn answers only yes or no, so a cancelled login ends as Fail here, where Apple's Link can
    // report Cancel.
    if (!loggedIn || !client) {
      if (done) done(LinkResult::Fail);
      return;
    }
    auto finish = [this, done](std::exception_ptr error) {
      FinishLink(*this, Nakama.Log(), "Successfully linked facebook!", "Failed To link facebook. -> ", done, error);
    };
    client->LinkFacebook({{}, m_Sdk.AccessToken()}, std::nullopt, [finish](const rpc::Empty&) { finish(nullptr); },
                         finish);
  });
}

void FacebookAuthProvider::Unlink(std::function<void(bool)> done) {
  rpc::NakamaHttpClient* client = Nakama.Client();
  if (!client) {
    if (done) done(false);
    return;
  }
  client->UnlinkFacebook(
      {{}, ""},
      [this, done](const rpc::Empty&) {
        SetUnlinked();
        Nakama.Log().LogInfo("Facebook unlinked");
        if (done) done(true);
      },
      [this, done](std::exception_ptr error) {
        Nakama.Log().LogError("Failed to unlink facebook.\n" + FailureMessage(error));
        if (done) done(false);
      });
}

void FacebookAuthProvider::Authenticate(std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) {
  LogIn([this, done](bool loggedIn) {
    if (!loggedIn) {
      if (done) done(nullptr);
      return;
    }
    rpc::AuthenticateFacebookRequest request;
    request.Account = {{}, m_Sdk.AccessToken()};
    AuthenticateOnNewClient(Nakama, "Failed to create session with facebook.\n", done,
                            [request](rpc::NakamaHttpClient& client, auto onSuccess, auto onFail) {
                              client.AuthenticateFacebook(request, onSuccess, onFail);
                            });
  });
}

}  // namespace online
