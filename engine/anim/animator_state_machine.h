#pragma once
// The running state of an animator over its controller: parameter values and, per layer, the
// current state and its normalised time. Plain object; the Animator component drives it with
// its frame time and forwards the clip events to its owner.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine::anim {

struct AnimatorStateInfo {
  std::string name;
  int nameHash = 0;
  // 0 at the start of the clip, 1 at its end; keeps growing past 1 (whole loops for looping
  // states, time after the end for others).
  float normalizedTime = 0.0f;
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  bool valid = false;  // false when the layer has no state

  bool IsName(std::string_view n) const { return valid && name == n; }
};

struct AnimationEvent {
  std::string function;
  std::string stringParameter;
  int intParameter = 0;
  float floatParameter = 0.0f;
  std::string stateName;
  int layer = 0;
  bool isEndEvent = false;  // the state's end event (from its clip or sent at its length)
};

class AnimatorStateMachine {
 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  AnimatorStateMachine() = default;
  explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller);

  // Replaces the controller: parameters to their defaults, every layer to its default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return m_Controller.get(); }
  // Back to the defaults of the current controller.
  void Rebind();

  // Parameters, by name or by StringToHash(name). Unknown names log a warning.
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  // A trigger stays set until a transition uses it or it is reset.
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  int LayerCount() const;
  bool HasState(int layer, std::string_view stateName) const;
  bool HasState(int layer, int stateHash) const;
  // Switches to the state at once. layer -1: the first layer holding it. normalizedTime
  // kKeepTime: from the start, or where it is when it is already the current state.
  // An unknown state logs a warning and changes nothing. Returns whether it switched.
  bool Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;

  // Playback speed multiplier of all layers (0 pauses).
  float Speed() const { return m_Speed; }
  void SetSpeed(float speed) { m_Speed = speed; }

  // Advances every layer by dt seconds (times the speed): first the transitions of its
  // current state, then the clip time and its events. Events are handed to the sink after all
  // layers have moved, so the sink may play states or set parameters.
  void Update(float dt);

  using EventSink = std::function<void(const AnimationEvent&)>;
  void SetEventSink(EventSink sink) { m_Sink = std::move(sink); }

  // End events sent on a layer so far (a cheap "has it ended since" check for waits).
  std::uint64_t EndCount(int layer) const;
  // Times any state was entered on the layer (Play or a transition).
  std::uint64_t EntryCount(int layer) const;

 private:
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct LayerState {
    int state = -1;
    float normalizedTime = 0.0f;
    bool fresh = true;  // entered and not yet advanced: events at the very start fire
    std::uint64_t ends = 0;
    std::uint64_t entries = 0;
  };
  // A clip position (normalised, 0..1) that sends an event; null: the end event.
  struct Mark {
    float at;
    const AnimationEventData* event;
  };

  int Param(std::string_view name, AnimatorParameterType type) const;
  int Param(int id, AnimatorParameterType type) const;
  bool ConditionHolds(const AnimatorCondition& c) const;
  void Enter(int layer, int state, float normalizedTime);
  // Writes the step's events into out[count...], reusing the slots there.
  void Step(int layer, float dt, std::vector<AnimationEvent>& out, std::size_t& count);

  std::shared_ptr<const AnimatorController> m_Controller;
  std::vector<ParamValue> m_Values;
  std::vector<LayerState> m_Layers;
  // The marks of the state being stepped, kept so that a step allocates nothing.
  std::vector<Mark> m_Marks;
  // The events of the last update, kept for their storage.
  std::vector<AnimationEvent> m_Events;
  float m_Speed = 1.0f;
  EventSink m_Sink;
};

}  // namespace engine::anim
