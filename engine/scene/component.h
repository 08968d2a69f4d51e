#pragma once
// A behaviour attached to a GameObject. Subclasses override the lifecycle callbacks they need:
//
//   Awake      once, when the object is first active in the hierarchy (for an object made
//              inactive: at its first activation; always before OnEnable and Start)
//   OnEnable   each time the component becomes enabled while the object is active in the
//              hierarchy (activation, SetEnabled(true))
//   Start      once, before the first FixedUpdate/Update the component gets
//   FixedUpdate / Update / LateUpdate   every fixed step / frame while active and enabled
//   OnDisable  each time it stops being active and enabled (deactivation, SetEnabled(false),
//              destruction)
//   OnDestroy  once, when destroyed (only if Awake ran)
// Deactivating the object (or destroying the component) stops the component's routines;
// SetEnabled(false) alone does not.
//
// Components are made by GameObject::AddComponent<T>(args...); include
// "engine/scene/game_object.h" to use the GetComponent family.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/routine/cancellation.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

namespace di {
class Container;
}  // namespace di

class GameObject;
class Transform;
class SceneManager;
class Time;
class RoutineScheduler;
class TaskScheduler;

// Which of the per-frame callbacks a component type overrides: the frame loop calls only those,
// so the many components with none (rectangles, graphics, markers) cost nothing per frame.
enum FrameCallback : std::uint8_t {
  kFixedUpdateCallback = 1,
  kUpdateCallback = 2,
  kLateUpdateCallback = 4,
  kAllFrameCallbacks = 7,
};

class Component;

namespace detail {
// A callback counts as overridden unless the member T names is plainly Component's own; one
// that cannot be named from here (a private override) counts as overridden.
template <class M>
inline constexpr bool kIsComponentsOwn = std::is_same_v<M, void (Component::*)()>;
template <class T>
constexpr std::uint8_t FrameCallbacksOf() {
  std::uint8_t mask = kAllFrameCallbacks;
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (kIsComponentsOwn<decltype(&T::FixedUpdate)>) mask &= ~kFixedUpdateCallback;
  }
  if constexpr (requires { &T::Update; }) {
    if constexpr (kIsComponentsOwn<decltype(&T::Update)>) mask &= ~kUpdateCallback;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (kIsComponentsOwn<decltype(&T::LateUpdate)>) mask &= ~kLateUpdateCallback;
  }
  return mask;
}
}  // namespace detail

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Lifecycle, called by the engine. Exceptions escaping them are logged and the frame goes on.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The object (or one of its parents) got another parent: called on every component of the
  // moved object and of its descendants, awake or not.
  virtual void OnTransformParentChanged() {}
  // A child of the object was added, removed or moved among its siblings.
  virtual void OnTransformChildrenChanged() {}

  // Reads the component's fields from its entry of a JSON template (the whole component
  // object, "type" included). Called before the tree is activated.
  virtual void Load(const nlohmann::json& data);
  // Field injection by the dependency-injection container; called on every component of an
  // instantiated tree before it is activated.
  virtual void Inject(di::Container& container);

  GameObject& GetGameObject() const { return *m_GameObject; }
  Transform& GetTransform() const;
  const std::string& Name() const;
  SceneManager& Scenes() const;
  const Time& GetTime() const;

  bool Enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsAwake() const { return m_Awoken; }
  bool IsStarted() const { return m_Started; }

  // Components of the same object / its children / its parents (GameObject's semantics).
  template <class T, class G = GameObject>
  T* GetComponent() const {
    return static_cast<G*>(m_GameObject)->template GetComponent<T>();
  }
  template <class T, class G = GameObject>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<G*>(m_GameObject)->template GetComponentInChildren<T>(includeInactive);
  }
  template <class T, class G = GameObject>
  T* GetComponentInParent() const {
    return static_cast<G*>(m_GameObject)->template GetComponentInParent<T>();
  }

  // Routines owned by this component. StartCoroutine on an object that is not active in the
  // hierarchy logs an error and returns an empty handle (the routine is freed).
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Cancelled when this component is destroyed: pass it to tasks that use this component.
  CancellationToken DestroyCancellationToken();

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class RoutineScheduler;

  GameObject* m_GameObject = nullptr;
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Started = false;
  bool m_EnabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool m_StartQueued = false;
  bool m_Destroyed = false;  // OnDestroy ran (or the component is going)
  bool m_Registered = false;
  // Started, enabled and active: in the frame loop's list (m_ListIndex there; npos while it
  // waits to be merged in).
  bool m_Listed = false;
  std::uint8_t m_FrameCallbacks = kAllFrameCallbacks;
  std::uint64_t m_Order = 0;  // creation order among the manager's components: call order
  std::size_t m_ListIndex = static_cast<std::size_t>(-1);
  std::vector<std::weak_ptr<detail::RoutineState>> m_Routines;
  std::unique_ptr<CancellationTokenSource> m_DestroyToken;
};

}  // namespace engine
