/*
 * Links, unlinks and signs in accounts by email and password or by Google Play Games. Each
 * operation checks its preconditions, sends a request through the Nakama client and turns the
 * answer into one callback. Linking uses the connection's current client, while Authenticate works
 * on a new client and passes it to the caller, leaving the current one alone. Both providers end a
 * link in the same helper, which also records the linked state.
 */
#include "online/auth/sign_in_providers.h"

#include "online/api_response_exception.h"
#include "online/nakama_server.h"

namespace online {

// Rethrowing is the way to reach the exception behind the pointer. A null pointer or a type not
// derived from std::exception ends in the fallback text.
std::string FailureMessage(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

// Gives -1 for a null pointer and for errors that carry no gRPC status; no real status code is
// negative, so it cannot be mistaken for one.
int FailureCode(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiResponseException& e) {
    return e.GrpcStatusCode;
  } catch (...) {
  }
  return -1;
}

// A null error means success. The linked mark is set before the callback runs, so a caller that
// asks IsLinked from inside it already gets true.
void FinishLink(NakamaAuthProvider& provider, NakamaLog& log, const std::string& successText,
                const std::string& failureText, const std::function<void(LinkResult)>& done,
                std::exception_ptr error) {
  if (!error) {
    log.LogInfo(successText);
    provider.SetLinked();
    if (done) done(LinkResult::Success);
    return;
  }
  // Kept apart from a plain failure because the identity belongs to another account, which the
  // caller can offer to merge; the linked mark is left as it was.
  if (FailureCode(error) == ApiResponseException::kAlreadyExists) {
    log.LogWarning("MERGE Accounts!");
    if (done) done(LinkResult::AnotherAccountAlreadyExists);
    return;
  }
  log.LogError(failureText + FailureMessage(error));
  if (done) done(LinkResult::Fail);
}

bool EmailPasswordAuthProvider::CredentialsSet() const {
  if (!m_Email.empty() && !m_Password.empty()) return true;
  Nakama.Log().LogError("Email and password wasn't set correctly!");
  return false;
}

void EmailPasswordAuthProvider::Link(std::function<void(LinkResult)> done) {
  rpc::NakamaHttpClient* client = Nakama.Client();
  // The credentials are tested first, so their error is logged even when there is no client
  // either.
  if (!CredentialsSet() || !client) {
    if (done) done(LinkResult::Fail);
    return;
  }
  // Both callbacks get a copy of this, with a plain pointer to the provider, which therefore must
  // outlive the request.
  auto finish = [this, done](std::exception_ptr error) {
    FinishLink(*this, Nakama.Log(), "Succesfully linked with email/password!",
               "Failed To link with email/password. -> ", done, error);
  };
  client->LinkEmail({{}, m_Email, m_Password}, [finish](const rpc::Empty&) { finish(nullptr); },
                    finish);
}

void EmailPasswordAuthProvider::Unlink(std::function<void(bool)> done) {
  rpc::NakamaHttpClient* client = Nakama.Client();
  if (!CredentialsSet() || !client) {
    if (done) done(false);
    return;
  }
  // Unlinked on this device first, whatever the server says.
  SetUnlinked();
  client->UnlinkEmail(
      {{}, m_Email, m_Password},
      [this, done](const rpc::Empty&) {
        Nakama.Log().LogInfo("Email unlinked");
        if (done) done(true);
      },
      [this, done](std::exception_ptr error) {
        Nakama.Log().LogError("Failed to unlink email/password.\n" + FailureMessage(error));
        if (done) done(false);
      });
}

void EmailPasswordAuthProvider::Authenticate(
    std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) {
  // std::function needs copyable captures and a unique_ptr is not, so the client sits in a shared
  // holder that both callbacks can copy.
  auto holder = std::make_shared<std::unique_ptr<rpc::NakamaHttpClient>>(Nakama.NewClient());
  if (!*holder) {
    if (done) done(nullptr);
    return;
  }
  rpc::AuthenticateEmailRequest request;
  request.Account = {{}, m_Email, m_Password};
  // This is a sign-in to an existing account, so an unknown email must end in the error callback
  // and not create a new one.
  request.Create = false;
  // The callbacks hold the client until it has answered; success hands it over.
  (*holder)->AuthenticateEmail(
      request,
      [holder, done](const rpc::SessionRecord&) {
        // Moving the client out empties the holder, so the callbacks no longer keep it alive; if
        // done is empty, the client is destroyed on return.
        std::unique_ptr<rpc::NakamaHttpClient> client = std::move(*holder);
        if (done) done(std::move(client));
      },
      [this, holder, done](std::exception_ptr error) {
        Nakama.Log().LogError("Failed to create session with email/password.\n" +
                              FailureMessage(error));
        if (done) done(nullptr);
      });
}

// Calls done without testing it, so callers must pass a real function. It may run before this
// method returns.
void GooglePlayAuthProvider::EnsureSignedIn(std::function<void(SignInStatus)> done) {
  if (m_Sdk.IsAuthenticated()) {
    done(SignInStatus::Success);
    return;
  }
  m_Sdk.Authenticate(std::move(done));
}

void GooglePlayAuthProvider::Link(std::function<void(LinkResult)> done) {
  EnsureSignedIn([this, done](SignInStatus status) {
    if (status == SignInStatus::Canceled) {
      if (done) done(LinkResult::Cancel);
      return;
    }
    // Fetched after the sign-in, which may take a while, so that the client in use at that moment
    // gets the link.
    rpc::NakamaHttpClient* client = Nakama.Client();
    if (status == SignInStatus::Failed || !client) {
      if (done) done(LinkResult::Fail);
      return;
    }
    auto finish = [this, done](std::exception_ptr error) {
      FinishLink(*this, Nakama.Log(), "Successfully linked Google Play Games!",
                 "Failed To link Google Play Games. -> ", done, error);
    };
    client->LinkGoogle({{}, m_Sdk.IdToken()}, [finish](const rpc::Empty&) { finish(nullptr); },
                       finish);
  });
}

// Unlike the email provider, this clears the linked mark only once the server has agreed. After a
// refused request IsLinked stays as it was, yet the SDK is signed out on every path.
void GooglePlayAuthProvider::Unlink(std::function<void(bool)> done) {
  rpc::NakamaHttpClient* client = Nakama.Client();
  if (!client) {
    m_Sdk.SignOut();
    if (done) done(false);
    return;
  }
  client->UnlinkGoogle(
      {{}, ""},
      [this, done](const rpc::Empty&) {
        SetUnlinked();
        Nakama.Log().LogInfo("Google Play Games unlinked");
        m_Sdk.SignOut();
        if (done) done(true);
      },
      [this, done](std::exception_ptr error) {
        Nakama.Log().LogError("Failed to unlink Google Play Games.\n" + FailureMessage(error));
        m_Sdk.SignOut();
        if (done) done(false);
      });
}

void GooglePlayAuthProvider::Authenticate(
    std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) {
  EnsureSignedIn([this, done](SignInStatus status) {
    // Here a cancelled sign-in and a failed one look the same to the caller: both give a null
    // client.
    if (status != SignInStatus::Success) {
      if (done) done(nullptr);
      return;
    }
    auto holder = std::make_shared<std::unique_ptr<rpc::NakamaHttpClient>>(Nakama.NewClient());
    if (!*holder) {
      if (done) done(nullptr);
      return;
    }
    rpc::AuthenticateGoogleRequest request;
    request.Account = {{}, m_Sdk.IdToken()};
    request.Username = m_Sdk.DisplayName();
    (*holder)->AuthenticateGoogle(
        request,
        [holder, done](const rpc::SessionRecord&) {
          // Taken out of the holder as in the email sign-in, so the caller becomes the sole owner.
          std::unique_ptr<rpc::NakamaHttpClient> client = std::move(*holder);
          if (done) done(std::move(client));
        },
        [this, holder, done](std::exception_ptr error) {
          Nakama.Log().LogError("Failed to create session with Google Play Games.\n" +
                                FailureMessage(error));
          if (done) done(nullptr);
        });
  });
}

}  // namespace online
