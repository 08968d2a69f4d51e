/*
 * Runs each layer's current state forward in time and reports clip events. Setters write parameter
 * values that the layers share; Update then calls Step for each layer, which may take one
 * transition through Enter, advances the clip position and queues the events passed on the way.
 * Positions are normalised, so 1 is the end of the first pass and 2.5 is halfway through the
 * third. Rebind sizes the value and layer lists to the controller and must follow a controller
 * change, or the indexes would no longer match.
 */
#include "engine/anim/animator_state_machine.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace engine::anim {

namespace {
// A very long step on a looping state would otherwise send its events thousands of times.
constexpr int kMaxLoopsPerStep = 64;
constexpr float kMaxCyclesPerStep = kMaxLoopsPerStep + 1.0f;
// At 65536 neighbouring floats are 1/128 apart, too coarse to go much further. A rebase takes off
// half, 32768, a whole number, so the position inside the cycle is kept.
constexpr float kRebaseCycles = 65536.0f;
}  // namespace

AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller) {
  SetController(std::move(controller));
}

void AnimatorStateMachine::SetController(std::shared_ptr<const AnimatorController> controller) {
  m_Controller = std::move(controller);
  Rebind();
}

// Puts everything back to the start: parameters to their defaults, set triggers included, and end
// and entry counts to those of new layers. Without a controller both lists stay empty, so
// LayerCount is 0 and layer queries fall through.
void AnimatorStateMachine::Rebind() {
  m_Values.clear();
  m_Layers.clear();
  if (!m_Controller) return;
  for (const auto& p : m_Controller->Parameters()) {
    ParamValue v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    m_Values.push_back(v);
  }
  m_Layers.resize(m_Controller->Layers().size());
  for (std::size_t i = 0; i < m_Layers.size(); ++i) {
    const auto& data = m_Controller->Layers()[i];
    if (data.defaultState >= 0) Enter(static_cast<int>(i), data.defaultState, 0.0f);
  }
}

// Maps a name to an index into m_Values, or logs and returns -1. The setters ignore -1 and the
// getters answer false or zero for it, so a misspelt name doesn't stop the caller.
int AnimatorStateMachine::Param(std::string_view name, AnimatorParameterType type) const {
  int idx = m_Controller ? m_Controller->FindParameter(name) : -1;
  if (idx < 0) {
    log::Warning("Animator: parameter '{}' does not exist", name);
    return -1;
  }
  const auto t = m_Controller->Parameters()[static_cast<std::size_t>(idx)].type;
  // Bools and triggers share their storage; a type mismatch is a designer error.
  const bool boolish =
      (t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger) &&
      (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger);
  if (t != type && !boolish) {
    log::Warning("Animator: parameter '{}' has another type", name);
    return -1;
  }
  return idx;
}

int AnimatorStateMachine::Param(int id, AnimatorParameterType type) const {
  int idx = m_Controller ? m_Controller->FindParameter(id) : -1;
  if (idx < 0) {
    log::Warning("Animator: parameter with hash {} does not exist", id);
    return -1;
  }
  return Param(m_Controller->Parameters()[static_cast<std::size_t>(idx)].name, type);
}

