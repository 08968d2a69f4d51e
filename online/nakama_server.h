#pragma once
// The game-server connection: the device identity, the RPC client with the current session,
// the registered sign-in providers and the timer that re-runs the sign-in. It signs the device
// in anonymously, keeps the session token with the credentials (not with the game settings),
// signs in again when the session expires or the server calls it invalid, and retries a failed
// sign-in after 2 s without internet, else with a doubling delay (4, 8, ... at most 120 s).
// Its initialisation ends once per start, after the first sign-in attempt, whatever its outcome.
//
// Lifetime: StartServer → (signing in ↔ waiting to retry) → signed in → ... → StopServer.
// Everything runs on the main thread; Tick() drives the timer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/di/container.h"
#include "engine/event.h"
#include "engine/io/i_file_system.h"
#include "online/auth/nakama_auth_provider.h"
#include "online/device_identity.h"
#include "online/i_nakama_server.h"
#include "online/nakama_log.h"
#include "online/nakama_timer.h"
#include "online/rpc/nakama_http_client.h"

namespace engine {
class Time;
}
namespace engine::io {
class DataPath;
}
namespace engine::net {
class IHttpTransport;
}
namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class ITrustedTime;
}

namespace online {

enum class NakamaEnvironmentType { Local = 0, Dev = 1, Staging = 2, Prod = 3 };
const char* NakamaEnvironmentTypeName(NakamaEnvironmentType type);

struct NakamaEnvironmentDefinition {
  NakamaEnvironmentType type = NakamaEnvironmentType::Local;
  std::string scheme = "http";
  std::string host = "127.0.0.1";
  int port = 7350;
  std::string serverKey = "defaultkey";
};

struct NakamaServerSettings {
  std::vector<NakamaEnvironmentDefinition> environments;
  NakamaLog::LogLevel logLevel = NakamaLog::LogLevel::Info;
  // A debug build takes the environment from the preference "Environment" (default Dev); a
  // release build always uses Prod.
  bool debugBuild = true;
  std::chrono::milliseconds timeout{15000};
};

class NakamaServer : public INakamaServer, public rpc::INakamaCallbacks, public engine::di::ITickable {
 public:
  static constexpr const char* EnvironmentKey = "Environment";
  static constexpr const char* LoginStateKey = DeviceIdentity::LoginStateKey;
  static constexpr const char* TokenKey = "nakama.token";
  static constexpr int InitialSecondsToWait = 2;
  static constexpr int MaxSecondsToWait = 120;
  // The least time between a sign-in and the re-sign-in it schedules: a token that is already
  // expired by the trusted clock (a short lifetime, or a clock ahead of the server's) would
  // otherwise sign in again at once, every frame, each success resetting the back-off.
  static constexpr int MinSecondsBetweenSignIns = 30;
  // Whether the device can reach the internet now.
  using Reachability = std::function<bool()>;

  // `credentials` keeps the token and the device identity (a CredentialStore in the game);
  // `prefs` is the plain store (the environment choice, the providers' linked flags).
  // Without `reachability` the device counts as reachable until a call gets no answer at all,
  // and again as soon as one gets any answer.
  NakamaServer(engine::prefs::IPlayerPrefs& credentials, engine::prefs::IPlayerPrefs& prefs,
               const engine::io::DataPath* dataPath, engine::net::IHttpTransport& transport,
               const engine::Time& time, const foundation::ITrustedTime& trustedTime,
               NakamaServerSettings settings, Reachability reachability = {},
               engine::io::IFileSystem& files = engine::io::DiskFileSystem::Instance());
  ~NakamaServer() override;

