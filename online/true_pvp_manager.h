#pragma once
// Server-mode PvP: keeps the player's PvP state in step with the game server through the PvP
// sync, applies received attacks to the base, launches attacks (direct, revenge,
// counter-attack), hands matchmaking the next opponent and records each PvP level's outcome as
// a battle result that a later sync delivers. Its state lives in a device-local cache (the
// preference "TruePvpCache_" + device id), written after a successful sync, after a processed
// attack and after a popped opponent.
//
// Rules that keep the base and the results right:
//   - only received attacks whose status is RECEIVED are new: one already applied or
//     acknowledged elsewhere (another device, an account switch) is never applied again;
//   - the result of the level being played stays on the device until the level ends, so a
//     sync during the level never reports a won attack as RETREATED with nothing stolen; the
//     level's end finalises the result with the same attack id;
//   - one sync is in flight at a time: a trigger meanwhile marks one more sync as due, sent
//     when the answer is in; an answer for another device id (an account switch) is dropped;
//   - an ACKED or REVENGED attack expires at CreatedAtUnix + SecondsUntilExpiry (in 64 bits).
//
// Everything runs on the main thread; Tick() drives the once-a-second expiry check.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/di/container.h"
#include "engine/event.h"
#include "online/i_true_pvp_manager.h"
#include "online/pvp_configs.h"

namespace collection {
class IArmoryManager;
}
namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IRandomSource;
}
namespace game {
class ICardData;
class IStarsManager;
}  // namespace game

namespace home {
class IDioramaManager;
class IDioramaProgress;
class IDioramaResourceCollection;
struct OnResourceCollectedEvent;
}

namespace online::rpc {
class NakamaHttpClient;
}

