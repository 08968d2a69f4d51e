/*
 * Binds the goals part of the game scene: the navigation bar's features with their screen
 * builders, and the achievements. Managers bound earlier are kept and gaps are filled with
 * do-nothing ones, so this has to run after the installers that bind the real managers. Most of
 * the work sits in factories, which collect their dependencies when the container runs them and
 * not at installation. What comes through Resolve is required; what comes through TryResolve may
 * be null. AchievementsManager works on the AchievementsRecord that is also registered with the
 * save data, and AchievementsService starts it.
 */
#include "season/season_installer.h"

#include <memory>

#include "engine/audio/audio_middleware.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/cheat_configuration.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/localization/i_localization.h"
#include "foundation/save/data_manager.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/ui/ui_frame.h"
#include "game/screens/i_nav_bar_screen.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/i_rewards_manager.h"
#include "game/progress/i_progression_manager.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "season/achievement_screens.h"
#include "season/achievements_record.h"
#include "season/goals_nav_bar_buttons.h"
#include "season/i_mission_manager.h"
#include "season/i_seasons_events_communicator.h"
#include "season/i_seasons_manager.h"
#include "season/mission.h"
#include "season/mission_screen.h"
#include "season/season_pre_season_screen.h"
#include "season/season_screen.h"
#include "season/seasons_manager.h"

namespace season {

using engine::di::Container;

namespace {

// The manager is a container service: it loads at initialisation, after the record.
class AchievementsService final : public engine::di::IInitializable {
 public:
  // Borrows the manager, which the container owns, and only forwards the initialisation step to
  // it.
  explicit AchievementsService(AchievementsManager& manager) : m_Manager(manager) {}
  void Initialize() override { m_Manager.Initialize(); }

