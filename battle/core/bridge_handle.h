#pragma once
// Non-owning references to engine-side objects that can be destroyed under the simulation
// (pooled unit bodies). The engine object embeds a LifeToken; a BridgeHandle made from it
// reads as empty once the object (and so its token) is gone.

#include <memory>

namespace battle {

class LifeToken {
 public:
  LifeToken() : m_Token(std::make_shared<char>(0)) {}
  LifeToken(const LifeToken&) : LifeToken() {}  // a copied object is another object
  LifeToken& operator=(const LifeToken&) { return *this; }
  std::weak_ptr<void> Weak() const { return m_Token; }

 private:
  std::shared_ptr<char> m_Token;
};

template <class T>
class BridgeHandle {
 public:
  BridgeHandle() = default;
  BridgeHandle(T* object, const LifeToken& token) : m_Object(object), m_Life(token.Weak()) {}

  // The object, or null when none was given or it has been destroyed.
  T* Get() const { return (m_Object && !m_Life.expired()) ? m_Object : nullptr; }
  bool Exists() const { return Get() != nullptr; }
  explicit operator bool() const { return Exists(); }
  T* operator->() const { return Get(); }

 private:
  T* m_Object = nullptr;
  std::weak_ptr<void> m_Life;
};

}  // namespace battle
