/*
 * Turns typed calls into HTTP requests and their answers back into records or exceptions. Public
 * methods only choose verb, path and body; they meet in Send, which adds the authorisation and
 * registers the request, and OnResponse later sorts the answer into success or failure. Sign-in
 * calls go through Authenticate, which also stores the new session that later bearer calls use. A
 * generation number, raised with each session stored, is captured when a bearer call leaves and
 * compared when it is refused, so late answers cannot trigger a needless sign-in.
 */
#include "online/rpc/nakama_http_client.h"

#include <charconv>

#include "engine/json/base64.h"
#include "online/api_response_exception.h"

namespace online::rpc {
namespace {

using engine::net::HttpMethod;

// An unset flag leaves the parameter out altogether, which differs from sending false. The
// trailing ampersand lets pieces be joined without checking what comes next, and an address may
// end with one.
std::string QueryFlag(const char* name, const std::optional<bool>& flag) {
  if (!flag) return "";
  return std::string(name) + "=" + (*flag ? "true" : "false") + "&";
}

}  // namespace

std::string ClientSettings::BaseUri() const {
  return scheme + "://" + host + ":" + std::to_string(port);
}

// Cuts the text down step by step: scheme, one trailing slash, then port, leaving the host. The
// scheme test is case-sensitive. Fields that a URL cannot carry, such as the server key and
// time-out, keep their defaults and must be set by the caller afterwards.
std::optional<ClientSettings> ClientSettings::FromUrl(const std::string& url) {
  ClientSettings settings;
  std::string_view rest = url;
  if (rest.starts_with("http://")) {
    settings.scheme = "http";
    settings.port = 80;
    rest.remove_prefix(7);
  } else if (rest.starts_with("https://")) {
    settings.scheme = "https";
    settings.port = 443;
    rest.remove_prefix(8);
  } else {
    return std::nullopt;
  }
  // Only one slash is forgiven: "host:7350/" passes, while "host//" still holds a slash and is
  // refused by the next test.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty() || rest.find_first_of("/?#@ ") != std::string_view::npos) return std::nullopt;
  // Without a colon the scheme's default port set above stays.
  const std::size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos) {
    int port = 0;
    const std::string_view digits = rest.substr(colon + 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // from_chars stops at the first character that is no digit, so the end test is what refuses
    // "80x"; an empty port, as in "host:", fails with an error code.
    if (error != std::errc() || end != digits.data() + digits.size() || port <= 0 || port > 65535) {
      return std::nullopt;
    }
    settings.port = port;
    rest = rest.substr(0, colon);
  }
  // Catches input such as ":80", where nothing is left once the port is cut off.
  if (rest.empty()) return std::nullopt;
  settings.host = std::string(rest);
  return settings;
}

// Works byte by byte, so a UTF-8 character becomes several escapes: the bytes C3 A9 give "%C3%A9",
// and a space gives "%20".
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // char may be signed; without this cast a byte above 127 would be negative and index outside
    // kHex.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

NakamaHttpClient::NakamaHttpClient(engine::net::IHttpTransport& transport, ClientSettings settings,
                                   INakamaCallbacks* callbacks, bool autoRefresh)
    : m_Transport(transport),
      m_Settings(std::move(settings)),
      m_Callbacks(callbacks),
      m_AutoRefresh(autoRefresh) {}

// The callbacks given to the transport hold this client's address, so none may run after its
// destruction.
NakamaHttpClient::~NakamaHttpClient() {
  for (engine::net::RequestId id : m_Pending) m_Transport.Cancel(id);
}

// Common exit of all calls. The flag basic selects the server key instead of the session token,
// since a sign-in has to work before any session exists. The body is optional, and nullopt sends
// none.
void NakamaHttpClient::Send(HttpMethod method, const std::string& path, const std::string& query,
                            std::optional<std::string> body, bool basic, OnText onAnswer,
                            OnFail onFail) {
  engine::net::HttpRequest request;
  request.method = method;
  request.url = m_Settings.BaseUri() + path + (query.empty() ? "" : "?" + query);
  if (basic) {
    // Basic credentials are user:password in Base64; the server key is the user and the password
    // is empty, hence the lone colon.
    request.headers.emplace_back("Authorization",
                                 "Basic " + engine::json::Base64Encode(m_Settings.serverKey + ":"));
  } else {
    // Here onFail runs inside the caller's own call, not in a later frame, so callers must have
    // their state ready before they start a request. Nothing is added to the pending set.
    if (!m_Session) {
      if (onFail) {
        onFail(std::make_exception_ptr(RequestFailure("No session for " + path, false)));
      }
      return;
    }
    request.headers.emplace_back("Authorization", "Bearer " + m_Session->AuthToken());
  }
  request.headers.emplace_back("Accept", "application/json");
  request.body = std::move(body);
  request.timeout = m_Settings.timeout;
  // The id is known only once Send returns; the callback never runs inside Send.
  auto id = std::make_shared<engine::net::RequestId>(0);
  std::optional<std::uint64_t> sentWith;
  // The number is copied now because the session may be replaced while the request is under way.
  if (!basic && m_Session) sentWith = m_SessionGeneration;
  *id = m_Transport.Send(std::move(request),
                         [this, id, sentWith, onAnswer = std::move(onAnswer),
                          onFail = std::move(onFail)](const engine::net::HttpResponse& response) {
                           OnResponse(*id, sentWith, response, onAnswer, onFail);
                         });
  // Registered after sending because the transport hands out the id; OnResponse removes it again.
  m_Pending.insert(*id);
}

// Sorts an answer into three cases: nothing received, an error status, or success. The first two
// report through onFail and return, so onAnswer sees only the body of a successful answer.
void NakamaHttpClient::OnResponse(engine::net::RequestId id,
                                  std::optional<std::uint64_t> sentWith,
                                  const engine::net::HttpResponse& response,
                                  const OnText& onAnswer, const OnFail& onFail) {
  // Done before any callback, so PendingCount no longer includes this call when the caller's code
  // runs.
  m_Pending.erase(id);
  auto fail = [&](std::exception_ptr error) {
    if (onFail) onFail(error);
  };
  if (!response.Received()) {
    fail(std::make_exception_ptr(RequestFailure(
        response.error.empty() ? "no answer" : response.error, response.timedOut)));
    return;
  }
  if (!response.Succeeded()) {
    int code = 0;
    std::string message;
    std::map<std::string, std::string> data;
    // With exceptions switched off, a broken body yields a discarded value that is not an object,
    // so it falls into the else branch like any other unexpected body.
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object()) {
      // Fields are type-checked one by one; one that is absent or of the wrong type keeps its
      // default and does not spoil the others.
      if (auto c = body.find("code"); c != body.end() && c->is_number_integer()) code = c->get<int>();
      if (auto m = body.find("message"); m != body.end() && m->is_string()) message = m->get<std::string>();
      if (auto e = body.find("error"); e != body.end() && e->is_object()) {
        for (auto it = e->begin(); it != e->end(); ++it) {
          // Strings are stored without their JSON quotes and other values as JSON text, so a
          // number 3 becomes "3".
          data[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
        }
      }
    } else {
      // Not the server's error body (a proxy's page, a truncated answer): code 0.
      message = "HTTP " + std::to_string(response.status) + " with an unreadable error body";
    }
    ApiResponseException error(response.status, code, message);
    error.Data = std::move(data);
    // A refusal of a session that a newer sign-in has already replaced says nothing of the
    // current one: only a refusal of the session in use signs in again.
    const bool currentSession = !sentWith || *sentWith == m_SessionGeneration;
    // Take a call sent in generation 3: if a sign-in raises the number to 4 before its refusal
    // arrives, no further sign-in is asked for. The call fails either way and is not sent again;
    // repeating it is up to the caller.
    if (error.IsUnAuthenticated() && currentSession && m_Callbacks) m_Callbacks->ReAuthenticate();
    fail(std::make_exception_ptr(error));
    return;
  }
  // Decoding happens inside onAnswer, so a malformed body shows up here as an exception and is
  // turned into a failure. Exception types not listed below are passed on to the transport.
  try {
    if (onAnswer) onAnswer(response.body);
  } catch (const nlohmann::json::exception& e) {
    fail(std::make_exception_ptr(RequestFailure(std::string("unreadable answer: ") + e.what(), false)));
  } catch (const WrongFieldType& e) {
    fail(std::make_exception_ptr(RequestFailure(std::string("unreadable answer: ") + e.what(), false)));
  } catch (const RequestFailure&) {
    // Already in the form callers expect, such as the missing token reported by Authenticate, so
    // it is forwarded unchanged.
    fail(std::current_exception());
  }
}

// Shared by the sign-in methods below, which differ only in the account record and the last path
// segment. With Create true and Username "a b" the query starts "create=true&username=a%20b&".
template <class TAccount>
void NakamaHttpClient::Authenticate(const std::string& kind,
                                    const AuthenticateRequest<TAccount>& request,
                                    OnSuccess<SessionRecord> onSuccess, OnFail onFail) {
  std::string query = QueryFlag("create", request.Create);
  if (request.Username) query += "username=" + PercentEncode(*request.Username) + "&";
  query += QueryFlag("sync", request.Sync);
  Send(HttpMethod::Post, "/v2/account/authenticate/" + kind, query, ToJson(request.Account), true,
       [this, onSuccess = std::move(onSuccess)](const std::string& text) {
         const SessionRecord answer = FromJson<SessionRecord>(text);
         std::optional<ClientSession> session = ClientSession::FromAnswer(answer);
         // Thrown before m_Session is touched, so an unusable answer leaves the previous session
         // in force. OnResponse catches it and calls onFail.
         if (!session) throw RequestFailure("the sign-in answer carries no readable token", false);
         m_Session = std::move(session);
         // Must go together with the assignment above, or refusals of the old session would count
         // against the new one.
         ++m_SessionGeneration;
         // Runs last, so the caller can start bearer calls from inside onSuccess with the new
         // session.
         if (onSuccess) onSuccess(answer);
       },
       std::move(onFail));
}

// The request is converted to JSON before this returns, so it need not outlive the call.
void NakamaHttpClient::AuthenticateDevice(const AuthenticateDeviceRequest& request,
                                          OnSuccess<SessionRecord> onSuccess, OnFail onFail) {
  Authenticate("device", request, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::AuthenticateEmail(const AuthenticateEmailRequest& request,
                                         OnSuccess<SessionRecord> onSuccess, OnFail onFail) {
  Authenticate("email", request, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::AuthenticateGoogle(const AuthenticateGoogleRequest& request,
                                          OnSuccess<SessionRecord> onSuccess, OnFail onFail) {
  Authenticate("google", request, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::AuthenticateApple(const AuthenticateAppleRequest& request,
                                         OnSuccess<SessionRecord> onSuccess, OnFail onFail) {
  Authenticate("apple", request, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::AuthenticateFacebook(const AuthenticateFacebookRequest& request,
                                            OnSuccess<SessionRecord> onSuccess, OnFail onFail) {
  Authenticate("facebook", request, std::move(onSuccess), std::move(onFail));
}

// Linking uses the bearer session and sends the bare account record. The answer has no content of
// interest, and the stored session is left as it is.
void NakamaHttpClient::LinkEmail(const AccountEmail& account, OnSuccess<Empty> onSuccess,
                                 OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/link/email", account, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::LinkGoogle(const AccountGoogle& account, OnSuccess<Empty> onSuccess,
                                  OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/link/google", account, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::LinkApple(const AccountApple& account, OnSuccess<Empty> onSuccess,
                                 OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/link/apple", account, std::move(onSuccess), std::move(onFail));
}
// Uses Send directly because Call passes no query string, and sync travels there rather than in
// the body.
void NakamaHttpClient::LinkFacebook(const AccountFacebook& account, std::optional<bool> sync,
                                    OnSuccess<Empty> onSuccess, OnFail onFail) {
  Send(HttpMethod::Post, "/v2/account/link/facebook", QueryFlag("sync", sync), ToJson(account),
       false, Decoder<Empty>(std::move(onSuccess)), std::move(onFail));
}
// Unlinking sends the same account record as linking; only the path differs.
void NakamaHttpClient::UnlinkEmail(const AccountEmail& account, OnSuccess<Empty> onSuccess,
                                   OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/unlink/email", account, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::UnlinkGoogle(const AccountGoogle& account, OnSuccess<Empty> onSuccess,
                                    OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/unlink/google", account, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::UnlinkApple(const AccountApple& account, OnSuccess<Empty> onSuccess,
                                   OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/unlink/apple", account, std::move(onSuccess), std::move(onFail));
}
void NakamaHttpClient::UnlinkFacebook(const AccountFacebook& account, OnSuccess<Empty> onSuccess,
                                      OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/unlink/facebook", account, std::move(onSuccess),
       std::move(onFail));
}
// The merge answer goes to onSuccess alone; a session change that follows from it is the owner's
// to make through AssignSession.
void NakamaHttpClient::MergeAccount(const MergeAccountRequest& request,
                                    OnSuccess<MergeAccountResponse> onSuccess, OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/merge", request, std::move(onSuccess), std::move(onFail));
}
// The id is part of the path, so it is encoded: "a/b" becomes "a%2Fb" and stays one segment. The
// request has no body, which is why it bypasses Call.
void NakamaHttpClient::AssociateQuorinId(const std::string& id, OnSuccess<QuorinAccount> onSuccess,
                                         OnFail onFail) {
  Send(HttpMethod::Put, "/v2/account/associate_quorin_id/" + PercentEncode(id), "", std::nullopt,
       false, Decoder<QuorinAccount>(std::move(onSuccess)), std::move(onFail));
}
// Posts an empty request record. The client does not drop its session on success; that is left to
// its owner.
void NakamaHttpClient::DeleteAccount(OnSuccess<Empty> onSuccess, OnFail onFail) {
  Call(HttpMethod::Post, "/v2/account/delete", DeleteAccountRequest{}, std::move(onSuccess),
       std::move(onFail));
}
// Reading is a POST because the list of ids travels in the body. It shares its path with writing,
// so the verb alone tells the two apart.
void NakamaHttpClient::ReadStorageObjects(std::vector<ReadStorageObjectId> ids,
                                          OnSuccess<StorageObjects> onSuccess, OnFail onFail) {
  Call(HttpMethod::Post, "/v2/storage", ReadStorageObjectsRequest{std::move(ids)},
       std::move(onSuccess), std::move(onFail));
}
// The objects are taken by value and moved into the request, so a caller can hand over a large
// list without a copy. The answer carries acknowledgements, not the stored objects.
void NakamaHttpClient::WriteStorageObjects(std::vector<WriteStorageObject> objects,
                                           OnSuccess<StorageObjectAcks> onSuccess, OnFail onFail) {
  Call(HttpMethod::Put, "/v2/storage", WriteStorageObjectsRequest{std::move(objects)},
       std::move(onSuccess), std::move(onFail));
}
// Sends no player id: the bearer token is the only thing in the request that identifies the
// player.
void NakamaHttpClient::GetPlayerProfile(OnSuccess<GetPlayerProfileResp> onSuccess, OnFail onFail) {
  Call(HttpMethod::Post, "/v2/player_profile", GetPlayerProfileReq{}, std::move(onSuccess),
       std::move(onFail));
}
// Has its own path because reading the profile is a POST too, so the verb could not distinguish
// them.
void NakamaHttpClient::UpdatePlayerProfile(const UpdatePlayerProfileReq& request,
                                           OnSuccess<UpdatePlayerProfileResp> onSuccess,
                                           OnFail onFail) {
  Call(HttpMethod::Post, "/v2/player_profile/update", request, std::move(onSuccess),
       std::move(onFail));
}

}  // namespace online::rpc
