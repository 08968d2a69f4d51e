/*
 * Feeds frame time to a state machine and fans its clip events out to listeners. Update picks
 * scaled or unscaled delta time for Evaluate, and the machine then calls back into Dispatch
 * through the sink that Awake or SetController installs. Dispatch keeps per-state end counts,
 * which WaitForStateEnd compares with the count at its start, while WaitForAnyStateEnd reads the
 * machine's own layer count.
 */
#include "engine/anim/animator.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine::anim {

void Animator::Awake() {
  m_Machine.SetEventSink([this](const AnimationEvent& e) { Dispatch(e); });
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Also installed here so that events flow even when a controller is set before Awake has run.
  m_Machine.SetEventSink([this](const AnimationEvent& e) { Dispatch(e); });
  m_Machine.SetController(std::move(controller));
}

bool Animator::LoadController(const nlohmann::json& data) {
  std::string error;
  auto parsed = AnimatorController::FromJson(data, error);
  if (!parsed) {
    log::Error("Animator on '{}': controller not loaded: {}", Name(), error);
    SetController(nullptr);
    return false;
  }
  SetController(std::make_shared<const AnimatorController>(std::move(*parsed)));
  return true;
}

void Animator::Evaluate(float dt) {
  m_Machine.Update(dt);
}

void Animator::Update() {
  const Time& t = GetTime();
  Evaluate(m_UpdateMode == AnimatorUpdateMode::UnscaledTime ? t.UnscaledDeltaTime()
                                                            : t.DeltaTime());
}

EventToken Animator::AddEventHandler(const std::string& function, Handler handler) {
  return m_Handlers[function].Add(std::move(handler));
}

void Animator::RemoveEventHandler(const std::string& function, EventToken token) {
  auto it = m_Handlers.find(function);
  if (it != m_Handlers.end()) it->second.Remove(token);
}

void Animator::Dispatch(const AnimationEvent& e) {
  // Counted before any callback runs, so a handler that starts a new wait on this state waits for
  // its next end, not this one.
  if (e.isEndEvent) ++m_StateEnds[{e.layer, e.stateName}];
  OnAnimationEvent.Invoke(e);
  auto it = m_Handlers.find(e.function);
  if (it != m_Handlers.end()) {
    it->second.Invoke(e);
  } else {
    log::Debug("Animator on '{}': event '{}' has no receiver", Name(), e.function);
  }
  if (e.isEndEvent) OnStateEnd.Invoke(e);
}

WaitUntil Animator::WaitForStateEnd(std::string stateName, int layer) {
  if (!HasState(layer, stateName)) return WaitUntil{[] { return true; }};
  const std::uint64_t start = m_StateEnds[{layer, stateName}];
  Handle<Animator> self(this);
  // The handle is looked up on each poll because the animator may be gone by then. With a start
  // count of 2, the wait ends once the count reaches 3.
  return WaitUntil{[self, key = std::make_pair(layer, std::move(stateName)), start] {
    Animator* a = self.Get();
    if (!a || !a->IsActiveAndEnabled()) return true;
    auto it = a->m_StateEnds.find(key);
    return it != a->m_StateEnds.end() && it->second > start;
  }};
}

WaitUntil Animator::WaitForAnyStateEnd(int layer) {
  if (!m_Machine.GetCurrentStateInfo(layer).valid) return WaitUntil{[] { return true; }};
  const std::uint64_t start = EndCount(layer);
  Handle<Animator> self(this);
  return WaitUntil{[self, layer, start] {
    Animator* a = self.Get();
    return !a || !a->IsActiveAndEnabled() || a->EndCount(layer) > start;
  }};
}

}  // namespace engine::anim
