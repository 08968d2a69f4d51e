#include "online/nakama_server.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/prefs/player_prefs.h"
#include "engine/time/time.h"
#include "foundation/clock/i_trusted_time.h"
#include "foundation/clock/trusted_time.h"
#include "online/api_response_exception.h"

namespace online {

const char* NakamaEnvironmentTypeName(NakamaEnvironmentType type) {
  switch (type) {
    case NakamaEnvironmentType::Local:
      return "Local";
    case NakamaEnvironmentType::Dev:
      return "Dev";
    case NakamaEnvironmentType::Staging:
      return "Staging";
    case NakamaEnvironmentType::Prod:
      return "Prod";
  }
  return "Unknown";
}

NakamaServer::NakamaServer(engine::prefs::IPlayerPrefs& credentials,
                           engine::prefs::IPlayerPrefs& prefs,
                           const engine::io::DataPath* dataPath,
                           engine::net::IHttpTransport& transport, const engine::Time& time,
                           const foundation::ITrustedTime& trustedTime,
                           NakamaServerSettings settings, Reachability reachability,
                           engine::io::IFileSystem& files)
    : m_Credentials(credentials),
      m_Prefs(prefs),
      m_DataPath(dataPath),
      m_Files(files),
      m_Transport(transport),
      m_TrustedTime(trustedTime),
      m_Settings(std::move(settings)),
      m_Reachability(std::move(reachability)),
      m_Timer([&time] { return time.UnscaledTime(); }) {
  m_Log.SetLevel(m_Settings.logLevel);
  // The identity is known before the first start: the storage names its folder after it.
  m_LoginState = std::make_unique<DeviceIdentity>(m_Credentials, m_DataPath, m_Files, m_Log);
}

NakamaServer::~NakamaServer() {
  *m_Alive = false;
  m_Client.reset();
}

std::string NakamaServer::DeviceId() const { return m_LoginState ? m_LoginState->DeviceId() : ""; }

std::string NakamaServer::UserId() const {
  if (!m_Client || !m_Client->Session()) return "";
  return m_Client->Session()->UserId();
}

bool NakamaServer::IsInternetReachable() const {
  if (m_Reachability) return m_Reachability();
  return m_LastCallAnswered;
}

void NakamaServer::NoteAnswer(std::exception_ptr error) {
  if (!error) {
    m_LastCallAnswered = true;
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const ApiResponseException&) {
    m_LastCallAnswered = true;
  } catch (...) {
    m_LastCallAnswered = false;
    // Lost the server: sign in again shortly, as at an offline start, so that the storage
    // finds it again once it answers (until then it works on the local copy).
    if (!m_SigningIn && m_Client) {
      CancelReAuthenticate();
      m_ReAuthenticate = m_Timer.DelayedCallback(InitialSecondsToWait, [this] {
        m_ReAuthenticate = 0;
        ReAuthenticate();
      });
    }
  }
}

const NakamaEnvironmentDefinition* NakamaServer::CurrentEnvironment() const {
  NakamaEnvironmentType type = NakamaEnvironmentType::Prod;
  if (m_CustomEnv) {
    type = *m_CustomEnv;
  } else if (m_Settings.debugBuild) {
    const int stored = m_Prefs.GetInt(EnvironmentKey, static_cast<int>(NakamaEnvironmentType::Dev));
    type = static_cast<NakamaEnvironmentType>(std::clamp(stored, 0, 3));
  }
  for (const NakamaEnvironmentDefinition& e : m_Settings.environments) {
    if (e.type == type) return &e;
  }
  m_Log.LogError(std::string("No environment found for the type of ") + NakamaEnvironmentTypeName(type));
  return nullptr;
}

std::unique_ptr<rpc::NakamaHttpClient> NakamaServer::NewClient() {
  const NakamaEnvironmentDefinition* environment = CurrentEnvironment();
  if (!environment) return nullptr;
  rpc::ClientSettings settings;
  settings.scheme = environment->scheme;
  settings.host = environment->host;
  settings.port = environment->port;
  settings.serverKey = environment->serverKey;
  settings.timeout = m_Settings.timeout;
  return std::make_unique<rpc::NakamaHttpClient>(m_Transport, settings, this, true);
}

void NakamaServer::StartServer(const std::string& quorinId,
                               std::vector<std::unique_ptr<NakamaAuthProvider>> providers,
                               std::optional<NakamaEnvironmentType> environment) {
  m_QuorinId = quorinId;
  m_AuthProviders = std::move(providers);
  m_IsUserAuthenticated = false;
  m_Log.SetLevel(m_Settings.logLevel);
  // Read again at every start: the stored identity is what this start signs in with.
  m_LoginState = std::make_unique<DeviceIdentity>(m_Credentials, m_DataPath, m_Files, m_Log);
  if (std::none_of(m_Settings.environments.begin(), m_Settings.environments.end(),
                   [](const NakamaEnvironmentDefinition& e) {
                     return e.type == NakamaEnvironmentType::Prod;
                   })) {
    m_Log.LogWarning(
        "No production server defined: only the environment chosen for this run is available");
  }
  m_CustomEnv = environment;
  m_Alive = std::make_shared<bool>(true);
  Init();
}

void NakamaServer::Init() {
  m_Client = NewClient();
  for (const auto& provider : m_AuthProviders) provider->Init();
  if (!m_Client) {
    // A configuration error: nothing to sign in to. Start-up goes on without a session.
    OnInitFinished();
    return;
  }
  const std::string token = m_Credentials.GetString(TokenKey, "");
  if (token.empty()) {
    Authenticate();
    return;
  }
  std::optional<rpc::ClientSession> session = rpc::ClientSession::Restore(token);
  if (!session) {
    // A damaged token is no token: sign in again rather than fail every call with it.
    m_Log.LogWarning("The stored session token cannot be read; signing in again");
    m_Credentials.DeleteKey(TokenKey);
    m_Credentials.Save();
    Authenticate();
    return;
  }
  m_Client->AssignSession(session);
  if (session->IsExpired(m_TrustedTime.Timestamp())) {
    Authenticate();
  } else {
    SessionCreated(session);
  }
}

void NakamaServer::CancelReAuthenticate() {
  if (m_ReAuthenticate != 0) m_Timer.CancelCallback(m_ReAuthenticate);
  m_ReAuthenticate = 0;
}

void NakamaServer::Authenticate() {
  CancelReAuthenticate();
  if (!m_Client) return;
  // Several calls answered "unauthenticated" at once start one sign-in, not one each.
  if (m_SigningIn) return;
  m_SigningIn = true;
  rpc::AuthenticateDeviceRequest request;
  request.Account.Id = DeviceId();
  request.Username = "";
  std::weak_ptr<bool> alive = m_Alive;
  m_Client->AuthenticateDevice(
      request,
      [this, alive](const rpc::SessionRecord&) {
        if (alive.expired()) return;
        m_SigningIn = false;
        m_LastCallAnswered = true;
        SessionCreated(m_Client->Session());
      },
      [this, alive](std::exception_ptr error) {
        if (alive.expired()) return;
        m_SigningIn = false;
        NoteAnswer(error);
        OnInitFinished();
        std::string message = "unknown error";
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          message = e.what();
        } catch (...) {
        }
        if (IsInternetReachable()) {
          ++m_AuthenticationAttempts;
          m_Log.LogError("Failed to log in. \n" + message);
        } else {
          m_AuthenticationAttempts = 0;
        }
        const double wait = std::min(
            static_cast<double>(InitialSecondsToWait) * std::pow(2.0, m_AuthenticationAttempts),
            static_cast<double>(MaxSecondsToWait));
        m_ReAuthenticate = m_Timer.DelayedCallback(wait, [this] {
          m_ReAuthenticate = 0;
          ReAuthenticate();
        });
      });
}

