#pragma once
// A queue pool of unit bodies: idle entities wait inactive under the pool's parent object; a
// new one is made only when the queue is empty. One pool for mob bodies, one for the current
// champion.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

namespace battle {

// What a pooled entity must offer.
class IPooleable {
 public:
  virtual ~IPooleable() = default;
  virtual void CleanBeforePooling() = 0;
};

// First-in first-out queue on a ring buffer: reuses its storage, so a steady flow of bodies in
// and out allocates nothing.
template <class T>
class RingQueue {
 public:
  bool empty() const { return m_Count == 0; }
  std::size_t size() const { return m_Count; }
  void push_back(T value) {
    if (m_Count == m_Items.size()) Grow();
    m_Items[(m_Head + m_Count) % m_Items.size()] = std::move(value);
    ++m_Count;
  }
  T& front() { return m_Items[m_Head]; }
  void pop_front() {
    m_Items[m_Head] = T();
    m_Head = (m_Head + 1) % m_Items.size();
    --m_Count;
  }
  void clear() {
    while (!empty()) pop_front();
  }
  template <class F>
  void ForEach(F&& f) {
    for (std::size_t i = 0; i < m_Count; ++i) f(m_Items[(m_Head + i) % m_Items.size()]);
  }

 private:
  void Grow() {
    std::vector<T> bigger(m_Items.empty() ? 16 : m_Items.size() * 2);
    for (std::size_t i = 0; i < m_Count; ++i) {
      bigger[i] = std::move(m_Items[(m_Head + i) % m_Items.size()]);
    }
    m_Items = std::move(bigger);
    m_Head = 0;
  }
  std::vector<T> m_Items;
  std::size_t m_Head = 0;
  std::size_t m_Count = 0;
};

template <class T>
class GameControllerPool {
 public:
  // Makes one new entity (an injected copy of the template) under the given parent.
  using Instantiator = std::function<T*(engine::Transform& parent)>;
  static constexpr std::size_t kInitialEntities = 10;

  GameControllerPool(engine::SceneManager& scenes, Instantiator instantiator,
                     const std::string& entityTypeName)
      : m_Scenes(&scenes), m_Instantiator(std::move(instantiator)) {
    m_Parent = &scenes.CreateGameObject(fmt::format("{} pool", entityTypeName));
  }
  virtual ~GameControllerPool() = default;
  GameControllerPool(const GameControllerPool&) = delete;
  GameControllerPool& operator=(const GameControllerPool&) = delete;

  void InitPool() {
    for (std::size_t i = 0; i < kInitialEntities; ++i) {
      if (T* entity = InstantiateEntity()) {
        entity->GetGameObject().SetActive(false);
        m_PooledEntities.push_back(entity);
      }
    }
  }

  // The oldest idle entity, or a new one when none is idle; activated. Null only when the
  // instantiator fails.
  T* GetEntityFromPool() {
    T* entity = nullptr;
    while (!m_PooledEntities.empty() && !entity) {
      engine::Handle<T> h = m_PooledEntities.front();
      m_PooledEntities.pop_front();
      entity = h.Get();  // an idle entity destroyed by someone else is skipped
    }
    if (!entity) entity = InstantiateEntity();
    if (entity) entity->GetGameObject().SetActive(true);
    return entity;
  }

  void PutEntityBackInPool(T* entity) {
    if (!entity) return;
    entity->CleanBeforePooling();
    entity->GetGameObject().SetActive(false);
    m_PooledEntities.push_back(entity);
  }

  // Destroys the idle entities; entities in use are their owner's business.
  void Reset() {
    m_PooledEntities.ForEach([this](engine::Handle<T>& h) {
      if (T* e = h.Get()) m_Scenes->Destroy(&e->GetGameObject());
    });
    m_PooledEntities.clear();
  }

  void Dispose() {
    if (m_Disposed) return;
    m_Disposed = true;
    DisposeInternal();
    m_PooledEntities.clear();
    if (engine::GameObject* parent = m_Parent.Get()) m_Scenes->Destroy(parent);
  }

  std::size_t IdleCount() const { return m_PooledEntities.size(); }
  int CreatedCount() const { return m_Created; }
  engine::GameObject* Parent() const { return m_Parent.Get(); }

 protected:
  virtual void DisposeInternal() {}
  virtual void InitializeEntity(T& entity) = 0;

 private:
  T* InstantiateEntity() {
    engine::GameObject* parent = m_Parent.Get();
    if (!parent) {
      engine::log::Error("A disposed pool was asked for an entity");
      return nullptr;
    }
    T* entity = m_Instantiator ? m_Instantiator(parent->GetTransform()) : nullptr;
    if (!entity) {
      engine::log::Error("The pool's instantiator made no entity");
      return nullptr;
    }
    ++m_Created;
    InitializeEntity(*entity);
    return entity;
  }

  engine::SceneManager* m_Scenes;
  Instantiator m_Instantiator;
  RingQueue<engine::Handle<T>> m_PooledEntities;
  engine::Handle<engine::GameObject> m_Parent;
  int m_Created = 0;
  bool m_Disposed = false;
};

}  // namespace battle
