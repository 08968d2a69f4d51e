#pragma once
// The collaborators of the level states, resolved once from the container. Every one may be
// missing in a build or a test that does not have it: a state then skips that step (the few
// that matter are logged where they are needed).

#include "engine/scene/object.h"

namespace collection {
class IArmoryBoosterPackController;
}
namespace devtools {
class ICheatsManager;
}
namespace foundation {
class IRemoteConfigReader;
struct GeneralSettings;
}
namespace home {
class IDioramaResourceCollection;
}
namespace online {
class IPlayerShieldManager;
}
namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace engine {
class TaskScheduler;
namespace di {
class Container;
}
}  // namespace engine

namespace game {
class ICameraManager;
class IGameEventsDispatcher;
class IProgressionManager;
}  // namespace game

namespace level {
class IBonusLevelManager;
class IChunkParticipants;
class IEndLevelSequenceRewardsCollector;
class IFlowDifficulty;
class IGameplayTracking;
class ILevelManager;
class ILevelRewards;
class ILevelScreens;
class IRoundManager;
class ITimeScaleManager;
class ITruePvpManager;
class LevelGenerator;
class ZoningManager;

struct LevelStatesServices {
  game::IGameEventsDispatcher* Dispatcher = nullptr;
  game::IProgressionManager* Progression = nullptr;
  ILevelManager* LevelManager = nullptr;
  IBonusLevelManager* BonusLevels = nullptr;
  IFlowDifficulty* FlowDifficulty = nullptr;
  ITruePvpManager* Pvp = nullptr;
  IRoundManager* Rounds = nullptr;
  ILevelRewards* Rewards = nullptr;
  IGameplayTracking* Tracking = nullptr;
  IChunkParticipants* Participants = nullptr;
  ILevelScreens* Screens = nullptr;
  ITimeScaleManager* TimeScale = nullptr;
  game::ICameraManager* Cameras = nullptr;
  // The game scene's zoning, loaded when a level starts.
  ZoningManager* Zoning = nullptr;
  engine::TaskScheduler* Tasks = nullptr;
  devtools::ICheatsManager* Cheats = nullptr;
  // The end of the level: the bar's rewards, what the level collected, adverts.
  IEndLevelSequenceRewardsCollector* Collector = nullptr;
  home::IDioramaResourceCollection* Resources = nullptr;
  online::IPlayerShieldManager* Shields = nullptr;
  collection::IArmoryBoosterPackController* BoosterPacks = nullptr;
  foundation::IAdvertising* Adverts = nullptr;
  const foundation::IRemoteConfigReader* Remote = nullptr;
  // The process-wide tunables (the unit-speed configuration of a normal chunk).
  const foundation::GeneralSettings* Settings = nullptr;
  // The scene's generator of the level being played; set when the gameplay state is entered.
  // Held weakly: the scene may destroy it before the game flow leaves the level.
  engine::Handle<LevelGenerator> Generator;

  static LevelStatesServices Resolve(engine::di::Container& container);

  bool IsFTUE() const;
};

}  // namespace level
