/*
 * Supplies short builders for links, names and sequences, and a fixture that joins a LevelManager
 * to fakes. A test sets flags, config and saved prefs on the fixture, calls Make(), and reads the
 * result back as chunk names. The bonus and attack fakes each return one fixed name, which shows
 * where a level came from.
 */
#pragma once
// Level selection with its collaborators replaced by plain fakes whose answers a test sets.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/memory_player_prefs.h"
#include "game/progress/i_progression_manager.h"
#include "level/i_true_pvp_manager.h"
#include "level/level_datas.h"
#include "level/level_manager.h"
#include "level/level_manager_config.h"
#include "level/progression/bonus_level_manager.h"
#include "level/progression/exotic_level_manager.h"
#include "tests/support/fake_progression.h"
#include "tests/support/scripted_random.h"

namespace level::test_support {

struct FakeBonus : IBonusLevelManager {
  bool BonusLevelFlag() const override { return flag; }
  void SetBonusLevelFlag(bool value) override { flag = value; }
  int BonusLevelDuration() const override { return 30; }
  std::vector<ChunkLink> GetBonusLevelDesignChunks() override { return {ChunkLink{"Bonus"}}; }
  void ResetBonusLevelFlag() override { flag = false; }
  bool flag = false;
};

struct FakePvp : ITruePvpManager {
  bool IsFeatureEnabled() const override { return enabled; }
  // Null means that there is no attack. Otherwise the pointer leads into the attack member and is
  // good only until a test resets it.
  const TruePvpGameplayAttackData* GameplayAttackData() const override {
    return attack ? &*attack : nullptr;
  }
  // Answers even while the feature is disabled, so the check of IsFeatureEnabled is left to the
  // caller.
  std::vector<ChunkLink> GetAttackChunks() override { return {ChunkLink{"Attack"}}; }
  bool enabled = false;
  std::optional<TruePvpGameplayAttackData> attack;
};

inline std::vector<ChunkLink> Links(std::initializer_list<const char*> names) {
  std::vector<ChunkLink> links;
  for (const char* n : names) links.push_back(ChunkLink{n});
  return links;
}

inline std::vector<std::string> Names(const std::vector<ChunkLink>& links) {
  std::vector<std::string> names;
  for (const ChunkLink& l : links) names.push_back(l.m_Name);
  return names;
}

inline ProgressionSequence Sequence(int numLevels, ProgressionSequenceMode mode,
                                    std::vector<std::vector<ChunkLink>> categories) {
  ProgressionSequence s;
  s.m_NumLevels = numLevels;
  s.m_Mode = mode;
  // The categories were taken by value, so their links can be moved out without touching the
  // caller's lists.
  for (auto& links : categories) s.m_Categories.push_back(ChunkCategory{std::move(links)});
  return s;
}

// A level manager over the fakes; Make() builds it (loading the history from prefs).
struct SelectionFixture {
  // A second call replaces the manager, so references from an earlier call dangle. The prefs and
  // fakes live on, which makes it behave like a restart of the game.
  LevelManager& Make() {
    // The exotic manager is looked up through a lambda at the time of use, so it may be null or
    // replaced after Make().
    manager = std::make_unique<LevelManager>(
        config, bonus, progression, pvp, [this] { return exotic.get(); }, prefs, random);
    return *manager;
  }
  void SetDatas(std::vector<ProgressionSequence> sequences) {
    LevelDatas datas;
    datas.m_Name = "TestLevelDatas";
    datas.m_Sequences = std::move(sequences);
    config.m_LevelDatas = std::move(datas);
  }

  LevelManagerConfig config;
  ::test_support::FakeProgression progression;
  FakeBonus bonus;
  FakePvp pvp;
  std::unique_ptr<ExoticLevelManager> exotic;
  engine::prefs::MemoryPlayerPrefs prefs;
  ::test_support::ScriptedRandom random;
  // Declared last so that it is destroyed first, before the fakes it works with.
  std::unique_ptr<LevelManager> manager;
};

}  // namespace level::test_support
