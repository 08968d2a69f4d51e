#pragma once
// The account service: links the anonymous device account to a sign-in identity, and when the
// identity already belongs to another account, loads that account's records, asks the player
// which progress to keep and merges the two accounts on the server in the chosen direction.
// Keeping the other account's progress merges first; only once the server has merged are the
// local records replaced, the session switched and the game reloaded, so a failed merge leaves
// everything as it was. It also logs out and deletes the account.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "foundation/save/storage_object.h"
#include "online/i_account_manager.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class DataManager;
class IGameReloadManager;
}  // namespace foundation

namespace online {

class IGooglePlayGames;
class NakamaAuthProvider;
class NakamaServer;
namespace rpc {
class NakamaHttpClient;
}

class NakamaAccountMergeHandler {
 public:
  struct Decision {
    AccountMergeOption option = AccountMergeOption::Cancel;
    // The other account's storage objects, for KeepOther.
    std::vector<foundation::StorageObject> objects;
  };

  NakamaAccountMergeHandler(NakamaServer& server, foundation::IGameReloadManager& reload,
                            foundation::DataManager& dataManager);
  ~NakamaAccountMergeHandler();

  // Reads the other account's records through its client and asks OnMergeConflict; done(none)
  // when the read failed.
  void MergeAccounts(rpc::NakamaHttpClient& otherClient,
                     std::function<void(std::optional<Decision>)> done);
  // The local copies become the other account's objects with their versions.
  void KeepOther(const Decision& decision);

  MergeConflictDelegate OnMergeConflict;

 private:
  void OnAccountsMerged(AccountMergeOption option);

  NakamaServer& m_NakamaServer;
  foundation::IGameReloadManager& m_ReloadManager;
  foundation::DataManager& m_DataManager;
  engine::EventToken m_MergedToken;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class NakamaAccountManager final : public IAccountManager {
 public:
  NakamaAccountManager(NakamaServer& server, foundation::IGameReloadManager& reload,
                       foundation::DataManager& dataManager, engine::prefs::IPlayerPrefs& prefs,
                       IGooglePlayGames& googlePlayGames);
  ~NakamaAccountManager() override;

  // The providers the connection registers at every start: e-mail and Google Play Games.
  std::vector<std::unique_ptr<NakamaAuthProvider>> SupportedProviders();

  bool IsValid(ELoginType loginType) const override;
  bool IsLoggedIn() const override;
  bool IsLoggedIn(ELoginType loginType) const override;
  void LogIn(ELoginType loginType, MergeConflictDelegate onMergeConflict,
             std::function<void(bool)> done) override;
  void LogOut() override;
  void SetEmailCredentials(const std::string& email, const std::string& pass) override;
  void DeleteAccountAndRestart(std::function<void(long, const std::string&)> onError) override;

  NakamaAccountMergeHandler& MergeHandler() { return m_NakamaAccountMergeHandler; }

 private:
  void LinkProvider(const std::string& className, std::function<void(bool)> done);
  void MergeWithOther(NakamaAuthProvider& provider, std::unique_ptr<rpc::NakamaHttpClient> other,
                      std::function<void(bool)> done);

  NakamaAccountMergeHandler m_NakamaAccountMergeHandler;
  NakamaServer& m_NakamaServer;
  foundation::IGameReloadManager& m_ReloadManager;
  foundation::DataManager& m_DataManager;
  engine::prefs::IPlayerPrefs& m_Prefs;
  IGooglePlayGames& m_GooglePlayGames;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace online
