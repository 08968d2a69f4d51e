/*
 * Connects the card collection to the game scene: popup layers on the UI frame, card numbers read
 * from battle and level configurations, deck strips on the home screen, and the armory behind the
 * navigation bar. AddArmoryScreens only registers layers, bindings and one event handler; the
 * armory itself is built when the main menu opens, and the strips when the factory is asked for
 * them. The two halves meet in the navigation controller's m_ArmoryScreen, which
 * AttachArmoryScreen fills and a tapped deck reads to set the focus before the armory opens.
 * Services are looked up through a kept container reference, so the container must outlive what is
 * made here.
 */
#include "app/armory_screens.h"

#include <memory>

#include "battle/bridge/i_mobs_manager.h"
#include "battle/champions/i_champions_manager.h"
#include "collection/i_card_statistics.h"
#include "level/cannon/cannon.h"

#include "collection/armory_screen.h"
#include "collection/armory_screens_installer.h"
#include "collection/armory_widgets.h"
#include "collection/card_controller.h"
#include "collection/decks.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/card_type.h"
#include "game/screens/i_nav_bar_screen.h"
#include "home/coins_display.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/nav_bar.h"
#include "home/spend_currency_display.h"

namespace app {

namespace {

// The card detail popup's numbers from the battle's and the level's configurations, looked up
// when a card is shown (the services are made with the scene, after this binding).
class CardStatistics final : public collection::ICardStatistics {
 public:
  explicit CardStatistics(engine::di::Container& c) : m_Container(c) {}

  // A reference id with no cannon configuration gives 0 units per second, so the popup still gets
  // a number to show.
  float CannonUnitsPerSecond(int referenceId, int level) const override {
    const level::CannonConfig* config =
        m_Container.Resolve<level::CannonConfigs>().GetConfig(referenceId);
    return config ? config->AmountOfUnitsPerSecond(level) : 0.0f;
  }
  // The manager is resolved on each call instead of being cached, and the values pass through
  // unscaled.
  collection::MobCardStatistics MobStatistics(int referenceId, int level) const override {
    const battle::MobParameters p =
        m_Container.Resolve<battle::IMobsManager>().GetMobParameters(referenceId, level);
    return {p.DamageToUnits, p.Health, p.SpeedModifier};
  }
  // The giant fields are filled whatever IsGiant says, so a reader must check that flag before
  // relying on them.
  collection::ChampionCardStatistics ChampionStatistics(int referenceId, int level) const override {
    collection::ChampionCardStatistics s;
    const battle::ChampionParameters p =
        m_Container.Resolve<battle::IChampionsManager>().GetChampionParameters(referenceId, level);
    s.IsGiant = p.IsGiant;
    s.Health = p.Health;
    s.SpeedModifier = p.SpeedModifier;
    // Giant values are the base plus the increase: a base damage of 30 with an increase of 20
    // gives a strength of 50. Health adds up the same way, while the speed modifier below is taken
    // as it is.
    s.GiantStrength = p.GiantParameters.DamageToUnits + p.GiantParameters.GiantDamageIncreaseToUnits;
    s.GiantHealth = p.GiantParameters.Health + p.GiantParameters.GiantHealthIncrease;
    s.GiantSpeedModifier = p.GiantParameters.SpeedModifier;
    return s;
  }
  bool AreUltimatesEnabled() const override {
    return m_Container.Resolve<battle::IChampionsManager>().AreUltimatesEnabled();
  }

