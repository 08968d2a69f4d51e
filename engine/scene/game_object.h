#pragma once
// A node of a scene: a name, active flag, tag and layer, an ordered list of children and an
// ordered list of components (the Transform first). Created through SceneManager /
// Scene::CreateGameObject, GameObject::CreateChild or Instantiate; owned by its parent or its
// scene; destroyed by engine::Destroy (end of frame). Keep it through Handle<GameObject>.
//
//   GameObject& go = scenes.CreateGameObject("Enemy");
//   Health& hp = go.AddComponent<Health>(100);     // Awake + OnEnable at once when active
//   go.SetActive(false);                           // OnDisable, routines stopped

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;
class SceneManager;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  int Tag() const { return m_Tag; }
  void SetTag(int tag) { m_Tag = tag; }
  bool CompareTag(int tag) const { return m_Tag == tag; }
  int Layer() const { return m_Layer; }
  void SetLayer(int layer) { m_Layer = layer; }

  bool ActiveSelf() const { return m_ActiveSelf; }
  // Active itself, all its parents active, its scene loaded and not under construction.
  bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *m_Transform; }
  Scene& GetScene() const { return *m_Scene; }
  SceneManager& Manager() const { return *m_Manager; }
  GameObject* Parent() const { return m_Parent; }

  // Children in sibling order.
  std::size_t ChildCount() const { return m_Children.size(); }
  GameObject* GetChild(std::size_t index) const {
    return index < m_Children.size() ? m_Children[index].get() : nullptr;
  }
  GameObject& CreateChild(std::string name);
  // Room for `count` children ahead, so that the children made or moved under it later do not
  // grow the list.
  void ReserveChildren(std::size_t count) { m_Children.reserve(count); }

  // Constructs a component of type T, attaches it and, when the object is active in the
  // hierarchy (and not under construction), runs its Awake and OnEnable at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    static_cast<Component&>(ref).m_FrameCallbacks = detail::FrameCallbacksOf<T>();
    Attach(std::move(c));
    return ref;
  }
  // Attaches an already built component (used by template factories). Its type is not known
  // here: the frame loop offers it every per-frame callback.
  Component& AddComponent(std::unique_ptr<Component> component) {
    return Attach(std::move(component));
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_Components) {
      if (c->m_Destroyed) continue;
      if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // The same into a list the caller keeps (cleared first): a per-frame reader reuses its storage.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    out.clear();
    for (const auto& c : m_Components) {
      if (c->m_Destroyed) continue;
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // This object first, then its descendants depth-first in sibling order. Inactive objects
  // are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_Children) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->m_Parent) {
      if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

  // Depth-first search of the descendants (not this object) by name, inactive ones included.
  GameObject* FindInChildren(std::string_view name) const;

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class Component;

  GameObject(SceneManager& manager, Scene& scene, std::string name);

  Component& Attach(std::unique_ptr<Component> component);
  void Wake(Component& c);
  // The list that owns this object: its parent's children or its scene's roots.
  std::vector<std::unique_ptr<GameObject>>& SiblingList();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy) return;
    for (const auto& c : m_Components) {
      if (c->m_Destroyed) continue;
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : m_Children) child->CollectInChildren<T>(out, includeInactive);
  }

  // Recomputes ActiveInHierarchy from the parent/scene and runs the callbacks of a change,
  // for this object and its descendants.
  void RefreshActive();
  bool ComputeActive() const;
  void Activate();
  void Deactivate();
  void SetSceneRecursive(Scene& scene);

  SceneManager* m_Manager;
  Scene* m_Scene;
  GameObject* m_Parent = nullptr;
  std::string m_Name;
  int m_Tag = 0;
  int m_Layer = 0;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = false;
  bool m_Constructing = false;  // a template being built: the tree stays inactive
  bool m_Dying = false;         // being destroyed: inactive from now on
  Transform* m_Transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_Components;
  std::vector<std::unique_ptr<GameObject>> m_Children;
};

}  // namespace engine
