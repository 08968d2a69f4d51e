/*
 * Keeps a scene's root objects and searches them by name. A new root is owned by m_Roots before it
 * is activated, and Find walks the roots in order, depth-first, ending at the first match.
 */
#include "engine/scene/scene.h"

#include "engine/scene/scene_manager.h"

namespace engine {

Scene::Scene(SceneManager& manager, std::string name, int buildIndex, std::uint64_t id)
    : m_Manager(manager), m_Name(std::move(name)), m_BuildIndex(buildIndex), m_Id(id) {}

Scene::~Scene() = default;

GameObject& Scene::CreateGameObject(std::string name) {
  auto go = std::unique_ptr<GameObject>(new GameObject(m_Manager, *this, std::move(name)));
  GameObject& ref = *go;
  m_Roots.push_back(std::move(go));
  // While the scene's builder runs, m_Loaded is false, so the object stays inactive until the
  // manager refreshes the roots.
  ref.RefreshActive();
  return ref;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(m_Roots.size());
  for (const auto& r : m_Roots) out.push_back(r.get());
  return out;
}

namespace {
GameObject* FindIn(GameObject& g, std::string_view name, bool includeInactive) {
  // An inactive object ends the search of its whole branch, since nothing below it can be active.
  if (!includeInactive && !g.ActiveInHierarchy()) return nullptr;
  if (g.Name() == name) return &g;
  for (std::size_t i = 0; i < g.ChildCount(); ++i) {
    if (GameObject* f = FindIn(*g.GetChild(i), name, includeInactive)) return f;
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
  for (const auto& r : m_Roots) {
    if (GameObject* g = FindIn(*r, name, includeInactive)) return g;
  }
  return nullptr;
}

}  // namespace engine