 private:
  engine::di::Container& m_Container;
};

// The armory screen with its coin counter, inactive until the navigation bar selects it.
void AttachArmoryScreen(home::NavBarScreensController& nav, engine::di::Container& c) {
  engine::GameObject& holder = nav.GetGameObject().CreateChild("ArmoryScreenHolder");
  holder.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
  // Drawn under the navigation bar, like the other screens it switches between.
  holder.GetTransform().SetAsFirstSibling();
  // Switched off while it is being filled, so the components added below are not active before
  // their fields are set. It is switched on again once everything is connected.
  holder.SetActive(false);
  // May be null when no localization is bound; the pointer is handed on to the builder as it is.
  auto* localization = c.TryResolve<foundation::ILocalization>();
  collection::ArmoryScreen& screen = collection::BuildArmoryScreen(holder, localization);
  engine::GameObject& root = screen.GetGameObject();
  engine::GameObject& coins = collection::CollectionPanel(root, "Coins", {360, 90}, {330, 760}, 0.1f,
                                                         0.1f, 0.15f)
                                  .GetGameObject();
  auto& coinsDisplay = coins.AddComponent<home::CoinsDisplay>();
  coinsDisplay.m_AmountDisplay = &collection::CollectionLabel(coins, "Amount", "", {0, 0}, 48, {360, 90});
  // The counter has no icon object of its own, so the whole panel's transform serves as the icon's
  // position.
  coinsDisplay.m_IconTransform = &coins.GetTransform();
  // The coins a payment sends fly for half a second from the counter into the card.
  auto& particles = coins.AddComponent<engine::ParticleSystem>();
  particles.startLifetime = 0.5f;
  particles.sprite = "coin";
  particles.size = 56.0f;
  auto& spawner = coins.AddComponent<foundation::TargetedParticleSpawner>();
  spawner.m_ParticleSystem = &particles;
  foundation::CounterFlight::ShapeForCounter(spawner);
  auto& spend = coins.AddComponent<home::SpendCurrencyDisplay>();
  // A payment runs along this chain: the armory screen holds the spend display, which holds both
  // the counter and the spawner for the flying coins. All of them sit on the same coins object.
  spend.m_CoinsDisplay = &coinsDisplay;
  spend.m_ParticleSpawner = &spawner;
  screen.m_SpendCurrencyDisplay = &spend;
  // The screen's root goes off before the holder goes on; in the opposite order the armory would
  // become visible for a moment over the current screen.
  root.SetActive(false);
  holder.SetActive(true);
  c.InjectGameObject(holder);
  // Published only after injection, so whoever finds the pointer gets a finished screen. A
  // non-null value also keeps the main menu's opening handler from building a second one.
  nav.m_ArmoryScreen = &screen;
  // The armory button hid itself while there was no screen behind it.
  if (home::NavBarController* bar = nav.m_NavBarController.Get()) {
    for (const auto& button : bar->m_NavBarButtons) {
      if (button && button->ButtonType() == game::ENavBarButton::Armory) button->SetVisibility(true);
    }
  }
  engine::log::Info("Armory: screen attached to the navigation bar");
}

// The home screen's deck strips, one per number of card types the player has; the holder shows
// the one that fits. Play goes through the strip shown now.
class HomeDeckStrip final : public engine::Component, public game::IHomeDeckStrip {
 public:
  engine::Handle<collection::DeckHolderSelector> m_Holder;

  // The callback is stored before the holder is checked, so OnPlayButtonPressed can still fall
  // back on it when there is no holder. It goes to all three strips, not just the shown one,
  // because the holder may switch to another strip later.
  void SetDependencies(std::function<void()> onPlayButtonPressed) override {
    m_OnPlayButtonPressed = onPlayButtonPressed;
    collection::DeckHolderSelector* holder = m_Holder.Get();
    if (!holder) return;
    for (const auto* strip : {&holder->m_CannonUpdateDeckHolder, &holder->m_MobsUpdateDeckHolder,
                              &holder->m_ChampionsUpdateDeckHolder}) {
      if (collection::DecksController* decks = strip->Get()) decks->SetDependencies(onPlayButtonPressed);
    }
  }
  // The current strip's controller handles the press and may apply its own rules first; the stored
  // callback runs directly only when no strip can be found, and an empty callback is ignored.
  void OnPlayButtonPressed() override {
    collection::DeckHolderSelector* holder = m_Holder.Get();
    collection::DecksController* decks = holder ? holder->CurrentDeckController() : nullptr;
    if (decks) {
      decks->OnPlayButtonPressed();
    } else if (m_OnPlayButtonPressed) {
      m_OnPlayButtonPressed();
    }
  }

 private:
  std::function<void()> m_OnPlayButtonPressed;
};

// With the 280 spacing used in BuildDeckStrip, a width of 240 leaves a gap of 40 between
// neighbouring cards.
constexpr engine::Vector2 kDeckCardSize{240.0f, 336.0f};

// Builds one row of deck slots and returns its controller, which lives on the new strip object.
// The slot index picks the card type from a three-entry table, so slots must not exceed 3.
collection::DecksController& BuildDeckStrip(engine::GameObject& parent, const std::string& name,
                                            std::size_t slots,
                                            const std::function<void(game::CardType)>& openArmory,
                                            foundation::ILocalization* localization) {
  engine::GameObject& strip = engine::ui::build::Rect(parent, name, {1080, 380}, {0, 0});
  auto& decks = strip.AddComponent<collection::DecksController>();
  const game::CardType types[] = {game::CardType::Cannon, game::CardType::Mob,
                                        game::CardType::Champion};
  const float spacing = 280.0f;
  for (std::size_t i = 0; i < slots; ++i) {
    // Centres the row on the strip: one slot sits at 0, two at -140 and 140, three at -280, 0 and
    // 280.
    const float x = spacing * (static_cast<float>(i) - static_cast<float>(slots - 1) / 2.0f);
    engine::GameObject& slot = engine::ui::build::Rect(strip, "Deck", kDeckCardSize, {x, 0});
    auto& deck = slot.AddComponent<collection::DeckController>();
    // Types are taken in table order, so a two-slot strip holds a cannon deck and then a mob deck.
    deck.m_CardType = types[i];
    collection::CardController& face = collection::BuildCardFace(slot, "FrontCard", kDeckCardSize,
                                                                 {0, 0}, localization);
    deck.m_FrontCard = engine::Handle<collection::CardController>(&face);
    engine::GameObject& soon = collection::CollectionPanel(slot, "ComingSoon", kDeckCardSize, {0, 0},
                                                           0.2f, 0.2f, 0.25f, 0.8f)
                                   .GetGameObject();
    collection::CollectionLabel(soon, "Label", "Soon", {0, 0}, 40, kDeckCardSize);
    deck.m_ComingSoonObject = engine::Handle<engine::GameObject>(&soon);
    // On top of the face, so a tap anywhere on the slot reaches the deck.
    auto& hit = collection::CollectionPanel(slot, "Tap", kDeckCardSize, {0, 0}, 0, 0, 0, 0.0f);
    deck.m_DeckButton = engine::Handle<engine::ui::Button>(
        &hit.GetGameObject().AddComponent<engine::ui::Button>());
    deck.m_OpenArmory = openArmory;
    decks.m_Decks.push_back(engine::Handle<collection::DeckController>(&deck));
  }
  // Each strip starts hidden, since three are built in the same place and only the one chosen by
  // the holder should show.
  strip.SetActive(false);
  return decks;
}

class DeckStripFactory final : public game::IDeckStripFactory {
 public:
  explicit DeckStripFactory(engine::di::Container& c) : m_Container(c) {}

