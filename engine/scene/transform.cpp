/*
 * Computes world-space values on demand by walking up the parent chain, and edits the hierarchy.
 * Only local position, rotation and scale are stored here, so moving a parent moves its
 * descendants without updating them. Parent links and child lists live in the GameObjects and
 * scenes, whose sibling lists own the objects. SetParent and SetSiblingIndex therefore move
 * ownership between or within those lists, then notify the manager.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace engine {

namespace {
// A divisor within 1e-12 of zero gives 0 instead of infinity or NaN, so an axis flattened by zero
// scale maps back to 0.
float SafeDiv(float a, float b) {
  return (b > 1e-12f || b < -1e-12f) ? a / b : 0.0f;
}

}  // namespace

Transform* Transform::Parent() const {
  GameObject* p = GetGameObject().Parent();
  return p ? &p->GetTransform() : nullptr;
}

// Scales, rotates, then translates, and hands the result to the parent. Unrotated, with scale 2
// and position x = 5, local x = 1 becomes 7; a parent at x = 10 with unit scale makes it 17.
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 v = m_LocalPosition + m_LocalRotation * Vector3::Scale(m_LocalScale, local);
  const Transform* p = Parent();
  return p ? p->TransformPoint(v) : v;
}

// Undoes TransformPoint in the opposite order, outermost ancestor first: 17 becomes 7 in the
// parent's space, then 2 after the position, then 1 after the scale.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* p = Parent();
  Vector3 v = p ? p->InverseTransformPoint(world) : world;
  v = m_LocalRotation.Inverse() * (v - m_LocalPosition);
  return {SafeDiv(v.x, m_LocalScale.x), SafeDiv(v.y, m_LocalScale.y), SafeDiv(v.z, m_LocalScale.z)};
}

// The local position is already in the parent's space, so this object's own rotation and scale
// play no part.
Vector3 Transform::Position() const {
  const Transform* p = Parent();
  return p ? p->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = Parent();
  m_LocalPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
  const Transform* p = Parent();
  return p ? p->Rotation() * m_LocalRotation : m_LocalRotation;
}

// World rotation is parent times local, so the parent's inverse has to be multiplied on the left.
void Transform::SetRotation(Quaternion world) {
  const Transform* p = Parent();
  m_LocalRotation = p ? p->Rotation().Inverse() * world : world;
}

// A plain per-axis product that ignores rotation, so it is only approximate when a rotated child
// sits under a non-uniformly scaled parent.
Vector3 Transform::LossyScale() const {
  const Transform* p = Parent();
  return p ? Vector3::Scale(p->LossyScale(), m_LocalScale) : m_LocalScale;
}

// An object counts as a child of itself; SetParent relies on this to refuse self-parenting as well
// as cycles.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->Parent()) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (Transform* p = t->Parent()) t = p;
  return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject& go = GetGameObject();
  if (parent == Parent()) return;
  if (parent && parent->IsChildOf(*this)) {
    log::Error("Cannot make '{}' a child of itself or of its own descendant '{}'", go.Name(),
               parent->GetGameObject().Name());
    return;
  }
  if (parent && &parent->GetGameObject().Manager() != &go.Manager()) {
    log::Error("Cannot parent '{}' to an object of another engine", go.Name());
    return;
  }
  // World values depend on the parent chain, so they must be read before the object is relinked.
  const Vector3 pos = Position();
  const Quaternion rot = Rotation();
  const Vector3 scale = LossyScale();
  GameObject* oldParent = go.Parent();

  auto& from = go.SiblingList();
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &go; });
  if (it == from.end()) return;  // not owned (cannot happen for a live object)
  // The list entry owns the object. Moving it out first keeps the object alive; erasing it
  // directly would destroy the object.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);

  if (parent) {
    GameObject& pg = parent->GetGameObject();
    go.m_Parent = &pg;
    if (&pg.GetScene() != &go.GetScene()) go.SetSceneRecursive(pg.GetScene());
    pg.m_Children.push_back(std::move(self));
  } else {
    go.m_Parent = nullptr;
    // A detached object stays in its current scene, as the last root.
    go.GetScene().m_Roots.push_back(std::move(self));
  }

  // The setters now resolve against the new parent. World scale 6 under a parent of scale 2 gives
  // local 3; a zero parent axis gives local 0.
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    const Transform* p = Parent();
    const Vector3 ps = p ? p->LossyScale() : Vector3::One();
    m_LocalScale = {SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)};
  }
  // Hierarchy callbacks run component code that may destroy this object, so the handle is checked
  // before it is touched again.
  Handle<GameObject> alive(go);
  go.Manager().HierarchyChanged(go, oldParent, parent ? &parent->GetGameObject() : nullptr);
  if (alive) go.RefreshActive();
}

std::size_t Transform::ChildCount() const {
  return GetGameObject().ChildCount();
}

Transform* Transform::GetChild(std::size_t index) const {
  GameObject* c = GetGameObject().GetChild(index);
  return c ? &c->GetTransform() : nullptr;
}

// Each step takes the first child with a matching name and never backtracks, so with two children
// named "a", "a/b" searches only the first. An empty path returns null, and a trailing slash is
// ignored.
Transform* Transform::Find(std::string_view nameOrPath) const {
  const Transform* current = this;
  while (!nameOrPath.empty()) {
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view part = nameOrPath.substr(0, slash);
    nameOrPath =
        slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    const Transform* next = nullptr;
    for (const auto& c : current->GetGameObject().m_Children) {
      if (c->Name() == part) {
        next = &c->GetTransform();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

std::size_t Transform::GetSiblingIndex() const {
  GameObject& go = GetGameObject();
  const auto& list = go.SiblingList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == &go) return i;
  }
  return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
  GameObject& go = GetGameObject();
  auto& list = go.SiblingList();
  const std::size_t current = GetSiblingIndex();
  if (list.empty()) return;
  index = std::min(index, list.size() - 1);
  if (index == current) return;
  // The index is the final position, counted after removal: in A, B, C, D, moving A to 2 leaves B,
  // C, D and inserts to give B, C, A, D.
  std::unique_ptr<GameObject> self = std::move(list[current]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(current));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
  go.Manager().ChildrenReordered(go.Parent());
}

void Transform::SetAsLastSibling() {
  const auto& list = GetGameObject().SiblingList();
  // The empty check keeps the unsigned size minus one from wrapping around.
  if (!list.empty()) SetSiblingIndex(list.size() - 1);
}

// Each SetParent removes the child from the list, so index 0 is always the next one. The children
// become scene roots in their old order.
void Transform::DetachChildren() {
  GameObject& go = GetGameObject();
  while (go.ChildCount() > 0) go.GetChild(0)->GetTransform().SetParent(nullptr, true);
}

}  // namespace engine
