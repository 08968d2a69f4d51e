/*
 * Lets the power-ups of the collection act on the cannon and fever of whichever player stands in
 * the game scene. One object answers both as the source of the current power-up player and as that
 * player. Initialize subscribes it to the game phases, which start or stop the power-up service,
 * and Dispose ends the subscription. Between the two, calls look the player up in the scene again
 * and fall back to a neutral result when there is none.
 */
#include "app/shop_level_bridge.h"

#include "collection/i_power_up_player.h"
#include "collection/i_power_ups_manager.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/cannon/character.h"
#include "level/cannon/shoot.h"
#include "level/cannon/shoot_fever.h"

namespace app {
namespace {

using engine::di::Container;

class ScenePowerUpPlayer final : public collection::IPowerUpPlayer,
                                 public collection::IPowerUpPlayerSource,
                                 public engine::di::IInitializable,
                                 public engine::di::IDisposable {
 public:
  explicit ScenePowerUpPlayer(Container& c)
      : m_Container(c), m_Scenes(&c.Resolve<engine::SceneManager>()) {}

  // Must run before phases can reach this object. The stored handler captures this, so Dispose has
  // to run before the object goes away.
  void Initialize() override {
    m_Events = &m_Container.Resolve<game::IGameEventsDispatcher>();
    m_Token = m_Events->OnGamePhaseChanged.Add([this](game::GamePhase phase) { OnPhase(phase); });
  }
  // Clearing the pointer makes a second call do nothing, as does a call without a preceding
  // Initialize.
  void Dispose() override {
    if (m_Events) m_Events->OnGamePhaseChanged.Remove(m_Token);
    m_Events = nullptr;
  }

  // Null while the scene has no player, or has one without a shoot component, so a non-null answer
  // means there is a cannon to act on at that moment.
  collection::IPowerUpPlayer* CurrentPlayer() override {
    level::HumanPlayer* player = Player();
    return player && player->GetShoot() ? this : nullptr;
  }

  // Without a cannon the factor is 1, which leaves a charge speed multiplied by it unchanged.
  float ChargeSpeedMultiplier() const override {
    const level::Shoot* shoot = CurrentShoot();
    return shoot ? shoot->CurrentChargeSpeedMultiplier : 1.0f;
  }
  void SetChargeSpeedMultiplier(float multiplier) override {
    if (level::Shoot* shoot = CurrentShoot()) {
      shoot->CurrentChargeSpeedMultiplier = multiplier;
      engine::log::Info("Power-up: the cannon's charge speed factor is now {}", multiplier);
    }
  }
  // The cannons here have no replacement materials.
  void SetMaterialsSwitched(bool) override {}
  engine::GameObject* MainCannonVisual() override {
    level::Shoot* shoot = CurrentShoot();
    engine::Transform* parent = shoot ? shoot->GetShootParentTr() : nullptr;
    return parent ? &parent->GetGameObject() : nullptr;
  }
  // A visual copy that fires is not available for these cannons: the double shot only moves
  // the main cannon aside.
  engine::GameObject* CreateSecondCannon(engine::GameObject&) override { return nullptr; }
  // False tells the caller that no fever was found and the two charges were not applied.
  bool SetFeverRequiredCharge(int giants, int champions) override {
    level::HumanPlayer* player = Player();
    level::ShootFever* fever = player ? player->GetShootFever() : nullptr;
    if (!fever) return false;
    fever->SetRequiredCharge(giants, champions);
    return true;
  }
  void ResetFeverRequiredCharge() override {
    level::HumanPlayer* player = Player();
    if (level::ShootFever* fever = player ? player->GetShootFever() : nullptr) fever->ResetRequiredCharge();
  }
  void SetFeverVisual(bool) override {}
  void EnhanceGates() override { engine::log::Info("Power-up: the lane's gates are raised"); }

 private:
  // Searched on each call and not kept, so a player replaced by a new level leaves no stale
  // pointer behind.
  level::HumanPlayer* Player() const {
    return m_Scenes ? m_Scenes->FindObjectOfType<level::HumanPlayer>() : nullptr;
  }
  level::Shoot* CurrentShoot() const {
    level::HumanPlayer* player = Player();
    return player ? player->GetShoot() : nullptr;
  }
  // The power-up service is resolved when a phase arrives, so building or initializing this object
  // does not require it. Phases other than the four tested here leave the running power-up alone.
  void OnPhase(game::GamePhase phase) {
    auto& powerUps = m_Container.Resolve<collection::IPowerUpsManager>();
    if (phase == game::GamePhase::GAME) {
      powerUps.Init();
    } else if (phase == game::GamePhase::SUCCESS || phase == game::GamePhase::FAILURE ||
               phase == game::GamePhase::MAIN_MENU) {
      powerUps.StopCurrentPowerUp();
    }
  }

  Container& m_Container;
  engine::SceneManager* m_Scenes;
  game::IGameEventsDispatcher* m_Events = nullptr;
  engine::EventToken m_Token = 0;
};

}  // namespace

void InstallShopLevelBridge(Container& c) {
  c.Bind<collection::IPowerUpPlayerSource, ScenePowerUpPlayer>().FromMethod(
      [](Container& c) { return std::make_unique<ScenePowerUpPlayer>(c); });
}

}  // namespace app