void NakamaServer::SessionCreated(const std::optional<rpc::ClientSession>& session) {
  CancelReAuthenticate();
  if (!session) {
    m_Log.LogInfo("Session is null");
    m_IsUserAuthenticated = false;
    Authenticate();
  } else {
    m_Credentials.SetString(TokenKey, session->AuthToken());
    m_Credentials.Save();
    ++m_SessionGeneration;
    m_IsUserAuthenticated = true;
    OnUserAuthenticated();
    if (m_Client && !m_QuorinId.empty()) {
      // The association's answer, or its failure, changes nothing.
      m_Client->AssociateQuorinId(m_QuorinId, {}, {});
    }
    m_AuthenticationAttempts = 0;
    const std::int64_t remaining = session->ExpireTime() - m_TrustedTime.Timestamp();
    m_ReAuthenticate = m_Timer.DelayedCallback(static_cast<double>(std::max<std::int64_t>(remaining, MinSecondsBetweenSignIns)),
                                               [this] {
                                                 m_ReAuthenticate = 0;
                                                 ReAuthenticate();
                                               });
    m_Log.LogInfo(fmt::format("Session expires in {} seconds, at {}", remaining,
                              foundation::TrustedTime::ToString(session->ExpireTime(),
                                                                "yyyy-MM-dd HH:mm:ss")));
    m_Log.LogInfo("Logged in with id. " + session->UserId());
  }
  if (!m_IsInitFinished) OnInitFinished();
}

