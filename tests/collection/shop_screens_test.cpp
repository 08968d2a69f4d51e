// The shop's screens: sections and prices, the header that counts a purchase up, the ticket
// overlay of a rewarded-video button, the skip-ticket presentations and popups, and the
// special offer with its button.

#include <gtest/gtest.h>

#include "collection/purchase_flow_popup.h"
#include "collection/purchase_manager.h"
#include "collection/shop_catalogue.h"
#include "collection/shop_screen.h"
#include "collection/skipets_manager.h"
#include "collection/skipets_screens.h"
#include "collection/special_offer.h"
#include "engine/audio/audio_middleware.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/config/i_remote_config_reader.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/rewards_manager.h"
#include "game/screens/i_camera_manager.h"
#include "tests/support/flat_camera.h"
#include "level/results/rewarded_video_button.h"
#include "platform/ad_display_conditions.h"
#include "shop_fixtures.h"
#include "support/fake_progression.h"

namespace collection {
namespace {

using namespace test_support;

// Stands for the remote configuration with a single item in it. A lookup under another name gives
// null, which is how the real reader's "not configured" looks to the settings.
class Remote final : public foundation::IRemoteConfigReader {
 public:
  // Parentheses rather than braces on purpose: brace initialisation of a json value can wrap it in
  // a one-element array, and the settings would then find no keys in it.
  explicit Remote(nlohmann::json item) : m_Item(std::move(item)) {}
  const nlohmann::json* FindItem(std::string_view name) const override {
    return name == SkipetsConfiguration::kItemName ? &m_Item : nullptr;
  }

