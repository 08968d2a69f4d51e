/*
 * Binds the champions league and the duel event into a scene's container. Each install function
 * reads its remote configuration while the bindings are being made and captures the value in the
 * manager's factory, so the configuration reader must be resolvable by then and a later change
 * does not reach the factory. The UI frame, the main-menu sequence manager, the asset loader and
 * the data manager are looked up with TryResolve, so a container without them still gets its
 * bindings, with the matching presentation, icons or saving left out.
 */
#include "events/events_installer.h"

#include <memory>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/routine/task.h"
#include "events/champions_league/champions_league_definitions.h"
#include "events/champions_league/champions_league_manager.h"
#include "events/champions_league/champions_league_remote_config.h"
#include "events/champions_league/champions_league_screens.h"
#include "events/champions_league/champions_league_sequence_trigger.h"
#include "events/champions_league/nakama_champions_league_backend.h"
#include "events/duel/mob_wars_data.h"
#include "events/duel/mob_wars_manager.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/save/data_manager.h"
#include "foundation/ui/ui_layer.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/ui/ui_frame.h"
#include "game/rewards/i_sequence_trigger.h"
#include "game/economy/i_stars_manager.h"
#include "online/i_nakama_server.h"

namespace events {

namespace {

using engine::di::Container;

// Gives the league client its popup and adds its presentation to the main-menu entry, once the
// container initialises (after the sequence manager exists).
class ChampionsLeagueUi final : public engine::di::IInitializable {
 public:
  explicit ChampionsLeagueUi(Container& c) : m_Container(c) {}

  void Initialize() override {
    auto& manager = m_Container.Resolve<ChampionsLeagueManager>();
    if (auto* frame = m_Container.TryResolve<foundation::UIFrame>()) {
      m_Presenter = std::make_unique<ChampionsLeaguePopupPresenter>(*frame, m_Container.Resolve<engine::TaskScheduler>());
      // The manager gets a raw pointer while ownership stays here. Without a frame this call is
      // skipped and the league runs with no popup presenter.
      manager.SetPresenter(m_Presenter.get());
    }
    if (auto* sequences = m_Container.TryResolve<game::IMainMenuSequenceManager>()) {
      m_Trigger = std::make_unique<ChampionsLeagueSequenceTrigger>(manager);
      sequences->AddPreMainMenuSequence(m_Trigger.get());
    }
  }

 private:
  Container& m_Container;
  // The presenter and the trigger are lent as raw pointers to the league manager and the sequence
  // manager, so this object has to live as long as either may call them.
  std::unique_ptr<ChampionsLeaguePopupPresenter> m_Presenter;
  std::unique_ptr<ChampionsLeagueSequenceTrigger> m_Trigger;
};

void InstallChampionsLeague(Container& c) {
  const std::string configurationId =
      c.Resolve<foundation::IRemoteConfigReader>().GetItemOrDefault<QuorinTuneConfiguration>().ConfigurationId;
  c.Bind<ChampionsLeagueDefinitions>().FromMethod([](Container& c) {
    auto definitions = std::make_unique<ChampionsLeagueDefinitions>();
    // Both a container without a loader and a missing asset leave the default-constructed
    // definitions in use; the missing asset alone is logged.
    if (const auto* assets = c.TryResolve<foundation::AssetLoader>()) {
      if (auto json = assets->Load("ChampionsLeagueDefinitions")) {
        *definitions = ChampionsLeagueDefinitions::FromJson(*json);
      } else {
        engine::log::Warning("Champions league: the asset ChampionsLeagueDefinitions is missing; leagues show no icons");
      }
    }
    return definitions;
  });
  c.Bind<IChampionsLeagueBackend>().FromMethod([](Container& c) {
    return std::make_unique<NakamaChampionsLeagueBackend>(c.Resolve<online::INakamaServer>());
  });
  // Bound under the concrete class as well as the interface, because ChampionsLeagueUi resolves
  // ChampionsLeagueManager itself to set the presenter and build the trigger.
  c.Bind<IChampionsLeagueManager, ChampionsLeagueManager>()
      .FromMethod([configurationId](Container& c) {
        return std::make_unique<ChampionsLeagueManager>(ChampionsLeagueManager::Dependencies{
            c.Resolve<ChampionsLeagueDefinitions>(), c.Resolve<IChampionsLeagueBackend>(),
            c.Resolve<game::IStarsManager>(), c.Resolve<engine::prefs::IPlayerPrefs>(),
            c.Resolve<engine::TaskScheduler>(), configurationId, {}});
      });
  // The screens join the frame's layer descriptions before the frame builds its layers.
  if (auto* frame = c.TryResolve<foundation::UIFrame>()) RegisterChampionsLeagueScreens(*frame);
  c.Bind<IChampionsLeagueScreens>().FromMethod([](Container& c) {
    return std::make_unique<ChampionsLeagueScreens>(c.TryResolve<foundation::UIFrame>(),
                                                    c.Resolve<ChampionsLeagueDefinitions>());
  });
  // Nothing can ask for this type, which is private to this source file, so without NonLazy it
  // would not be created and the popup and the menu sequence would stay unattached.
  c.Bind<ChampionsLeagueUi>().NonLazy();
}

// The record joins the save whether or not the duel is on, so a stored war survives a start
// with the feature off.
void InstallDuel(Container& c) {
  const bool enabled = c.Resolve<foundation::IRemoteConfigReader>().GetItemOrDefault<MobWarsRemoteConfig>().FeatureEnabled;
  // Bound with the core records by the program; here for a container of its own.
  if (!c.HasBinding<MobWarsData>()) {
    c.Bind<MobWarsData>()
        .FromMethod([](Container& c) {
          auto record = std::make_unique<MobWarsData>();
          // The save system is given a reference before the pointer is returned. The record lives
          // on the heap, so moving the unique_ptr out does not change its address.
          if (auto* data = c.TryResolve<foundation::DataManager>()) data->AddDataToSystem(*record);
          return record;
        })
        .NonLazy();
  }
  // Bound even when the switch is off; the manager receives the flag and decides by it.
  c.Bind<MobWarsManager>().FromMethod([enabled](Container& c) {
    foundation::UIFrame* frame = c.TryResolve<foundation::UIFrame>();
    // The main menu screen's object, found by its template's name in the screens layer.
    auto mainMenu = [frame]() -> engine::GameObject* {
      // Looked up at each call, so a menu screen created after the manager is still found. The
      // result is null without a frame or a screens layer, so callers must check it.
      foundation::UILayer* layer = frame ? frame->GetLayerById(foundation::ELayerId::Screens) : nullptr;
      return layer ? layer->GetGameObject().FindInChildren("MainMenuScreen") : nullptr;
    };
    return std::make_unique<MobWarsManager>(enabled, c.Resolve<MobWarsData>(),
                                            c.Resolve<foundation::IDateTimeProvider>(), frame,
                                            c.TryResolve<game::IMainMenuSequenceManager>(), mainMenu);
  });
}

}  // namespace

void EventsInstaller::InstallBindings(Container& c) {
  InstallChampionsLeague(c);
  InstallDuel(c);
}

}  // namespace events