void AnimatorStateMachine::SetBool(std::string_view name, bool value) {
  if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) m_Values[i].b = value;
}
void AnimatorStateMachine::SetBool(int id, bool value) {
  if (int i = Param(id, AnimatorParameterType::Bool); i >= 0) m_Values[i].b = value;
}
bool AnimatorStateMachine::GetBool(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Bool);
  return i >= 0 && m_Values[i].b;
}
void AnimatorStateMachine::SetInteger(std::string_view name, int value) {
  if (int i = Param(name, AnimatorParameterType::Int); i >= 0) m_Values[i].i = value;
}
void AnimatorStateMachine::SetInteger(int id, int value) {
  if (int i = Param(id, AnimatorParameterType::Int); i >= 0) m_Values[i].i = value;
}
int AnimatorStateMachine::GetInteger(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Int);
  return i >= 0 ? m_Values[i].i : 0;
}
void AnimatorStateMachine::SetFloat(std::string_view name, float value) {
  if (int i = Param(name, AnimatorParameterType::Float); i >= 0) m_Values[i].f = value;
}
void AnimatorStateMachine::SetFloat(int id, float value) {
  if (int i = Param(id, AnimatorParameterType::Float); i >= 0) m_Values[i].f = value;
}
float AnimatorStateMachine::GetFloat(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Float);
  return i >= 0 ? m_Values[i].f : 0.0f;
}
void AnimatorStateMachine::SetTrigger(std::string_view name) {
  if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) m_Values[i].b = true;
}
void AnimatorStateMachine::SetTrigger(int id) {
  if (int i = Param(id, AnimatorParameterType::Trigger); i >= 0) m_Values[i].b = true;
}
void AnimatorStateMachine::ResetTrigger(std::string_view name) {
  if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) m_Values[i].b = false;
}
void AnimatorStateMachine::ResetTrigger(int id) {
  if (int i = Param(id, AnimatorParameterType::Trigger); i >= 0) m_Values[i].b = false;
}
bool AnimatorStateMachine::IsTriggerSet(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Trigger);
  return i >= 0 && m_Values[i].b;
}
bool AnimatorStateMachine::HasParameter(std::string_view name) const {
  return m_Controller && m_Controller->FindParameter(name) >= 0;
}

int AnimatorStateMachine::LayerCount() const {
  return static_cast<int>(m_Layers.size());
}

bool AnimatorStateMachine::HasState(int layer, std::string_view stateName) const {
  if (!m_Controller || layer < 0 || layer >= LayerCount()) return false;
  return m_Controller->Layers()[layer].FindState(stateName) >= 0;
}

bool AnimatorStateMachine::HasState(int layer, int stateHash) const {
  if (!m_Controller || layer < 0 || layer >= LayerCount()) return false;
  for (const auto& s : m_Controller->Layers()[layer].states) {
    if (s.hash == stateHash) return true;
  }
  return false;
}

// A negative layer means the first layer that has the state. The state becomes current at once,
// but its events wait for the next Update.
bool AnimatorStateMachine::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!m_Controller) {
    log::Warning("Animator: cannot play '{}' without a controller", stateName);
    return false;
  }
  int layerIndex = -1;
  int stateIndex = -1;
  if (layer < 0) {
    for (int i = 0; i < LayerCount(); ++i) {
      stateIndex = m_Controller->Layers()[i].FindState(stateName);
      if (stateIndex >= 0) {
        layerIndex = i;
        break;
      }
    }
  } else if (layer < LayerCount()) {
    layerIndex = layer;
    stateIndex = m_Controller->Layers()[layer].FindState(stateName);
  }
  if (stateIndex < 0) {
    log::Warning("Animator: state '{}' could not be found", stateName);
    return false;
  }
  LayerState& ls = m_Layers[layerIndex];
  // Negative infinity asks to leave a state that is already current undisturbed, so neither its
  // time nor its entry count changes; any other state starts at 0.
  if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
    if (ls.state == stateIndex) return true;
    normalizedTime = 0.0f;
  }
  Enter(layerIndex, stateIndex, normalizedTime);
  return true;
}

AnimatorStateInfo AnimatorStateMachine::GetCurrentStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!m_Controller || layer < 0 || layer >= LayerCount()) return info;
  const LayerState& ls = m_Layers[layer];
  if (ls.state < 0) return info;
  const auto& s = m_Controller->Layers()[layer].states[ls.state];
  info.name = s.name;
  info.nameHash = s.hash;
  info.normalizedTime = ls.normalizedTime;
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  info.valid = true;
  return info;
}

std::uint64_t AnimatorStateMachine::EndCount(int layer) const {
  return layer >= 0 && layer < LayerCount() ? m_Layers[layer].ends : 0;
}

std::uint64_t AnimatorStateMachine::EntryCount(int layer) const {
  return layer >= 0 && layer < LayerCount() ? m_Layers[layer].entries : 0;
}