  // Builds all three strips at once under one root. The returned pointer is a component of that
  // root, so it lives with the home screen's objects and the caller must not delete it.
  game::IHomeDeckStrip* CreateDeckStrip(engine::GameObject& homeScreen,
                                        std::function<void()> openArmory) override {
    engine::GameObject& root = engine::ui::build::Rect(homeScreen, "DeckHolderSelector", {1080, 380},
                                                       {0, -220});
    auto* localization = m_Container.TryResolve<foundation::ILocalization>();
    // The armory opens centred on the deck's type.
    engine::di::Container* c = &m_Container;
    // Everything is looked up at the moment of the tap, because the armory may not be built yet
    // when the strips are. If any link is missing, only the focus is skipped and openArmory still
    // runs. The focus is set first, so the screen already knows its type when it opens.
    auto open = [c, openArmory](game::CardType type) {
      auto* ui = c->TryResolve<foundation::UIFrame>();
      auto* menu = ui ? ui->GetScreen<home::MainMenuScreen>() : nullptr;
      home::NavBarScreensController* nav = menu ? menu->NavBarScreens() : nullptr;
      if (auto* armory = nav ? dynamic_cast<collection::ArmoryScreen*>(nav->m_ArmoryScreen) : nullptr) {
        armory->SetFocus(type);
      }
      if (openArmory) openArmory();
    };
    auto& holder = root.AddComponent<collection::DeckHolderSelector>();
    // The strips have 1, 2 and 3 slots, matching the number of card types each stands for.
    holder.m_CannonUpdateDeckHolder = engine::Handle<collection::DecksController>(
        &BuildDeckStrip(root, "CannonDecks", 1, open, localization));
    holder.m_MobsUpdateDeckHolder = engine::Handle<collection::DecksController>(
        &BuildDeckStrip(root, "MobDecks", 2, open, localization));
    holder.m_ChampionsUpdateDeckHolder = engine::Handle<collection::DecksController>(
        &BuildDeckStrip(root, "ChampionDecks", 3, open, localization));
    auto& strip = root.AddComponent<HomeDeckStrip>();
    strip.m_Holder = engine::Handle<collection::DeckHolderSelector>(&holder);
    // Injection waits until the strips, the selector and m_Holder are all in place, so it works on
    // the complete tree.
    m_Container.InjectGameObject(root);
    return &strip;
  }

 private:
  engine::di::Container& m_Container;
};

}  // namespace

// Must run before the main menu first opens, or that opening passes without the armory being
// attached. The frame and the container are kept by pointer in the handler and have to outlive it.
void AddArmoryScreens(foundation::UIFrame& frame, foundation::ScreenRegistry& registry,
                      engine::di::Container& container) {
  frame.AddLayerInfos(collection::ArmoryScreenLayers(registry));
  // A binding that is already there wins, so another implementation can be installed beforehand;
  // the same holds for the strip factory below.
  if (!container.HasBinding<collection::ICardStatistics>()) {
    container.Bind<collection::ICardStatistics>().FromMethod(
        [](engine::di::Container& c) { return std::make_unique<CardStatistics>(c); });
  }
  if (!container.HasBinding<game::IDeckStripFactory>()) {
    container.Bind<game::IDeckStripFactory>().FromMethod(
        [](engine::di::Container& c) { return std::make_unique<DeckStripFactory>(c); });
  }
  foundation::UIFrame* ui = &frame;
  engine::di::Container* c = &container;
  frame.AddEventForScreen<home::MainMenuScreen>(foundation::OnScreenEvent::Opening, [ui, c] {
    auto* menu = ui->GetScreen<home::MainMenuScreen>();
    home::NavBarScreensController* nav = menu ? menu->NavBarScreens() : nullptr;
    // The event comes with every opening of the main menu; the null test limits the build to the
    // first one that finds a navigation controller.
    if (nav && !nav->m_ArmoryScreen) AttachArmoryScreen(*nav, *c);
  });
}

}  // namespace app
