/*
 * Owns an object's components and children and drives their activation callbacks. SetActive
 * changes the object's own flag, RefreshActive compares the computed state with the cached
 * m_ActiveInHierarchy, and Activate or Deactivate then handles the components before passing the
 * change down to the children. Attach and Activate both go through Wake, so a component added late
 * gets the same Awake and OnEnable sequence.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace engine {

GameObject::GameObject(SceneManager& manager, Scene& scene, std::string name)
    : m_Manager(&manager), m_Scene(&scene), m_Name(std::move(name)) {
  auto t = std::make_unique<Transform>();
  // Must be set before Attach, which compares against it to keep the Transform out of the
  // manager's Register.
  m_Transform = t.get();
  t->m_FrameCallbacks = 0;
  Attach(std::move(t));
  ++m_Manager->m_ObjectCount;
}

GameObject::~GameObject() {
  // Children first, then the components (in reverse order of addition).
  m_Children.clear();
  while (!m_Components.empty()) m_Components.pop_back();
  --m_Manager->m_ObjectCount;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() {
  return m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
}

GameObject& GameObject::CreateChild(std::string name) {
  return m_Manager->CreateGameObject(std::move(name), m_Transform);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.m_GameObject = this;
  m_Components.push_back(std::move(component));
  if (&c != m_Transform) m_Manager->Register(c);
  if (m_ActiveInHierarchy) Wake(c);
  return c;
}

void GameObject::Wake(Component& c) {
  if (c.m_Destroyed) return;
  if (!c.m_Awoken) {
    // Set before the call, so re-entering Wake from Awake cannot run Awake twice.
    c.m_Awoken = true;
    m_Manager->Call(c, &Component::Awake, "Awake");
  }
  // Tested afresh because Awake may have disabled or destroyed the component, or deactivated the
  // object.
  if (c.m_Enabled && !c.m_EnabledCalled && !c.m_Destroyed && m_ActiveInHierarchy) {
    c.m_EnabledCalled = true;
    m_Manager->Call(c, &Component::OnEnable, "OnEnable");
    m_Manager->QueueStart(c);
    m_Manager->Relist(c);
  }
}

void GameObject::SetActive(bool active) {
  if (active == m_ActiveSelf) return;
  m_ActiveSelf = active;
  RefreshActive();
}

bool GameObject::ComputeActive() const {
  if (!m_ActiveSelf || m_Constructing || m_Dying) return false;
  // Reads the parent's cached flag, so a parent has to update its own before refreshing its
  // children. A root follows its scene's loaded state instead.
  return m_Parent ? m_Parent->m_ActiveInHierarchy : m_Scene->m_Loaded;
}

void GameObject::RefreshActive() {
  const bool want = ComputeActive();
  // An unchanged state ends the walk here: a child switched off by its own flag stays inactive
  // when its parent activates, and its subtree is not visited.
  if (want == m_ActiveInHierarchy) return;
  if (want) {
    Activate();
  } else {
    Deactivate();
  }
}

void GameObject::Activate() {
  m_ActiveInHierarchy = true;
  // Indexes, not iterators: callbacks may add components and children.
  for (std::size_t i = 0; i < m_Components.size(); ++i) {
    if (!m_ActiveInHierarchy) return;  // a callback deactivated us
    Wake(*m_Components[i]);
  }
  for (std::size_t i = 0; i < m_Children.size(); ++i) {
    if (!m_ActiveInHierarchy) return;
    m_Children[i]->RefreshActive();
  }
}

void GameObject::Deactivate() {
  m_ActiveInHierarchy = false;
  for (std::size_t i = 0; i < m_Components.size(); ++i) {
    if (m_ActiveInHierarchy) return;  // a callback activated us again
    Component& c = *m_Components[i];
    c.StopAllCoroutines();
    if (c.m_EnabledCalled) {
      c.m_EnabledCalled = false;
      m_Manager->Relist(c);
      m_Manager->Call(c, &Component::OnDisable, "OnDisable");
    }
  }
  for (std::size_t i = 0; i < m_Children.size(); ++i) {
    if (m_ActiveInHierarchy) return;
    m_Children[i]->RefreshActive();
  }
}

void GameObject::SetSceneRecursive(Scene& scene) {
  m_Scene = &scene;
  for (auto& c : m_Children) c->SetSceneRecursive(scene);
}

GameObject* GameObject::FindInChildren(std::string_view name) const {
  for (const auto& c : m_Children) {
    // Depth first: with children A and X, where A also has a child X, the one under A is returned.
    // The object's own name is not tested.
    if (c->m_Name == name) return c.get();
    if (GameObject* g = c->FindInChildren(name)) return g;
  }
  return nullptr;
}

}  // namespace engine