// Makes the state current without sending anything. The fresh flag lets the next Step include
// marks that lie exactly at the starting time, which its window would otherwise leave out.
void AnimatorStateMachine::Enter(int layer, int state, float normalizedTime) {
  LayerState& ls = m_Layers[layer];
  ls.state = state;
  // NaN and negative times start the clip; times past any cycle count we keep mean "long over".
  ls.normalizedTime = normalizedTime > 0.0f ? normalizedTime : 0.0f;
  if (ls.normalizedTime > kRebaseCycles) ls.normalizedTime = kRebaseCycles;
  ls.fresh = true;
  ++ls.entries;
}

// Bools and triggers are read from the bool slot, ints and floats as a float to match the
// threshold. The parameter is looked up by name on each call; an unknown one makes the condition
// fail.
bool AnimatorStateMachine::ConditionHolds(const AnimatorCondition& c) const {
  const int i = m_Controller->FindParameter(c.parameter);
  if (i < 0) return false;
  const auto& p = m_Controller->Parameters()[i];
  const ParamValue& v = m_Values[i];
  const float number = p.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
  switch (c.mode) {
    case AnimatorConditionMode::If:
      return v.b;
    case AnimatorConditionMode::IfNot:
      return !v.b;
    case AnimatorConditionMode::Greater:
      return number > c.threshold;
    case AnimatorConditionMode::Less:
      return number < c.threshold;
    case AnimatorConditionMode::Equals:
      return number == c.threshold;
    case AnimatorConditionMode::NotEqual:
      return number != c.threshold;
  }
  return false;
}

void AnimatorStateMachine::Update(float dt) {
  if (!m_Controller) return;
  // The kept list is taken for the update (a sink that updates this machine again gets its own)
  // and given back after, its slots' strings reused by the next update.
  std::vector<AnimationEvent> events = std::move(m_Events);
  std::size_t count = 0;
  // Layers step in index order on the same parameters, so a trigger used up by layer 0 is no
  // longer set for layer 1. No handler runs until they're all done.
  for (int i = 0; i < LayerCount(); ++i) Step(i, dt, events, count);
  if (m_Sink) {
    for (std::size_t i = 0; i < count; ++i) m_Sink(events[i]);
  }
  m_Events = std::move(events);
}

