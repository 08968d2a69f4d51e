/*
 * Turns a template into live objects. Build calls the stored builder when there is one and
 * otherwise walks the stored JSON tree with BuildFromJson, which fills one object and recurses for
 * its children. The small readers check each JSON value before it is used, so a malformed field is
 * logged and leaves the object's current value alone while the walk goes on.
 */
#include "engine/scene/template.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

namespace engine {

Template Template::FromBuilder(std::string name, Builder builder) {
  Template t;
  t.m_Name = std::move(name);
  t.m_Builder = std::move(builder);
  return t;
}

// A tree that is not an object is swapped for an empty one, so the result still counts as valid
// and instantiates a bare object.
Template Template::FromJson(std::string name, nlohmann::json tree,
                            const ComponentRegistry& registry) {
  Template t;
  t.m_Name = std::move(name);
  if (!tree.is_object()) {
    log::Error("Template '{}' is not a JSON object; it builds an empty object", t.m_Name);
    tree = nlohmann::json::object();
  }
  // Shared and const, so copies of the template point at one parsed tree instead of duplicating
  // it.
  t.m_Json = std::make_shared<const nlohmann::json>(std::move(tree));
  t.m_HasJson = true;
  t.m_Registry = &registry;
  return t;
}

void Template::Build(GameObject& root) const {
  if (m_Builder) {
    m_Builder(root);
  } else if (m_HasJson && m_Json && m_Registry) {
    BuildFromJson(root, *m_Json, *m_Registry);
  }
}

namespace {

// On failure out may be partly written: [1, "x", 3] stores 1 and then returns false. Callers must
// use out only after a true result.
bool ReadFloats(const nlohmann::json& v, float* out, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

bool ReadVector3(const nlohmann::json& tree, const char* key, Vector3& out, const GameObject& g) {
  auto it = tree.find(key);
  if (it == tree.end()) return false;
  float f[3];
  if (!ReadFloats(*it, f, 3)) {
    log::Error("Template object '{}': \"{}\" must be an array of 3 numbers", g.Name(), key);
    return false;
  }
  out = {f[0], f[1], f[2]};
  return true;
}

// The check runs before get, which would throw on a mismatched type. A missing key returns false
// silently, a wrong type is logged, and both leave out untouched: "tag": 2.5 fails the integer
// check and the object keeps its tag.
template <class T>
bool ReadScalar(const nlohmann::json& tree, const char* key, T& out, const GameObject& g,
                bool (nlohmann::json::*check)() const noexcept) {
  auto it = tree.find(key);
  if (it == tree.end()) return false;
  if (!((*it).*check)()) {
    log::Error("Template object '{}': \"{}\" has the wrong type", g.Name(), key);
    return false;
  }
  out = it->get<T>();
  return true;
}

}  // namespace

void BuildFromJson(GameObject& object, const nlohmann::json& tree,
                   const ComponentRegistry& registry) {
  if (!tree.is_object()) {
    log::Error("Template object under '{}' is not a JSON object; skipped", object.Name());
    return;
  }
  std::string name;
  // The name is applied first so that later errors name the object as the template does.
  if (ReadScalar(tree, "name", name, object, &nlohmann::json::is_string)) object.SetName(name);
  int tag = 0;
  if (ReadScalar(tree, "tag", tag, object, &nlohmann::json::is_number_integer)) object.SetTag(tag);
  int layer = 0;
  if (ReadScalar(tree, "layer", layer, object, &nlohmann::json::is_number_integer)) {
    object.SetLayer(layer);
  }

  Transform& t = object.GetTransform();
  Vector3 v;
  if (ReadVector3(tree, "position", v, object)) t.SetLocalPosition(v);
  if (ReadVector3(tree, "scale", v, object)) t.SetLocalScale(v);
  if (ReadVector3(tree, "euler", v, object)) t.SetLocalEulerAngles(v);
  // Read after "euler", so "rotation" wins when both are given. Normalizing lets the author write
  // any non-zero length: [0, 0, 0, 2] becomes [0, 0, 0, 1].
  if (auto it = tree.find("rotation"); it != tree.end()) {
    float q[4];
    if (ReadFloats(*it, q, 4)) {
      t.SetLocalRotation(Quaternion(q[0], q[1], q[2], q[3]).Normalized());
    } else {
      log::Error("Template object '{}': \"rotation\" must be an array of 4 numbers", object.Name());
    }
  }

  if (auto it = tree.find("components"); it != tree.end()) {
    if (!it->is_array()) {
      log::Error("Template object '{}': \"components\" must be an array", object.Name());
    } else {
      for (const auto& entry : *it) {
        auto type = entry.is_object() ? entry.find("type") : entry.end();
        // The object test comes first, so type is compared and dereferenced only when it came from
        // a lookup in an object.
        if (!entry.is_object() || type == entry.end() || !type->is_string()) {
          log::Error("Template object '{}': a component entry has no \"type\" string; skipped",
                     object.Name());
          continue;
        }
        Component* c = registry.Create(object, type->get<std::string>());
        if (!c) continue;
        try {
          // Load receives the whole entry, "type" included. If it throws a standard exception, the
          // component stays attached with whatever it had set, and the next entry is still
          // processed.
          c->Load(entry);
        } catch (const std::exception& e) {
          log::Exception(
              "loading component '" + type->get<std::string>() + "' on '" + object.Name() + "'", e);
        }
      }
    }
  }

  if (auto it = tree.find("children"); it != tree.end()) {
    if (!it->is_array()) {
      log::Error("Template object '{}': \"children\" must be an array", object.Name());
    } else {
      for (const auto& child : *it) {
        // "GameObject" is only the starting name; it remains when the child entry gives none.
        GameObject& c = object.CreateChild("GameObject");
        BuildFromJson(c, child, registry);
      }
    }
  }

  // Last, so that an inactive object's own components were still attached while building.
  bool active = true;
  if (ReadScalar(tree, "active", active, object, &nlohmann::json::is_boolean)) {
    object.SetActive(active);
  }
}

}  // namespace engine
