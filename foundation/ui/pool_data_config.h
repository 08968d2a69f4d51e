#pragma once
// Chooses a pool's template by a configuration name, and a component that frees a pooled
// object after a delay.

#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace foundation {

class PoolDatas;

struct TemplateByConfig {
  engine::Template m_Template;
  std::string m_Config;
  const std::string& DisplayName() const { return m_Config; }
};

struct PoolDataConfig {
  PoolDatas* m_Data = nullptr;
  engine::Template m_DefaultTemplate;
  std::vector<TemplateByConfig> m_TemplateByConfig;

  // An empty name gives the default template; otherwise the first entry of that name. A name
  // without an entry falls back to the default with a logged error.
  void ApplyConfig(const std::string& configName);
};

// Waits `duration` seconds of game time when enabled (with `startOnAwake`) or when asked, then
// returns its object to its pool when it is a pooled object that is in use.
class PoolFreeDelayer : public engine::Component {
 public:
  std::string poolId;
  float duration = 1.0f;
  bool startOnAwake = true;

  void OnEnable() override;
  void StartDelayedFree();
  bool IsWaiting() const { return m_Wait.IsRunning(); }

 private:
  engine::Routine Wait();
  engine::RoutineHandle m_Wait;
};

}  // namespace foundation
