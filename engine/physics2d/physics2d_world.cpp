/*
 * Mirrors each registered collider as one static Box2D body with a single box fixture, and answers
 * point queries by testing those fixtures. Poses flow one way, from the colliders into Box2D,
 * through Rebuild. Stepping and querying both sync first, so a collider moved since the last call
 * is found where it is now. The order of registration is also the order of the query results.
 */
#include "engine/physics2d/physics2d_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/log/log.h"
#include "engine/physics2d/box_collider_2d.h"
#include "engine/scene/game_object.h"

namespace engine::physics2d {

namespace {

// Box2D filters with 16 bits; our layers are 32, so the pairs are decided by the matrix.
class LayerFilter final : public b2ContactFilter {
 public:
  explicit LayerFilter(const physics::CollisionLayers& layers) : m_Layers(layers) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return m_Layers.Collides(static_cast<int>(a->GetUserData().pointer),
                             static_cast<int>(b->GetUserData().pointer));
  }

 private:
  // A reference, not a copy: changes made through Layers() count in later filter calls, and the
  // matrix must outlive the filter.
  const physics::CollisionLayers& m_Layers;
};

}  // namespace

struct Physics2DWorld::Impl {
  Impl(Vector2 gravity, const physics::CollisionLayers& layers)
      : world(b2Vec2(gravity.x, gravity.y)), filter(layers) {
    // The world keeps this pointer. Impl stays at one heap address, so it remains valid.
    world.SetContactFilter(&filter);
  }
  b2World world;
  LayerFilter filter;
};

Physics2DWorld::Physics2DWorld(Vector2 gravity)
    : m_Impl(std::make_unique<Impl>(gravity, m_Layers)) {
  m_LayerNames[0] = "Default";
  m_LayerNames[1] = "TransparentFX";
  m_LayerNames[2] = "Ignore Raycast";
  m_LayerNames[4] = "Water";
  m_LayerNames[5] = "UI";
}

Physics2DWorld::~Physics2DWorld() {
  // The colliders outlive us: they keep no body and no world.
  for (BoxCollider2D* c : m_Colliders) {
    // Only the links are cleared; the bodies go with the b2World when m_Impl is destroyed after
    // this loop.
    c->m_Body = nullptr;
    c->m_Registered = false;
    c->m_World = nullptr;
  }
}

int Physics2DWorld::NameToLayer(std::string_view name) const {
  // Unnamed slots such as 3 hold empty names, so without this test an empty name would return 3.
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < m_LayerNames.size(); ++i) {
    if (m_LayerNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void Physics2DWorld::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= physics::CollisionLayers::kLayerCount) {
    log::Error("Physics2D: layer {} is outside 0..31; its name '{}' is not kept", layer, name);
    return;
  }
  m_LayerNames[static_cast<std::size_t>(layer)] = std::move(name);
}

void Physics2DWorld::Add(BoxCollider2D& collider) {
  if (std::find(m_Colliders.begin(), m_Colliders.end(), &collider) != m_Colliders.end()) return;
  m_Colliders.push_back(&collider);
  Rebuild(collider);
}

void Physics2DWorld::Remove(BoxCollider2D& collider) {
  // The pointer is cleared so that a later Add builds a new body instead of using the destroyed
  // one.
  if (collider.m_Body) {
    m_Impl->world.DestroyBody(static_cast<b2Body*>(collider.m_Body));
    collider.m_Body = nullptr;
  }
  std::erase(m_Colliders, &collider);
}

void Physics2DWorld::Rebuild(BoxCollider2D& collider) {
  const BoxCollider2D::Pose pose = collider.CurrentPose();
  // An equal pose is not enough: after Remove, m_Built still holds the old pose while there is no
  // body.
  if (collider.m_Body && pose == collider.m_Built) return;
  if (collider.m_Body) m_Impl->world.DestroyBody(static_cast<b2Body*>(collider.m_Body));
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(pose.position.x, pose.position.y);
  def.angle = pose.angle;
  b2Body* body = m_Impl->world.CreateBody(&def);
  b2PolygonShape box;
  // Box2D needs some area: a flat box is kept as a sliver.
  constexpr float kThinnest = 0.0005f;
  // The centre is in the body's own frame, so the offset turns with pose.angle.
  box.SetAsBox(std::max(pose.halfExtents.x, kThinnest), std::max(pose.halfExtents.y, kThinnest),
               b2Vec2(pose.center.x, pose.center.y), 0.0f);
  b2FixtureDef fixture;
  fixture.shape = &box;
  // LayerFilter reads the layer back from here.
  fixture.userData.pointer = static_cast<std::uintptr_t>(pose.layer);
  body->CreateFixture(&fixture);
  collider.m_Body = body;
  collider.m_Built = pose;
}

void Physics2DWorld::SyncTransforms() {
  for (BoxCollider2D* c : m_Colliders) Rebuild(*c);
}

void Physics2DWorld::Step(float dt) {
  SyncTransforms();
  // With dt of zero or less the transforms are synced but no time passes.
  if (dt > 0.0f) m_Impl->world.Step(dt, 8, 3);
}

std::vector<BoxCollider2D*> Physics2DWorld::OverlapPointAll(Vector2 point, std::uint32_t layerMask) {
  SyncTransforms();
  std::vector<BoxCollider2D*> found;
  const b2Vec2 p(point.x, point.y);
  for (BoxCollider2D* c : m_Colliders) {
    const auto* body = static_cast<const b2Body*>(c->m_Body);
    // A mask of 0x20 lets through layer 5 alone: 0x20 >> 5 is 1.
    if (!body || !((layerMask >> c->m_Built.layer) & 1u)) continue;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      if (f->TestPoint(p)) {
        found.push_back(c);
        break;
      }
    }
  }
  return found;
}

BoxCollider2D* Physics2DWorld::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
  std::vector<BoxCollider2D*> all = OverlapPointAll(point, layerMask);
  // The earliest registered hit, not the nearest.
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine::physics2d
