#pragma once
// Bases of scene components that exist once per scene.
//
// SingletonMB<T>: the instance is looked up in the loaded scenes and never created; with none,
// the answer is none. Singleton<T>: found in the loaded scenes, or created on a new object named
// "(singleton) <T>" that survives scene loads. Neither keeps process-wide state: the lookup is
// made in the scene manager it is given, so a destroyed instance is never handed out.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

namespace foundation {

namespace detail {
template <class T>
std::string ShortTypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace detail

template <class T>
class SingletonMB : public engine::Component {
 public:
  // The component of type T in the loaded scenes, or none. More than one is a warning.
  static T* Instance(const engine::SceneManager& scenes) {
    std::vector<T*> found = scenes.template FindObjectsOfType<T>(true);
    if (found.empty()) return nullptr;
    if (found.size() > 1) {
      engine::log::Warning("There is more than one manager of this type in this scene : {}",
                           detail::ShortTypeName<T>());
    }
    return found.front();
  }

  void SetActive(bool active) { GetGameObject().SetActive(active); }

  void OnDestroy() override { OnDestroySpecific(); }
  virtual void OnDestroySpecific() {}
};

template <class T>
class Singleton : public engine::Component {
 public:
  // Always an instance: found, or made on a persistent "(singleton) <T>" object.
  static T& Instance(engine::SceneManager& scenes) {
    if (T* found = scenes.template FindObjectOfType<T>(true)) return *found;
    engine::GameObject& object =
        scenes.CreateGameObject("(singleton) " + detail::ShortTypeName<T>());
    T& instance = object.template AddComponent<T>();
    scenes.DontDestroyOnLoad(&object);
    return instance;
  }
};

}  // namespace foundation