  void StartServer(const std::string& quorinId,
                   std::vector<std::unique_ptr<NakamaAuthProvider>> providers,
                   std::optional<NakamaEnvironmentType> environment);
  void StopServer();
  void SubscribeOnInitFinishedEvent(std::function<void()> action);
  // A fresh client for the current environment; none without an environment.
  std::unique_ptr<rpc::NakamaHttpClient> NewClient();
  NakamaAuthProvider* GetAuthProvider(const std::string& className) const;
  template <class T>
  T* GetAuthProvider() const {
    for (const auto& p : m_AuthProviders) {
      if (auto* t = dynamic_cast<T*>(p.get())) return t;
    }
    return nullptr;
  }
  // Forgets the identity: providers unlinked, token deleted, a new device id.
  void ClearUserData();
  // Signs in again on codes 16 (unauthenticated) and 13 (internal).
  void HandleException(const ApiResponseException& exception) override;
  void ReAuthenticate() override;
  // The account merge switches to the other account's client and session.
  void ReplaceClient(std::unique_ptr<rpc::NakamaHttpClient> client);
  void SessionCreated(const std::optional<rpc::ClientSession>& session);
  // Runs the error handling of a call's answer, knowing whether it was sent with an older session.
  void AnswerOf(int sentWith, const std::function<void()>& handle);

  rpc::NakamaHttpClient* Client() { return m_Client.get(); }
  NakamaTimer& Timer() { return m_Timer; }
  bool IsInitFinished() const { return m_IsInitFinished; }
  int AuthenticationAttempts() const { return m_AuthenticationAttempts; }
  const NakamaEnvironmentDefinition* CurrentEnvironment() const;

  std::string DeviceId() const override;
  std::string UserId() const override;
  bool IsUserAuthenticated() const override { return m_IsUserAuthenticated; }
  bool IsInternetReachable() const override;
  NakamaLog& Log() override { return m_Log; }
  void WriteStorageObjects(std::vector<WriteStorageObject> objects,
                           std::function<void(std::vector<foundation::StorageObjectAck>)> onSuccess,
                           OnError onError) override;
  void ReadStorageObjects(std::vector<foundation::StorageObjectId> ids,
                          std::function<void(std::vector<foundation::StorageObject>)> onSuccess,
                          OnError onError) override;
  void CallRpc(const std::string& path, const std::string& jsonBody,
               std::function<void(const std::string&)> onSuccess, OnError onError) override;

  void Tick() override { m_Timer.Update(); }

  engine::Event<void()> OnUserAuthenticated;
  engine::Event<void(AccountMergeOption)> OnAccountMerged;

 private:
  void Init();
  void Authenticate();
  void OnInitFinished();
  void NoteAnswer(std::exception_ptr error);
  void CancelReAuthenticate();

  engine::prefs::IPlayerPrefs& m_Credentials;
  engine::prefs::IPlayerPrefs& m_Prefs;
  const engine::io::DataPath* m_DataPath;
  engine::io::IFileSystem& m_Files;
  engine::net::IHttpTransport& m_Transport;
  const foundation::ITrustedTime& m_TrustedTime;
  NakamaServerSettings m_Settings;
  Reachability m_Reachability;
  NakamaLog m_Log;
  NakamaTimer m_Timer;
  std::unique_ptr<DeviceIdentity> m_LoginState;
  std::unique_ptr<rpc::NakamaHttpClient> m_Client;
  std::vector<std::unique_ptr<NakamaAuthProvider>> m_AuthProviders;
  std::vector<std::function<void()>> m_OnInitFinishedEvent;
  std::optional<NakamaEnvironmentType> m_CustomEnv;
  std::string m_QuorinId;
  NakamaTimer::CallbackId m_ReAuthenticate = 0;
  int m_AuthenticationAttempts = 0;
  bool m_IsInitFinished = false;
  bool m_IsUserAuthenticated = false;
  bool m_SigningIn = false;
  // Counts the sessions made; a call remembers the one it was sent with, so that a refusal of
  // an old token does not sign in again over a new session.
  int m_SessionGeneration = 0;
  bool m_AnswerFromOlderSession = false;
  bool m_LastCallAnswered = true;
  // Cleared on destruction and stop, so that answers arriving afterwards do nothing.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace online
