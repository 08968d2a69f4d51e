/*
 * Lends out pooled objects and takes them back. Awake links each listed pool to this manager and
 * prepares its template; Init then creates the lists and containers, without which GetFromPool
 * fails. GetFromPool moves a handle from the free list to the used list and ReturnToPool moves it
 * back, so a handle sits in one list at a time. PoolObject::Clear reaches ReturnToPool through its
 * PoolDatas. After Reset, Init has to run again before objects can be taken.
 */
#include "foundation/ui/pool_manager.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"

namespace foundation {

namespace {

// The builder keeps its own copy of the template but a bare pointer to the pool, so the PoolDatas
// must outlive the objects built from it. PoolDatas cannot be copied or moved, which keeps that
// pointer valid for its lifetime.
engine::Template WithPoolObject(const std::string& name, const engine::Template& original,
                                PoolDatas* pool) {
  return engine::Template::FromBuilder(name, [original, pool](engine::GameObject& root) {
    original.Build(root);
    PoolObject* object = root.GetComponent<PoolObject>();
    if (!object) object = &root.AddComponent<PoolObject>();
    object->SetPoolType(pool);
  });
}

}  // namespace

void PoolObject::Clear() {
  if (!m_PoolType) {
    engine::log::Error("{} belongs to no pool and cannot be returned", Name());
    return;
  }
  m_PoolType->Return(this);
}

void PoolDatas::Initialize() {
  if (m_IsInit) return;
  m_PoolTemplate =
      WithPoolObject(m_Template.Name().empty() ? m_Name : m_Template.Name(), m_Template, this);
  m_IsInit = true;
}

// Before Initialize the template is just stored, and Initialize wraps it later. Objects already
// made keep their old build and are still handed out; the new template shows only in objects made
// afterwards.
void PoolDatas::SetTemplate(engine::Template templ) {
  m_Template = std::move(templ);
  if (m_IsInit) {
    m_PoolTemplate =
        WithPoolObject(m_Template.Name().empty() ? m_Name : m_Template.Name(), m_Template, this);
  }
}

void PoolDatas::Return(PoolObject* poolObject) {
  if (!poolObject) return;
  PoolManager* manager = m_Manager.Get();
  if (!manager) {
    engine::log::Error("No pool manager serves the pool {}", m_Name);
    return;
  }
  manager->ReturnToPool(engine::Handle<PoolObject>(poolObject));
}

void PoolDatas::ForEach(const std::function<void(PoolObject&)>& action) {
  if (PoolManager* manager = m_Manager.Get()) manager->ForEach(*this, action);
}

// The pools learn their manager here but get no lists yet, so taking an object before Init logs an
// error and gives null. A pool listed by several managers belongs to the last one that woke or
// initialised.
void PoolManager::Awake() {
  for (auto it = m_PoolsDatas.rbegin(); it != m_PoolsDatas.rend(); ++it) {
    if (!*it) continue;
    (*it)->Initialize();
    (*it)->m_Manager = engine::Handle<PoolManager>(this);
  }
}

void PoolManager::Init() {
  if (m_IsInit) return;
  for (auto it = m_PoolsDatas.rbegin(); it != m_PoolsDatas.rend(); ++it) {
    PoolDatas* pool = *it;
    if (!pool) continue;
    // Covers a pool that Awake did not prepare, such as one listed later.
    if (!pool->IsInit()) pool->Initialize();
    pool->m_Manager = engine::Handle<PoolManager>(this);
    m_Pool[pool] = Lists{};
    engine::GameObject& container = GetGameObject().CreateChild(pool->Name());
    m_PoolContainers[pool] = engine::Handle<engine::GameObject>(container);
  }
  // Set before the event, so a listener can take objects at once, and its call to Init returns
  // without building again.
  m_IsInit = true;
  s_OnPoolManagerInit.Invoke();
}

// Objects are destroyed one by one because a handed-out object may have been moved out of its
// container. The pools keep their template and their link to this manager, so a request before the
// next Init is logged and gives null.
void PoolManager::Reset() {
  engine::SceneManager& scenes = GetGameObject().Manager();
  for (auto& [pool, lists] : m_Pool) {
    for (auto& h : lists.free) {
      if (PoolObject* o = h.Get()) scenes.Destroy(&o->GetGameObject());
    }
    for (auto& h : lists.used) {
      if (PoolObject* o = h.Get()) scenes.Destroy(&o->GetGameObject());
    }
  }
  for (auto& [pool, container] : m_PoolContainers) {
    if (engine::GameObject* c = container.Get()) scenes.Destroy(c);
  }
  m_Pool.clear();
  m_PoolContainers.clear();
  m_IsInit = false;
}

PoolManager::Lists* PoolManager::Find(const PoolDatas& pool) {
  auto it = m_Pool.find(&pool);
  return it == m_Pool.end() ? nullptr : &it->second;
}

const PoolManager::Lists* PoolManager::Find(const PoolDatas& pool) const {
  auto it = m_Pool.find(&pool);
  return it == m_Pool.end() ? nullptr : &it->second;
}

PoolObject* PoolManager::GetFromPool(PoolDatas& pool) {
  Lists* lists = Find(pool);
  if (!lists) {
    engine::log::Error("Pool {} is not initialised in the pool manager", pool.Name());
    return nullptr;
  }
  // Objects destroyed by someone else while free are dropped rather than handed out.
  std::erase_if(lists->free, [](const engine::Handle<PoolObject>& h) { return !h.IsUsable(); });
  // The pool grows by one object only when nothing is free: two takes in a row from an empty pool
  // make two objects, while take, return, take makes one.
  if (lists->free.empty()) {
    engine::GameObject* container = m_PoolContainers[&pool].Get();
    engine::GameObject* made = GetGameObject().Manager().Instantiate(
        pool.Template(), container ? &container->GetTransform() : &GetTransform());
    if (!made) {
      engine::log::Error("Pool {} could not make an object from its template", pool.Name());
      return nullptr;
    }
    // A new object enters the free list inactive, so it leaves by the same steps as a recycled
    // one.
    made->SetActive(false);
    PoolObject* object = made->GetComponent<PoolObject>();
    if (!object) object = &made->AddComponent<PoolObject>();
    object->SetPoolType(&pool);
    lists->free.emplace_back(object);
  }
  // Taken from the front and returned to the back: if A came back before B, A goes out first.
  engine::Handle<PoolObject> taken = lists->free.front();
  lists->free.erase(lists->free.begin());
  lists->used.push_back(taken);
  PoolObject* object = taken.Get();
  // The object is in the used list before activation, so code run on enabling already finds it in
  // use.
  object->GetGameObject().SetActive(true);
  return object;
}

// The checks run in order: object still alive, pool known here, object in use. A failure of any of
// them leaves both lists as they were.
void PoolManager::ReturnToPool(const engine::Handle<PoolObject>& poolObject) {
  PoolObject* object = poolObject.Get();
  if (!object || !poolObject.IsUsable()) {
    engine::log::Error("A destroyed pooled object was returned; ignored");
    return;
  }
  PoolDatas* pool = object->PoolType();
  Lists* lists = pool ? Find(*pool) : nullptr;
  if (!lists) {
    engine::log::Error("{} was returned to a pool that is not initialised; ignored",
                       object->Name());
    return;
  }
  auto used = std::find(lists->used.begin(), lists->used.end(), poolObject);
  if (used == lists->used.end()) {
    // Returned twice, or handed out before the last Reset: putting it in the free list again
    // would hand one object to two users.
    engine::log::Error("{} was returned to pool {} but is not in use; ignored", object->Name(),
                       pool->Name());
    return;
  }
  lists->used.erase(used);
  lists->free.push_back(poolObject);
  engine::GameObject* container = m_PoolContainers[pool].Get();
  // The lists are already updated, so code triggered by the move or the deactivation sees the
  // object as free.
  object->GetTransform().SetParent(container ? &container->GetTransform() : &GetTransform(), false);
  object->GetGameObject().SetActive(false);
}

void PoolManager::ForEach(PoolDatas& pool, const std::function<void(PoolObject&)>& action) {
  Lists* lists = Find(pool);
  if (!lists || !action) return;
  // The action may take or return objects of this pool, which changes the free list; the copy
  // keeps the loop valid.
  const auto snapshot = lists->free;
  for (const auto& h : snapshot) {
    if (PoolObject* o = h.Get()) action(*o);
  }
}

bool PoolManager::IsInUse(const PoolObject& object) const {
  const Lists* lists = object.PoolType() ? Find(*object.PoolType()) : nullptr;
  if (!lists) return false;
  // The cast serves only to build a handle for the comparison; the object is not changed.
  const engine::Handle<PoolObject> h(const_cast<PoolObject*>(&object));
  return std::find(lists->used.begin(), lists->used.end(), h) != lists->used.end();
}

// Counts handles: a free object destroyed elsewhere is included until the next GetFromPool on this
// pool drops it.
std::size_t PoolManager::FreeCount(const PoolDatas& pool) const {
  const Lists* lists = Find(pool);
  return lists ? lists->free.size() : 0;
}

std::size_t PoolManager::UsedCount(const PoolDatas& pool) const {
  const Lists* lists = Find(pool);
  return lists ? lists->used.size() : 0;
}

// Null both for a pool without a container here and for a container that no longer exists.
engine::Transform* PoolManager::Container(const PoolDatas& pool) const {
  auto it = m_PoolContainers.find(&pool);
  if (it == m_PoolContainers.end()) return nullptr;
  engine::GameObject* c = it->second.Get();
  return c ? &c->GetTransform() : nullptr;
}

}  // namespace foundation
