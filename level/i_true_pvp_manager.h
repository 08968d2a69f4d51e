#pragma once
// What level selection reads of server PvP: whether an attack is being played and the chunks
// it is played on. The PvP feature implements it; until it is built the game binds
// NullTruePvpManager, under which no attack ever runs.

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
};

class NullTruePvpManager final : public ITruePvpManager {
 public:
  bool IsFeatureEnabled() const override { return false; }
  const TruePvpGameplayAttackData* GameplayAttackData() const override { return nullptr; }
  std::vector<ChunkLink> GetAttackChunks() override { return {}; }
};

}  // namespace level
