/*
 * Lets tests drive a real `TruePvpManager` with its `RivalsGenerator` and `PlayerShieldManager`
 * while no network is involved. A test adjusts the fields of `PvpWorld`, calls `Make()` and
 * initialises the manager; a sync the manager starts then waits in the fake server until the test
 * answers or fails it. The manager gets the fakes by address and the plain values through lambdas,
 * so a field changed later shows at the next read. `ServerPlayer` and `ReceivedAttack` build the
 * payloads that the answers carry.
 */
#pragma once
// Stand-ins around the PvP services: a game server whose answers the test gives by hand, the
// base, the stars and an armory of a few cards.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/i_armory_manager.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/utils/random_source.h"
#include "game/economy/i_stars_manager.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "online/i_pvp_update_manager.h"
#include "online/player_profile_manager.h"
#include "online/player_shield_manager.h"
#include "online/rivals_generator.h"
#include "online/true_pvp_manager.h"

namespace online::test_support {

class FakePvpServer final : public IPvpServerApi {
 public:
  // Keeps both callbacks with the request, so that a test can settle the sync long after `Sync()`
  // has returned.
  struct PendingSync {
    rpc::ZyrPvpSyncReq request;
    std::function<void(const rpc::ZyrPvpSyncResp&)> onSuccess;
    OnFail onFail;
  };
  std::string DeviceId() const override { return deviceId; }
  bool IsInternetReachable() const override { return reachable; }
  bool IsUserAuthenticated() const override { return signedIn; }
  // Calls neither callback, so the caller sees the sync as in flight until `Answer()` or `Fail()`.
  // `sent` keeps the whole history and `pending` just the unsettled ones, which is why tests count
  // syncs in `sent`.
  void Sync(const rpc::ZyrPvpSyncReq& request, std::function<void(const rpc::ZyrPvpSyncResp&)> onSuccess,
            OnFail onFail) override {
    sent.push_back(request);
    pending.push_back({request, std::move(onSuccess), std::move(onFail)});
  }
  // Unlike `Sync()`, this calls back before it returns, with whatever `players` holds, and drops
  // the failure callback.
  void GetPlayersData(const rpc::ZyrGetPlayersDataReq& request,
                      std::function<void(const rpc::ZyrGetPlayersDataResp&)> onSuccess, OnFail) override {
    playerRequests.push_back(request);
    onSuccess(players);
  }
  // Answers the oldest sync in flight.
  void Answer(const rpc::ZyrPvpSyncResp& response) {
    // The entry leaves the queue before its callback runs, because that callback may start the
    // next sync and push it here. A sync must be pending, as `front()` on an empty deque is
    // undefined.
    PendingSync next = std::move(pending.front());
    pending.pop_front();
    next.onSuccess(response);
  }
  void Fail() {
    PendingSync next = std::move(pending.front());
    pending.pop_front();
    // The error travels as an exception pointer handed to the callback; nothing is thrown through
    // the test.
    next.onFail(std::make_exception_ptr(std::runtime_error("no answer")));
  }
  // An answer acknowledging every result of the oldest sync.
  void AnswerAcknowledgingAll(rpc::ZyrPvpData data = {}) {
    rpc::ZyrPvpSyncResp response;
    response.Enabled = true;
    response.Data = std::move(data);
    // The ids are read before `Answer()` pops the request. Each result must hold an attack id,
    // since it is dereferenced here.
    for (const auto& r : pending.front().request.BattleResults) response.AckedBattleResultIds.push_back(*r.AttackId);
    Answer(response);
  }

  // Also the tail of the preferences key of the manager's cache, so changing it stands for another
  // account.
  std::string deviceId = "device-1";
  bool reachable = true;
  bool signedIn = true;
  std::vector<rpc::ZyrPvpSyncReq> sent;
  std::deque<PendingSync> pending;
  std::vector<rpc::ZyrGetPlayersDataReq> playerRequests;
  rpc::ZyrGetPlayersDataResp players;
};

class FakeCard final : public game::ICardData {
 public:
  FakeCard(int id, game::CardType type, int level, int maxLevel = 20, int unlockSegment = 0)
      : m_Id(id), m_Type(type), m_Level(level), m_MaxLevel(maxLevel), m_Unlock(unlockSegment) {}
  int Id() const override { return m_Id; }
  int ReferenceId() const override { return m_Id; }
  game::CardType Type() const override { return m_Type; }
  int Level() const override { return m_Level; }
  int MaxLevel() const override { return m_MaxLevel; }
  std::string CardNameKey() const override { return "card_" + std::to_string(m_Id); }
  game::UnlockCondition GetUnlockCondition() const override {
    // The same kind of condition for each card; the constructor's `unlockSegment` just supplies
    // its position.
    return {game::UnlockConditionType::UnlockDioramaSection, m_Unlock};
  }
  void SetLevel(int level) { m_Level = level; }

