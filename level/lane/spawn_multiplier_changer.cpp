/*
 * Writes a chunk's average multiplier as its base value times a shared override factor. Load
 * supplies the path and Inject the override holder, so both must run before Awake, which finds the
 * chunk, subscribes to changes and applies the current factor.
 */
#include "level/lane/spawn_multiplier_changer.h"

#include "engine/di/container.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_design_chunk.h"

namespace level {

void SpawnMultiplierChanger::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_TargetChunk", m_TargetChunkPath, *this, "SpawnMultiplierChanger");
}

void SpawnMultiplierChanger::Inject(engine::di::Container& container) {
  m_Override = container.TryResolve<SpawnMultiplierOverride>();
}

void SpawnMultiplierChanger::Awake() {
  if (!m_TargetChunk) {
    m_TargetChunk = m_TargetChunkPath.empty()
                        ? GetComponentInParent<LevelDesignChunk>()
                        : detail::FindReferencedComponent<LevelDesignChunk>(
                              *this, m_TargetChunkPath, "SpawnMultiplierChanger", "m_TargetChunk");
  }
  if (!m_Override) return;
  m_Token = m_Override->OnOverrideSpawnMultiplierChanged.Add([this] { Apply(); });
  // The event reports later changes only; a factor set before this point is picked up here.
  Apply();
}

void SpawnMultiplierChanger::OnDestroy() {
  // The callback captures this, so it must not outlive the component.
  if (m_Override && m_Token) m_Override->OnOverrideSpawnMultiplierChanged.Remove(m_Token);
  m_Token = 0;
}

void SpawnMultiplierChanger::Apply() {
  if (!m_TargetChunk || !m_Override || !m_Override->IsOverriding()) return;
  m_TargetChunk->m_OverrideDefaultAverageMultiplier = true;
  // Starting from the base keeps repeated changes from compounding: base 2 with factor 1.5, then
  // 2, gives 3, then 4.
  m_TargetChunk->m_OverrideAverageMultiplier =
      m_TargetChunk->BaseOverrideAverageMultiplier * m_Override->Factor();
}

}  // namespace level
