#pragma once
// Object pools for short-lived visual objects (death effects, projectiles, hit effects).
// A `PoolDatas` describes one pool by its template; the scene's single `PoolManager` keeps, for
// every pool of its list, a free list, a used list and a container under which free objects
// wait inactive. Objects are made one at a time when a pool runs dry and live until `Reset`.
//
//   PoolDatas deathFx("DeathFX", engine::Template::FromBuilder("DeathFX", ...));
//   manager.m_PoolsDatas = {&deathFx};  ...  manager.Init();
//   Effect* fx = deathFx.Get<Effect>();     // active, under the pool's container
//   fx->GetComponent<PoolObject>()->Clear(); // back to the pool, inactive

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"

namespace foundation {

class PoolDatas;
class PoolManager;

// Carried by every pooled object (and added to the pool's template when missing).
class PoolObject : public engine::Component {
 public:
  PoolDatas* PoolType() const { return m_PoolType; }
  void SetPoolType(PoolDatas* pool) { m_PoolType = pool; }
  engine::Transform& Transform() {
    if (!m_TransformFlag) {
      m_Transform = &GetTransform();
      m_TransformFlag = true;
    }
    return *m_Transform;
  }
  // Returns this object to its pool.
  void Clear();

 private:
  friend class PoolManager;
  PoolDatas* m_PoolType = nullptr;
  engine::Transform* m_Transform = nullptr;
  bool m_TransformFlag = false;
};

// One pool, as designer data: a name (the asset's) and the template of its objects.
class PoolDatas {
 public:
  PoolDatas(std::string name, engine::Template templ)
      : m_Name(std::move(name)), m_Template(std::move(templ)) {}
  PoolDatas(const PoolDatas&) = delete;
  PoolDatas& operator=(const PoolDatas&) = delete;

  const std::string& Name() const { return m_Name; }
  const engine::Template& GetTemplate() const { return m_Template; }
  // The template that pooled objects are built from: the designer's, with a PoolObject on its
  // root. Valid once `Initialize` has run.
  const engine::Template& Template() const { return m_PoolTemplate; }
  bool IsInit() const { return m_IsInit; }

  // Prepares the pool template once for the life of this asset.
  void Initialize();
  // Replaces the designer template (the pool template follows at once).
  void SetTemplate(engine::Template templ);

  // An object from this pool through the manager that serves it, activated; its component T
  // (searched in its children too with `searchChildren`). Null, with a logged error, when no
  // initialised manager serves this pool.
  template <class T>
  T* Get(bool searchChildren = false);
  // Gives the object back to its pool.
  void Return(PoolObject* poolObject);
  // Runs `action` on each free object of this pool (nothing when no manager serves it).
  void ForEach(const std::function<void(PoolObject&)>& action);

  PoolManager* Manager() const { return m_Manager.Get(); }

 private:
  friend class PoolManager;
  std::string m_Name;
  engine::Template m_Template;
  engine::Template m_PoolTemplate;
  bool m_IsInit = false;
  engine::Handle<PoolManager> m_Manager;
};

class PoolManager : public engine::Component {
 public:
  // The pools this manager serves; set before the component wakes.
  std::vector<PoolDatas*> m_PoolsDatas;

  // Raised at the end of every `Init` that built the pools.
  engine::Event<void()> s_OnPoolManagerInit;

  void Awake() override;

  // Builds the pools and their containers; nothing when already initialised.
  void Init();
  // Destroys every pooled object, free or handed out, and forgets the pools.
  void Reset();
  bool IsInit() const { return m_IsInit; }

  // Takes an object (making one when the pool has none free), activates it and returns it.
  PoolObject* GetFromPool(PoolDatas& pool);
  template <class T>
  T* GetFromPool(PoolDatas& pool, bool searchChildren) {
    PoolObject* object = GetFromPool(pool);
    if (!object) return nullptr;
    engine::GameObject& go = object->GetGameObject();
    return searchChildren ? go.GetComponentInChildren<T>(true) : go.GetComponent<T>();
  }
  // Puts a handed-out object back: free list end, under the container, inactive. An object
  // that is not handed out (returned twice, from before a Reset, or already destroyed) is
  // logged and ignored.
  void ReturnToPool(const engine::Handle<PoolObject>& poolObject);
  void ForEach(PoolDatas& pool, const std::function<void(PoolObject&)>& action);

  // Handed out by this manager and not yet returned.
  bool IsInUse(const PoolObject& object) const;
  std::size_t FreeCount(const PoolDatas& pool) const;
  std::size_t UsedCount(const PoolDatas& pool) const;
  engine::Transform* Container(const PoolDatas& pool) const;

 private:
  struct Lists {
    std::vector<engine::Handle<PoolObject>> free;
    std::vector<engine::Handle<PoolObject>> used;
  };
  Lists* Find(const PoolDatas& pool);
  const Lists* Find(const PoolDatas& pool) const;

  std::map<const PoolDatas*, Lists> m_Pool;
  std::map<const PoolDatas*, engine::Handle<engine::GameObject>> m_PoolContainers;
  bool m_IsInit = false;
};

template <class T>
T* PoolDatas::Get(bool searchChildren) {
  PoolManager* manager = m_Manager.Get();
  if (!manager) {
    engine::log::Error("No pool manager serves the pool {}", m_Name);
    return nullptr;
  }
  return manager->template GetFromPool<T>(*this, searchChildren);
}

}  // namespace foundation