 private:
  int m_Id;
  game::CardType m_Type;
  int m_Level;
  int m_MaxLevel;
  int m_Unlock;
};

// The order of `cards` matters: slot 0 is the selected cannon and slot 2 the selected mob, and
// tests replace or change cards by slot.
class FakeArmory final : public collection::IArmoryManager {
 public:
  FakeArmory() {
    cards.push_back(std::make_unique<FakeCard>(1, game::CardType::Cannon, 4));
    cards.push_back(std::make_unique<FakeCard>(9, game::CardType::Cannon, 6));
    cards.push_back(std::make_unique<FakeCard>(21, game::CardType::Mob, 5));
    cards.push_back(std::make_unique<FakeCard>(22, game::CardType::Mob, 2, 20, 100));
  }
  // The pointer leads into `cards`, so it dangles once a test replaces that slot. Types other than
  // cannon and mob have no selection and give null.
  const game::ICardData* GetSelectedCard(game::CardType type) const override {
    return type == game::CardType::Cannon ? cards[0].get()
           : type == game::CardType::Mob  ? cards[2].get()
                                                : nullptr;
  }
  bool IsCardTypeAvailable(game::CardType type) const override {
    return type != game::CardType::Champion;
  }
  std::vector<const game::ICardData*> GetCards(game::CardType type) const override {
    std::vector<const game::ICardData*> out;
    for (const auto& c : cards) {
      if (c->Type() == type) out.push_back(c.get());
    }
    return out;
  }
  std::vector<const game::ICardData*> GetUnlockedCards(game::CardType type) const override {
    std::vector<const game::ICardData*> out = GetCards(type);
    // The lock goes by id 22 and does not read the unlock condition, so a card a test adds under
    // another id counts as unlocked.
    std::erase_if(out, [](const game::ICardData* c) { return c->Id() == 22; });
    return out;
  }
  FakeCard& Card(std::size_t i) { return *cards[i]; }
  std::vector<std::unique_ptr<FakeCard>> cards;
};

struct FakeDiorama final : home::IDioramaManager {
  int Resources() const override { return 0; }
  void SpendResources(int) override {}
  bool CanSpendResources() const override { return true; }
  // Records the amount without lowering `Resources()`, so a test sees how often and with how much
  // the base was hit.
  void AttackAndStealResourcesFromDiorama(int amount) override { steals.push_back(amount); }
  bool CanDioramaBeRepaired() const override { return false; }
  void RepairDiorama() override {}
  void RepairDioramaBySpendingResources() override {}
  int RepairPrice() const override { return 0; }
  std::vector<int> steals;
};

// Added stars are dropped; a test sets `stars` itself, and the sync body carries it as the
// player's score.
struct FakeStars final : game::IStarsManager {
  void AddStars(std::int32_t, game::EStarsSource, bool) override {}
  std::int32_t Stars() const override { return stars; }
  std::int32_t stars = 0;
};

struct FakeResources final : home::IDioramaResourceCollection {
  int CollectedResources() const override { return 0; }
};

// Bases of five segments of 100 resources each.
struct FakeProgress final : home::IDioramaProgress {
  FakeProgress() {
    config.m_Segments.assign(5, home::DioramaSegmentConfiguration{100});
    data.SetDioramaIndex(0);
  }
  const game::IDioramaProgressData* Data() const override { return &data; }
  // The index is ignored: each base has the same five segments.
  const home::DioramaConfiguration* GetDioramaConfiguration(int) const override { return &config; }
  int DioramasCount() const override { return count; }
  int SpentResourcesInCurrentDiorama() const override { return spent; }
  game::DioramaProgressRivalData data;
  home::DioramaConfiguration config;
  // Ten bases make 9 the highest index, the upper bound that generated rivals are tested against.
  int count = 10;
  int spent = 0;
};

// Every collaborator of a server PvP manager, and the manager once Make() built it.
struct PvpWorld {
  // Without a match maker, creating a match does not restart these shields' per-match counters.
  // `prefs` must stay declared before `shields`, which takes it while being constructed.
  PvpWorld() : shields(prefs, nullptr) {}

