/*
 * Points a pool at the template chosen by a configuration name, and sends a pooled object back
 * after a delay. The delay is a coroutine that looks up the pool and its manager after waiting,
 * because the object may have been returned meanwhile.
 */
#include "foundation/ui/pool_data_config.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "foundation/ui/pool_manager.h"

namespace foundation {

void PoolDataConfig::ApplyConfig(const std::string& configName) {
  if (!m_Data) return;
  if (configName.empty()) {
    m_Data->SetTemplate(m_DefaultTemplate);
    return;
  }
  for (const TemplateByConfig& entry : m_TemplateByConfig) {
    if (entry.m_Config == configName) {
      m_Data->SetTemplate(entry.m_Template);
      return;
    }
  }
  m_Data->SetTemplate(m_DefaultTemplate);
  engine::log::Error("Couldn't find config {} in PoolDataConfig for {}", configName,
                     m_Data->Name());
}

void PoolFreeDelayer::OnEnable() {
  if (startOnAwake) StartDelayedFree();
}

void PoolFreeDelayer::StartDelayedFree() {
  // One wait runs at a time, and a restart counts the full duration again.
  if (m_Wait.IsRunning()) StopCoroutine(m_Wait);
  m_Wait = StartCoroutine(Wait());
}

engine::Routine PoolFreeDelayer::Wait() {
  co_await engine::WaitForSeconds{duration};
  if (PoolObject* object = GetComponent<PoolObject>()) {
    PoolManager* manager = object->PoolType() ? object->PoolType()->Manager() : nullptr;
    // Without this test, Clear on an object already returned would log an error.
    if (manager && manager->IsInUse(*object)) object->Clear();
  }
}

}  // namespace foundation
