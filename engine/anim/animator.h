#pragma once
// The animator component: runs an AnimatorController's state machine on its object's frame
// time (scaled, or unscaled for UI that must move while the game is paused) and calls the
// owner's named callbacks at clip events.
//
//   auto& anim = go.AddComponent<engine::anim::Animator>();
//   anim.LoadController(json);                        // or SetController(shared controller)
//   anim.AddEventHandler("OnAnimationEventSent", [&](const AnimationEvent&) { done = true; });
//   anim.SetTrigger("Show");
//   co_await anim.WaitForStateEnd("Show");            // always ends: see AnimatorController

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animator_state_machine.h"
#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine::anim {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public Component {
 public:
  using Handler = std::function<void(const AnimationEvent&)>;

  // {"type": "Animator", "controller": {...}, "updateMode": "UnscaledTime", "speed": 1}
  void Load(const nlohmann::json& data) override;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  // Parses a JSON controller; a malformed one is logged and leaves the animator without
  // states (plays nothing, waits end at once). Returns whether it loaded.
  bool LoadController(const nlohmann::json& data);
  bool HasController() const { return m_Machine.Controller() != nullptr; }

  AnimatorUpdateMode UpdateMode() const { return m_UpdateMode; }
  void SetUpdateMode(AnimatorUpdateMode mode) { m_UpdateMode = mode; }
  float Speed() const { return m_Machine.Speed(); }
  void SetSpeed(float speed) { m_Machine.SetSpeed(speed); }

  void SetBool(std::string_view name, bool v) { m_Machine.SetBool(name, v); }
  void SetBool(int id, bool v) { m_Machine.SetBool(id, v); }
  bool GetBool(std::string_view name) const { return m_Machine.GetBool(name); }
  void SetInteger(std::string_view name, int v) { m_Machine.SetInteger(name, v); }
  void SetInteger(int id, int v) { m_Machine.SetInteger(id, v); }
  int GetInteger(std::string_view name) const { return m_Machine.GetInteger(name); }
  void SetFloat(std::string_view name, float v) { m_Machine.SetFloat(name, v); }
  void SetFloat(int id, float v) { m_Machine.SetFloat(id, v); }
  float GetFloat(std::string_view name) const { return m_Machine.GetFloat(name); }
  void SetTrigger(std::string_view name) { m_Machine.SetTrigger(name); }
  void SetTrigger(int id) { m_Machine.SetTrigger(id); }
  void ResetTrigger(std::string_view name) { m_Machine.ResetTrigger(name); }
  void ResetTrigger(int id) { m_Machine.ResetTrigger(id); }
  static int StringToHash(std::string_view name) { return anim::StringToHash(name); }

  bool HasState(int layer, std::string_view stateName) const {
    return m_Machine.HasState(layer, stateName);
  }
  bool HasState(int layer, int stateHash) const { return m_Machine.HasState(layer, stateHash); }
  bool Play(std::string_view stateName, int layer = -1,
            float normalizedTime = AnimatorStateMachine::kKeepTime) {
    return m_Machine.Play(stateName, layer, normalizedTime);
  }
  AnimatorStateInfo GetCurrentStateInfo(int layer) const {
    return m_Machine.GetCurrentStateInfo(layer);
  }
  int LayerCount() const { return m_Machine.LayerCount(); }
  void Rebind() { m_Machine.Rebind(); }

  // Advances by dt seconds now, events included (Evaluate(0) makes a Play current at once).
  void Evaluate(float dt);

  // The owner's callback for clip events calling `function`.
  EventToken AddEventHandler(const std::string& function, Handler handler);
  void RemoveEventHandler(const std::string& function, EventToken token);
  // Every clip event, and every end event.
  Event<void(const AnimationEvent&)> OnAnimationEvent;
  Event<void(const AnimationEvent&)> OnStateEnd;

  std::uint64_t EndCount(int layer = 0) const { return m_Machine.EndCount(layer); }
  // A wait that ends at the next end event of the named state on the layer, at once when
  // the state does not exist, and when the animator is destroyed, disabled or deactivated.
  WaitUntil WaitForStateEnd(std::string stateName, int layer = 0);
  // The same for the next end event of any state on the layer.
  WaitUntil WaitForAnyStateEnd(int layer = 0);

  AnimatorStateMachine& Machine() { return m_Machine; }
  const AnimatorStateMachine& Machine() const { return m_Machine; }

  void Awake() override;
  void Update() override;

 private:
  void Dispatch(const AnimationEvent& e);

  AnimatorStateMachine m_Machine;
  AnimatorUpdateMode m_UpdateMode = AnimatorUpdateMode::Normal;
  std::map<std::string, Event<void(const AnimationEvent&)>, std::less<>> m_Handlers;
  // Ends per (layer, state) so that waits on one state ignore the others.
  std::map<std::pair<int, std::string>, std::uint64_t> m_StateEnds;
};

}  // namespace engine::anim
