#pragma once
// The home world of bases in the game scene: the designer tuning of the construction run and of
// the attackable base, the base instantiator, and the world's objects (the bases' root, the base
// camera, the flag presentations, the completion celebration, the build panel), with the
// construction presentation added to the main menu's entry and the repair road.
//
//   c.Install<home::DioramaWorldInstaller>();                 // with the scene's bindings
//   ...
//   home::BuildDioramaWorld(scene, c, [&](Vector3 p, Quaternion r) { /* drive the camera */ },
//                           {0.0f, -3000.0f, 0.0f});
//
// Needs what DioramaInstaller binds and foundation::AssetLoader. Optional: the sequence manager
// (no construction presentation without it), level::ITruePvpManager, IAttackFlagsSource, the
// stars listener, IConstructionRoadPresentations, IPiggyRaceParticipation, the UI frame.

#include <functional>

#include "engine/di/container.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine {
class Scene;
}

namespace home {

class BuildDioramaSequenceTrigger;
class DioramaWorldController;
class RepairDioramaSequence;

class DioramaWorldInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// Where the base camera is each frame: its position and rotation.
using DioramaCameraSink = std::function<void(engine::Vector3, engine::Quaternion)>;

// The world's own presentations: the construction trigger of the main menu's entry, and the
// repair road that follows a coin repair while server PvP is off (the repair animation, then a
// due construction run with the home screens hidden).
class DioramaWorldPresentations : public engine::Component {
 public:
  DioramaWorldPresentations();
  ~DioramaWorldPresentations() override;

  DioramaCameraSink m_CameraSink;
  engine::Handle<DioramaWorldController> m_World;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  BuildDioramaSequenceTrigger* BuildTrigger() const { return m_BuildTrigger.get(); }
  bool IsRepairRoadRunning() const { return m_RepairRoad.IsRunning(); }

 private:
  engine::Routine RepairRoad();

  engine::di::Container* m_Container = nullptr;
  std::unique_ptr<BuildDioramaSequenceTrigger> m_BuildTrigger;
  std::unique_ptr<RepairDioramaSequence> m_RepairSequence;
  engine::RoutineHandle m_RepairRoad;
  engine::EventToken m_RepairedToken = 0;
};

// Builds the world's objects in `scene` at `position`, injected from `container`; returns its
// controller (the world object's last child, so that everything else wakes before it).
DioramaWorldController& BuildDioramaWorld(engine::Scene& scene, engine::di::Container& container,
                                          DioramaCameraSink cameraSink = {},
                                          engine::Vector3 position = {});

}  // namespace home
