/*
 * Binds the developer cheats in the container, each through a factory that looks up the features
 * it drives and wraps their operations in hooks or passes them to the cheat. A missing optional
 * feature leaves its hooks unset or its slot empty, while the cheats manager is required wherever
 * a factory resolves it. The bindings are NonLazy because almost none of them is asked for by
 * other code here. The hooks capture raw pointers or references, so the managers have to outlive
 * the cheats that call them.
 */
#include "app/cheats_installer.h"

#include "app/cheats_menu_installer.h"
#include "app/true_pvp_cheats.h"

#include "devtools/champions_league_cheats.h"
#include "devtools/cheats_manager.h"
#include "devtools/daily_rv_cheats.h"
#include "devtools/feature_cheats.h"
#include "devtools/missions_cheats.h"
#include "devtools/piggy_race_backend_test.h"
#include "devtools/season_cheats.h"
#include "devtools/gameplay_cheats.h"
#include "collection/armory_cheats.h"
#include "collection/armory_configuration.h"
#include "collection/i_armory_manager.h"
#include "collection/i_cheat_armory_manager.h"
#include "collection/skipets_manager.h"
#include "collection/skipets_screens.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/localization/i_localization.h"
#include "foundation/settings/performance_adapter.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/utils/random_source.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "events/piggy_race/piggy_race_cheat_configuration.h"
#include "game/economy/i_currency_manager.h"
#include "game/economy/i_stars_manager.h"
#include "level/i_flow_difficulty.h"
#include "level/progression/progression_manager.h"
#include "online/i_nakama_server.h"
#include "online/i_player_profile_manager.h"
#include "online/true_pvp_manager.h"
#include "platform/quorin_zemba.h"
#include "platform/localization.h"
#include "season/daily_rv_limit_manager.h"
#include "season/i_mission_manager.h"
#include "season/i_season_cheats.h"
#include "season/mission.h"

