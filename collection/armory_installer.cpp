/*
 * Describes to the dependency container how the collection is put together. The configuration
 * provider feeds the raw tuning, which with the card catalogue and the saved record makes
 * ArmoryData; the manager works on that, and the booster packs and unlock rewards work through the
 * manager. Bindings behind a HasBinding test are fallbacks, so a replacement has to be registered
 * before InstallBindings runs. The helpers above it choose the catalogue and reject tuning that
 * would leave a card type without a starting card.
 */
#include "collection/armory_installer.h"

#include <memory>
#include <optional>
#include <utility>

#include "collection/armory_booster_pack_controller.h"
#include "collection/armory_configuration.h"
#include "collection/armory_configuration_provider.h"
#include "collection/armory_data.h"
#include "collection/armory_home_links.h"
#include "collection/armory_manager.h"
#include "collection/armory_quorin_tune_override_loader.h"
#include "collection/armory_raw_configurations.h"
#include "collection/card_economy_tracking.h"
#include "collection/card_unlock_reward_provider.h"
#include "collection/i_armory_base_progress.h"
#include "collection/i_card_economy_tracking.h"
#include "collection/serializable_armory.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "foundation/utils/random_source.h"
#include "game/economy/i_currency_manager.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/progress/i_progression_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "home/i_diorama_progress.h"
#include "level/i_flow_difficulty.h"

