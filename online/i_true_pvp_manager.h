#pragma once
// Player-versus-player as the rest of the game sees it: the attacks received on the player's
// base, the attack being played, its cost and reward multiplier, and the opponents of ordinary
// levels. Server mode implements it with the game server (TruePvpManager); local mode binds
// NullTruePvpManager, which answers that the feature is off. Every caller asks
// IsFeatureEnabled() first.
//
// The records of an attack travel with it:
//   - ReceivedAttackData: one attack on the player's base, as the screens show it;
//   - FutureReceivedAttackData: one simulated attack that local mode has scheduled;
//   - TruePvpGameplayAttackData: the attack the current level plays (the level's view of it is
//     its base, level::TruePvpGameplayAttackData).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "game/progress/match.h"
#include "level/i_true_pvp_manager.h"
#include "online/rpc/zyr_pvp_records.h"

namespace online {

using level::TruePvpAttackType;

// Unix seconds as a date: -1 stands for "the minimum date-time".
struct ReceivedAttackData {
  game::UserProfile Rival;
  std::int32_t BrokenShields = 0;
  std::int32_t StolenResources = 0;
  std::int64_t AttackDateUnix = -1;
  std::string AttackId;
  bool AttackedBack = false;
};

// The game clock's local time of a scheduled attack, in .NET ticks (100 ns since 0001-01-01).
struct FutureReceivedAttackData {
  std::int32_t RivalId = 0;
  std::int64_t AttackDateTicks = 0;
  // Also the id of the local notification that announces the attack.
  std::int32_t HashCode() const {
    const auto ticks = static_cast<std::uint64_t>(AttackDateTicks) & 0x3FFFFFFFFFFFFFFFull;
    const auto h = static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32);
    const std::uint32_t sum = 8993u + 23u * static_cast<std::uint32_t>(RivalId) + h;
    return static_cast<std::int32_t>(sum);
  }
  bool operator==(const FutureReceivedAttackData&) const = default;
};

struct TruePvpGameplayAttackData : level::TruePvpGameplayAttackData {
  std::string UserId;
  // A new lower-case hyphenated GUID per attack.
  std::string AttackId;
  game::StarRankDioramaProgressPlayerProfile RivalData;
  std::optional<std::string> AssociatedAttackId;
  bool IsGeneratedPlayerAttack = false;
  std::int32_t StolenResources = 0;
  bool ShieldBroken = false;
  rpc::ZyrPvpAttackResult AttackResult = rpc::ZyrPvpAttackResult::SUCCESSFUL;
  std::int32_t SelectedEmojiId = 0;
};

class ITruePvpManager : public level::ITruePvpManager {
 public:
  engine::Event<void()> OnReceivedAttacksDataUpdated;
  // A won attack level's end offers the emoji choice (with the attacked player's name), and
  // the offer is over.
  engine::Event<void(const std::string& attackedUsername)> OnEmojiChoiceOffered;
  engine::Event<void()> OnEmojiChoiceOver;

  virtual void SetStartGameplayAction(std::function<void()> action) = 0;
  // Received attacks already applied to the base, converted for the screens.
  virtual std::vector<ReceivedAttackData> GetProcessedAttacks() const = 0;
  // Received attacks still to apply: status RECEIVED and not applied on this device.
  virtual std::vector<rpc::ZyrPvpReceivedAttack> GetNonProcessedAttacks() const = 0;
  virtual void ProcessAttack(const rpc::ZyrPvpReceivedAttack& receivedAttack) = 0;
  virtual void Sync() = 0;
  // The callback gets the player's data, or none (offline, feature off, failure, unknown id).
  virtual void GetPlayerData(const std::string& userId,
                             std::function<void(std::optional<rpc::ZyrPlayerData>)> callback) = 0;
  // Attacks back a received attack (revenge after a successful one, else counter-attack);
  // false when that attack is no longer cached.
  virtual bool Attack(const ReceivedAttackData& receivedAttack) = 0;
  virtual void Attack(const rpc::ZyrPlayerData& playerData, TruePvpAttackType attackType) = 0;
  virtual const TruePvpGameplayAttackData* PvpAttackData() const = 0;
  virtual void ClearGameplayAttackData() = 0;
  virtual int GetAttackCost(TruePvpAttackType attackType) const = 0;
  virtual bool HasNextOpponent() const = 0;
  virtual game::StarRankDioramaProgressPlayerProfile PopNextOpponent() = 0;
  virtual game::StarRankDioramaProgressPlayerProfile GenerateOfflineOpponent() = 0;
  // Matchmaking shows the opponent under another name; the attack data keeps it too.
  virtual void RenameOpponent(const std::string& name) { (void)name; }
  // The emoji sent with the running attack's result; ignored outside an attack.
  virtual void SelectEmoji(int emojiId) { (void)emojiId; }
};

// Local mode: the feature is off and every attack operation is inert.
class NullTruePvpManager final : public ITruePvpManager {
 public:
  bool IsFeatureEnabled() const override { return false; }
  const level::TruePvpGameplayAttackData* GameplayAttackData() const override { return nullptr; }
  std::vector<level::ChunkLink> GetAttackChunks() override { return {}; }
  void SetStartGameplayAction(std::function<void()>) override {}
  std::vector<ReceivedAttackData> GetProcessedAttacks() const override { return {}; }
  std::vector<rpc::ZyrPvpReceivedAttack> GetNonProcessedAttacks() const override { return {}; }
  void ProcessAttack(const rpc::ZyrPvpReceivedAttack&) override {}
  void Sync() override {}
  void GetPlayerData(const std::string&,
                     std::function<void(std::optional<rpc::ZyrPlayerData>)>) override {}
  bool Attack(const ReceivedAttackData&) override { return false; }
  void Attack(const rpc::ZyrPlayerData&, TruePvpAttackType) override {}
  const TruePvpGameplayAttackData* PvpAttackData() const override { return nullptr; }
  void ClearGameplayAttackData() override {}
  int GetRewardMultiplier(TruePvpAttackType) const override { return 1; }
  int GetAttackCost(TruePvpAttackType) const override { return 0; }
  bool HasNextOpponent() const override { return false; }
  game::StarRankDioramaProgressPlayerProfile PopNextOpponent() override { return {}; }
  game::StarRankDioramaProgressPlayerProfile GenerateOfflineOpponent() override { return {}; }
};

}  // namespace online
