// The economy and analytics events of a booted game: the card collection's coin spends, store
// purchases with their price, shields, the result panels' channel events, and the first-time
// level's cannon from the legacy inventory. Each goes through the game's own installers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_host.h"
#include "app/legacy_cannon_inventory.h"
#include "collection/i_armory_manager.h"
#include "game/economy/card_type.h"
#include "collection/i_products_manager.h"
#include "collection/i_purchase_manager.h"
#include "collection/i_shop_product.h"
#include "collection/skipets_manager.h"
#include "engine/audio/audio_middleware.h"
#include "devtools/i_diorama_cheats.h"
#include "engine/debug/build_kind.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/prefs/player_prefs.h"
#include "game/economy/i_card_data.h"
#include "home/collected_resources.h"
#include "game/economy/i_currency_manager.h"
#include "game/progress/i_diorama_progress_data.h"
#include "home/i_diorama_progress.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "foundation/ui/ui_frame.h"
#include "level/cannon/cannon.h"
#include "level/results/result_screens.h"
#include "level/results/rewarded_end_minigame_controller.h"
#include "level/states/i_level_screens.h"
#include "online/i_player_shield_manager.h"
#include "platform/analytics/analytics_records.h"
#include "platform/channel/yavix_sdk.h"
#include "platform/economy_tracking.h"
#include "platform/ad_display_conditions.h"
#include "tests/support/fresh_folder.h"

namespace {

struct Booted {
  // With a configuration's text, the game starts on that remote configuration.
  explicit Booted(const std::string& name, const std::string& config = {}) : host(Options(name, config), {}) {
    EXPECT_TRUE(host.Boot());
    for (int i = 0; i < 120; ++i) Frame();
  }
  static app::GameOptions Options(const std::string& name, const std::string& config) {
    const auto dir = ::test_support::FreshFolder("velmora_economy_" + name);
    app::GameOptions options;
    options.dataDir = dir.string();
    options.configFile = "no-such-remote-config.json";
    if (!config.empty()) {
      options.configFile = (::test_support::FreshFolder("velmora_economy_" + name + "_config") / "config.json").string();
      std::ofstream(options.configFile) << config;
    }
    return options;
  }
  void Frame() { host.Loop().Frame(app::GameHost::kFixedFrameDt); }
  engine::di::Container& Scene() { return *host.GameScene(); }
  const std::vector<platform::ItemTransaction>& Sent() {
    return host.Project().Resolve<platform::EconomyTracking>().Transactions();
  }
  const platform::ItemTransaction* Find(const std::string& placement, const std::string& item) {
    const auto& sent = Sent();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->placement == placement && it->item == item) return &*it;
    }
    return nullptr;
  }

  engine::log::Capture log;
  app::GameHost host;
};

// The armory's coin spend reaches the economy tracking with the card as sub-placement.
TEST(EconomyEvents, ACardLevelPaidInCoinsIsACoinSpendNamingTheCard) {
  Booted game("card_upgrade");
  ASSERT_NE(game.host.GameScene(), nullptr);
  auto& armory = game.Scene().Resolve<collection::IArmoryManager>();
  auto& coins = game.Scene().Resolve<game::ICurrencyManager>();
  coins.AddCoins(100000);
  const game::ICardData* card = armory.GetSelectedCard(game::CardType::Cannon);
  ASSERT_NE(card, nullptr);
  const int price = card->CurrentPrice();
  ASSERT_GT(price, 0);
  const std::string name = card->CardTrackingName();
  const std::string item = card->CardTrackingItemType();
  const int required = card->RequiredCardsToLevelUp();
  armory.AddCards(card->Id(), required, game::CardCollectionSource::Cheating);
  const platform::ItemTransaction* gained = game.Find("cheating", item);
  ASSERT_NE(gained, nullptr) << "the card collection's economy tracking is bound";
  EXPECT_EQ(gained->amount, required);

  ASSERT_TRUE(armory.SpendOnCardLevel(*card, price, true));
  const platform::ItemTransaction* spend = game.Find("unit_upgrade", "coins");
  ASSERT_NE(spend, nullptr);
  EXPECT_EQ(spend->amount, -price);
  EXPECT_EQ(spend->balance, coins.Coins());
  EXPECT_EQ(spend->subPlacement, std::optional<std::string>(name));
  const platform::ItemTransaction* consumed = game.Find("unit_upgrade", item);
  ASSERT_NE(consumed, nullptr) << "the duplicates spent on the level";
  EXPECT_EQ(consumed->amount, -required);
  EXPECT_EQ(game.log.Count("Tracking item not set"), 0u) << "every card has an item of the analytics' list";
}