namespace collection {

namespace {

// The card type of the catalogue that these entries leave without a card owned from the
// start, or None.
game::CardType TypeWithoutStartingCard(const ArmoryCardsConfig& catalogue,
                                 const std::map<int, CardQuorinTuneOverrideParameters>& entries) {
  // The entries are tried out on a copy, which leaves the caller's catalogue untuned even when
  // they are rejected.
  ArmoryCardsConfig tuned = catalogue;
  for (CardConfig* config : tuned.MutableConfigs()) {
    auto it = entries.find(config->Id);
    if (it != entries.end()) config->OverrideConfigs(it->second);
  }
  for (game::CardType type : {game::CardType::Cannon, game::CardType::Mob, game::CardType::Champion}) {
    const std::vector<CardConfig>& cards = tuned.ConfigsOf(type);
    // A type with no cards at all is no fault of the tuning and is skipped. A type with cards
    // needs at least one that is unlocked by default after the overrides.
    if (cards.empty()) continue;
    bool owned = false;
    for (const CardConfig& c : cards) owned = owned || c.m_UnlockCondition.IsUnlockedByDefault();
    if (!owned) return type;
  }
  return game::CardType::None;
}

// The remote item PlayerTankConfiguration's switch, read without the level's record of it.
bool IsTankEnabled(const foundation::IRemoteConfigReader* remote) {
  // A missing reader, item or key, or a value that is not a boolean, counts as off. The type is
  // tested before get<bool>(), which would throw on a string such as "true".
  const nlohmann::json* item = remote ? remote->FindItem("PlayerTankConfiguration") : nullptr;
  if (!item || !item->is_object()) return false;
  auto it = item->find("IsTankEnabled");
  return it != item->end() && it->is_boolean() && it->get<bool>();
}

// Built with the scene: card unlocks given as rewards go through the collection from then on.
struct CardUnlockRewardRegistration {};

}  // namespace

// The card section is accepted or rejected as a whole: if a tuned unlock condition leaves, say,
// Mob with no card owned from the start, the entries for cannons and champions are discarded as
// well. Otherwise a new player's deck of that type would have nothing but locked cards to put in
// front.
std::map<int, CardQuorinTuneOverrideParameters> LoadCardOverrides(
    const ArmoryRawConfigurations& raw, const ArmoryCardsConfig& catalogue) {
  CardsArmoryQuorinTuneOverrideLoader loader(raw);
  std::map<int, CardQuorinTuneOverrideParameters> entries =
      loader.LoadCardOverrideUpgradesParameters();
  const game::CardType orphan = TypeWithoutStartingCard(catalogue, entries);
  if (orphan == game::CardType::None) return entries;
  engine::log::Error("{}", loader.ErrorMessageQuorinTuneWrongFormatted());
  engine::log::Info("Tuning card section rejected: no {} card is owned from the start",
                    game::CardTypeName(orphan));
  std::map<int, CardQuorinTuneOverrideParameters> defaults;
  // The built-in entries are not put through the starting-card test again, so a change to the
  // default string or the catalogue has to keep one card of each filled type unlocked by default.
  if (!loader.TryLoadCardOverrideUpgradesParameters(raw.DefaultCardRawUpgradesConfigurations(),
                                                    defaults)) {
    engine::log::Error("Built-in tuning card section does not parse");
  }
  return defaults;
}

// The order is tank catalogue if asked for, then the normal one, then an empty one. Each failure
// falls through to the next choice, so the caller gets a usable object in any case; with an empty
// catalogue ArmoryData builds three decks without cards.
ArmoryCardsConfig LoadArmoryCardsConfig(const foundation::AssetLoader* assets, bool tanks) {
  if (!assets) {
    engine::log::Error("No asset loader: the card collection has no cards");
    return {};
  }
  if (tanks) {
    // Existence is tested first so that a missing tank catalogue gets its own message. One that
    // exists but cannot be loaded or parsed also leads on to the normal catalogue.
    if (!assets->Exists(ArmoryCardsConfig::kTanksAsset)) {
      engine::log::Error("The tank card catalogue {} is missing; the normal catalogue is used",
                         ArmoryCardsConfig::kTanksAsset);
    } else if (std::optional<nlohmann::json> json = assets->Load(ArmoryCardsConfig::kTanksAsset)) {
      if (std::optional<ArmoryCardsConfig> config = ArmoryCardsConfig::FromJson(*json)) {
        return std::move(*config);
      }
    }
  }
  if (std::optional<nlohmann::json> json = assets->Load(ArmoryCardsConfig::kAsset)) {
    if (std::optional<ArmoryCardsConfig> config = ArmoryCardsConfig::FromJson(*json)) {
      return std::move(*config);
    }
  }
  engine::log::Error("The card catalogue {} is missing or unreadable: the collection has no cards",
                     ArmoryCardsConfig::kAsset);
  return {};
}

void ArmoryInstaller::InstallBindings(engine::di::Container& container) {
  using engine::di::Container;
  // The fallback has its override and tank switches off, so the remote configuration applies until
  // someone sets them.
  if (!container.HasBinding<ArmoryCheatConfiguration>()) {
    container.BindInstance<ArmoryCheatConfiguration>(std::make_unique<ArmoryCheatConfiguration>());
  }
  // The reader is optional: TryResolve may give null, and the provider then starts from the coded
  // defaults.
  container.Bind<ArmoryConfigurationProvider>().FromMethod([](Container& c) {
    const auto& cheat = c.Resolve<ArmoryCheatConfiguration>();
    return std::make_unique<ArmoryConfigurationProvider>(ArmoryConfigurationProvider::FromRemoteOrDefault(
        cheat, c.TryResolve<foundation::IRemoteConfigReader>()));
  });
  container.Bind<ArmoryRawConfigurations>().FromMethod([](Container& c) {
    return std::make_unique<ArmoryRawConfigurations>(c.Resolve<ArmoryConfigurationProvider>());
  });
  if (!container.HasBinding<IMobQuorinTuneOverrides>()) {
    container.Bind<IMobQuorinTuneOverrides>().FromMethod([](Container& c) {
      return std::make_unique<MobArmoryQuorinTuneOverrideLoader>(
          c.Resolve<ArmoryRawConfigurations>());
    });
  }
  // Without a registered record the game still runs, on a fresh one filled with defaults.
  if (!container.HasBinding<SerializableArmory>()) {
    container.Bind<SerializableArmory>().FromMethod([](Container&) {
      engine::log::Warning("The card collection record is not registered; it is not saved");
      auto record = std::make_unique<SerializableArmory>();
      record->InitFromDefaults();
      return record;
    });
  }
  // The developer switch is tested first and makes the remote one irrelevant. The choice is made
  // when the catalogue is created, so changing the switch later does not alter a catalogue already
  // loaded.
  container.Bind<ArmoryCardsConfig>().FromMethod([](Container& c) {
    const bool tanks = c.Resolve<ArmoryCheatConfiguration>().m_ShouldForceTanks ||
                       IsTankEnabled(c.TryResolve<foundation::IRemoteConfigReader>());
    return std::make_unique<ArmoryCardsConfig>(
        LoadArmoryCardsConfig(c.TryResolve<foundation::AssetLoader>(), tanks));
  });
  if (!container.HasBinding<ICardEconomyTracking>()) {
    container.Bind<ICardEconomyTracking, CardEconomyTracking>().FromMethod([](Container& c) {
      return std::make_unique<CardEconomyTracking>(c.TryResolve<foundation::IEconomyTracking>());
    });
  }
  // ArmoryData takes the catalogue by value and tunes its own copy, so the bound catalogue keeps
  // its untuned numbers. LoadCardOverrides gets the same catalogue because its starting-card test
  // is meaningful only against the cards that the entries will be applied to. The champion switch
  // is read once here.
  container.Bind<ArmoryData>().FromMethod([](Container& c) {
    const auto& provider = c.Resolve<ArmoryConfigurationProvider>();
    const auto& catalogue = c.Resolve<ArmoryCardsConfig>();
    return std::make_unique<ArmoryData>(
        c.Resolve<SerializableArmory>(), catalogue,
        LoadCardOverrides(c.Resolve<ArmoryRawConfigurations>(), catalogue),
        provider.Config().IsChampionFeatureEnabled(), c.TryResolve<ICardEconomyTracking>());
  });
  // A null base is passed on as it is; the adapter then reports 0 segments.
  if (!container.HasBinding<IArmoryBaseProgress>()) {
    container.Bind<IArmoryBaseProgress, DioramaArmoryBaseProgress>().FromMethod([](Container& c) {
      return std::make_unique<DioramaArmoryBaseProgress>(c.TryResolve<home::IDioramaProgress>());
    });
  }
  // One binding covers the normal and the cheat interface, since the manager class implements
  // both. Services fetched with TryResolve may be null, and the manager has to cope with that;
  // progression and currency are required.
  container.Bind<IArmoryManager, ICHEATAmoryManager, ArmoryManager>().FromMethod([](Container& c) {
    ArmoryManager::Services s;
    s.DioramaProgress = c.TryResolve<IArmoryBaseProgress>();
    s.ProgressionManager = &c.Resolve<game::IProgressionManager>();
    s.CurrencyManager = &c.Resolve<game::ICurrencyManager>();
    s.TrackingManager = c.TryResolve<foundation::ITrackingManager>();
    s.FlowDifficulty = c.TryResolve<level::IFlowDifficulty>();
    s.Prefs = c.TryResolve<engine::prefs::IPlayerPrefs>();
    s.EconomyTracking = c.TryResolve<ICardEconomyTracking>();
    return std::make_unique<ArmoryManager>(c.Resolve<ArmoryConfigurationProvider>(),
                                           c.Resolve<ArmoryData>(), s);
  });
  // Unlocks granted as rewards are routed to the collection manager through this adapter unless
  // another service is already bound.
  if (!container.HasBinding<game::ICardUnlockService>()) {
    container.Bind<game::ICardUnlockService>().FromMethod([](Container& c) {
      return std::make_unique<ArmoryCardUnlockService>(c.Resolve<IArmoryManager>());
    });
  }
  // The empty struct exists to give the AddProvider call a binding to run in. NonLazy is
  // essential: nothing here asks for the struct, so without it the provider would not be added and
  // card-unlock rewards would have no handler from this installer.
  container.Bind<CardUnlockRewardRegistration>()
      .FromMethod([](Container& c) {
        c.Resolve<game::IRewardsManager>().AddProvider(
            std::make_unique<UnlockCardRewardProvider>(c.Resolve<game::ICardUnlockService>()));
        return std::make_unique<CardUnlockRewardRegistration>();
      })
      .NonLazy();
  container.Bind<IArmoryBoosterPackController, ArmoryBoosterPackController>().FromMethod(
      [](Container& c) {
        // A provider of its own: the pack settings are read again from the remote item.
        ArmoryConfigurationProvider provider = ArmoryConfigurationProvider::FromRemoteOrDefault(
            c.Resolve<ArmoryCheatConfiguration>(), c.TryResolve<foundation::IRemoteConfigReader>());
        // The local provider ends with this lambda, so the pack settings must be taken from it
        // now. Whether they come from the override or the remote item is decided by the flag at
        // this moment.
        return std::make_unique<ArmoryBoosterPackController>(
            c.Resolve<IArmoryManager>(), BoosterPackConfig::FromConfiguration(provider.Config()),
            c.Resolve<foundation::IRandomSource>(), &c.Resolve<SerializableArmory>());
      });
  // The reward provider uses the controller's own Config(), which keeps both on the same pack
  // settings. The events dispatcher may be null, while preferences and the random source are
  // required. NonLazy creates it without waiting for a request.
  container.Bind<EndLevelSequenceBoosterPackRewardProvider>()
      .FromMethod([](Container& c) {
        auto& controller = c.Resolve<ArmoryBoosterPackController>();
        return std::make_unique<EndLevelSequenceBoosterPackRewardProvider>(
            controller, controller.Config(), c.TryResolve<game::IGameEventsDispatcher>(),
            c.Resolve<engine::prefs::IPlayerPrefs>(),
            c.Resolve<foundation::IRandomSource>());
      })
      .NonLazy();
}

}  // namespace collection