  // Built at the first call and kept, so a second `Make()` works with the same generator. The
  // lambdas capture `this`, so a `PvpWorld` must stay where it was made.
  RivalsGenerator& Rivals() {
    if (!rivals) {
      RivalsGenerator::Dependencies deps;
      deps.DioramaProgress = &progress;
      deps.PvpUpdateManager = &tuning;
      deps.Shields = &shields;
      deps.Armory = &armory;
      deps.LeagueId = [this] { return league; };
      // Six ranks are leagues 0 to 5.
      deps.LeagueRankCount = 6;
      rivals = std::make_unique<RivalsGenerator>(
          std::vector<RivalsGenerator::RivalsPoolData>{{true, "Ansel", "AvatarsMale", 2, "FR"},
                                                       {false, "Bryn", "AvatarsFemale", 0, ""}},
          std::move(deps), random, prefs);
    }
    return *rivals;
  }

  // `prefs` outlives the manager, so resetting `manager` and calling this again plays a restart of
  // the game. Reset first: otherwise the new manager is built while the old one still exists.
  TruePvpManager& Make() {
    TruePvpManager::Dependencies deps;
    deps.Server = serverApi ? serverApi : &server;
    deps.Prefs = &prefs;
    deps.Shields = &shields;
    deps.Stars = &stars;
    deps.Diorama = &diorama;
    deps.Resources = &resources;
    deps.Progress = &progress;
    deps.Armory = &armory;
    deps.Rivals = &Rivals();
    deps.Random = &random;
    deps.Avatars = &avatars;
    deps.Config = [this] { return config; };
    deps.ConfigurationId = [this] { return configurationId; };
    deps.LeagueId = [this] { return league; };
    deps.NowUnix = [this] { return now; };
    deps.Seconds = [this] { return seconds; };
    deps.HighestEmojiId = 5;
    manager = std::make_unique<TruePvpManager>(std::vector<level::ChunkLink>{{"LD_Attack_01"}}, std::move(deps));
    return *manager;
  }

  engine::prefs::MemoryPlayerPrefs prefs;
  FakePvpServer server;
  // A real server's calls instead of the hand-answered ones, when set.
  IPvpServerApi* serverApi = nullptr;
  PlayerShieldManager shields;
  AvatarSpriteService avatars;
  FakeStars stars;
  FakeDiorama diorama;
  FakeResources resources;
  FakeProgress progress;
  FakeArmory armory;
  DefaultPvpUpdateManager tuning;
  foundation::StdRandomSource random{11};
  TruePvpConfig config = [] {
    TruePvpConfig c;
    c.Enabled = true;
    return c;
  }();
  std::string configurationId = "cfg-1";
  // Empty stands for a player without league data, who is priced like league 0.
  std::optional<int> league;
  // Unix time, which decides when an attack expires; `seconds` below paces how often that is
  // checked.
  std::int64_t now = 1'700'000'000;
  double seconds = 0.0;
  // Declared before `manager`, so it is destroyed after the manager that points to it.
  std::unique_ptr<RivalsGenerator> rivals;
  std::unique_ptr<TruePvpManager> manager;
};

inline rpc::ZyrPlayerData ServerPlayer(const std::string& id, const std::string& name, int mobLevel = 5) {
  rpc::ZyrPlayerData player;
  rpc::PlayerData data;
  data.UserId = id;
  data.DisplayName = name;
  data.AvatarId = "AvatarsMale_1";
  player.PlayerData_ = data;
  rpc::ZyrPvpPlayerData pvp;
  // Ids 21 and 9 exist in `FakeArmory`, so the manager finds a card for both.
  pvp.TroopData.Mob = {21, mobLevel, 21, mobLevel};
  pvp.TroopData.Cannon = {9, 4, 9, 4};
  player.PvpPlayerData = pvp;
  return player;
}

inline rpc::ZyrPvpReceivedAttack ReceivedAttack(const std::string& id, rpc::ZyrPvpAttackResult result, int stolen,
                                                rpc::ZyrPvpReceivedAttackStatus status =
                                                    rpc::ZyrPvpReceivedAttackStatus::RECEIVED) {
  rpc::ZyrPvpReceivedAttack attack;
  attack.Id = id;
  attack.Result = result;
  attack.StolenBricks = stolen;
  attack.Status = status;
  attack.AttackerPlayerData = ServerPlayer("attacker-" + id, "Attacker " + id);
  // 1000 seconds before the world's `now`; with the expiry of 3600 the attack has 2600 seconds
  // left.
  attack.CreatedAtUnix = 1'699'999'000;
  attack.SecondsUntilExpiry = 3600;
  return attack;
}

}  // namespace online::test_support
