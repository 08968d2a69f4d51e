#pragma once
// Base of everything that lives in a scene (game objects and components), and the weak
// handle through which code keeps such a thing that may be destroyed under it.
//
//   engine::Handle<Enemy> target = enemy;      // from a pointer
//   engine::Destroy(enemy->GetGameObject());   // destroyed at the end of the frame
//   ... next frame: target.Get() == nullptr, !target, target.IsAlive() == false

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Object;

namespace detail {
struct ObjectControl {
  Object* object = nullptr;  // null once the object is gone
  bool destroying = false;   // Destroy was called; it goes at the end of the frame
};
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique for the life of the process, never reused, never 0.
  std::uint64_t InstanceId() const { return m_InstanceId; }
  // True from the Destroy call until the object is actually gone.
  bool IsDestroying() const { return m_Control->destroying; }

  const std::shared_ptr<detail::ObjectControl>& Control() const { return m_Control; }

 protected:
  Object();

 private:
  std::shared_ptr<detail::ObjectControl> m_Control;
  std::uint64_t m_InstanceId;
};

// Weak reference to a scene object or component: reads as gone (null) once the object was
// destroyed, never dangles. Cheap to copy. Compare with == on identity.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : m_Ptr(object) {
    if (object) m_Control = static_cast<const Object*>(object)->Control();
  }
  Handle(T& object) : Handle(&object) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : m_Control(other.m_Control), m_Ptr(other.m_Ptr) {}

  // The object, or null when it is gone (or the handle is empty).
  T* Get() const { return m_Control && m_Control->object ? m_Ptr : nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  // Alive and not marked for destruction.
  bool IsUsable() const { return IsAlive() && !m_Control->destroying; }
  explicit operator bool() const { return IsAlive(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() {
    m_Control.reset();
    m_Ptr = nullptr;
  }

  // Identity comparison: two handles to the same object are equal even after it is gone.
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return m_Control == o.m_Control;
  }
  bool operator==(std::nullptr_t) const { return !IsAlive(); }

  // A handle to the same object as a derived type, empty when it is not one.
  template <class U>
  Handle<U> As() const {
    Handle<U> h;
    if (T* p = Get()) {
      if (U* u = dynamic_cast<U*>(p)) h = Handle<U>(u);
    }
    return h;
  }

 private:
  template <class U>
  friend class Handle;
  std::shared_ptr<detail::ObjectControl> m_Control;
  T* m_Ptr = nullptr;
};

}  // namespace engine
