/*
 * Carries a sign-in through a chain of asynchronous calls, each started from the callback of the
 * one before. LogIn stores the conflict delegate and calls LinkProvider, which either finishes or
 * obtains a client for the other account and gives it to MergeWithOther; that gets a decision from
 * the merge handler and sends the merge. Callbacks of server calls that use the object first test
 * a weak pointer to m_Alive, so answers arriving after destruction are dropped and done is not
 * called. After a merge, the OnAccountMerged event leads back to the handler, which decides on the
 * reload.
 */
#include "online/accounts/nakama_account_manager.h"

#include <algorithm>

#include "foundation/flow/i_game_reload_manager.h"
#include "foundation/save/data_manager.h"
#include "foundation/save/player_data.h"
#include "online/api_response_exception.h"
#include "online/auth/sign_in_providers.h"
#include "online/nakama_server.h"
#include "online/storage/nakama_storage.h"

namespace online {

// ---- merge handler ----

NakamaAccountMergeHandler::NakamaAccountMergeHandler(NakamaServer& server,
                                                     foundation::IGameReloadManager& reload,
                                                     foundation::DataManager& dataManager)
    : m_NakamaServer(server), m_ReloadManager(reload), m_DataManager(dataManager) {
  // The lambda holds a bare this and has no liveness test, so the token is kept for the destructor
  // to end the subscription.
  m_MergedToken = m_NakamaServer.OnAccountMerged.Add(
      [this](AccountMergeOption option) { OnAccountsMerged(option); });
}

NakamaAccountMergeHandler::~NakamaAccountMergeHandler() {
  *m_Alive = false;
  m_NakamaServer.OnAccountMerged.Remove(m_MergedToken);
}

// Asks for all record types the data manager holds, not just the player's, because KeepOther later
// hands the whole set back to it. Nothing local is written here; the option and the objects travel
// to done in a Decision.
void NakamaAccountMergeHandler::MergeAccounts(
    rpc::NakamaHttpClient& otherClient, std::function<void(std::optional<Decision>)> done) {
  std::vector<const foundation::RecordType*> types;
  for (const auto& [type, data] : m_DataManager.DataByTypes()) types.push_back(type);
  // The conflict question needs a player record, so its type is added when the data manager does
  // not list it. The test avoids asking for the same key twice.
  if (std::none_of(types.begin(), types.end(),
                   [](const foundation::RecordType* t) { return t->name == "PlayerData"; })) {
    types.push_back(&foundation::RecordTypeOf<foundation::PlayerData>());
  }
  // The sort compares names, not pointers, so the request order does not depend on addresses or on
  // how DataByTypes lists them: B, PlayerData, A is asked as A, B, PlayerData.
  std::sort(types.begin(), types.end(),
            [](const foundation::RecordType* a, const foundation::RecordType* b) {
              return a->name < b->name;
            });
  std::vector<rpc::ReadStorageObjectId> ids;
  const std::string otherUser = otherClient.Session() ? otherClient.Session()->UserId() : "";
  for (const foundation::RecordType* type : types) {
    ids.push_back({NakamaStorage::CollectionName, type->name, otherUser});
  }
  std::weak_ptr<bool> alive = m_Alive;
  otherClient.ReadStorageObjects(
      std::move(ids),
      [this, alive, done](const rpc::StorageObjects& answer) {
        if (alive.expired()) return;
        auto decision = std::make_shared<Decision>();
        std::string playerText;
        for (const rpc::StorageObject& o : answer.Objects) {
          decision->objects.push_back({o.Collection, o.Key, o.UserId, o.Value, o.Version});
          if (o.Key == "PlayerData") playerText = o.Value;
        }
        // Without a stored player record the popup shows a new player's values.
        // Shared with the answer: the popup may show the record until the player chooses.
        std::shared_ptr<foundation::BaseData> record =
            m_DataManager.CreateFromRawData(foundation::RecordTypeOf<foundation::PlayerData>(), playerText);
        auto* player = dynamic_cast<foundation::PlayerData*>(record.get());
        // The flag is shared because copies of finish must see the same one. With a plain captured
        // bool, KeepCurrent through one copy and Cancel through another would both reach done.
        auto answered = std::make_shared<bool>(false);
        auto finish = [decision, done, answered, record](AccountMergeOption option) {
          if (*answered) return;  // the answer counts once
          *answered = true;
          decision->option = option;
          if (done) done(*decision);
        };
        // With no delegate to ask, or a record that is not a PlayerData, the flow ends as Cancel
        // instead of leaving done uncalled.
        if (!OnMergeConflict || !player) {
          finish(AccountMergeOption::Cancel);
          return;
        }
        OnMergeConflict(*player, finish);
      },
      [this, alive, done](std::exception_ptr error) {
        if (alive.expired()) return;
        m_NakamaServer.Log().LogError("Failed to read the other account's records: " +
                                      FailureMessage(error));
        // An empty optional means the read failed, which the caller can tell apart from a player's
        // Cancel.
        if (done) done(std::nullopt);
      });
}

void NakamaAccountMergeHandler::KeepOther(const Decision& decision) {
  m_DataManager.OverrideStorageAndDeInit(decision.objects);
}

// Reached through the OnAccountMerged event, after MergeWithOther has replaced the records and the
// client. KeepCurrent leaves both in place, so it needs no reload.
void NakamaAccountMergeHandler::OnAccountsMerged(AccountMergeOption option) {
  if (option == AccountMergeOption::KeepOther) m_ReloadManager.Reload();
}

// ---- account manager ----

NakamaAccountManager::NakamaAccountManager(NakamaServer& server,
                                           foundation::IGameReloadManager& reload,
                                           foundation::DataManager& dataManager,
                                           engine::prefs::IPlayerPrefs& prefs,
                                           IGooglePlayGames& googlePlayGames)
    : m_NakamaAccountMergeHandler(server, reload, dataManager),
      m_NakamaServer(server),
      m_ReloadManager(reload),
      m_DataManager(dataManager),
      m_Prefs(prefs),
      m_GooglePlayGames(googlePlayGames) {}

NakamaAccountManager::~NakamaAccountManager() { *m_Alive = false; }

std::vector<std::unique_ptr<NakamaAuthProvider>> NakamaAccountManager::SupportedProviders() {
  std::vector<std::unique_ptr<NakamaAuthProvider>> providers;
  providers.push_back(std::make_unique<EmailPasswordAuthProvider>(m_NakamaServer, m_Prefs));
  providers.push_back(
      std::make_unique<GooglePlayAuthProvider>(m_NakamaServer, m_Prefs, m_GooglePlayGames));
  return providers;
}

namespace {

// The names are lookup keys for NakamaServer::GetAuthProvider. Apple has a name although
// SupportedProviders makes no such provider; when the lookup finds none, a login ends in the
// not-found branch of LinkProvider. The final nullptr covers values outside the cases.
const char* ProviderClassOf(ELoginType type) {
  switch (type) {
    case ELoginType::Apple:
      return "AppleAuthProvider";
    case ELoginType::Google:
      return "GooglePlayAuthProvider";
    case ELoginType::Email:
      return "EmailPasswordAuthProvider";
  }
  return nullptr;
}

}  // namespace

// Narrower than SupportedProviders: e-mail has a provider but is not valid here. LogIn does not
// consult this.
bool NakamaAccountManager::IsValid(ELoginType loginType) const {
  return loginType == ELoginType::Google;
}

bool NakamaAccountManager::IsLoggedIn() const { return IsLoggedIn(ELoginType::Google); }

// False both when the provider is not registered and when it is registered but not linked.
bool NakamaAccountManager::IsLoggedIn(ELoginType loginType) const {
  const char* className = ProviderClassOf(loginType);
  NakamaAuthProvider* provider = className ? m_NakamaServer.GetAuthProvider(className) : nullptr;
  return provider && provider->IsLinked();
}

// The delegate goes into the single merge handler, which reads it only when the other account's
// records arrive. A later LogIn therefore replaces it for a flow still under way too.
void NakamaAccountManager::LogIn(ELoginType loginType, MergeConflictDelegate onMergeConflict,
                                 std::function<void(bool)> done) {
  m_NakamaAccountMergeHandler.OnMergeConflict = std::move(onMergeConflict);
  const char* className = ProviderClassOf(loginType);
  if (!className) {
    if (done) done(false);
    return;
  }
  LinkProvider(className, std::move(done));
}

// Success and Cancel report at once, Fail undoes the link first, and an identity that already has
// an account goes on to Authenticate and the merge. Pending callbacks keep the provider as a raw
// pointer, so it must outlive them.
void NakamaAccountManager::LinkProvider(const std::string& className,
                                        std::function<void(bool)> done) {
  NakamaAuthProvider* provider = m_NakamaServer.GetAuthProvider(className);
  if (!provider) {
    m_NakamaServer.Log().LogError("Auth Provider not found: " + className);
    if (done) done(false);
    return;
  }
  std::weak_ptr<bool> alive = m_Alive;
  provider->Link([this, alive, provider, done](LinkResult result) {
    if (alive.expired()) return;
    switch (result) {
      case LinkResult::Success:
        if (done) done(true);
        return;
      case LinkResult::Fail:
        // Here done waits for Unlink to answer, and gets false whatever Unlink reports.
        provider->Unlink([done](bool) {
          if (done) done(false);
        });
        return;
      case LinkResult::Cancel:
        if (done) done(false);
        return;
      case LinkResult::AnotherAccountAlreadyExists:
        break;
    }
    provider->Authenticate(
        [this, alive, provider, done](std::unique_ptr<rpc::NakamaHttpClient> other) {
          if (alive.expired()) return;
          // MergeWithOther dereferences the client and reads its session's token, so both must
          // exist before it is called.
          if (!other || !other->Session()) {
            m_NakamaServer.Log().LogError(std::string("Failed to link with ") +
                                          provider->ClassName() + "\n: no session of the other account");
            provider->Unlink([done](bool) {
              if (done) done(false);
            });
            return;
          }
          MergeWithOther(*provider, std::move(other), done);
        });
  });
}

// Gets the player's decision, sends the merge, then switches this device if the other account is
// kept. The early exits and a refused merge go through giveUp, which unlinks the provider before
// done gets false.
void NakamaAccountManager::MergeWithOther(NakamaAuthProvider& provider,
                                          std::unique_ptr<rpc::NakamaHttpClient> other,
                                          std::function<void(bool)> done) {
  // The other account's client lives until the flow ends (or becomes the connection's).
  auto otherClient = std::make_shared<std::unique_ptr<rpc::NakamaHttpClient>>(std::move(other));
  std::weak_ptr<bool> alive = m_Alive;
  auto giveUp = [this, &provider, done](const std::string& why) {
    if (!why.empty()) m_NakamaServer.Log().LogError(why);
    provider.Unlink([done](bool) {
      if (done) done(false);
    });
  };
  m_NakamaAccountMergeHandler.MergeAccounts(
      **otherClient,
      [this, alive, otherClient, &provider, done, giveUp](std::optional<NakamaAccountMergeHandler::Decision> decision) {
        if (alive.expired()) return;
        if (!decision) {
          giveUp(std::string("Failed to link with ") + provider.ClassName() +
                 "\n: the other account's records could not be read");
          return;
        }
        if (decision->option == AccountMergeOption::Cancel) {
          giveUp("");
          return;
        }
        // Looked up only now, because the player may take any time to answer and the connection's
        // client or session can change meanwhile.
        rpc::NakamaHttpClient* current = m_NakamaServer.Client();
        if (!current || !current->Session()) {
          giveUp(std::string("Failed to link with ") + provider.ClassName() + "\n: no session");
          return;
        }
        const AccountMergeOption option = decision->option;
        const bool keepOther = option == AccountMergeOption::KeepOther;
        // KeepCurrent: the other account is merged into the current one; KeepOther: the
        // current one into the other.
        rpc::NakamaHttpClient& sender = keepOther ? **otherClient : *current;
        rpc::MergeAccountRequest request;
        // The token belongs to the account that is merged away, so it comes from the side opposite
        // the sender: KeepOther sends the current token through the other client, KeepCurrent the
        // other token through the current client.
        request.FromAccountSessionToken =
            keepOther ? current->Session()->AuthToken() : (*otherClient)->Session()->AuthToken();
        auto kept = std::make_shared<NakamaAccountMergeHandler::Decision>(std::move(*decision));
        // The success callback captures otherClient to keep that client alive during the request;
        // with KeepOther it is the very client that sends it.
        sender.MergeAccount(
            request,
            [this, alive, otherClient, kept, &provider, done](const rpc::MergeAccountResponse&) {
              if (alive.expired()) return;
              if (kept->option == AccountMergeOption::KeepOther) {
                // Only now that the server has merged: the other account's records, client and
                // session replace this device's.
                m_NakamaAccountMergeHandler.KeepOther(*kept);
                // Copied before the next line moves the client out, which leaves *otherClient
                // null.
                std::optional<rpc::ClientSession> session = (*otherClient)->Session();
                m_NakamaServer.ReplaceClient(std::move(*otherClient));
                m_NakamaServer.SessionCreated(session);
              }
              provider.SetLinked();
              if (done) done(true);
              // Raised last, because the handler answers it with a reload for KeepOther; by then
              // the provider is marked as linked and done has run.
              m_NakamaServer.OnAccountMerged(kept->option);
            },
            [this, alive, kept, giveUp](std::exception_ptr error) {
              if (alive.expired()) return;
              giveUp(std::string("Can't merge accounts. Decision was ") +
                     AccountMergeOptionName(kept->option) + " Error: " + FailureMessage(error));
            });
      });
}

// The reload comes last so that the game starts again after the local records and the server's
// user data have been cleared.
void NakamaAccountManager::LogOut() {
  m_DataManager.ClearData();
  m_NakamaServer.ClearUserData();
  m_ReloadManager.Reload();
}

// Starts no login by itself. Without a registered e-mail provider the credentials are dropped
// silently.
void NakamaAccountManager::SetEmailCredentials(const std::string& email, const std::string& pass) {
  if (auto* provider = m_NakamaServer.GetAuthProvider<EmailPasswordAuthProvider>()) {
    provider->SetEmailAndPassword(email, pass);
  }
}

// Success runs LogOut and never calls onError. A missing client is reported at once, with status
// 0.
void NakamaAccountManager::DeleteAccountAndRestart(
    std::function<void(long, const std::string&)> onError) {
  rpc::NakamaHttpClient* client = m_NakamaServer.Client();
  if (!client) {
    if (onError) onError(0, "No connection to the game server");
    return;
  }
  std::weak_ptr<bool> alive = m_Alive;
  client->DeleteAccount(
      [this, alive](const rpc::Empty&) {
        if (alive.expired()) return;
        LogOut();
      },
      [alive, onError](std::exception_ptr error) {
        if (alive.expired()) return;
        long status = 0;
        // An exception_ptr has to be rethrown to learn its type. An ApiResponseException with
        // StatusCode 404 gives status 404, while a RequestFailure leaves it at 0; the catch-all
        // keeps other types from escaping the callback.
        try {
          std::rethrow_exception(error);
        } catch (const ApiResponseException& e) {
          status = e.StatusCode;
        } catch (...) {
        }
        if (onError) onError(status, FailureMessage(error));
      });
}

}  // namespace online
