// Template instantiation with injection: the one place where the container meets the scene.
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"

namespace engine::di {

// Both overloads end in InjectGameObject, which the scene manager calls back with the new root, so
// template objects and objects placed by code share one injection path and one error policy.
GameObject* Container::InstantiatePrefab(const Template& original, Transform* parent) {
  return InstantiatePrefab(Resolve<SceneManager>(), original, parent);
}

GameObject* Container::InstantiatePrefab(SceneManager& scenes, const Template& original,
                                         Transform* parent) {
  // The lambda captures this container, so a child container injects its own bindings even when
  // the scene manager came from its parent.
  return scenes.Instantiate(original, parent, [this](GameObject& root) { InjectGameObject(root); });
}

void Container::InjectGameObject(GameObject& root) {
  // Copy: an Inject may add components.
  std::vector<Component*> components = root.GetComponentsInChildren<Component>(true);
  // Components that an Inject adds are not in this list, so the loop does not reach them.
  for (Component* c : components) {
    try {
      // Declared inside the try so that unwinding pops the asker before a handler runs; a miss
      // then reads like "required by game::Foo on Door".
      AskerScope asker(*this, DemangledName(typeid(*c)) + " on " + c->GetGameObject().Name());
      c->Inject(*this);
    } catch (const std::exception& e) {
      engine::log::Exception("Inject of " + DemangledName(typeid(*c)), e);
    } catch (...) {
      engine::log::UnknownException("Inject of " + DemangledName(typeid(*c)));
    }
  }
}

}  // namespace engine::di
