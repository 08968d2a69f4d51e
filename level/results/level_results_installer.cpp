/*
 * Registers how the end-of-level services are built: the reward account, the collector for the
 * bar, the daily video limit and the level screens. Each group is bound only when the container
 * has no binding for its leading interface. The factory lambdas take their dependencies from the
 * container handed to them; those fetched with TryResolve are optional and have a fallback or a
 * null check further on. The collector works on the same ILevelRewards binding that the first
 * block guarantees.
 */
#include "level/results/level_results_installer.h"

#include "engine/scene/scene_manager.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/utils/random_source.h"
#include "game/economy/i_currency_manager.h"
#include "game/progress/i_progression_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "home/i_diorama_bonus_coins.h"
#include "home/i_diorama_progress.h"
#include "level/generation/level_generator.h"
#include "level/results/i_rewarded_video_limits.h"
#include "level/results/level_screens.h"
#include "level/rewards/end_level_sequence_rewards_collector.h"
#include "level/rewards/gameplay_rewards_manager.h"
#include "online/i_match_maker.h"

namespace level {

using engine::di::Container;

void LevelResultsInstaller::InstallBindings(Container& c) {
  if (!c.HasBinding<ILevelRewards>()) {
    // One manager is bound under both interfaces, but the check above looks at ILevelRewards
    // alone. An earlier binding of that interface therefore skips IGameplayRewardsManager too.
    c.Bind<ILevelRewards, IGameplayRewardsManager, GameplayRewardsManager>().FromMethod(
        [](Container& c) {
          const auto* bonus = c.TryResolve<home::DioramaBonusCoinsConfig>();
          auto rewards = std::make_unique<GameplayRewardsManager>(
              &c.Resolve<home::IDioramaResourceCollection>(), &c.Resolve<home::IDioramaProgress>(),
              &c.Resolve<game::ICurrencyManager>(),
              bonus ? *bonus : home::DioramaBonusCoinsConfig{});
          rewards->SetEconomyTracking(&c.Resolve<foundation::IEconomyTracking>());
          return rewards;
        });
  }
  if (!c.HasBinding<IEndLevelSequenceRewardsCollector>()) {
    // Copied to a local so the factory holds the number and not the installer; changing the member
    // afterwards has no effect on it.
    const int maxRewards = m_ProgressBarMaxRewards;
    c.Bind<IEndLevelSequenceRewardsCollector, EndNewLevelSequenceRewardsCollector>().FromMethod(
        [maxRewards](Container& c) {
          const auto* remote = c.TryResolve<foundation::IRemoteConfigReader>();
          online::IMatchMaker* matches = c.TryResolve<online::IMatchMaker>();
          auto collector = std::make_unique<EndNewLevelSequenceRewardsCollector>(
              remote ? remote->GetItemOrDefault<EndLevelSequenceConfig>() : EndLevelSequenceConfig{},
              &c.Resolve<game::IRewardsManager>(), &c.Resolve<ILevelRewards>(),
              &c.Resolve<foundation::IRandomSource>(), [matches] {
                // The mode is read from the current match whenever the predicate is called.
                // Without a match maker the answer is true; Multifaction and Bonus matches give
                // false.
                if (!matches) return true;
                const game::GameMode mode = matches->CurrentMatch().GameMode;
                return mode != game::GameMode::Multifaction && mode != game::GameMode::Bonus;
              });
          collector->SetMaxRewards(maxRewards);
          return collector;
        });
  }
  if (!c.HasBinding<IDailyRvLimitManager>()) {
    c.Bind<IDailyRvLimitManager>().To<NullDailyRvLimitManager>();
  }
  if (!c.HasBinding<ILevelScreens>()) {
    c.Bind<ILevelScreens>().FromMethod([](Container& c) {
      engine::SceneManager* scenes = c.TryResolve<engine::SceneManager>();
      const game::IProgressionManager* progression = &c.Resolve<game::IProgressionManager>();
      // Searches the scene on every call, so the answers below follow the generator present at
      // that moment. Null means no scene manager or no generator.
      auto generator = [scenes]() -> const LevelGenerator* {
        return scenes ? scenes->FindObjectOfType<LevelGenerator>() : nullptr;
      };
      auto screens = std::make_unique<LevelScreens>(
          &c.Resolve<foundation::UIFrame>(),
          [generator] {
            const LevelGenerator* level = generator();
            return level && level->IsBonusLevel();
          },
          [generator, progression] {
            const LevelGenerator* level = generator();
            GameScreenRounds rounds;
            // Hidden is independent of the numbers: during the FTUE the round and total are still
            // filled in. Without a level they keep their defaults.
            rounds.Hidden = !level || (progression && progression->IsFTUE());
            if (level) {
              rounds.Round = level->Round();
              rounds.Total = level->ChunkCount();
            }
            return rounds;
          });
      screens->SetPowerUpsSelector(c.TryResolve<IPowerUpsSelector>());
      return screens;
    });
  }
}

}  // namespace level
