#pragma once
// A live collection with its service, a coin counter that records what flies out of it, and a
// frame loop to build the armory's widgets in.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "collection/armory_cheats.h"
#include "collection/armory_configuration_provider.h"
#include "collection/armory_data.h"
#include "collection/armory_manager.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/haptics/haptics.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "tests/collection/popup_frame.h"
#include "game/economy/i_currency_manager.h"
#include "game/economy/i_spend_currency_display.h"
#include "tests/collection/collection_fixtures.h"

namespace collection::test_support {

struct LiveArmory {
  explicit LiveArmory(ArmoryCardsConfig catalogue, int coins = 0, int segment = 0,
                      bool championsOn = false)
      : currency(coins) {
    cheat.m_AreChampionsEnabled = championsOn;
    cheat.m_ShouldOverrideQuorinTune = true;
    base.segment = segment;
    data = std::make_unique<ArmoryData>(record, std::move(catalogue),
                                        std::map<int, CardQuorinTuneOverrideParameters>{},
                                        championsOn);
    provider = std::make_unique<ArmoryConfigurationProvider>(cheat, ArmoryConfiguration());
    ArmoryManager::Services s;
    s.DioramaProgress = &base;
    s.CurrencyManager = &currency;
    s.TrackingManager = &tracking;
    s.FlowDifficulty = &flow;
    s.Prefs = &prefs;
    manager = std::make_unique<ArmoryManager>(*provider, *data, s);
  }
  CardData& CardById(int id) { return *data->FindCardById(id); }
  void Give(int id, int count) { manager->AddCards(id, count, game::CardCollectionSource::Cheating); }

  ArmoryCheatConfiguration cheat;
  FakeBase base;
  RecordingTracking tracking;
  FakeFlowDifficulty flow;
  engine::prefs::MemoryPlayerPrefs prefs;
  game::InMemoryCurrencyManager currency;
  SerializableArmory record;
  std::unique_ptr<ArmoryData> data;
  std::unique_ptr<ArmoryConfigurationProvider> provider;
  std::unique_ptr<ArmoryManager> manager;
};

// The counter of a screen: shows `shown` coins, reserves committed ones and, by default, lands
// every particle at once. With `landParticles` false the particles are lost on the way.
struct FakeSpendDisplay final : game::ISpendCurrencyDisplay {
  struct Spend {
    int amount;
    int coinFactor;
    bool updatesDisplay;
  };
  int RemainingCoins() const override { return shown - committed; }
  engine::Vector3 CoinIconPosition() const override { return {10, 20, 0}; }
  void Init() override { committed = 0; }
  void CommitCoins(int price) override {
    committed += price;
    if (OnCurrencyChanged) OnCurrencyChanged(RemainingCoins());
  }
  void EmitSpending(engine::Vector3, engine::Vector3, int amount, int coinFactor, bool update,
                    bool consumeCommitted, Callback onCoinReachTarget) override {
    spends.push_back({amount, coinFactor, update});
    if (update) {
      shown -= amount * coinFactor;
      if (consumeCommitted) committed -= amount * coinFactor;
    }
    if (landParticles && onCoinReachTarget) onCoinReachTarget();
  }
  void EmitEarning(engine::Vector3, int, float, int, Callback, Callback) override {}
  void SetCoinsDisplayVisibility(bool) override {}
  int SpentCoins() const {
    int total = 0;
    for (const Spend& s : spends) total += s.amount * s.coinFactor;
    return total;
  }

  int shown = 0;
  int committed = 0;
  bool landParticles = true;
  std::vector<Spend> spends;
};

// A frame loop with a root that stays inactive while widgets are built under it (their Awake
// runs once they are wired, at Activate).
struct WidgetScene {
  WidgetScene() {
    root = &loop.Scenes().CreateGameObject("Root");
    root->SetActive(false);
    loop.GetTime().SetFixedDeltaTime(1.0f / 60.0f);
  }
  void Activate() { root->SetActive(true); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) loop.Frame(dt);
  }
  // Frames until `done` or `limit` frames; the number of frames played.
  int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    int n = 0;
    while (!done() && n < limit) {
      loop.Frame(1.0f / 60.0f);
      ++n;
    }
    return n;
  }

  engine::FrameLoop loop;
  engine::GameObject* root = nullptr;
  engine::audio::AudioMiddleware audio;
  engine::haptics::Haptics haptics;
};

// Runs routines the way a screen or the main menu would own them.
struct RoutineHost final : engine::Component {};

// A UI frame whose popups layer holds the collection's screens registered before Build; screens
// are made through a container that holds the collection service and the stand-ins.
struct ArmoryScreens {
  ArmoryScreens() {
    engine::log::SetConsoleEnabled(false);
    container.BindInstance<engine::SceneManager>(loop.Scenes());
    container.BindInstance<engine::audio::AudioMiddleware>(audio);
  }

  template <class T>
  void AddPopup(const std::string& name) {
    popups.push_back(registry.Register<T>(name));
  }

  foundation::UIFrame& Build() {
    frame = &BuildPopupFrame(loop, ui, container, popups);
    return *frame;
  }

  void Frames(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) loop.Frame(dt);
  }
  int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    int n = 0;
    while (!done() && n < limit) {
      loop.Frame(1.0f / 60.0f);
      ++n;
    }
    return n;
  }

  foundation::ScreenRegistry registry;
  std::vector<std::shared_ptr<const foundation::ScreenTemplate>> popups;
  engine::FrameLoop loop;
  engine::ui::UISystem ui{loop.Scenes()};
  engine::di::Container container;
  engine::audio::AudioMiddleware audio;
  foundation::UIFrame* frame = nullptr;
};

}  // namespace collection::test_support
