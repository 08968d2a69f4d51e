#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy. Every
// GameObject has exactly one, its first component, which cannot be removed.
// The children are in order (sibling index); root objects are ordered within their scene.

#include <cstddef>
#include <string_view>

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

class Transform final : public Component {
 public:
  Vector3 LocalPosition() const { return m_LocalPosition; }
  void SetLocalPosition(Vector3 p) { m_LocalPosition = p; }
  Quaternion LocalRotation() const { return m_LocalRotation; }
  void SetLocalRotation(Quaternion q) { m_LocalRotation = q; }
  Vector3 LocalScale() const { return m_LocalScale; }
  void SetLocalScale(Vector3 s) { m_LocalScale = s; }
  Vector3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { m_LocalRotation = Quaternion::Euler(e); }

  // World space.
  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  void Translate(Vector3 delta) { SetLocalPosition(m_LocalPosition + delta); }
  // Rotates by Euler angles (degrees) in local space.
  void Rotate(Vector3 euler) { m_LocalRotation = m_LocalRotation * Quaternion::Euler(euler); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }

  // Hierarchy. Parent() is null for a root object.
  Transform* Parent() const;
  // Makes this a child of parent (null: a root of parent-less object's scene), last among its
  // siblings. worldPositionStays keeps the world position, rotation and scale.
  // A parent that is this object or one of its descendants is refused with a logged error.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();

  std::size_t ChildCount() const;
  // Null when out of range.
  Transform* GetChild(std::size_t index) const;
  // Direct child by name; a path "a/b/c" walks down. Inactive children are found too.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform& ancestor) const;

  std::size_t GetSiblingIndex() const;
  // Clamped to the valid range.
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

 private:
  Vector3 m_LocalPosition;
  Quaternion m_LocalRotation;
  Vector3 m_LocalScale = Vector3::One();
};

}  // namespace engine