namespace app {
namespace {

// A cheat that exists only with the feature it reaches: the container holds the slot, which
// holds the cheat or nothing.
template <class T>
struct CheatSlot {
  // Null when the feature was absent as the factory ran, so whoever resolves the slot has to test
  // this before use.
  std::unique_ptr<T> cheat;
};

}  // namespace

// Covers the cheats for quality settings and basic gameplay. The reset callback is handed in by
// the caller, so this code needs no knowledge of how a save is cleared.
void InstallCheats(engine::di::Container& c, std::function<void()> resetSave) {
  using engine::di::Container;
  c.Bind<devtools::QualityCheats>()
      .FromMethod([](Container& c) {
        // Both settings objects are taken with Resolve, not TryResolve: this cheat has no reduced
        // form for a container that lacks them.
        auto cheat = std::make_unique<devtools::QualityCheats>(
            c.Resolve<foundation::PerformanceAdapter>(),
            c.Resolve<foundation::EngineQualitySettings>());
        cheat->Init(c.Resolve<devtools::ICheatsManager>());
        return cheat;
      })
      .NonLazy();
  c.Bind<devtools::GameplayCheats>()
      .FromMethod([resetSave = std::move(resetSave)](Container& c) {
        devtools::GameplayCheats::Hooks hooks;
        // The debug level accessors are reached through the concrete manager, hence the cast. A
        // dynamic_cast of null yields null, so an unbound interface and a different implementation
        // end the same way, with both level hooks unset.
        if (auto* progression =
                dynamic_cast<level::ProgressionManager*>(c.TryResolve<game::IProgressionManager>())) {
          hooks.getLevel = [progression] { return progression->Debug_Level(); };
          hooks.setLevel = [progression](int level) { progression->SetDebug_Level(level); };
        }
        // A copy, not a move: the captured function is const inside this lambda, so the factory
        // keeps its own callback and could run again.
        hooks.resetSave = resetSave;
        // Same pattern as the level hooks: reading the code and switching the language are offered
        // together, and only with the platform's own localization bound.
        if (auto* localization =
                dynamic_cast<platform::Localization*>(c.TryResolve<foundation::ILocalization>())) {
          hooks.currentLanguage = [localization] { return localization->LanguageCode(); };
          hooks.setLanguage = [localization](const std::string& code) {
            localization->SetLanguage(code);
          };
        }
        return std::make_unique<devtools::GameplayCheats>(c.Resolve<game::ICurrencyManager>(),
                                                          std::move(hooks),
                                                          c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
}

// Holds the cheats whose features belong to the scene. The factories look features up when they
// run, not when this function is called, so what matters is what the container holds at that later
// moment.
void InstallSceneCheats(engine::di::Container& c) {
  using engine::di::Container;
  c.Bind<devtools::DailyRvCheats>()
      .FromMethod([](Container& c) {
        devtools::DailyRvCheats::Hooks hooks;
        // With the do-nothing limit bound the hooks stay empty: the console reports that.
        if (auto* limit = dynamic_cast<season::DailyRvLimitManager*>(
                c.TryResolve<level::IDailyRvLimitManager>())) {
          // These hooks capture the concrete manager, since the cast above is what gives access to
          // its CHEAT_ methods.
          hooks.increaseDailyConsumption = [limit] { limit->CHEAT_IncreaseDailyConsumption(); };
          hooks.setDailyConsumption = [limit](int n) { limit->CHEAT_SetDailyConsumption(n); };
          hooks.resetDailyConsumption = [limit] { limit->CHEAT_ResetDailyConsumption(); };
          hooks.debugState = [limit] { return limit->CHEAT_DebugState(); };
        }
        return std::make_unique<devtools::DailyRvCheats>(std::move(hooks),
                                                         c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
  // Server PvP's options exist only while server PvP is on (the real manager is bound), the
  // league's while the league is: their slots stay empty otherwise.
  c.Bind<CheatSlot<TruePvpCheats>>()
      .FromMethod([](Container& c) {
        auto slot = std::make_unique<CheatSlot<TruePvpCheats>>();
        auto* pvp = dynamic_cast<online::TruePvpManager*>(c.TryResolve<online::ITruePvpManager>());
        auto* profiles = c.TryResolve<online::IPlayerProfileManager>();
        auto* server = c.TryResolve<online::INakamaServer>();
        auto* publisher = c.TryResolve<platform::QuorinZemba>();
        // The manager, the profiles and the server are all dereferenced below, so one missing is
        // enough to leave the slot empty. The publisher and the UI frame are optional: a literal
        // replaces the configuration id, and the frame pointer may be passed as null.
        if (pvp && profiles && server) {
          slot->cheat = std::make_unique<TruePvpCheats>(
              *pvp, *profiles, *server, publisher ? publisher->GetConfigurationId() : "",
              c.Resolve<devtools::ICheatsManager>(), c.TryResolve<foundation::UIFrame>());
        }
        return slot;
      })
      .NonLazy();
  c.Bind<CheatSlot<devtools::ChampionsLeagueCheats>>()
      .FromMethod([](Container& c) {
        auto slot = std::make_unique<CheatSlot<devtools::ChampionsLeagueCheats>>();
        auto* stars = c.TryResolve<game::ICHEATStarsManager>();
        auto* league = c.TryResolve<events::IChampionsLeagueManager>();
        // The stars come through their cheat interface and the league through its ordinary one.
        // Both are passed by reference, so neither may be null.
        if (stars && league) {
          slot->cheat = std::make_unique<devtools::ChampionsLeagueCheats>(
              *stars, *league, c.Resolve<devtools::ICheatsManager>());
        }
        return slot;
      })
      .NonLazy();
  // The piggy race's server bench wherever the scene talks to a game server; its manager steps
  // exist with the race's server transport and act only on a race the server runs.
  c.Bind<CheatSlot<devtools::PiggyRaceBackendTest>>()
      .FromMethod([](Container& c) {
        auto slot = std::make_unique<CheatSlot<devtools::PiggyRaceBackendTest>>();
        auto* server = c.TryResolve<online::INakamaServer>();
        // The server is the one feature the bench cannot do without. The publisher, the debug
        // asset, the race managers and the HTTP transport may each be absent, and the bench is
        // still made.
        if (!server) return slot;
        auto* publisher = c.TryResolve<platform::QuorinZemba>();
        devtools::PiggyRaceBackendTest::Settings settings;
        if (const auto* asset = c.TryResolve<events::PiggyRaceBackendCheatConfiguration>()) {
          settings.m_DebugJson = asset->m_DebugConfigJson;
        }
        // Read once while the factory runs; the hook then returns this stored copy, so a later
        // change of the publisher's id is not seen. The UTC offset below is asked again on each
        // call and follows the device.
        const std::string configId = publisher ? publisher->GetConfigurationId() : "";
        settings.configId = [configId] { return configId; };
        settings.utcOffsetHours = [] { return events::PiggyRaceBackendManager::DeviceUtcOffsetHours(); };
        devtools::PiggyRaceBackendTest::Hooks hooks;
        auto* race = c.TryResolve<events::IPiggyRaceEventManager>();
        auto* backend = dynamic_cast<events::PiggyRaceBackendManager*>(c.TryResolve<events::IPiggyRaceBackendManager>());
        // Without both managers the four manager hooks stay unset, but the bench itself is still
        // created further down. The backend cast is needed for DebugForceEnd.
        if (race && backend) {
          // The switched-off race refuses every call: each step asks first whether the server
          // runs the race.
          auto onServer = [race](const char* what) {
            // Asked each time a step is used, so a race that moves to or from the server after
            // installation is judged by its current state. The helper is copied into each hook
            // because this local is gone by the time they run.
            if (race->UseBackend()) return true;
            engine::log::Warning("Piggy race backend test: {} needs the race on the game server", what);
            return false;
          };
          hooks.joinManager = [race, onServer] {
            if (onServer("JoinManager")) race->TryJoinRace();
          };
          hooks.syncManager = [race, onServer] {
            if (onServer("SyncManager")) race->TrySyncRace();
          };
          hooks.endManager = [race, onServer] {
            if (onServer("EndManager")) race->TryEndRace();
          };
          hooks.forceServerFinish = [race, backend, onServer] {
            // The sync is handed over as a callback instead of being called on the next line, so
            // DebugForceEnd controls when the race asks the server for its state.
            if (onServer("ForceServerFinish")) backend->DebugForceEnd([race] { race->TrySyncRace(); });
          };
        }
        slot->cheat = std::make_unique<devtools::PiggyRaceBackendTest>(
            *server, c.Resolve<engine::prefs::IPlayerPrefs>(), std::move(settings), std::move(hooks),
            c.Resolve<devtools::ICheatsManager>(), c.TryResolve<engine::net::IHttpTransport>());
        // Called by hand, since the bench is a plain heap object here and not a component added to
        // a scene object. It comes after construction, when settings and hooks are in place.
        slot->cheat->Awake();
        return slot;
      })
      .NonLazy();
  // Each feature's small option set, with the operations the scene has (an option whose
  // feature is missing reports it).
  c.Bind<devtools::SkipetsCheats>()
      .FromMethod([](Container& c) {
        // Three independent lookups fill this set. With the manager bound but no UI frame, for
        // instance, the amount hooks work while the two popup hooks stay unset.
        devtools::SkipetsCheats::Hooks hooks;
        if (auto* skipets = c.TryResolve<collection::SkipetsManager>()) {
          hooks.increment = [skipets](int n) { skipets->Increment(n); };
          hooks.setAmount = [skipets](int n) { skipets->SetAmount(n); };
        }
        if (auto* frame = c.TryResolve<foundation::UIFrame>()) {
          hooks.showIntroductionPopup = [frame] { frame->Open<collection::SkipetsIntroPopup>(); };
          hooks.showPacksPopup = [frame] {
            frame->Open<collection::SkipetsPacksPopup>(std::make_shared<collection::SkipetsPacksPopupProperties>(nullptr, nullptr));
          };
        }
        if (auto* data = c.TryResolve<collection::SkipetsData>()) {
          // Clears both flags together, so neither the introduction nor the packs popup is
          // recorded as shown any longer.
          hooks.resetPopupShownData = [data] {
            data->SetIntroductionShown(false);
            data->SetPacksShown(false);
          };
        }
        return std::make_unique<devtools::SkipetsCheats>(std::move(hooks), c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
  c.Bind<devtools::StarsCheats>()
      .FromMethod([](Container& c) {
        devtools::StarsCheats::Hooks hooks;
        // Reading and writing go through separate interfaces, looked up one by one, so the count
        // can be readable while the setter is unset.
        if (auto* stars = c.TryResolve<game::IStarsManager>()) hooks.stars = [stars] { return stars->Stars(); };
        if (auto* cheat = c.TryResolve<game::ICHEATStarsManager>()) {
          hooks.cheatSetStarsAmount = [cheat](std::int32_t n) { cheat->CHEAT_SetStarsAmount(n); };
        }
        return std::make_unique<devtools::StarsCheats>(std::move(hooks), c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
  c.Bind<devtools::FlowDifficultyCheats>()
      .FromMethod([](Container& c) {
        devtools::FlowDifficultyCheats::Hooks hooks;
        // The win count can be read and set, but the multiplier is read only: to change it from
        // here, change the wins it is asked for with.
        if (auto* flow = c.TryResolve<level::IFlowDifficulty>()) {
          hooks.consecutiveWins = [flow] { return flow->CHEAT_ConsecutiveWins(); };
          hooks.setConsecutiveWins = [flow](int n) { flow->SetCHEAT_ConsecutiveWins(n); };
          hooks.flowMultiplier = [flow] { return flow->GetMultiplier(); };
        }
        return std::make_unique<devtools::FlowDifficultyCheats>(std::move(hooks),
                                                                c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
  // The card collection's developer operations, with the console's names.
  c.Bind<CheatSlot<collection::ArmoryCheats>>()
      .FromMethod([](Container& c) {
        auto slot = std::make_unique<CheatSlot<collection::ArmoryCheats>>();
        auto* armory = c.TryResolve<collection::IArmoryManager>();
        auto* cheat = c.TryResolve<collection::ICHEATAmoryManager>();
        auto* config = c.TryResolve<collection::ArmoryCheatConfiguration>();
        auto* random = c.TryResolve<foundation::IRandomSource>();
        // The cheat takes all four by reference, so each must exist. It is not given the cheats
        // manager; the console binding below is what exposes its operations.
        if (armory && cheat && config && random) {
          slot->cheat = std::make_unique<collection::ArmoryCheats>(*armory, *config, *cheat, *random);
        }
        return slot;
      })
      .NonLazy();
  c.Bind<devtools::ArmoryConsoleCheats>()
      .FromMethod([](Container& c) {
        devtools::ArmoryConsoleCheats::Hooks hooks;
        // Resolve is fine for the slot because it is bound just above, with or without a cheat
        // inside. The hooks keep a raw pointer to the cheat the slot owns, so the slot has to stay
        // alive as long as they do. An empty slot leaves the whole set of hooks unset.
        if (collection::ArmoryCheats* a = c.Resolve<CheatSlot<collection::ArmoryCheats>>().cheat.get()) {
          hooks.forceCheatConfig = [a] { return a->ForceCheatConfig(); };
          hooks.setForceCheatConfig = [a](bool v) { a->SetForceCheatConfig(v); };
          hooks.unlockAllCannons = [a] { a->UnlockAllCannons(); };
          hooks.unlockAllMobs = [a] { a->UnlockAllMobs(); };
          hooks.unlockAllChampions = [a] { a->UnlockAllChampions(); };
          hooks.addRandomCannon = [a] { a->AddRandomCannon(); };
          hooks.addRandomMob = [a] { a->AddRandomMob(); };
          hooks.addRandomChampion = [a] { a->AddRandomChampion(); };
          hooks.clearAllCards = [a] { a->ClearAllCards(); };
          hooks.levelUpAllCardToMaxLevel = [a] { a->LevelUpAllCardToMaxLevel(); };
          hooks.levelUpEquippedCardsToMaxLevel = [a] { a->LevelUpEquippedCardsToMaxLevel(); };
          hooks.levelUpLastCard = [a] { a->LevelUpLastCard(); };
        }
        return std::make_unique<devtools::ArmoryConsoleCheats>(std::move(hooks),
                                                               c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
  c.Bind<devtools::MissionsCheats>()
      .FromMethod([](Container& c) {
        devtools::MissionsCheats::Hooks hooks;
        if (auto* missions = c.TryResolve<season::IMissionManager>()) {
          hooks.createDailyMissions = [missions](int n) { missions->CreateDailyMissions(n); };
          // The list is fetched on each call, so the index applies to the missions of that moment.
          // With three missions, 0 to 2 are accepted, while -1 and 3 are ignored without a
          // message. The sign test comes before the element access, and a null entry is skipped
          // too.
          hooks.forceComplete = [missions](int i) {
            const auto& list = missions->DailyMissions();
            if (i >= 0 && i < static_cast<int>(list.size()) && list[i]) list[i]->ForceComplete();
          };
          // Saving and loading are separate hooks, and neither creating nor completing a mission
          // calls them here.
          hooks.saveMissions = [missions] { missions->SaveMissions(); };
          hooks.loadMissions = [missions] { missions->LoadMissions(); };
        }
        return std::make_unique<devtools::MissionsCheats>(std::move(hooks),
                                                          c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
  // Called once the bindings above have been declared.
  InstallCheatsMenu(c);
}

// Kept apart from the scene cheats because it depends on the season's own cheat interface being
// bound.
void InstallSeasonCheats(engine::di::Container& c) {
  // Checked right away, not inside the factory, so both interfaces must be bound before this call;
  // otherwise nothing is installed. The factory can then use Resolve for both.
  if (!c.HasBinding<devtools::ICheatsManager>() || !c.HasBinding<season::ISeasonCheats>()) return;
  c.Bind<devtools::SeasonCheats>()
      .FromMethod([](engine::di::Container& c) {
        auto cheats = std::make_unique<devtools::SeasonCheats>(c.Resolve<devtools::ICheatsManager>());
        // The hooks capture this reference, so the season object must live as long as the cheats
        // do.
        season::ISeasonCheats& season = c.Resolve<season::ISeasonCheats>();
        devtools::SeasonCheats::Hooks hooks;
        hooks.addSeasonPoints = [&season](std::int32_t points) { season.AddSeasonPoints(points); };
        hooks.completeDailyMissions = [&season] { season.CompleteDailyMissions(); };
        hooks.finishSeason = [&season] { season.FinishSeason(); };
        // The hooks go in through Init after construction, unlike most sets in this code, which
        // receive them in the constructor. The object is returned only once it is fully set up.
        cheats->Init(std::move(hooks));
        return cheats;
      })
      .NonLazy();
}

}  // namespace app
