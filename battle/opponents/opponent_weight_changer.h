#pragma once
// Forcing how often the brain picks the bases: once a priority is forced it holds for the rest
// of the run, and every base with a weight changer takes it (or its own again when nothing is
// forced). The override is one instance for the process, owned by the composition root, in
// place of a static flag; brains read priorities as they activate, so a change shows at the
// next activation.
//
//   spawnOverride.ChangeSpawnPriority(battle::ESpawnPriority::HIGH);

#include <optional>

#include <nlohmann/json.hpp>

#include "battle/opponents/i_opponent.h"
#include "engine/event.h"
#include "engine/scene/component.h"

namespace battle {

class SpawnPriorityOverride {
 public:
  void ChangeSpawnPriority(ESpawnPriority priority) {
    m_Override = priority;
    OnForcedWeightChanged();
  }
  // None until a priority is forced.
  std::optional<ESpawnPriority> Override() const { return m_Override; }
  engine::Event<void()> OnForcedWeightChanged;

 private:
  std::optional<ESpawnPriority> m_Override;
};

// Beside a base; "m_TargetOpponent" names the base's object ("." or empty: its own).
class OpponentWeightChanger : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  // After the base's own creation, so that its own priority is kept as its base one.
  void Start() override;
  void OnDestroy() override;

  void SetOverride(SpawnPriorityOverride* spawnOverride) { m_Override = spawnOverride; }
  void Apply();

 private:
  std::string m_TargetPath;
  IOpponent* m_TargetOpponent = nullptr;
  SpawnPriorityOverride* m_Override = nullptr;
  engine::EventToken m_Token = 0;
};

}  // namespace battle