namespace online {

class AvatarSpriteService;
class INakamaServer;
class IPlayerShieldManager;
class RivalsGenerator;

// The PvP calls of the game server.
class IPvpServerApi {
 public:
  using OnFail = std::function<void(std::exception_ptr)>;
  virtual ~IPvpServerApi() = default;
  virtual std::string DeviceId() const = 0;
  virtual bool IsInternetReachable() const = 0;
  // Signed in: a sync asked for before waits for the sign-in (NotifySignedIn).
  virtual bool IsUserAuthenticated() const { return true; }
  virtual void Sync(const rpc::ZyrPvpSyncReq& request,
                    std::function<void(const rpc::ZyrPvpSyncResp&)> onSuccess, OnFail onFail) = 0;
  virtual void GetPlayersData(const rpc::ZyrGetPlayersDataReq& request,
                              std::function<void(const rpc::ZyrGetPlayersDataResp&)> onSuccess,
                              OnFail onFail) = 0;
};

// The device-local cache.
struct TruePvpCachedData {
  rpc::ZyrPvpData ZyrPvpData;
  std::set<std::string> m_ProcessedAttackIds;
  std::vector<rpc::ZyrPvpBattleResult> m_BattleResults;
};
std::string CacheToJson(const TruePvpCachedData& cache);
// Throws nlohmann::json::exception on text that is not a cache.
TruePvpCachedData CacheFromJson(const std::string& text);

// A server attack as the screens show it: the attacker's profile, a shield broken only for a
// defended attack, bricks only for a successful one, and attacked back only once revenged.
// The rival's picture is the avatar service's for the server's avatar id (without a service, the
// id itself).
ReceivedAttackData ToReceivedAttackData(const rpc::ZyrPvpReceivedAttack& attack,
                                        const AvatarSpriteService* avatars = nullptr);

// The latest moment an ACKED or REVENGED attack is kept: creation plus expiry, in 64 bits.
inline std::int64_t ExpiryUnix(const rpc::ZyrPvpReceivedAttack& attack) {
  return static_cast<std::int64_t>(attack.CreatedAtUnix) +
         static_cast<std::int64_t>(attack.SecondsUntilExpiry);
}

class TruePvpManager final : public ITruePvpManager,
                             public engine::di::IInitializable,
                             public engine::di::IDisposable,
                             public engine::di::ITickable {
 public:
  static constexpr int kMaxBattleResultsPerSync = 50;
  static constexpr const char* kCacheKeyPrefix = "TruePvpCache_";

  struct Dependencies {
    IPvpServerApi* Server = nullptr;
    engine::prefs::IPlayerPrefs* Prefs = nullptr;
    IPlayerShieldManager* Shields = nullptr;
    game::IStarsManager* Stars = nullptr;
    home::IDioramaManager* Diorama = nullptr;
    home::IDioramaResourceCollection* Resources = nullptr;
    home::IDioramaProgress* Progress = nullptr;
    collection::IArmoryManager* Armory = nullptr;
    RivalsGenerator* Rivals = nullptr;
    foundation::IRandomSource* Random = nullptr;
    // The pictures of the server's avatar ids (none: the id is taken for the picture's name).
    const AvatarSpriteService* Avatars = nullptr;
    // The remote item, read on first use and kept for the run.
    std::function<TruePvpConfig()> Config;
    // The remote-configuration id; the feature is off while it is empty.
    std::function<std::string()> ConfigurationId;
    // The player's cached league id, none when no league data is cached.
    std::function<std::optional<int>()> LeagueId;
    // Current UTC time, Unix seconds.
    std::function<std::int64_t()> NowUnix;
    // Seconds of the engine clock, for the expiry loop.
    std::function<double()> Seconds;
    int HighestEmojiId = 0;
  };

  TruePvpManager(std::vector<level::ChunkLink> attackChunks, Dependencies dependencies);
  ~TruePvpManager() override;

  void Initialize() override;
  void Dispose() override;
  void Tick() override;

  // level::ITruePvpManager
  bool IsFeatureEnabled() const override;
  const level::TruePvpGameplayAttackData* GameplayAttackData() const override { return m_GameplayAttackData.get(); }
  std::vector<level::ChunkLink> GetAttackChunks() override;
  void OnGameplayStart() override;
  void OnGameplayEnd(int endGameReason) override;
  void OnReturnToHome() override { Sync(); }
  void OnOpponentShieldBroken() override;
  void OnEndLevelSequenceStarted(bool bossLevel) override;
  void OnEndLevelSequenceEnded() override;

  // ITruePvpManager
  void SetStartGameplayAction(std::function<void()> action) override { m_StartGameplayAction = std::move(action); }
  std::vector<ReceivedAttackData> GetProcessedAttacks() const override;
  std::vector<rpc::ZyrPvpReceivedAttack> GetNonProcessedAttacks() const override;
  void ProcessAttack(const rpc::ZyrPvpReceivedAttack& receivedAttack) override;
  void Sync() override;
  void GetPlayerData(const std::string& userId,
                     std::function<void(std::optional<rpc::ZyrPlayerData>)> callback) override;
  bool Attack(const ReceivedAttackData& receivedAttack) override;
  void Attack(const rpc::ZyrPlayerData& playerData, TruePvpAttackType attackType) override;
  const TruePvpGameplayAttackData* PvpAttackData() const override { return m_GameplayAttackData.get(); }
  void ClearGameplayAttackData() override { m_GameplayAttackData.reset(); }
  int GetRewardMultiplier(TruePvpAttackType attackType) const override;
  int GetAttackCost(TruePvpAttackType attackType) const override;
  bool HasNextOpponent() const override;
  game::StarRankDioramaProgressPlayerProfile PopNextOpponent() override;
  game::StarRankDioramaProgressPlayerProfile GenerateOfflineOpponent() override;
  void RenameOpponent(const std::string& name) override;
  void SelectEmoji(int emojiId) override;

  // The connection signed in: a sync asked for before goes out now.
  void NotifySignedIn();

  // For the developer options and tests.
  const TruePvpCachedData& CachedData();
  bool IsSyncInFlight() const { return m_SyncInFlight; }
  // Sync answers taken into the cache so far.
  int SyncAnswers() const { return m_SyncAnswers; }
  // Converts a server player as attack levels meet it (cards within the level range).
  game::StarRankDioramaProgressPlayerProfile ToRivalProfile(const rpc::ZyrPlayerData& player) const;
  rpc::ZyrPvpSyncReq BuildSyncRequest();

 private:
  const TruePvpConfig& Config() const;
  TruePvpCachedData& Cache();
  void LoadCache();
  void WriteCache();
  void CheckExpiry();
  void SendSync();
  void OnSyncAnswered(const std::string& deviceId, const rpc::ZyrPvpSyncResp& response);
  void OnSyncFinished();
  rpc::ZyrPvpTroopData TroopData() const;
  void StartAttack(const rpc::ZyrPlayerData& player, TruePvpAttackType type,
                   std::optional<std::string> associatedAttackId);
  std::shared_ptr<const game::ICardData> OpponentCard(bool mob, const rpc::ZyrPvpUnit& unit) const;
  void OnResourceCollected(const home::OnResourceCollectedEvent& event);

  std::vector<level::ChunkLink> m_AttackChunks;
  Dependencies m_Deps;
  mutable std::optional<TruePvpConfig> m_Config;
  std::optional<TruePvpCachedData> m_CachedData;
  std::string m_CacheDeviceId;
  std::function<void()> m_StartGameplayAction;
  bool m_NakamaDisabled = false;
  bool m_IsProcessingAttacks = false;
  // The running attack's emoji choice is on offer (its end-of-level sequence plays).
  bool m_EmojiChoiceOffered = false;
  bool m_SyncInFlight = false;
  bool m_SyncDue = false;
  int m_SyncAnswers = 0;
  // Numbers each sync sent; an answer to any but the latest is dropped.
  int m_SyncGeneration = 0;
  // The attack id of the level being played, whose result waits for the level's end.
  std::optional<std::string> m_RunningAttackId;
  bool m_Initialized = false;
  double m_NextExpiryCheck = 0.0;
  std::unique_ptr<TruePvpGameplayAttackData> m_GameplayAttackData;
  std::vector<std::function<void()>> m_Unsubscribe;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// The PvP calls over the game-server connection (no call without a client or a session).
class NakamaPvpServerApi final : public IPvpServerApi {
 public:
  explicit NakamaPvpServerApi(INakamaServer& server, std::function<rpc::NakamaHttpClient*()> client)
      : m_Server(server), m_Client(std::move(client)) {}
  std::string DeviceId() const override;
  bool IsInternetReachable() const override;
  bool IsUserAuthenticated() const override;
  void Sync(const rpc::ZyrPvpSyncReq& request, std::function<void(const rpc::ZyrPvpSyncResp&)> onSuccess,
            OnFail onFail) override;
  void GetPlayersData(const rpc::ZyrGetPlayersDataReq& request,
                      std::function<void(const rpc::ZyrGetPlayersDataResp&)> onSuccess,
                      OnFail onFail) override;

 private:
  INakamaServer& m_Server;
  std::function<rpc::NakamaHttpClient*()> m_Client;
};

}  // namespace online
