#pragma once
// The player's cannon on a tank body, switched on by the remote item PlayerTankConfiguration
// (or forced by the developer's armory cheat). Each cannon shown sets the tank's top to the
// mesh of its card: the entry of m_TopMeshList at the card's position among the player's
// cannon cards (the first entry when no card matches), and hides the cannon's own base. The
// tank body follows the cannon sideways with the carrier's visual rule.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/game_phase.h"

namespace collection {
class IArmoryManager;
}
namespace foundation {
class IRemoteConfigReader;
}

namespace game {
class IGameEventsDispatcher;
class IProgressionManager;
}  // namespace game

namespace level {
class CannonSpawner;
class ICannon;
class ICannonManager;

struct PlayerTankConfiguration {
  static constexpr const char* kItemName = "PlayerTankConfiguration";
  bool IsTankEnabled = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PlayerTankConfiguration, IsTankEnabled)
};

class PlayerTank : public engine::Component {
 public:
  struct Services {
    game::IGameEventsDispatcher* GameEventsDispatcher = nullptr;
    ICannonManager* CannonManager = nullptr;
    const collection::IArmoryManager* ArmoryManager = nullptr;
    game::IProgressionManager* ProgressionManager = nullptr;
    const foundation::IRemoteConfigReader* RemoteConfig = nullptr;
  };

  ~PlayerTank() override;

  // The developer cheat that shows the tank whatever the remote item says.
  bool m_ShouldForceTanks = false;
  engine::Transform* m_TankBody = nullptr;
  engine::Transform* m_CannonTarget = nullptr;
  float m_VisualMovementRigidity = 0.25f;
  engine::Transform* m_CannonParent = nullptr;
  // One tank-top mesh per cannon card, in the order of the cannon cards.
  std::vector<std::string> m_TopMeshList;

  void SetDependencies(CannonSpawner* spawner, Services services);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool IsEnabled() const { return m_IsEnabled; }
  // The mesh the tank's top shows; empty before the first set-up.
  const std::string& TopMesh() const { return m_TopMesh; }
  // Sets the tank up for the cannon just shown, or for the equipped one when none is given.
  void SetUp(const ICannon* cannon);

 private:
  void Unsubscribe();

  engine::Handle<CannonSpawner> m_CannonSpawner;
  Services m_Services;
  engine::EventToken m_SpawnToken = 0;
  engine::EventToken m_PhaseToken = 0;
  bool m_IsEnabled = false;
  std::string m_TopMesh;
};

}  // namespace level