// A coin pack bought in the store reports its price per coin, the currency, the transaction id.
TEST(EconomyEvents, AStorePurchaseReportsItsPriceCurrencyAndTransactionId) {
  Booted game("purchase");
  ASSERT_NE(game.host.GameScene(), nullptr);
  auto& products = game.Scene().Resolve<collection::IProductsManager>();
  auto& purchases = game.Scene().Resolve<collection::IPurchaseManager>();
  const collection::ProductConfig* coinPack = nullptr;
  for (const auto& product : products.ShopProducts()) {
    if (product && product->Id().find("coins") != std::string::npos) coinPack = &product->Product();
  }
  ASSERT_NE(coinPack, nullptr);
  purchases.PurchaseProduct(*coinPack, {});
  for (int i = 0; i < 120 && !game.Find("iap", "coins"); ++i) game.Frame();
  ASSERT_NE(game.Find("iap", "coins"), nullptr);
  const auto bought = game.host.Project().Resolve<platform::AnalyticsRecorder>().Find("item_transaction", "iap");
  ASSERT_FALSE(bought.empty());
  const auto& body = bought.back().body;
  EXPECT_GT(body["unitCost"].get<double>(), 0.0);
  EXPECT_EQ(body["currencyUsed"], "IAP");
  EXPECT_EQ(body["iapLocalCurrency"], "USD");
  ASSERT_TRUE(body["placementId"].is_string());
  EXPECT_FALSE(body["placementId"].get<std::string>().empty());
}

TEST(EconomyEvents, ShieldsCollectedAndDestroyedAreItemTransactions) {
  Booted game("shields");
  ASSERT_NE(game.host.GameScene(), nullptr);
  auto& shields = game.Scene().Resolve<online::IPlayerShieldManager>();
  const int before = shields.SavedShieldsCount();
  shields.CollectShield();
  const platform::ItemTransaction* collected = game.Find("level_end", "shields");
  ASSERT_NE(collected, nullptr);
  EXPECT_EQ(collected->amount, 1);
  EXPECT_EQ(collected->balance, shields.SavedShieldsCount());
  shields.RemoveShields(1, online::IPlayerShieldManager::ShieldDestructionSource::DioramaDefence);
  const platform::ItemTransaction* lost = game.Find("diorama_defence", "shields");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->amount, -1);
  EXPECT_EQ(lost->balance, before);
}

// The result screens tell the channel which panel shows and stop its game timer with it.
TEST(ResultPanels, TheWinAndLosePanelsReportTheirSceneAndStopTheGame) {
  Booted game("panels");
  ASSERT_NE(game.host.GameScene(), nullptr);
  auto& screens = game.Scene().Resolve<level::ILevelScreens>();
  const auto& sent = game.host.Project().Resolve<platform::YavixSdk>().SentEvents();
  auto last = [&](const std::string& name) -> const platform::DotEvent* {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->eventName == name) return &*it;
    }
    return nullptr;
  };
  screens.OpenSuccessScreen({});
  game.Frame();
  ASSERT_NE(last("Panel"), nullptr);
  EXPECT_EQ(last("Panel")->data["scene"], "win_settlement");
  ASSERT_NE(last("Game"), nullptr);
  EXPECT_EQ(last("Game")->data["game_action"], "SuccessPanel");
  screens.OpenLoseScreen({});
  game.Frame();
  EXPECT_EQ(last("Panel")->data["scene"], "lose_settlement");
  EXPECT_EQ(last("Game")->data["game_action"], "LosePanel");
}

