#pragma once
// The game server's RPC client: one HTTP request with a JSON body and a JSON answer per call,
// over the engine's polled transport, so every callback runs on the main thread in a later
// frame. The client keeps the current session and holds no retry logic: an unauthenticated
// answer (code 16) asks its owner to sign in again (INakamaCallbacks::ReAuthenticate) and fails
// the call.
//
// Every call ends in exactly one of its two callbacks. A failure is an exception_ptr holding an
// ApiResponseException (the server answered with an error; a body that is not JSON gives code 0)
// or a RequestFailure (time-out, no connection, an unreadable answer). A bearer call without a
// session fails at once, before anything is sent.
//
//   NakamaHttpClient client(transport, {"http", "127.0.0.1", 7350, "defaultkey"}, &callbacks);
//   client.AuthenticateDevice({{{}, deviceId}, std::nullopt, ""}, onSession, onFail);

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "online/rpc/nakama_http_records.h"
#include "online/rpc/session.h"

namespace online::rpc {

// The sign-in answer (the client's Session() is the session built from it).
using SessionRecord = Session;

class INakamaCallbacks {
 public:
  virtual ~INakamaCallbacks() = default;
  virtual void ReAuthenticate() = 0;
};

// Where the server is: scheme, host and port (no path), the server key of the sign-in calls,
// the per-request time-out and, for HTTPS to a self-signed local server, nothing more: the
// transport decides whom it trusts.
struct ClientSettings {
  std::string scheme = "http";
  std::string host = "127.0.0.1";
  int port = 7350;
  std::string serverKey = "defaultkey";
  std::chrono::milliseconds timeout{15000};

  std::string BaseUri() const;
  // "http://host:port" or "https://host:port" (a missing port is the scheme's default); nullopt
  // for anything else (other schemes, paths, user info, a bad port).
  static std::optional<ClientSettings> FromUrl(const std::string& url);
};

// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string PercentEncode(std::string_view text);

class NakamaHttpClient {
 public:
  using OnFail = std::function<void(std::exception_ptr)>;
  template <class T>
  using OnSuccess = std::function<void(const T&)>;

  NakamaHttpClient(engine::net::IHttpTransport& transport, ClientSettings settings,
                   INakamaCallbacks* callbacks, bool autoRefresh = true);
  // Pending calls are cancelled; none of their callbacks runs.
  ~NakamaHttpClient();
  NakamaHttpClient(const NakamaHttpClient&) = delete;
  NakamaHttpClient& operator=(const NakamaHttpClient&) = delete;

  const std::optional<ClientSession>& Session() const { return m_Session; }
  void AssignSession(std::optional<ClientSession> session) {
    m_Session = std::move(session);
    ++m_SessionGeneration;
  }
  const ClientSettings& Settings() const { return m_Settings; }
  std::size_t PendingCount() const { return m_Pending.size(); }

  // Sign-in: Basic authorisation; the answer becomes this client's session.
  void AuthenticateDevice(const AuthenticateDeviceRequest& request, OnSuccess<SessionRecord> onSuccess,
                          OnFail onFail);
  void AuthenticateEmail(const AuthenticateEmailRequest& request, OnSuccess<SessionRecord> onSuccess,
                         OnFail onFail);
  void AuthenticateGoogle(const AuthenticateGoogleRequest& request, OnSuccess<SessionRecord> onSuccess,
                          OnFail onFail);
  void AuthenticateApple(const AuthenticateAppleRequest& request, OnSuccess<SessionRecord> onSuccess,
                         OnFail onFail);
  void AuthenticateFacebook(const AuthenticateFacebookRequest& request,
                            OnSuccess<SessionRecord> onSuccess, OnFail onFail);

  void LinkEmail(const AccountEmail& account, OnSuccess<Empty> onSuccess, OnFail onFail);
  void LinkGoogle(const AccountGoogle& account, OnSuccess<Empty> onSuccess, OnFail onFail);
  void LinkApple(const AccountApple& account, OnSuccess<Empty> onSuccess, OnFail onFail);
  void LinkFacebook(const AccountFacebook& account, std::optional<bool> sync,
                    OnSuccess<Empty> onSuccess, OnFail onFail);
  void UnlinkEmail(const AccountEmail& account, OnSuccess<Empty> onSuccess, OnFail onFail);
  void UnlinkGoogle(const AccountGoogle& account, OnSuccess<Empty> onSuccess, OnFail onFail);
  void UnlinkApple(const AccountApple& account, OnSuccess<Empty> onSuccess, OnFail onFail);
  void UnlinkFacebook(const AccountFacebook& account, OnSuccess<Empty> onSuccess, OnFail onFail);
  void MergeAccount(const MergeAccountRequest& request, OnSuccess<MergeAccountResponse> onSuccess,
                    OnFail onFail);
  void AssociateQuorinId(const std::string& id, OnSuccess<QuorinAccount> onSuccess, OnFail onFail);
  void DeleteAccount(OnSuccess<Empty> onSuccess, OnFail onFail);

  void ReadStorageObjects(std::vector<ReadStorageObjectId> ids, OnSuccess<StorageObjects> onSuccess,
                          OnFail onFail);
  void WriteStorageObjects(std::vector<WriteStorageObject> objects,
                           OnSuccess<StorageObjectAcks> onSuccess, OnFail onFail);

  void GetPlayerProfile(OnSuccess<GetPlayerProfileResp> onSuccess, OnFail onFail);
  void UpdatePlayerProfile(const UpdatePlayerProfileReq& request,
                           OnSuccess<UpdatePlayerProfileResp> onSuccess, OnFail onFail);

  // Any further bearer endpoint with a JSON record body (PvP, events, developer calls).
  template <class TRequest, class TResponse>
  void Call(engine::net::HttpMethod method, const std::string& path, const TRequest& request,
            OnSuccess<TResponse> onSuccess, OnFail onFail) {
    Send(method, path, "", ToJson(request), false, Decoder<TResponse>(std::move(onSuccess)),
         std::move(onFail));
  }

 private:
  using OnText = std::function<void(const std::string&)>;
  template <class TResponse>
  static OnText Decoder(OnSuccess<TResponse> onSuccess) {
    return [onSuccess = std::move(onSuccess)](const std::string& text) {
      const TResponse response = FromJson<TResponse>(text.empty() ? "{}" : text);
      if (onSuccess) onSuccess(response);
    };
  }
  template <class TAccount>
  void Authenticate(const std::string& kind, const AuthenticateRequest<TAccount>& request,
                    OnSuccess<SessionRecord> onSuccess, OnFail onFail);
  void Send(engine::net::HttpMethod method, const std::string& path, const std::string& query,
            std::optional<std::string> body, bool basic, OnText onAnswer, OnFail onFail);
  // `sentWith`: the session the call went with (none for a Basic call).
  void OnResponse(engine::net::RequestId id, std::optional<std::uint64_t> sentWith,
                  const engine::net::HttpResponse& response, const OnText& onAnswer,
                  const OnFail& onFail);

  engine::net::IHttpTransport& m_Transport;
  ClientSettings m_Settings;
  INakamaCallbacks* m_Callbacks;
  bool m_AutoRefresh;
  std::optional<ClientSession> m_Session;
  // Counts the sessions assigned, so that an answer knows whether its session was replaced.
  std::uint64_t m_SessionGeneration = 0;
  std::set<engine::net::RequestId> m_Pending;
};

}  // namespace online::rpc
