#pragma once
// What the level reads of server PvP: whether an attack is being played and the chunks it is
// played on, and the hooks through which the level reports the attack's course. The PvP
// feature implements it; without it the game binds NullTruePvpManager, under which no attack
// ever runs.

#include <vector>

#include "level/chunk_link.h"

namespace level {

enum class TruePvpAttackType { None = 0, RandomBattle = 1, DirectAttack = 2, Revenge = 3, CounterAttack = 4 };

// The running attack, as far as level selection needs it.
struct TruePvpGameplayAttackData {
  TruePvpAttackType AttackType = TruePvpAttackType::None;
};

class ITruePvpManager {
 public:
  virtual ~ITruePvpManager() = default;
  virtual bool IsFeatureEnabled() const = 0;
  // The running attack, or null outside an attack.
  virtual const TruePvpGameplayAttackData* GameplayAttackData() const = 0;
  // A new list with one chunk of the PvP attack category.
  virtual std::vector<ChunkLink> GetAttackChunks() = 0;
  // What a won attack of that type multiplies the collected bricks by (revenge and
  // counter-attack pay more); 1 without the feature.
  virtual int GetRewardMultiplier(TruePvpAttackType /*attackType*/) const { return 1; }
  // The level's hooks, called while the feature is on: a PvP level starts playing, it ended
  // (endGameReason: Success 0, Fail 1, GoHome 2), the player is back home with the rewards
  // committed, the rival's shield broke.
  virtual void OnGameplayStart() {}
  virtual void OnGameplayEnd(int endGameReason) { (void)endGameReason; }
  virtual void OnReturnToHome() {}
  virtual void OnOpponentShieldBroken() {}
  // A won level's end-of-level sequence began (bossLevel: the level was a boss level) and
  // ended; the attacker may send the rival a reaction meanwhile.
  virtual void OnEndLevelSequenceStarted(bool bossLevel) { (void)bossLevel; }
  virtual void OnEndLevelSequenceEnded() {}
};

class NullTruePvpManager final : public ITruePvpManager {
 public:
  bool IsFeatureEnabled() const override { return false; }
  const TruePvpGameplayAttackData* GameplayAttackData() const override { return nullptr; }
  std::vector<ChunkLink> GetAttackChunks() override { return {}; }
};

}  // namespace level
