/*
 * Gathers the services the level states work with into one struct of plain pointers. The states
 * take it by value, so their copies share the same services. The level generator is not resolved
 * here: it belongs to the level being played and arrives later through SetGenerator.
 */
#include "level/states/level_states_services.h"

#include "collection/i_armory_booster_pack_controller.h"
#include "devtools/i_cheats_manager.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/settings/general_settings.h"
#include "home/i_diorama_progress.h"
#include "level/rewards/i_end_level_sequence_rewards_collector.h"
#include "online/i_player_shield_manager.h"
#include "foundation/adverts/i_advertising.h"
#include "engine/di/container.h"
#include "engine/routine/task.h"
#include "game/screens/i_camera_manager.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/i_flow_difficulty.h"
#include "level/i_level_manager.h"
#include "game/progress/i_progression_manager.h"
#include "level/i_true_pvp_manager.h"
#include "level/progression/bonus_level_manager.h"
#include "level/states/i_chunk_participants.h"
#include "level/states/i_gameplay_tracking.h"
#include "level/states/i_level_rewards.h"
#include "level/states/i_level_screens.h"
#include "level/states/i_round_manager.h"
#include "level/transit/i_time_scale_manager.h"
#include "level/zoning/zoning.h"

namespace level {

// Resolve yields a reference, so those services have to be registered. TryResolve yields a pointer
// that is null when the service is absent, which is why users test Pvp, Rounds, Cameras and Zoning
// first. The struct owns none of them, so they must outlive its copies.
LevelStatesServices LevelStatesServices::Resolve(engine::di::Container& c) {
  LevelStatesServices s;
  s.Dispatcher = &c.Resolve<game::IGameEventsDispatcher>();
  s.Progression = &c.Resolve<game::IProgressionManager>();
  s.LevelManager = &c.Resolve<ILevelManager>();
  s.BonusLevels = &c.Resolve<IBonusLevelManager>();
  s.FlowDifficulty = &c.Resolve<IFlowDifficulty>();
  s.Pvp = c.TryResolve<ITruePvpManager>();
  s.Rounds = c.TryResolve<IRoundManager>();
  s.Rewards = &c.Resolve<ILevelRewards>();
  s.Tracking = &c.Resolve<IGameplayTracking>();
  s.Participants = &c.Resolve<IChunkParticipants>();
  s.Screens = &c.Resolve<ILevelScreens>();
  s.TimeScale = &c.Resolve<ITimeScaleManager>();
  s.Cameras = c.TryResolve<game::ICameraManager>();
  s.Zoning = c.TryResolve<ZoningManager>();
  s.Tasks = &c.Resolve<engine::TaskScheduler>();
  s.Cheats = &c.Resolve<devtools::ICheatsManager>();
  s.Collector = &c.Resolve<IEndLevelSequenceRewardsCollector>();
  s.Resources = c.TryResolve<home::IDioramaResourceCollection>();
  s.Shields = c.TryResolve<online::IPlayerShieldManager>();
  s.BoosterPacks = c.TryResolve<collection::IArmoryBoosterPackController>();
  s.Adverts = &c.Resolve<foundation::IAdvertising>();
  s.Remote = c.TryResolve<foundation::IRemoteConfigReader>();
  s.Settings = c.TryResolve<foundation::GeneralSettings>();
  return s;
}

// Without a progression service this answers false, so SetUpCannon equips the round's cannon and
// reinitialises the carrier as in an ordinary level.
bool LevelStatesServices::IsFTUE() const {
  return Progression && Progression->IsFTUE();
}

}  // namespace level