 private:
  // Held by value because FindItem hands out its address, so the item has to live as long as this
  // reader.
  nlohmann::json m_Item;
};

// Lands `particles` particles at once for every emission.
class InstantEmitter final : public game::IRewardsEmitter {
 public:
  void AddListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
  void RemoveListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
  // Runs both callbacks before it returns, first `single` once per particle, then `all` once. A
  // test can therefore check a header right after the purchase, with no frames stepped. Either
  // callback may be empty.
  void EmitParticles(const game::IRewardConfig& c, engine::Vector3, Callback single, Callback all) override {
    emitted.push_back(c.RewardType());
    for (int i = 0; i < particles; ++i) {
      if (single) single();
    }
    if (all) all();
  }
  void EmitParticles(game::ERewardConfigType, int, engine::Vector3, Callback, Callback) override {}
  int particles = 3;
  // The reward kinds in the order they were emitted. The other overload, which takes a bare type
  // and a count, records nothing here.
  std::vector<game::ERewardConfigType> emitted;
};

// `reached` is switched by the test; `watched` counts what was charged to the day's allowance, so
// a reward paid by ticket must leave it at 0.
class Limit final : public level::IDailyRvLimitManager {
 public:
  bool IsLimitReached() const override { return reached; }
  void IncreaseDailyConsumption() override { ++watched; }
  bool reached = false;
  int watched = 0;
};

// Notes which view was asked for, in order, so a test can tell that closing the offer screen went
// back to the base view.
struct Camera final : ::test_support::FlatCamera {
  void TransitionToDiorama(Callback done) override {
    views.push_back("base");
    FlatCamera::TransitionToDiorama(std::move(done));
  }
  // Unlike the base view, this one drops its callback: code that waits for the offer view to be
  // reached would wait forever in these tests.
  void TransitionToCannonSpecialOfferCamera(Callback) override { views.push_back("offer"); }
  std::vector<std::string> views;
};

// The whole shop over a fake store: catalogue, tickets, purchases, screens.
struct ShopFixture : ScreensFixture {
  // An empty `entries` means the default catalogue below, not an empty shop. An empty remote
  // object leaves the ticket settings at their own defaults.
  explicit ShopFixture(nlohmann::json remoteTickets = nlohmann::json::object(),
                       std::vector<std::shared_ptr<ShopProductConfig>> entries = {})
      : remote(std::move(remoteTickets)), settings({}, &remote) {
    if (entries.empty()) {
      // Coins are listed first on purpose. The section order configured below puts tickets before
      // coins, so a shop that merely followed this list would show the sections the wrong way
      // round.
      entries = {Entry(CoinsPack("coins_s", 2500), EShopSection::Coins, EHeaderType::Coins),
                 Entry(TicketsPack("tickets_s", 5), EShopSection::Skipets, EHeaderType::Skipets),
                 Entry(CoinsPack("coins_l", 9000), EShopSection::Coins, EHeaderType::Coins),
                 Entry(TicketsPack("tickets_xl", 25), EShopSection::Skipets, EHeaderType::Skipets)};
    }
    ShopProductsConfiguration config;
    // The special offer comes first in the order but has no entry in the default catalogue, which
    // is why that shop has two sections and not three.
    config.m_ShopSectionOrder = {EShopSection::SpecialOffer, EShopSection::Skipets, EShopSection::Coins};
    config.m_ShopProducts = entries;
    // The providers pay into the same wallet and ticket manager the tests read. A reward kind
    // without a provider here, such as the cards of the cannon offer, is shown in a test but not
    // bought.
    rewards.AddProvider(std::make_unique<game::CoinsRewardProvider>(currency));
    rewards.AddProvider(std::make_unique<SkipetsRewardProvider>(skipets));
    // Built in the body because the catalogue is complete only now. The products manager is
    // initialised before the purchase manager is built on it.
    products = std::make_unique<ProductsManager>(config, &rewards, &store);
    products->Initialize();
    purchases = std::make_unique<PurchaseManager>(rewards, *products, nullptr,
                                                  PurchaseTracker(&skipets, &currency, nullptr), store, transactions);
    // The container is handed the fixture's own objects, so a balance or limit changed by a test
    // is what the injected screens read.
    container.BindInstance<IProductsManager>(*products);
    container.BindInstance<IPurchaseManager>(*purchases);
    container.BindInstance<SkipetsManager>(skipets);
    container.BindInstance<game::ICurrencyManager>(currency);
    container.BindInstance<game::IRewardsEmitter>(emitter);
    container.BindInstance<level::IDailyRvLimitManager>(limit);
    container.BindInstance<game::ICameraManager>(camera);
    // Registered before a test calls Build(), since the screens are later fetched from the UI
    // frame by their type.
    AddPopup<SkipetsShopPopup>("SkipetsShopPopup");
    AddPopup<SkipetsPacksPopup>("SkipetsPacksPopup");
    AddPopup<SkipetsIntroPopup>("SkipetsIntroPopup");
    AddPopup<SpecialOfferScreen>("SpecialOfferScreen");
  }
  // Creates the object inactive, so that the screen does not wake when it is added. It is injected
  // first and activated last; woken earlier, it would look for its services before they were set.
  // Balances a test wants to see in the headers are set before this call.
  ShopScreen& MakeShop() {
    engine::GameObject& object = loop.Scenes().CreateGameObject("ShopScreen");
    object.SetActive(false);
    auto& shop = object.AddComponent<ShopScreen>();
    container.InjectGameObject(object);
    object.SetActive(true);
    return shop;
  }

