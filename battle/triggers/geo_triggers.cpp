/*
 * Turns authored sizes and points plus the object's transform into ground-plane shapes. Load fills
 * the fields through readers that leave the default in place on bad input. UpdateShape then
 * computes the world points, compares them with the last ones it accepted, and only on a
 * difference stores them, raises HasBeenUpdated and refreshes the data that Data() returns.
 */
#include "battle/triggers/geo_triggers.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/transform.h"

namespace battle {
namespace {

// The engine's vector equality: closer than 1e-5.
bool SamePoint(Vector2 a, Vector2 b) {
  // Compares squares to avoid a root: the bound is about 1e-5 squared. Callers compare with the
  // last accepted point, not the previous frame's, so slow drift adds up: at 4e-6 a frame the
  // third frame, 1.2e-5 away, counts as a move.
  return (a - b).SqrMagnitude() < 9.99999944e-11f;
}

void ReadBool(const nlohmann::json& data, const char* key, bool& field,
              const std::string& context) {
  auto it = data.find(key);
  // A missing key and an explicit null both keep the default without a log entry.
  if (it == data.end() || it->is_null()) return;
  if (it->is_boolean()) {
    field = it->get<bool>();
  } else {
    engine::log::Error("{}: \"{}\" is not a bool; {} kept", context, key, field);
  }
}

void ReadSize(const nlohmann::json& data, const char* key, float& field,
              const std::string& context) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return;
  // The -1 stands in for a value that is not a number, so it fails the same range test as a
  // negative size and is logged by the same branch.
  const float v = it->is_number() ? it->get<float>() : -1.0f;
  if (std::isfinite(v) && v >= 0.0f) {
    field = v;
  } else {
    engine::log::Error("{}: \"{}\" is {}, not a size of 0 or more; {} kept", context, key,
                       it->dump(), field);
  }
}

void ReadPoint(const nlohmann::json& data, const char* key, Vector2& field,
               const std::string& context) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return;
  if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    const Vector2 v{(*it)[0].get<float>(), (*it)[1].get<float>()};
    // Both coordinates are checked before the assignment, so a bad one never leaves the point half
    // replaced.
    if (std::isfinite(v.x) && std::isfinite(v.y)) {
      field = v;
      return;
    }
  }
  engine::log::Error("{}: \"{}\" is {}, not [x, y]; ({}, {}) kept", context, key, it->dump(),
                     field.x, field.y);
}

void ReadSides(const nlohmann::json& data, bool& ally, bool& enemy, const std::string& context) {
  ReadBool(data, "CanInteractWithAlly", ally, context);
  ReadBool(data, "CanInteractWithEnemy", enemy, context);
}

// Offsets the origin along the object's two axes and drops the height last, so a tilted object's
// shape is foreshortened on the ground.
Vector2 Corner(const Vector3& o, const Vector3& f, float alongForward, const Vector3& r,
               float alongRight) {
  return xz(o + f * alongForward + r * alongRight);
}

}  // namespace

void GeoLineTrigger::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  const std::string context = "GeoLineTrigger on '" + Name() + "'";
  ReadSides(data, m_CanInteractWithAlly, m_CanInteractWithEnemy, context);
  ReadPoint(data, "Point1", Point1, context);
  ReadPoint(data, "Point2", Point2, context);
}

void GeoLineTrigger::UpdateShape() {
  if (!m_CanInteractWithAlly && !m_CanInteractWithEnemy) {
    engine::log::Error("Invalid non interactive GeoLineTrigger");
  }
  const engine::Transform& t = GetTransform();
  const Vector3 o = t.Position(), f = t.Forward(), r = t.Right();
  // Local y goes with forward and local x with right. With the object at x 10, z 5, forward along
  // +z and right along +x, Point1 (-1, -1) becomes (9, 4) and Point2 (1, 1) becomes (11, 6).
  const Vector2 p1 = Corner(o, f, Point1.y, r, Point1.x);
  const Vector2 p2 = Corner(o, f, Point2.y, r, Point2.x);
  if (SamePoint(p1, m_LastPosPoint1) && SamePoint(p2, m_LastPosPoint2)) return;
  m_LastPosPoint1 = p1;
  m_LastPosPoint2 = p2;
  HasBeenUpdated = true;
  m_Data.Refresh(p1, p2);
}

void GeoRectangleTrigger::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  const std::string context = "GeoRectangleTrigger on '" + Name() + "'";
  ReadSides(data, m_CanInteractWithAlly, m_CanInteractWithEnemy, context);
  ReadSize(data, "Width", Width, context);
  ReadSize(data, "Height", Height, context);
}

void GeoRectangleTrigger::UpdateShape() {
  if (!m_CanInteractWithAlly && !m_CanInteractWithEnemy) {
    engine::log::Error("Invalid non interactive GeoRectangleTrigger");
  }
  const engine::Transform& t = GetTransform();
  const Vector3 o = t.Position(), f = t.Forward(), r = t.Right();
  const float w = Width * 0.5f;
  const float h = Height * 0.5f;
  // The corners run around the outline, each sharing a side with the next. At the origin with
  // forward along +z and right along +x, Width 4 and Height 2 give (1, 2), (-1, 2), (-1, -2) and
  // (1, -2).
  const Vector2 p1 = Corner(o, f, w, r, h);
  const Vector2 p2 = Corner(o, f, w, r, -h);
  const Vector2 p3 = Corner(o, f, -w, r, -h);
  const Vector2 p4 = Corner(o, f, -w, r, h);
  // One moved corner is enough to refresh all four, which also catches a turn in place or a
  // changed size.
  if (SamePoint(p1, m_LastPosPoint1) && SamePoint(p2, m_LastPosPoint2) &&
      SamePoint(p3, m_LastPosPoint3) && SamePoint(p4, m_LastPosPoint4)) {
    return;
  }
  m_LastPosPoint1 = p1;
  m_LastPosPoint2 = p2;
  m_LastPosPoint3 = p3;
  m_LastPosPoint4 = p4;
  HasBeenUpdated = true;
  m_Data.Refresh(p1, p2, p3, p4);
}

void GeoCircleTrigger::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  const std::string context = "GeoCircleTrigger on '" + Name() + "'";
  ReadSides(data, m_CanInteractWithAlly, m_CanInteractWithEnemy, context);
  ReadPoint(data, "CenterOffset", CenterOffset, context);
  ReadSize(data, "Radius", Radius, context);
}

void GeoCircleTrigger::UpdateShape() {
  if (!m_CanInteractWithAlly && !m_CanInteractWithEnemy) {
    engine::log::Error("Invalid non interactive GeoCircleTrigger");
  }
  const Vector3 o = GetTransform().Position();
  // The offset's y is added to world z: an object at x 3, z 7 with offset (1, -2) has its center
  // at (4, 5).
  const Vector2 center{o.x + CenterOffset.x, o.z + CenterOffset.y};
  if (SamePoint(center, m_LastCenter) &&
      std::fabs(Radius - m_LastRadius) <= std::numeric_limits<float>::denorm_min()) {
    return;
  }
  m_LastCenter = center;
  m_LastRadius = Radius;
  HasBeenUpdated = true;
  m_Data.Refresh(center, Radius);
}

}  // namespace battle