// The success screen's minigame is a rewarded-video button like the others: with tickets owned
// its press spends one instead of a video (one only, however often it is pressed during the
// ticket's delay), plays the ticket's sound, counts as a shown video for the advert pacing and
// pays the segment under the arrow.
TEST(ResultPanels, ASkipTicketStandsForTheMinigamesVideo) {
  Booted game("minigame_ticket");
  ASSERT_NE(game.host.GameScene(), nullptr);
  auto& tickets = game.Scene().Resolve<collection::SkipetsManager>();
  tickets.SetAmount(2);
  auto* pacing = dynamic_cast<platform::AdDisplayConditions*>(&game.Scene().Resolve<platform::IAdDisplayConditions>());
  ASSERT_NE(pacing, nullptr);
  const int shownBefore = pacing->RewardedVideosDisplayed();
  auto& audio = game.Scene().Resolve<engine::audio::AudioMiddleware>();
  const std::size_t soundsBefore = audio.PostedCount("Skipet_Used");
  game.Scene().Resolve<level::ILevelScreens>().OpenSuccessScreen({});
  auto& frame = game.Scene().Resolve<foundation::UIFrame>();
  level::RewardedEndMinigameController* minigame = nullptr;
  for (int i = 0; i < 600 && !minigame; ++i) {
    game.Frame();
    const level::SuccessScreen* screen = frame.GetScreen<level::SuccessScreen>();
    if (screen && screen->Minigame() && screen->Minigame()->GetGameObject().ActiveInHierarchy()) {
      minigame = screen->Minigame();
    }
  }
  ASSERT_NE(minigame, nullptr) << "the minigame never showed";
  minigame->OnButtonPressed();
  for (int i = 0; i < 180; ++i) {
    game.Frame();
    if (i % 20 == 0) minigame->OnButtonPressed();
  }
  EXPECT_EQ(tickets.NbSkipetsOwned(), 1);
  EXPECT_EQ(audio.PostedCount("Skipet_Used"), soundsBefore + 1);
  EXPECT_EQ(pacing->RewardedVideosDisplayed(), shownBefore + 1);
  EXPECT_EQ(game.log.Count("Minigame won"), 1u);
}

// The rewards line rolls its counters up from 0 while the rewards step plays and stands at
// the amounts earned once it is over.
TEST(ResultPanels, TheRewardCountersRollUpToTheAmountsEarned) {
  Booted game("rolling");
  ASSERT_NE(game.host.GameScene(), nullptr);
  level::LevelResultScreenProperties result;
  result.CoinsReward = 120;
  result.ResourcesReward = 40;
  game.Scene().Resolve<level::ILevelScreens>().OpenLoseScreen(result);
  auto& frame = game.Scene().Resolve<foundation::UIFrame>();
  std::vector<std::string> shown;
  for (int i = 0; i < 600; ++i) {
    game.Frame();
    const level::LoseScreen* screen = frame.GetScreen<level::LoseScreen>();
    ASSERT_NE(screen, nullptr);
    if (shown.empty() || shown.back() != screen->ShownSummary()) shown.push_back(screen->ShownSummary());
    if (screen->IsShowDone()) break;
  }
  ASSERT_GE(shown.size(), 3u) << "the counters stood still";
  EXPECT_EQ(shown.back(), "Coins 120  Bricks 40");
  // Between them the amounts only grow.
  int lastCoins = -1;
  for (const std::string& text : shown) {
    const int coins = std::stoi(text.substr(std::string("Coins ").size()));
    EXPECT_GE(coins, lastCoins) << text;
    lastCoins = coins;
  }
}