 private:
  AchievementsManager& m_Manager;
};

// Adds nothing to the interface; it gives the container a concrete type to construct.
class SeasonsEventsCommunicator final : public ISeasonsEventsCommunicator {};

// Shared by the daily missions screen and the season screen, so both get the same services.
// localization may be null, and selectCard keeps its default when no SeasonScreenWidgets are
// bound.
MissionCallToAction MissionsCallToAction(Container& c) {
  MissionCallToAction callToAction;
  callToAction.localization = c.TryResolve<foundation::ILocalization>();
  if (const auto* widgets = c.TryResolve<SeasonScreenWidgets>()) callToAction.selectCard = widgets->SelectCard;
  return callToAction;
}

// The service pointers may be null and makeStarsCounter may keep its default, so a container
// without these services can still supply the dependencies.
SeasonScreenDependencies SeasonScreenDeps(Container& c) {
  SeasonScreenDependencies deps;
  deps.advertising = c.TryResolve<foundation::IAdvertising>();
  deps.rewardsEmitter = c.TryResolve<game::IRewardsEmitter>();
  deps.audio = c.TryResolve<engine::audio::AudioMiddleware>();
  deps.callToAction = MissionsCallToAction(c);
  if (const auto* widgets = c.TryResolve<SeasonScreenWidgets>()) deps.makeStarsCounter = widgets->StarsCounter;
  return deps;
}

}  // namespace

void SeasonInstaller::InstallBindings(Container& c) {
  // Whether or not the season pass is on, so the won-season counter always has its source.
  if (!c.HasBinding<ISeasonsEventsCommunicator>()) {
    c.Bind<ISeasonsEventsCommunicator>().To<SeasonsEventsCommunicator>();
  }
  // Keeps the real pass if InstallSeasonPass has bound it; otherwise callers get
  // NullSeasonsManager and need no null test. Run in the opposite order, the fallback would take
  // the place before the pass is bound.
  if (!c.HasBinding<ISeasonsManager>()) c.Bind<ISeasonsManager>().To<NullSeasonsManager>();
  if (!c.HasBinding<IMissionManager>()) c.Bind<IMissionManager>().To<NullMissionManager>();

  // The dependencies are gathered once, when the container builds the features, and copied into
  // the screen builders. Screens built later use these same pointers, so the services must live as
  // long as the features.
  c.Bind<home::INavBarFeatures>().FromMethod([](Container& c) {
    MissionScreen::Dependencies deps;
    deps.missionManager = &c.Resolve<IMissionManager>();
    deps.rewardsManager = &c.Resolve<game::IRewardsManager>();
    deps.rewardsEmitter = &c.Resolve<game::IRewardsEmitter>();
    deps.dateTimeProvider = c.TryResolve<foundation::IDateTimeProvider>();
    deps.advertising = c.TryResolve<foundation::IAdvertising>();
    deps.callToAction = MissionsCallToAction(c);
    return std::make_unique<GoalsNavBarFeatures>(
        c.Resolve<IMissionManager>(), c.Resolve<ISeasonsManager>(),
        c.TryResolve<foundation::ILocalization>(), c.TryResolve<game::IHomeDotEvents>(),
        [deps](engine::GameObject& parent) -> game::INavBarScreen* {
          return &MissionScreen::Build(parent, deps);
        },
        [pass = c.TryResolve<SeasonPass>(), localization = c.TryResolve<foundation::ILocalization>(),
         screenDeps = SeasonScreenDeps(c)](engine::GameObject& parent) -> game::INavBarScreen* {
          // With the season pass off, SeasonPass is unbound and the captured pointer is null, so
          // no screen is made. NullSeasonsManager does not change that, as it is bound under
          // ISeasonsManager alone.
          return pass ? &SeasonsScreenSelector::Build(parent, *pass, localization, screenDeps) : nullptr;
        });
  });

  // Achievements: the record joins the save whether or not the feature is on; only the manager
  // reads and writes it, and only while it is on.
  // Bound with the core records by the program; here for a container of its own.
  if (!c.HasBinding<AchievementsRecord>()) {
    c.Bind<AchievementsRecord>()
        .FromMethod([](Container& c) {
          auto record = std::make_unique<AchievementsRecord>();
          if (auto* data = c.TryResolve<foundation::DataManager>()) data->AddDataToSystem(*record);
          return record;
        })
        .NonLazy();
  }
  c.Bind<AchievementsManager>().FromMethod([](Container& c) {
    const auto* remote = c.TryResolve<foundation::IRemoteConfigReader>();
    const auto cheat = foundation::LoadCheatConfiguration<AchievementsCheatConfiguration>(
        c.TryResolve<foundation::AssetLoader>());
    // The developer configuration decides, with the remote item, or its defaults if there is no
    // reader, given to it as input.
    const bool enabled = cheat.IsFeatureEnabled(
        remote ? remote->GetItemOrDefault<AchievementsConfiguration>() : AchievementsConfiguration{});
    // The designer asset is loaded only while the feature is on. Otherwise the list stays empty,
    // yet the manager is still built, so that resolving it works either way.
    std::vector<AchievementSectionConfig> sections;
    if (enabled) {
      if (const auto* assets = c.TryResolve<foundation::AssetLoader>()) {
        if (auto json = assets->Load("AchievementsConfigContainer")) {
          sections = ReadAchievementsConfigContainer(*json);
        }
      }
    }
    // Held by reference: the manager gets this record's data and a callback that saves the same
    // record, so the record must outlive the manager. The callback ignores its argument because
    // the record saves itself.
    AchievementsRecord& record = c.Resolve<AchievementsRecord>();
    // Kept for the level callback below, which asks for the level at each call and so follows the
    // player's progress instead of fixing it at construction.
    game::IProgressionManager* progression = &c.Resolve<game::IProgressionManager>();
    foundation::UIFrame* frame = c.TryResolve<foundation::UIFrame>();
    return std::make_unique<AchievementsManager>(
        enabled, std::move(sections), record.Data(),
        [&record](const AchievementsData&) { record.Save(); },
        c.Resolve<foundation::ITaskFactory>(), c.Resolve<foundation::IDateTimeProvider>(),
        c.TryResolve<foundation::ILocalization>(), &c.Resolve<foundation::ITrackingManager>(),
        [progression] { return progression ? progression->Level() : 0; },
        [frame](const Achievement& achievement, const std::string& name) {
          // Without a UI frame there is nothing to open the toast on, and showing it is all this
          // callback does.
          if (!frame) return;
          auto toast = std::make_shared<AchievementToastNotificationProperties>();
          toast->BadgeIcon = achievement.Config().m_AchievementVisualSettings.m_BadgeSprite;
          toast->AchievementTitle = name;
          // The same name goes to the toast and to its detail properties, so the two agree.
          toast->DetailScreenProperties = MakeDetailProperties(achievement, name);
          frame->Open<AchievementToastNotification>(toast);
        });
  });
  // Not lazy, since no other binding here asks for this service. Building it resolves the manager
  // too.
  c.Bind<AchievementsService>()
      .FromMethod([](Container& c) {
        return std::make_unique<AchievementsService>(c.Resolve<AchievementsManager>());
      })
      .NonLazy();
}

}  // namespace season