void NakamaServer::OnInitFinished() {
  if (m_IsInitFinished) return;
  m_IsInitFinished = true;
  auto listeners = m_OnInitFinishedEvent;
  for (auto& listener : listeners) {
    if (listener) listener();
  }
}

void NakamaServer::SubscribeOnInitFinishedEvent(std::function<void()> action) {
  if (m_IsInitFinished) {
    if (action) action();
    return;
  }
  m_OnInitFinishedEvent.push_back(std::move(action));
}

void NakamaServer::ReAuthenticate() {
  m_IsUserAuthenticated = false;
  Authenticate();
}

void NakamaServer::HandleException(const ApiResponseException& exception) {
  if (exception.GrpcStatusCode == ApiResponseException::kUnauthenticated ||
      exception.GrpcStatusCode == ApiResponseException::kInternal) {
    // A call sent before the latest sign-in carried the old token: its refusal says nothing
    // of the new session, which is kept.
    if (m_AnswerFromOlderSession) {
      m_Log.LogDebug("A call sent before the latest sign-in was refused; the new session is kept");
      return;
    }
    ReAuthenticate();
  }
}

void NakamaServer::AnswerOf(int sentWith, const std::function<void()>& handle) {
  const bool before = m_AnswerFromOlderSession;
  m_AnswerFromOlderSession = sentWith != m_SessionGeneration;
  handle();
  m_AnswerFromOlderSession = before;
}

void NakamaServer::StopServer() {
  m_AuthenticationAttempts = 0;
  m_IsInitFinished = false;
  m_IsUserAuthenticated = false;
  m_SigningIn = false;
  CancelReAuthenticate();
  *m_Alive = false;
  m_Client.reset();
  // The listeners of the end of initialisation are those of the next start: one-shot each.
  m_OnInitFinishedEvent.clear();
}

void NakamaServer::ReplaceClient(std::unique_ptr<rpc::NakamaHttpClient> client) {
  m_SigningIn = false;
  m_Client = std::move(client);
}

NakamaAuthProvider* NakamaServer::GetAuthProvider(const std::string& className) const {
  for (const auto& provider : m_AuthProviders) {
    if (className == provider->ClassName()) return provider.get();
  }
  return nullptr;
}

void NakamaServer::ClearUserData() {
  for (const auto& provider : m_AuthProviders) provider->SetUnlinked();
  m_Credentials.DeleteKey(TokenKey);
  // A new identity in every place it is kept, so no recovery brings the old one back.
  if (m_LoginState) m_LoginState->Renew();
  m_Credentials.Save();
}

