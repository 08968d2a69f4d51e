/*
 * Redistributes multipliers within a group of gates and lets an object fall to height 0.
 * GateMultiplierShuffle collects paths in Load, resolves them in Start and can then shuffle at
 * once; GateMover picks its target in Awake and moves it in Update after MoveToGround. The two
 * classes share no state.
 */
#include "level/lane/gate_tools.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "foundation/utils/list_extensions.h"
#include "foundation/utils/random_source.h"
#include "level/generation/authored_fields.h"
#include "level/lane/gate.h"

namespace level {

void GateMultiplierShuffle::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_ShuffleOnEnable", m_ShuffleOnEnable, *this,
                       "GateMultiplierShuffle");
  if (auto it = data.find("m_Gates"); it != data.end() && it->is_array()) {
    for (const auto& p : *it) {
      // Entries that are not strings are skipped without a message.
      if (p.is_string()) m_GatePaths.push_back(p.get<std::string>());
    }
  }
}

void GateMultiplierShuffle::Inject(engine::di::Container& container) {
  m_Random = container.TryResolve<foundation::IRandomSource>();
}

// The shuffle has to follow the gates' own Awake, which writes the authored multiplier and would
// undo it.
void GateMultiplierShuffle::Start() {
  for (const std::string& path : m_GatePaths) {
    if (Gate* g = detail::FindReferencedComponent<Gate>(*this, path, "GateMultiplierShuffle",
                                                        "m_Gates")) {
      m_Gates.push_back(g);
    }
  }
  // The resolved gates were added to any given through SetGates; dropping the paths keeps a
  // repeated Start from adding them twice.
  m_GatePaths.clear();
  if (m_ShuffleOnEnable) ShuffleMultipliers();
}

void GateMultiplierShuffle::ShuffleMultipliers() {
  if (!m_Random) {
    engine::log::Error("GateMultiplierShuffle on '{}': no random source; gates kept", Name());
    return;
  }
  // Two parallel lists: only the values are shuffled, then dealt back by index. Gates of x2, x5
  // and x10 may become x10, x2 and x5, but the set of values stays the same.
  std::vector<Gate*> gates;
  std::vector<std::uint32_t> multipliers;
  for (Gate* g : m_Gates) {
    if (!g || g->IsSpecialGate()) continue;
    gates.push_back(g);
    multipliers.push_back(g->CurrentMultiplier());
  }
  foundation::Shuffle(&multipliers, *m_Random);
  for (std::size_t i = 0; i < gates.size(); ++i) gates[i]->SetMultiplier(multipliers[i]);
}

void GateMover::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_Gate", m_GatePath, *this, "GateMover");
  detail::ReadAuthored(data, "m_AnimationMultiplier", m_AnimationMultiplier, *this, "GateMover");
}

void GateMover::Awake() {
  engine::GameObject* go = detail::FindReferenced(*this, m_GatePath, "GateMover", "m_Gate");
  m_Gate = go ? &go->GetTransform() : &GetTransform();
}

void GateMover::MoveToGround() {
  // Calling this during a fall restarts it from rest at the current height.
  m_Speed = 0.0f;
  m_Falling = true;
}

void GateMover::Update() {
  if (!m_Falling || !m_Gate) return;
  engine::Vector3 p = m_Gate->Position();
  if (p.y <= 0.0f) {
    p.y = 0.0f;
    m_Gate->SetPosition(p);
    m_Falling = false;
    return;
  }
  // The speed is added once per frame, not scaled by the frame time: the fall's look was tuned
  // so.
  m_Speed += m_AnimationMultiplier * kGravityY * GetTime().DeltaTime();
  p.y += m_Speed;
  if (p.y <= 0.0f) {
    p.y = 0.0f;
    m_Falling = false;
  }
  m_Gate->SetPosition(p);
}

}  // namespace level
