#pragma once
// A queue pool of unit bodies: idle entities wait inactive under the pool's parent object; a
// new one is made only when the queue is empty. One pool for mob bodies, one for the current
// champion.

#include <cstddef>
#include <cstdint>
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
    if (m_Count == m_Items.size()) Grow(m_Items.empty() ? 16 : m_Items.size() * 2);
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
  // Room for `n` items without growing; never shrinks.
  void reserve(std::size_t n) {
    if (n > m_Items.size()) Grow(n);
  }
  template <class F>
  void ForEach(F&& f) {
    for (std::size_t i = 0; i < m_Count; ++i) f(m_Items[(m_Head + i) % m_Items.size()]);
  }

 private:
  void Grow(std::size_t size) {
    std::vector<T> bigger(size);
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
      if (T* entity = InstantiateEntity(nullptr)) {
        entity->GetGameObject().SetActive(false);
        m_PooledEntities.push_back({entity});
        ++m_IdleCount;
      }
    }
  }

  // The oldest idle entity, or a new one when none is idle; activated. Null only when the
  // instantiator fails. The place of an entity that Trim released is filled by a new entity
  // made there and then, so the queue hands out what it would have without the trim.
  T* GetEntityFromPool() {
    T* entity = nullptr;
    while (!m_PooledEntities.empty() && !entity) {
      Idle idle = m_PooledEntities.front();
      m_PooledEntities.pop_front();
      if (idle.released) {
        entity = InstantiateEntity(&idle.left);
        if (!entity) ForgetReleased(idle.left);
        break;
      }
      --m_IdleCount;
      entity = idle.entity.Get();  // an idle entity destroyed by someone else is skipped
    }
    if (!entity) entity = InstantiateEntity(nullptr);
    if (entity) entity->GetGameObject().SetActive(true);
    return entity;
  }

  void PutEntityBackInPool(T* entity) {
    if (!entity) return;
    entity->CleanBeforePooling();
    entity->GetGameObject().SetActive(false);
    m_PooledEntities.push_back({entity});
    ++m_IdleCount;
  }

  // Makes objects ahead of need until the idle entities and the stock are `count`: kept aside
  // inactive, outside the queue, and only built (not yet initialized), they stand in for the
  // entities the queue would make, so a level's frames make no objects while its crowd grows.
  // The queue's order and what an entity is given when it is made do not change.
  void Stock(std::size_t count) {
    engine::GameObject* parent = m_Parent.Get();
    if (!parent || !m_Instantiator) return;
    while (m_IdleCount + m_Stock.size() < count) {
      T* entity = m_Instantiator(parent->GetTransform());
      if (!entity) return;
      entity->GetGameObject().SetActive(false);
      m_Stock.push_back(entity);
    }
  }
  std::size_t StockCount() const { return m_Stock.size(); }

  // Room in the idle queue for `count` entities, so that bodies coming back from a crowd of
  // that size allocate nothing.
  void ReserveIdle(std::size_t count) { m_PooledEntities.reserve(count); }

  // Destroys the idle entities beyond the `keep` oldest places of the queue; entities in use
  // are their owner's business. What a level's busiest moment made is given back this way.
  // Each destroyed entity leaves its place in the queue (with what Release kept of it), and a
  // new entity is made in that place when the queue comes to it: the pool hands its entities
  // out in the same order as if it had kept them all, made of the same (a mob keeps its
  // physics slot), so a level plays the same after a trim as without it.
  void Trim(std::size_t keep) {
    std::size_t place = 0;
    m_PooledEntities.ForEach([&](Idle& idle) {
      if (place++ < keep || idle.released) return;
      T* e = idle.entity.Get();
      if (!e) return;  // destroyed by someone else: skipped when its turn comes
      idle.released = true;
      idle.entity = {};
      --m_IdleCount;
      idle.left = Release(*e);
      m_Scenes->Destroy(&e->GetGameObject());
    });
    DestroyStock();
  }

  // Destroys the idle entities; entities in use are their owner's business.
  void Reset() {
    m_PooledEntities.ForEach([this](Idle& idle) {
      if (idle.released) {
        ForgetReleased(idle.left);
      } else if (T* e = idle.entity.Get()) {
        m_Scenes->Destroy(&e->GetGameObject());
      }
    });
    m_PooledEntities.clear();
    m_IdleCount = 0;
    DestroyStock();
  }

  void Dispose() {
    if (m_Disposed) return;
    m_Disposed = true;
    DisposeInternal();
    m_PooledEntities.clear();
    m_Stock.clear();
    m_IdleCount = 0;
    if (engine::GameObject* parent = m_Parent.Get()) m_Scenes->Destroy(parent);
  }

  // Idle entities, not counting the places of released ones.
  std::size_t IdleCount() const { return m_IdleCount; }
  int CreatedCount() const { return m_Created; }
  engine::GameObject* Parent() const { return m_Parent.Get(); }

 protected:
  // What an entity that Trim destroys leaves for the one made in its place (given to
  // InitializeInPlace then, or to ForgetReleased when the place is given up).
  using Left = std::uint32_t;
  virtual void DisposeInternal() {}
  virtual void InitializeEntity(T& entity) = 0;
  virtual void InitializeInPlace(T& entity, Left /*left*/) { InitializeEntity(entity); }
  virtual Left Release(T& /*entity*/) { return 0; }
  virtual void ForgetReleased(Left /*left*/) {}

 private:
  struct Idle {
    engine::Handle<T> entity;
    bool released = false;
    Left left = 0;
  };

  T* InstantiateEntity(const Left* left) {
    engine::GameObject* parent = m_Parent.Get();
    if (!parent) {
      engine::log::Error("A disposed pool was asked for an entity");
      return nullptr;
    }
    T* entity = nullptr;
    while (!m_Stock.empty() && !entity) {
      entity = m_Stock.front().Get();
      m_Stock.pop_front();
    }
    if (entity) {
      entity->GetGameObject().SetActive(true);
    } else if (m_Instantiator) {
      entity = m_Instantiator(parent->GetTransform());
    }
    if (!entity) {
      engine::log::Error("The pool's instantiator made no entity");
      return nullptr;
    }
    ++m_Created;
    if (left) {
      InitializeInPlace(*entity, *left);
    } else {
      InitializeEntity(*entity);
    }
    return entity;
  }

  void DestroyStock() {
    while (!m_Stock.empty()) {
      if (T* e = m_Stock.front().Get()) m_Scenes->Destroy(&e->GetGameObject());
      m_Stock.pop_front();
    }
  }

  engine::SceneManager* m_Scenes;
  Instantiator m_Instantiator;
  RingQueue<Idle> m_PooledEntities;
  RingQueue<engine::Handle<T>> m_Stock;  // built ahead, oldest first
  std::size_t m_IdleCount = 0;
  engine::Handle<engine::GameObject> m_Parent;
  int m_Created = 0;
  bool m_Disposed = false;
};

}  // namespace battle
