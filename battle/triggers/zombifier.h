#pragma once
// Turns some of the units that enemy bases fire into zombies, when the remote switch
// RemoteConfig.ZombieUnits is on (off by default). The switch is read once, when the engine
// bridge is assigned to the simulation (each load of the game scene).
//
//   Zombifier zombifier(controller, remoteConfig, random);
//   controller.SetZombifier(&zombifier);
//   controller.AssignBridge(&bridge);      // reads the switch
//   controller.ZombifyByChance(unitId);    // after each default unit a base fires

#include "battle/core/i_game_controller_bridge.h"

namespace foundation {
class IRemoteConfigReader;
class IRandomSource;
}  // namespace foundation

namespace battle {

class GameController;

class Zombifier final : public IZombifier {
 public:
  static constexpr float ZombieChance = 0.01f;

  Zombifier(GameController& controller, const foundation::IRemoteConfigReader& remoteConfig,
            foundation::IRandomSource& random);

  void Init(IGameControllerBridge& bridge) override;
  void ZombifyByChance(int unitId) override;
  // Gives the unit the zombie kind's statistics, movement and look. A unit of team 0 moves to
  // team 1; any other keeps its team. An id that is no longer registered does nothing.
  void Zombify(int entityId);

  bool ZombiesEnabled() const { return m_ZombiesEnabled; }

 private:
  GameController& m_Controller;
  const foundation::IRemoteConfigReader& m_RemoteConfig;
  foundation::IRandomSource& m_Random;
  IGameControllerBridge* m_Bridge = nullptr;
  bool m_ZombiesEnabled = false;
};

}  // namespace battle
