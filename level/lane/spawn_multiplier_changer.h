#pragma once
// Scales the average enemy multiplier of chunks from outside the level loop (a tool's entry
// point). The override is one per scene, held by SpawnMultiplierOverride in the container;
// every SpawnMultiplierChanger applies it to its target chunk when it is created and whenever
// it changes.
//
// Authored field of the changer: "m_TargetChunk" (path of the level-design chunk's object below
// it, "." for its own; the chunk above it when unset).

#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"

namespace level {

class LevelDesignChunk;

class SpawnMultiplierOverride {
 public:
  void ChangeSpawnMultiplier(float factor) {
    m_IsOverridingSpawnMultiplier = true;
    m_OverrideSpawnMultiplier = factor;
    OnOverrideSpawnMultiplierChanged();
  }
  bool IsOverriding() const { return m_IsOverridingSpawnMultiplier; }
  float Factor() const { return m_OverrideSpawnMultiplier; }
  engine::Event<void()> OnOverrideSpawnMultiplierChanged;

 private:
  float m_OverrideSpawnMultiplier = 1.0f;
  bool m_IsOverridingSpawnMultiplier = false;
};

class SpawnMultiplierChanger : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;

  void Apply();
  LevelDesignChunk* m_TargetChunk = nullptr;

 private:
  std::string m_TargetChunkPath;
  SpawnMultiplierOverride* m_Override = nullptr;
  engine::EventToken m_Token = 0;
};

}  // namespace level