// The coins and bricks earned fly from the middle of the screen into the rewards line, which
// rolls as they land; a screen closed while they fly shows the whole amounts at once.
TEST(ResultPanels, TheCoinsAndBricksFlyIntoTheRewardsLineAndNoneIsLostOnAnEarlyClose) {
  Booted game("flights");
  ASSERT_NE(game.host.GameScene(), nullptr);
  level::LevelResultScreenProperties result;
  result.CoinsReward = 120;
  result.ResourcesReward = 40;
  auto& screens = game.Scene().Resolve<level::ILevelScreens>();
  auto& frame = game.Scene().Resolve<foundation::UIFrame>();
  screens.OpenLoseScreen(result);
  level::LoseScreen* screen = frame.GetScreen<level::LoseScreen>();
  ASSERT_NE(screen, nullptr);
  for (int i = 0; i < 120 && screen->GetState() != foundation::ScreenState::Opened; ++i) game.Frame();
  game.Frame();
  ASSERT_NE(screen->CoinFlight(), nullptr);
  const engine::ParticleSystem& coins = *screen->CoinFlight()->Particles();
  const engine::ParticleSystem& bricks = *screen->BrickFlight()->Particles();
  ASSERT_GT(coins.ParticleCount(), 0);
  ASSERT_GT(bricks.ParticleCount(), 0);
  EXPECT_EQ(coins.sprite, "coin");
  EXPECT_EQ(bricks.sprite, "brick");
  const engine::Vector2 middle = engine::ui::EnsureRectTransform(screen->GetGameObject()).WorldPosition();
  const engine::Vector2 line = engine::ui::EnsureRectTransform(*screen->GetGameObject().FindInChildren("Rewards")).WorldPosition();
  const auto near = [](engine::Vector3 p, engine::Vector2 q, float d) { return std::hypot(p.x - q.x, p.y - q.y) < d; };
  EXPECT_TRUE(near(coins.Particles().front().position, middle, 20.0f));
  // Some coin is seen on the rewards line before the counters stand at the whole amounts.
  bool reached = false;
  for (int i = 0; i < 600 && screen->ShownSummary() != "Coins 120  Bricks 40"; ++i) {
    for (const engine::Particle& p : coins.Particles()) reached = reached || near(p.position, line, 30.0f);
    game.Frame();
  }
  EXPECT_TRUE(reached);
  EXPECT_EQ(screen->ShownSummary(), "Coins 120  Bricks 40");

  // Again, closed as soon as it is open, while the coins still fly.
  screen->Close();
  for (int i = 0; i < 120 && screen->GetState() != foundation::ScreenState::Closed; ++i) game.Frame();
  screens.OpenLoseScreen(result);
  for (int i = 0; i < 120 && screen->GetState() != foundation::ScreenState::Opened; ++i) game.Frame();
  ASSERT_EQ(screen->GetState(), foundation::ScreenState::Opened);
  game.Frame();
  ASSERT_TRUE(screen->CoinFlight()->IsFlying());
  screen->Close();
  for (int i = 0; i < 120 && screen->GetState() != foundation::ScreenState::Closed; ++i) game.Frame();
  ASSERT_EQ(screen->GetState(), foundation::ScreenState::Closed);
  EXPECT_FALSE(screen->CoinFlight()->IsFlying());
  EXPECT_EQ(coins.ParticleCount(), 0);
  EXPECT_EQ(screen->ShownSummary(), "Coins 120  Bricks 40");
}

// A brick picked up on the lane flies from where it lay into the game screen's brick counter,
// which counts it when it lands.
TEST(GameScreen, ABrickPickedUpFliesIntoTheBrickCounter) {
  Booted game("brick_flight");
  auto* collected = game.host.Loop().Scenes().FindObjectOfType<home::CollectedResources>();
  ASSERT_NE(collected, nullptr) << "no level in play";
  foundation::TargetedParticleSpawner& spawner = *collected->m_ParticleSpawner.Get();
  const engine::ParticleSystem& bricks = *spawner.m_ParticleSystem.Get();
  home::EarnedResourcesDisplay& display = *collected->m_ResourcesDisplay.Get();
  const int before = display.Resources();
  const engine::Vector3 counter = spawner.TargetPosition();
  collected->OnResourceCollected({{0.0f, 0.0f, 10.0f}, 1});
  ASSERT_EQ(bricks.ParticleCount(), 1);
  const engine::Vector3 start = bricks.Particles().front().position;
  engine::Vector3 last = start;
  while (bricks.ParticleCount() > 0) {
    last = bricks.Particles().front().position;
    game.Frame();
  }
  const float way = std::hypot(counter.x - start.x, counter.y - start.y);
  ASSERT_GT(way, 100.0f);
  EXPECT_LT(std::hypot(counter.x - last.x, counter.y - last.y), way * 0.05f) << "it never reached the counter";
  EXPECT_EQ(display.Resources(), before + 1);
}