// Takes at most one transition, tested against the time the last step reached, then advances
// whichever state is current by the whole dt. Queued events go into out from index count on.
void AnimatorStateMachine::Step(int layer, float dt, std::vector<AnimationEvent>& out,
                                std::size_t& count) {
  const AnimatorLayerData& data = m_Controller->Layers()[layer];
  LayerState& ls = m_Layers[layer];
  if (ls.state < 0) return;

  // Transitions: those from any state first, then those of the current state, in order.
  for (int pass = 0; pass < 2; ++pass) {
    bool taken = false;
    for (const auto& t : data.transitions) {
      if (pass == 0 ? t.from != -1 : t.from != ls.state) continue;
      // Without this, an any-state transition whose condition stays true would restart its own
      // target on each step.
      if (t.from == -1 && t.to == ls.state && !t.canTransitionToSelf) continue;
      // Looping time isn't wrapped, so an exit time of 0.75 holds from 0.75 on, in later cycles
      // too.
      if (t.hasExitTime && ls.normalizedTime < t.exitTime) continue;
      bool ok = true;
      for (const auto& c : t.conditions) ok = ok && ConditionHolds(c);
      if (!ok) continue;
      // Triggers are cleared only once the transition is certain; clearing them during the test
      // would lose one to a transition that fails on another condition.
      for (const auto& c : t.conditions) {
        const int p = m_Controller->FindParameter(c.parameter);
        if (m_Controller->Parameters()[p].type == AnimatorParameterType::Trigger) {
          m_Values[p].b = false;
        }
      }
      Enter(layer, t.to, t.offset);
      taken = true;
      break;
    }
    if (taken) break;
  }

  const AnimatorStateData& s = data.states[ls.state];
  const float prev = ls.normalizedTime;
  const bool fresh = ls.fresh;
  ls.fresh = false;
  const float rate = dt * m_Speed * s.speed;
  float next = prev;
  // A step never covers more cycles than are sent, so the cycle numbers below stay small
  // whatever the speed and the step.
  if (s.length <= 0.0f) {
    // A clip without length is over as soon as it is shown; looping, it counts seconds.
    next = prev < 1.0f ? 1.0f : prev + (rate > 0.0f ? std::min(rate, kMaxCyclesPerStep) : 0.0f);
  } else if (rate > 0.0f) {
    // With a rate of 0.25 s and a length of 0.5 s this is 0.5 cycles, so 0.75 moves to 1.25.
    const float cycles = rate / s.length;
    next = prev + (cycles < kMaxCyclesPerStep ? cycles : kMaxCyclesPerStep);
  }
  // Time that stands still sends nothing, except just after an entry: then even a step of 0 sends
  // a mark at the start position.
  if (!(next > prev) && !fresh) {
    ls.normalizedTime = next;
    return;
  }
  ls.normalizedTime = next;

  // Clip positions (normalised, 0..1) that send something, in time order; the end event
  // comes last at 1 when the clip does not send it itself.
  std::vector<Mark>& marks = m_Marks;
  marks.clear();
  for (const auto& e : s.events) {
    float at = s.length > 0.0f ? e.time / s.length : 0.0f;
    at = at < 0.0f ? 0.0f : (at > 1.0f ? 1.0f : at);
    marks.push_back({at, &e});
  }
  if (!s.endEventInClip) marks.push_back({1.0f, nullptr});

  auto emit = [&](const Mark& m) {
    if (count == out.size()) out.emplace_back();
    // Slots are reused, so each branch must write all four of its fields; one left out would carry
    // a value from an older event.
    AnimationEvent& ev = out[count++];
    if (m.event) {
      ev.function = m.event->function;
      ev.stringParameter = m.event->stringParameter;
      ev.intParameter = m.event->intParameter;
      ev.floatParameter = m.event->floatParameter;
    } else {
      ev.function = s.endEvent;
      ev.stringParameter.clear();
      ev.intParameter = 0;
      ev.floatParameter = 0.0f;
    }
    ev.stateName = s.name;
    ev.layer = layer;
    ev.isEndEvent = ev.function == s.endEvent;
    // Counted when queued, so EndCount already includes this end when the sink receives the event.
    if (ev.isEndEvent) ++ls.ends;
  };
  // The window excludes prev and includes next, so a mark on a step boundary is sent once: going
  // 0.4 to 0.6 and then 0.6 to 0.8, a mark at 0.6 belongs to the first step.
  auto inWindow = [&](float at) { return (at > prev || (fresh && at >= prev)) && at <= next; };

  // The time keeps growing past 1, but no mark lies beyond it, so a finished clip sends nothing
  // more.
  if (!s.loop) {
    for (const Mark& m : marks) {
      if (inWindow(m.at)) emit(m);
    }
    return;
  }
  // Looping: the marks repeat every cycle; cycle c covers [c, c + 1].
  int first = static_cast<int>(std::floor(prev));
  // From 0.9 to 2.1, cycles 0 to 2 are visited: an end mark falls at 1 and 2 and is sent twice,
  // while 3 is past the window.
  int last = static_cast<int>(std::floor(next));
  if (last - first > kMaxLoopsPerStep) first = last - kMaxLoopsPerStep;
  for (int c = first; c <= last; ++c) {
    for (const Mark& m : marks) {
      const float at = static_cast<float>(c) + m.at;
      if (inWindow(at)) emit(m);
    }
  }
  // Whole cycles are dropped from a long-running loop before the float loses the fraction
  // that places its marks; the time stays far past any exit time.
  if (ls.normalizedTime >= kRebaseCycles) ls.normalizedTime -= kRebaseCycles / 2.0f;
}

}  // namespace engine::anim
