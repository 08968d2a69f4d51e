#pragma once
// Two developer components of a scene. DioramaCheats holds the base building's developer values
// (set on the scene object; all false or 0 change nothing) and is offered to the container as
// IDioramaCheats. DebugActivationLoop shows one object of a set at a time: the first when it
// starts, the next at each press of O or of a button bound to NextObject(), round the set.

#include <vector>

#include "devtools/i_diorama_cheats.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class UISystem;
}

namespace devtools {

class DioramaCheats final : public engine::Component, public IDioramaCheats {
 public:
  bool CHEAT_ShouldStartAtConcreteDiorama = false;
  int CHEAT_StartingDioramaIndex = 0;
  int CHEAT_ExtraStartingResources = 0;
  int CHEAT_ExtraCollectedResourcesWhenEnteringMainMenu = 0;
  bool CHEAT_ShouldGoToNextDiorama = false;

  bool ShouldStartAtConcreteDiorama() const override { return CHEAT_ShouldStartAtConcreteDiorama; }
  int StartingDioramaIndex() const override { return CHEAT_StartingDioramaIndex; }
  int ExtraStartingResources() const override { return CHEAT_ExtraStartingResources; }
  int ExtraCollectedResourcesWhenEnteringMainMenu() const override {
    return CHEAT_ExtraCollectedResourcesWhenEnteringMainMenu;
  }
  void SetExtraCollectedResourcesWhenEnteringMainMenu(int value) override {
    CHEAT_ExtraCollectedResourcesWhenEnteringMainMenu = value;
  }
  bool ShouldGoToNextDiorama() const override { return CHEAT_ShouldGoToNextDiorama; }
  void SetShouldGoToNextDiorama(bool value) override { CHEAT_ShouldGoToNextDiorama = value; }

  // The values a designer sets on the scene object ("CHEAT_StartingDioramaIndex": 3, ...).
  void Load(const nlohmann::json& data) override;
};

// The container's view of a scene's DioramaCheats: the component's values while it lives, the
// defaults once its scene object is gone (the base manager still reads them as the container
// is disposed, after the scene).
class SceneDioramaCheats final : public IDioramaCheats {
 public:
  explicit SceneDioramaCheats(DioramaCheats& component) : m_Component(&component) {}
  bool ShouldStartAtConcreteDiorama() const override { return Values().ShouldStartAtConcreteDiorama(); }
  int StartingDioramaIndex() const override { return Values().StartingDioramaIndex(); }
  int ExtraStartingResources() const override { return Values().ExtraStartingResources(); }
  int ExtraCollectedResourcesWhenEnteringMainMenu() const override {
    return Values().ExtraCollectedResourcesWhenEnteringMainMenu();
  }
  void SetExtraCollectedResourcesWhenEnteringMainMenu(int value) override {
    if (DioramaCheats* c = m_Component.Get()) c->SetExtraCollectedResourcesWhenEnteringMainMenu(value);
  }
  bool ShouldGoToNextDiorama() const override { return Values().ShouldGoToNextDiorama(); }
  void SetShouldGoToNextDiorama(bool value) override {
    if (DioramaCheats* c = m_Component.Get()) c->SetShouldGoToNextDiorama(value);
  }

 private:
  const IDioramaCheats& Values() const {
    const DioramaCheats* c = m_Component.Get();
    return c ? static_cast<const IDioramaCheats&>(*c) : m_Defaults;
  }
  engine::Handle<DioramaCheats> m_Component;
  NullDioramaCheats m_Defaults;
};

class DebugActivationLoop final : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> m_TargetObjects;

  void Inject(engine::di::Container& container) override;
  void Start() override;
  void Update() override;
  // Shows the next object of the set.
  void NextObject();
  int CurrentIndex() const { return m_CurrentIndex; }

 private:
  void ShowCurrentObject();

  const engine::ui::UISystem* m_UI = nullptr;
  int m_CurrentIndex = 0;
};

}  // namespace devtools