// The first-time level fires the legacy inventory's equipped cannon, kept in the preferences;
// the base building reads the scene's developer values (all at their defaults; a release build has none).
TEST(GameScene, TheLegacyCannonInventoryAndTheBaseCheatsAreTheScenesOwn) {
  Booted game("legacy_cannon");
  ASSERT_NE(game.host.GameScene(), nullptr);
  auto* inventory = dynamic_cast<app::LegacyCannonInventory*>(&game.Scene().Resolve<level::IOldCannonInventory>());
  ASSERT_NE(inventory, nullptr);
  const std::shared_ptr<level::ICannon> cannon = inventory->CurrentlyEquippedCannon();
  ASSERT_NE(cannon, nullptr);
  EXPECT_EQ(cannon->Id(), 0);
  EXPECT_EQ(cannon->CannonVisualTemplate(), "Cannon_Basic");
  EXPECT_FALSE(cannon->ShouldApplyChargeSpeed());
  EXPECT_EQ(inventory->CurrentlyEquippedCannon(), cannon) << "one cannon per item";
  auto& prefs = game.host.Project().Resolve<engine::prefs::IPlayerPrefs>();
  EXPECT_EQ(prefs.GetString("CannonInventory"), R"({"m_InventoryAssetIDs":[0]})");
  EXPECT_EQ(prefs.GetInt("CannonInventory_Equiped", -1), 0);

  const auto* cheats = game.Scene().TryResolve<devtools::IDioramaCheats>();
  if (!engine::debug::IsDeveloperBuild()) {
    EXPECT_EQ(cheats, nullptr) << "only a developer build has the base's developer values";
    return;
  }
  ASSERT_NE(cheats, nullptr);
  EXPECT_FALSE(cheats->ShouldStartAtConcreteDiorama());
  EXPECT_EQ(cheats->ExtraStartingResources(), 0);
}

// A configuration's "DioramaCheats" item sets a developer build's base values at the start: the
// player stands on the base it names. A release build keeps the base as saved and says why.
TEST(GameScene, AConfigurationsBaseCheatsSetTheStartInADeveloperBuildOnly) {
  Booted game("config_base_cheats",
              R"({"DioramaCheats": {"CHEAT_ShouldStartAtConcreteDiorama": true, "CHEAT_StartingDioramaIndex": 5,
                                    "CHEAT_ExtraStartingResources": 40}})");
  ASSERT_NE(game.host.GameScene(), nullptr);
  const home::IDioramaProgress& progress = game.Scene().Resolve<home::IDioramaProgress>();
  const auto* cheats = game.Scene().TryResolve<devtools::IDioramaCheats>();
  if (!engine::debug::IsDeveloperBuild()) {
    EXPECT_EQ(cheats, nullptr);
    EXPECT_EQ(progress.Data()->DioramaIndex(), 0);
    EXPECT_TRUE(game.log.Contains("the configuration's DioramaCheats are for developer builds"));
    return;
  }
  ASSERT_NE(cheats, nullptr);
  EXPECT_TRUE(cheats->ShouldStartAtConcreteDiorama());
  EXPECT_EQ(cheats->StartingDioramaIndex(), 5);
  EXPECT_EQ(cheats->ExtraStartingResources(), 40);
  EXPECT_EQ(progress.Data()->DioramaIndex(), 5);
}

}  // namespace
