#pragma once
// One loaded scene: an ordered list of root objects. Scenes are made and unloaded by the
// SceneManager; a Scene reference is valid until its scene is unloaded.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class SceneManager;

class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return m_Name; }
  // The registered index; -1 for the start-up scene and the kept-objects scene.
  int BuildIndex() const { return m_BuildIndex; }
  // Loaded and activated (its objects can be active). False while its builder runs.
  bool IsLoaded() const { return m_Loaded; }
  std::uint64_t Id() const { return m_Id; }

  // A new root object at the end of the root list.
  GameObject& CreateGameObject(std::string name);

  std::size_t RootCount() const { return m_Roots.size(); }
  std::vector<GameObject*> GetRootGameObjects() const;

  // Depth-first over roots in order. Inactive objects are included only when asked.
  GameObject* Find(std::string_view name, bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& r : m_Roots) {
      if (T* t = r->template GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& r : m_Roots) {
      auto part = r->template GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;

  Scene(SceneManager& manager, std::string name, int buildIndex, std::uint64_t id);

  SceneManager& m_Manager;
  std::string m_Name;
  int m_BuildIndex;
  std::uint64_t m_Id;
  bool m_Loaded = false;
  std::vector<std::unique_ptr<GameObject>> m_Roots;
};

}  // namespace engine