  // The order of these members matters: the settings take the address of `remote`, and the ticket
  // manager takes `settings` and `data`, so each must be declared after what it is built from.
  Remote remote;
  SkipetsSettings settings;
  SkipetsData data;
  SkipetsManager skipets{settings, data, nullptr};
  FakeStore store;
  ::test_support::FakeWallet currency;
  InstantEmitter emitter;
  Limit limit;
  Camera camera;
  game::RewardsManager rewards;
  PurchaseTransactionsData transactions;
  std::unique_ptr<ProductsManager> products;
  // Declared last so that it is destroyed first, before the products, rewards, store and
  // transactions it was built on.
  std::unique_ptr<PurchaseManager> purchases;
};

TEST(ShopScreen, SectionsComeInTheOrderOfTheirFirstEntryWithFormattedBalances) {
  ShopFixture f;
  f.currency.coins = 1234567;
  f.skipets.Increment(3);
  ShopScreen& shop = f.MakeShop();
  ASSERT_EQ(shop.Sections().size(), 2u);
  EXPECT_EQ(shop.Sections()[0]->Type(), EHeaderType::Skipets);
  EXPECT_EQ(shop.Sections()[1]->Type(), EHeaderType::Coins);
  // The balance has an x in front and commas between the thousands: 1234567 becomes x1,234,567,
  // while 3 needs no comma.
  EXPECT_EQ(shop.Section(EHeaderType::Coins)->Header()->Text(), "x1,234,567");
  EXPECT_EQ(shop.Section(EHeaderType::Skipets)->Header()->Text(), "x3");
  EXPECT_EQ(shop.Section(EHeaderType::Coins)->GridTopPadding(), 130);
  EXPECT_EQ(shop.Products().size(), 4u);
}

TEST(ShopScreen, APriceShowsOnlyOnceTheStoreHasOneASpinnerUntilThen) {
  ShopFixture f;
  // Set before the shop is made, so that the view's first look at the store finds no price.
  f.store.ready = false;
  ShopScreen& shop = f.MakeShop();
  ShopProductViewBase* view = shop.Products().front().Get();
  EXPECT_TRUE(view->IsSpinnerShown());
  EXPECT_FALSE(view->IsPriceShown());
  f.store.ready = true;
  // Hiding and showing the shop gives the view a fresh showing, in which it asks the store again
  // and finds the price.
  shop.SetActive(false);
  shop.SetActive(true);
  EXPECT_FALSE(view->IsSpinnerShown());
  EXPECT_TRUE(view->IsPriceShown());
}

TEST(ShopScreen, AfterAPurchaseTheBoughtRewardsHeaderCountsUp) {
  ShopFixture f;
  f.currency.coins = 100;
  f.skipets.Increment(4);
  ShopScreen& shop = f.MakeShop();
  ShopSectionHeaderView* coins = shop.Section(EHeaderType::Coins)->Header();
  ShopSectionHeaderView* tickets = shop.Section(EHeaderType::Skipets)->Header();
  std::vector<int> coinSteps;
  std::vector<int> ticketSteps;
  // Each particle shows one more on the header of the bought kind, then the true balance.
  f.emitter.particles = 2;
  ShopProductViewBase* coinView = nullptr;
  // Looked up by id, because the ticket section is placed before the coins and the first view is
  // therefore not a coin pack.
  for (const auto& v : shop.Products()) {
    if (v->Product()->Id() == "coins_s") coinView = v.Get();
  }
  ASSERT_NE(coinView, nullptr);
  coinView->m_Button->onClick.Invoke();
  // The press only starts the purchase. The reward is given, and the particles fly, once the store
  // reports it complete.
  f.store.Complete("coins_s", "t-1");
  EXPECT_EQ(f.emitter.emitted, (std::vector<game::ERewardConfigType>{game::ERewardConfigType::Coins}));
  // 100 coins owned plus the 2500 of the pack. Two particles alone would have brought the header
  // to a much smaller number, so this also shows that the true balance is set at the end.
  EXPECT_EQ(coins->Amount(), 2600);
  EXPECT_EQ(tickets->Amount(), 4) << "the ticket header is not the one counting coins";
}

TEST(ShopScreen, AFirstTicketPurchaseAsksForConfirmationUntilTicketsWereReceived) {
  auto entry = Entry(TicketsPack("tickets_s", 5), EShopSection::Skipets, EHeaderType::Skipets);
  // Naming a popup prefab is what makes this entry ask first; the default entries leave it unset
  // and go straight to the store.
  entry->m_ShopProductPopupPrefab = "SkipetsPopup";
  ShopFixture f(nlohmann::json::object(), {entry});
  ShopScreen& shop = f.MakeShop();
  ShopProductViewBase* view = shop.Products().front().Get();
  view->m_Button->onClick.Invoke();
  ShopProductPopup* popup = shop.Popup(*view->Product());
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
  // The first press must stop at the popup. The store hears of the purchase only from the confirm
  // button.
  EXPECT_TRUE(f.store.purchases.empty());
  popup->m_ConfirmButton->onClick.Invoke();
  EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
  f.store.Complete("tickets_s", "t-2");
  EXPECT_EQ(f.skipets.NbSkipetsOwned(), 5);
  // Tickets were received: the next press buys at once and hides the popup.
  view->m_Button->onClick.Invoke();
  // Two purchases in total: the confirmed one and this direct one. The second is not completed, so
  // the balance stays at 5.
  EXPECT_EQ(f.store.purchases.size(), 2u);
  EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
}

// A rewarded-video button with a ticket part, as the level's screens make it.
struct OfferButton {
  // Wires the button by hand instead of through the container. The first service is left null, so
  // the rewards counted here come from the ticket path.
  explicit OfferButton(ShopFixture& f) {
    engine::GameObject& object = f.loop.Scenes().CreateGameObject("RvButton");
    button = &object.AddComponent<level::RewardedVideoButton>();
    // The factory returns the interface; the cast gives the tests the concrete part with its
    // counters. It belongs to the scene object, so this pointer is not to be deleted.
    overlay = dynamic_cast<SkipetOverlay*>(SkipetOverlayFactory(f.container).CreateOverlay(object));
    button->SetServices(nullptr, &f.limit, overlay);
    // Keeps the button usable after a reward, so that a second press is refused by the ticket part
    // and not by a disabled button.
    button->m_DisableAfterWatch = false;
    // The listener holds `this`, so an OfferButton must stay where it was built and outlive the
    // last frame that may pay a reward.
    button->m_OnWatchedVideo.Add([this] { ++rewards; });
  }
  level::RewardedVideoButton* button;
  SkipetOverlay* overlay;
  int rewards = 0;
};

TEST(SkipetOverlay, APressSpendsOneTicketAndTheRewardFollowsLaterWithSecondPressesIgnored) {
  ShopFixture f;
  engine::audio::AudioMiddleware audio;
  // The sound and the ad pacing are bound by this test alone, before Build(). The other overlay
  // tests run without them, so the ticket part has to work when they are absent.
  f.container.BindInstance<engine::audio::AudioMiddleware>(audio);
  platform::AdDisplayConditions pacing(&f.loop.GetTime());
  f.container.BindInstance<platform::IAdDisplayConditions>(pacing);
  f.Build();
  f.skipets.Increment(2);
  OfferButton offer(f);
  f.Step();
  offer.button->SimulateClick();
  EXPECT_EQ(f.skipets.NbSkipetsOwned(), 1);
  EXPECT_EQ(offer.rewards, 0);
  EXPECT_EQ(audio.PostedCount("Skipet_Used"), 1u) << "the ticket's sound as it is spent";
  // 20 steps of 0.025 s make 0.5 s, short of the 0.6 s delay between the spent ticket and its
  // reward.
  f.Step(20, 0.025f);  // 0.5 s
  offer.button->SimulateClick();
  EXPECT_EQ(f.skipets.NbSkipetsOwned(), 1) << "a press during the delay spends nothing";
  EXPECT_EQ(offer.rewards, 0);
  EXPECT_EQ(pacing.RewardedVideosDisplayed(), 0) << "the pacing hears of it with the reward";
  // Six more steps bring the time since the first press to 0.65 s. The ignored second press did
  // not restart the delay, or the reward would still be pending.
  f.Step(6, 0.025f);  // past 0.6 s
  EXPECT_EQ(offer.rewards, 1);
  EXPECT_EQ(pacing.RewardedVideosDisplayed(), 1) << "the spent ticket counts as one shown video";
  EXPECT_EQ(pacing.RewardedVideosCompleted(), 1);
  ASSERT_TRUE(pacing.SecondsSinceLastRewardedVideo());
  // The reward came about 0.05 s ago, at 0.6 of 0.65 s. Had the time been noted at the press, it
  // would read 0.65.
  EXPECT_LT(*pacing.SecondsSinceLastRewardedVideo(), 0.1);
  EXPECT_EQ(f.limit.watched, 0) << "a ticket is not a video of the day";
  EXPECT_EQ(offer.overlay->UsedTriggers(), 1);
}

TEST(SkipetOverlay, EveryButtonTheContainerInjectsGetsATicketPartOfItsOwn) {
  ShopFixture f;
  f.Build();
  f.container.BindInstance<level::ISkipetOverlayFactory>(std::make_unique<SkipetOverlayFactory>(f.container));
  f.skipets.Increment(1);
  std::vector<level::RewardedVideoButton*> buttons;
  std::vector<int> rewards(2, 0);
  for (int i = 0; i < 2; ++i) {
    // As a template is built: injected before it wakes.
    engine::GameObject& object = f.loop.Scenes().CreateGameObject("RvButton");
    object.SetActive(false);
    auto& button = object.AddComponent<level::RewardedVideoButton>();
    button.m_DisableAfterWatch = false;
    // `i` is captured by value, so each button counts into its own slot after the loop has moved
    // on.
    button.m_OnWatchedVideo.Add([&rewards, i] { ++rewards[static_cast<std::size_t>(i)]; });
    f.container.InjectGameObject(object);
    object.SetActive(true);
    buttons.push_back(&button);
  }
  auto* first = buttons[0]->GetGameObject().GetComponentInChildren<SkipetOverlay>(true);
  auto* second = buttons[1]->GetGameObject().GetComponentInChildren<SkipetOverlay>(true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  f.Step();
  // Only the second button is pressed. Were the ticket part shared, the reward could land on the
  // first, or on both.
  buttons[1]->SimulateClick();
  f.Step(30, 0.025f);
  EXPECT_EQ(rewards, (std::vector<int>{0, 1}));
  EXPECT_EQ(f.skipets.NbSkipetsOwned(), 0);
}

TEST(SkipetOverlay, WithoutTicketsItHidesAndAtTheLimitItOpensTheTicketShop) {
  ShopFixture f;
  f.Build();
  OfferButton offer(f);
  f.Step();
  // Asks again after the frame, so that the overlay reflects the present balance of 0 and a limit
  // not yet reached.
  offer.button->CheckAvailability();
  EXPECT_FALSE(offer.overlay->GetGameObject().ActiveSelf());
  EXPECT_FALSE(offer.overlay->UseSkipets()) << "the button plays a video";

  // With the day's videos used up a ticket is the only way left, so the overlay comes back without
  // any ticket owned and its press leads to the shop.
  f.limit.reached = true;
  offer.button->CheckAvailability();
  EXPECT_TRUE(offer.overlay->GetGameObject().ActiveSelf());
  EXPECT_TRUE(offer.overlay->PurchaseRequiredShown());
  offer.button->SimulateClick();
  ASSERT_TRUE(f.frame->IsOpen<SkipetsShopPopup>());
  // A pack bought there spends a ticket for the button at once.
  auto* popup = f.frame->GetScreen<SkipetsShopPopup>();
  // One view for each of the two ticket entries; the coin packs are not offered here.
  ASSERT_EQ(popup->ProductViews().size(), 2u);
  popup->ProductViews()[0]->m_Button->onClick.Invoke();
  f.store.Complete("tickets_s", "t-3");
  EXPECT_FALSE(f.frame->IsOpen<SkipetsShopPopup>());
  // 5 tickets from the pack less the 1 spent for the waiting button. The reward itself still takes
  // the usual delay, hence the 0.75 s stepped below.
  EXPECT_EQ(f.skipets.NbSkipetsOwned(), 4);
  f.Step(30, 0.025f);
  EXPECT_EQ(offer.rewards, 1);
}

// Runs a sequence's routine, as the main menu does.
struct Runner final : engine::Component {};

TEST(SkipetIntroduction, IsDueFromTheConfiguredLevelAndGivesItsTicketsOnClaim) {
  // One level below the threshold and the threshold itself: level 9 is too early, level 10 is due.
  // A new fixture each time keeps the shown mark of one case out of the next.
  for (const int level : {9, 10}) {
    ShopFixture f(nlohmann::json::object({{"IntroPopupsActive", true}}));
    f.Build();
    ::test_support::FakeProgression progression(level);
    SkipetIntroductionSequenceTrigger intro(f.frame, &progression, f.skipets);
    EXPECT_EQ(intro.ShouldTriggerSequence(), level == 10) << level;
  }
  ShopFixture f(nlohmann::json::object({{"IntroPopupsActive", true}}));
  f.Build();
  ::test_support::FakeProgression progression(10);
  SkipetIntroductionSequenceTrigger intro(f.frame, &progression, f.skipets);
  engine::GameObject& runner = f.loop.Scenes().CreateGameObject("Runner");
  auto& owner = runner.AddComponent<Runner>();
  // The routine runs up to its first wait at once, so the popup can be fetched without stepping a
  // frame. It then resumes in the frames after the claim.
  owner.StartCoroutine(intro.TriggerSequence());
  auto* popup = f.frame->GetScreen<SkipetsIntroPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(f.skipets.IntroductionShown()) << "marked before the claim";
  EXPECT_EQ(popup->ClaimedAmountText(), "+5");
  popup->ClaimButton()->onClick.Invoke();
  f.Step(2);
  EXPECT_EQ(f.skipets.NbSkipetsOwned(), 5);
  EXPECT_FALSE(intro.ShouldTriggerSequence());
  // The pack offer waits while the gift's tickets last.
  SkipetPacksSequenceTrigger packs(f.frame, f.skipets);
  EXPECT_FALSE(packs.ShouldTriggerSequence());
  // With 5 tickets left the pack offer was not due; an empty balance is what makes it due.
  f.skipets.SetAmount(0);
  EXPECT_TRUE(packs.ShouldTriggerSequence());
}

TEST(SkipetsPacksPopup, ConfiguredIdsPickTheViewsAndAnIdNotSoldHidesItsView) {
  struct Case {
    nlohmann::json ids;
    std::vector<std::string> shown;  // per view: the entry's id, "" hidden
  };
  // The first case differs in letter case and in order from the catalogue: ids match regardless of
  // case, and the configured order wins. An unknown id blanks its own view and does not shift the
  // others.
  const std::vector<Case> cases = {
      {{"TICKETS_XL", "tickets_s"}, {"tickets_xl", "tickets_s"}},
      {{"tickets_s", "tickets_gone"}, {"tickets_s", ""}},
      {{"a", "b", "c"}, {"tickets_s", "tickets_xl"}},  // not one per view: the first entries
  };
  for (const Case& c : cases) {
    ShopFixture f(nlohmann::json::object({{"PacksPopupProductIds", c.ids}}));
    f.Build();
    auto* popup = f.frame->Open<SkipetsPacksPopup>(std::make_shared<SkipetsPacksPopupProperties>(nullptr, nullptr));
    ASSERT_EQ(popup->ProductViews().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      ShopProductViewBase* view = popup->ProductViews()[i].Get();
      if (c.shown[i].empty()) {
        EXPECT_FALSE(view->GetGameObject().ActiveSelf()) << c.ids.dump();
      } else {
        ASSERT_TRUE(view->Product()) << c.ids.dump();
        EXPECT_EQ(view->Product()->Id(), c.shown[i]) << c.ids.dump();
      }
    }
  }
}

// An offer of two rewards, an unlock of card 6 and 3 cards. The visual rewards are indexed in the
// same order as the product's rewards, so the first row describes the unlock.
std::shared_ptr<ShopProductConfig> CannonOffer() {
  auto unlock = std::make_shared<game::UnlockCardRewardConfig>(6);
  auto entry = Entry(Product("offer", {Reward(unlock, EProductRewardType::Unique),
                                       Reward(std::make_shared<game::CardsRewardConfig>(3, 6))}),
                     EShopSection::SpecialOffer);
  entry->m_VisualRewards[0].m_DescriptionKey = "unlock";
  entry->m_VisualRewards[1].m_DescriptionKey = "cards";
  return entry;
}

TEST(SpecialOffer, ShowsOneRowPerItemAndRestoresTheCameraWhenClosed) {
  ShopFixture f(nlohmann::json::object(), {CannonOffer()});
  f.store.ready = false;
  f.Build();
  bool closed = false;
  auto* screen = f.frame->Open<SpecialOfferScreen>(
      std::make_shared<SpecialOfferScreenProperties>(f.products->GetSpecialOffer(), [&] { closed = true; }));
  ASSERT_EQ(screen->Items().size(), 2u);
  // The unlock is a single thing and shows no amount; the cards row shows its 3.
  EXPECT_EQ(screen->Items()[0]->AmountText(), "");
  EXPECT_EQ(screen->Items()[1]->AmountText(), "3");
  EXPECT_TRUE(screen->IsSpinnerShown());
  EXPECT_FALSE(screen->IsPriceCaptionShown());
  screen->CloseButton()->onClick.Invoke();
  f.Step(2);
  // Only the base view is listed: opening the screen does not itself ask for the offer view, but
  // closing it asks for the normal one.
  EXPECT_EQ(f.camera.views, (std::vector<std::string>{"base"}));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(f.frame->IsOpen<SpecialOfferScreen>());
  // The rows go when the screen closes, while the screen object stays and can still be read here.
  EXPECT_TRUE(screen->Items().empty());
}

TEST(PremiumOfferButton, ShowsOnlyWithAnOfferAndPurchasesAvailable) {
  struct Case {
    bool offer;
    bool iap;
    bool shown;
  };
  // The fourth combination, neither offer nor purchases, is left out: either one missing already
  // hides the button.
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    // Pushed one by one: a one-element list grown later draws a false GCC 12 warning at -O2.
    std::vector<std::shared_ptr<ShopProductConfig>> entries;
    entries.push_back(Entry(CoinsPack("coins_s", 10), EShopSection::Coins, EHeaderType::Coins));
    if (c.offer) entries.push_back(CannonOffer());
    ShopFixture f(nlohmann::json::object(), entries);
    f.Build();
    engine::GameObject& holder = f.loop.Scenes().CreateGameObject("OfferHolder");
    // Kept inactive until the face is attached and the holder injected, so the component wakes
    // with its button and services in place.
    holder.SetActive(false);
    auto& button = holder.AddComponent<PremiumOfferButton>();
    engine::GameObject& face = f.loop.Scenes().CreateGameObject("OfferButton");
    face.GetTransform().SetParent(&holder.GetTransform());
    button.m_Button = engine::Handle<engine::ui::Button>(&face.AddComponent<engine::ui::Button>());
    f.container.InjectGameObject(holder);
    // Purchases are on in every case while the component wakes, and take the case's value only
    // afterwards. The third case thus fails if the answer is read once and kept.
    f.store.iapEnabled = true;
    holder.SetActive(true);
    // Purchases switched off after the button was built still hide it.
    f.store.iapEnabled = c.iap;
    f.Step(2);
    EXPECT_EQ(button.IsShown(), c.shown) << c.offer << c.iap;
  }
}

}  // namespace
}  // namespace collection
