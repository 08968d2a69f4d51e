#include "app/armory_screens.h"

#include <memory>

#include "battle/bridge/i_mobs_manager.h"
#include "battle/champions/i_champions_manager.h"
#include "collection/i_card_statistics.h"
#include "level/cannon/cannon.h"

#include "collection/armory_screen.h"
#include "collection/armory_screens_installer.h"
#include "collection/armory_widgets.h"
#include "collection/card_type.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "foundation/ui/ui_frame.h"
#include "home/coins_display.h"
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

  float CannonUnitsPerSecond(int referenceId, int level) const override {
    auto* configs = m_Container.TryResolve<level::CannonConfigs>();
    const level::CannonConfig* config = configs ? configs->GetConfig(referenceId) : nullptr;
    return config ? config->AmountOfUnitsPerSecond(level) : 0.0f;
  }
  collection::MobCardStatistics MobStatistics(int referenceId, int level) const override {
    auto* mobs = m_Container.TryResolve<battle::IMobsManager>();
    if (!mobs) return {};
    const battle::MobParameters p = mobs->GetMobParameters(referenceId, level);
    return {p.DamageToUnits, p.Health, p.SpeedModifier};
  }
  collection::ChampionCardStatistics ChampionStatistics(int referenceId, int level) const override {
    collection::ChampionCardStatistics s;
    auto* champions = m_Container.TryResolve<battle::IChampionsManager>();
    if (!champions) return s;
    const battle::ChampionParameters p = champions->GetChampionParameters(referenceId, level);
    s.IsGiant = p.IsGiant;
    s.Health = p.Health;
    s.SpeedModifier = p.SpeedModifier;
    s.GiantStrength = p.GiantParameters.DamageToUnits + p.GiantParameters.GiantDamageIncreaseToUnits;
    s.GiantHealth = p.GiantParameters.Health + p.GiantParameters.GiantHealthIncrease;
    s.GiantSpeedModifier = p.GiantParameters.SpeedModifier;
    return s;
  }
  bool AreUltimatesEnabled() const override {
    auto* champions = m_Container.TryResolve<battle::IChampionsManager>();
    return champions && champions->AreUltimatesEnabled();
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
  holder.SetActive(false);
  auto* localization = c.TryResolve<foundation::ILocalization>();
  collection::ArmoryScreen& screen = collection::BuildArmoryScreen(holder, localization);
  engine::GameObject& root = screen.GetGameObject();
  engine::GameObject& coins = collection::CollectionPanel(root, "Coins", {360, 90}, {330, 760}, 0.1f,
                                                         0.1f, 0.15f)
                                  .GetGameObject();
  auto& coinsDisplay = coins.AddComponent<home::CoinsDisplay>();
  coinsDisplay.m_AmountDisplay = &collection::CollectionLabel(coins, "Amount", "", {0, 0}, 48, {360, 90});
  coinsDisplay.m_IconTransform = &coins.GetTransform();
  // The coins a payment sends fly for half a second from the counter into the card.
  auto& particles = coins.AddComponent<engine::ParticleSystem>();
  particles.startLifetime = 0.5f;
  auto& spawner = coins.AddComponent<foundation::TargetedParticleSpawner>();
  spawner.m_ParticleSystem = &particles;
  auto& spend = coins.AddComponent<home::SpendCurrencyDisplay>();
  spend.m_CoinsDisplay = &coinsDisplay;
  spend.m_ParticleSpawner = &spawner;
  screen.m_SpendCurrencyDisplay = &spend;
  root.SetActive(false);
  holder.SetActive(true);
  c.InjectGameObject(holder);
  nav.m_ArmoryScreen = &screen;
  // The armory button hid itself while there was no screen behind it.
  if (home::NavBarController* bar = nav.m_NavBarController.Get()) {
    for (const auto& button : bar->m_NavBarButtons) {
      if (button && button->ButtonType() == home::ENavBarButton::Armory) button->SetVisibility(true);
    }
  }
  engine::log::Info("Armory: screen attached to the navigation bar");
}

}  // namespace

void AddArmoryScreens(foundation::UIFrame& frame, foundation::ScreenRegistry& registry,
                      engine::di::Container& container) {
  frame.AddLayerInfos(collection::ArmoryScreenLayers(registry));
  if (!container.HasBinding<collection::ICardStatistics>()) {
    container.Bind<collection::ICardStatistics>().FromMethod(
        [](engine::di::Container& c) { return std::make_unique<CardStatistics>(c); });
  }
  foundation::UIFrame* ui = &frame;
  engine::di::Container* c = &container;
  frame.AddEventForScreen<home::MainMenuScreen>(foundation::OnScreenEvent::Opening, [ui, c] {
    auto* menu = ui->GetScreen<home::MainMenuScreen>();
    home::NavBarScreensController* nav = menu ? menu->NavBarScreens() : nullptr;
    if (nav && !nav->m_ArmoryScreen) AttachArmoryScreen(*nav, *c);
  });
}

}  // namespace app