void NakamaServer::WriteStorageObjects(
    std::vector<WriteStorageObject> objects,
    std::function<void(std::vector<foundation::StorageObjectAck>)> onSuccess, OnError onError) {
  if (!m_Client) {
    if (onError) onError(std::make_exception_ptr(RequestFailure("No connection", false)));
    return;
  }
  std::vector<rpc::WriteStorageObject> request;
  for (WriteStorageObject& o : objects) {
    request.push_back({std::move(o.Collection), std::move(o.Key), std::move(o.Value),
                       std::move(o.Version), std::nullopt, std::nullopt});
  }
  std::weak_ptr<bool> alive = m_Alive;
  m_Client->WriteStorageObjects(
      std::move(request),
      [this, alive, onSuccess](const rpc::StorageObjectAcks& answer) {
        if (alive.expired()) return;
        m_LastCallAnswered = true;
        std::vector<foundation::StorageObjectAck> acks;
        for (const rpc::StorageObjectAck& a : answer.Acks) {
          acks.push_back({a.Collection, a.Key, a.UserId, a.Version});
        }
        if (onSuccess) onSuccess(std::move(acks));
      },
      [this, alive, onError, sentWith = m_SessionGeneration](std::exception_ptr error) {
        if (alive.expired()) return;
        NoteAnswer(error);
        AnswerOf(sentWith, [&] {
          if (onError) onError(error);
        });
      });
}

void NakamaServer::ReadStorageObjects(
    std::vector<foundation::StorageObjectId> ids,
    std::function<void(std::vector<foundation::StorageObject>)> onSuccess, OnError onError) {
  if (!m_Client) {
    if (onError) onError(std::make_exception_ptr(RequestFailure("No connection", false)));
    return;
  }
  std::vector<rpc::ReadStorageObjectId> request;
  for (foundation::StorageObjectId& id : ids) {
    request.push_back({std::move(id.Collection), std::move(id.Key), std::move(id.UserId)});
  }
  std::weak_ptr<bool> alive = m_Alive;
  m_Client->ReadStorageObjects(
      std::move(request),
      [this, alive, onSuccess](const rpc::StorageObjects& answer) {
        if (alive.expired()) return;
        m_LastCallAnswered = true;
        std::vector<foundation::StorageObject> objects;
        for (const rpc::StorageObject& o : answer.Objects) {
          objects.push_back({o.Collection, o.Key, o.UserId, o.Value, o.Version});
        }
        if (onSuccess) onSuccess(std::move(objects));
      },
      [this, alive, onError, sentWith = m_SessionGeneration](std::exception_ptr error) {
        if (alive.expired()) return;
        NoteAnswer(error);
        AnswerOf(sentWith, [&] {
          if (onError) onError(error);
        });
      });
}

namespace {

// A body and an answer passed through as JSON, for calls whose records the caller owns.
struct PassThroughJson {
  nlohmann::json value;
};
void to_json(nlohmann::json& j, const PassThroughJson& r) { j = r.value; }
void from_json(const nlohmann::json& j, PassThroughJson& r) { r.value = j; }

}  // namespace

void NakamaServer::CallRpc(const std::string& path, const std::string& jsonBody,
                           std::function<void(const std::string&)> onSuccess, OnError onError) {
  if (!m_Client) {
    if (onError) onError(std::make_exception_ptr(RequestFailure("No connection", false)));
    return;
  }
  PassThroughJson body;
  try {
    body.value = nlohmann::json::parse(jsonBody.empty() ? "{}" : jsonBody);
  } catch (const std::exception&) {
    if (onError) onError(std::current_exception());
    return;
  }
  std::weak_ptr<bool> alive = m_Alive;
  m_Client->Call<PassThroughJson, PassThroughJson>(
      engine::net::HttpMethod::Post, path, body,
      [this, alive, onSuccess](const PassThroughJson& answer) {
        if (alive.expired()) return;
        m_LastCallAnswered = true;
        if (onSuccess) onSuccess(answer.value.dump());
      },
      [this, alive, onError, sentWith = m_SessionGeneration](std::exception_ptr error) {
        if (alive.expired()) return;
        NoteAnswer(error);
        AnswerOf(sentWith, [&] {
          if (onError) onError(error);
        });
      });
}

}  // namespace online
