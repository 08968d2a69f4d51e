/*
 * Applies boosts to the level being played and spends the inventory items that pay for them. A
 * request selects a power-up by type, fetches the current player and calls Use on it; the manager
 * records the state and the last used type only when Use returns true. Selection and state are
 * separate: a power-up stays selected after it is stopped, and StopCurrentPowerUp acts only in the
 * Using state.
 */
#include "collection/power_ups_manager.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"

namespace collection {

// FireRate has no case of its own and takes the default, so a new power-up type needs a case here
// or it would count and spend FireRatePowerUp items.
EInventoryID InventoryItemOf(EPowerUpType type) {
  switch (type) {
    case EPowerUpType::DoubleShoot:
      return EInventoryID::DoubleShootPowerUp;
    case EPowerUpType::FasterFever:
      return EInventoryID::FasterFeverPowerUp;
    case EPowerUpType::Gate:
      return EInventoryID::GatesPowerUp;
    default:
      return EInventoryID::FireRatePowerUp;
  }
}

// Once the main cannon has moved the result is true, even when no second cannon could be made,
// because there is then an effect for Stop to undo.
bool DoubleShotPowerUp::Use(IPowerUpPlayer& player) {
  m_Player = &player;
  engine::GameObject* main = m_MainCanonVisual.Get();
  if (!main) {
    main = player.MainCannonVisual();
    m_MainCanonVisual = engine::Handle<engine::GameObject>(main);
  }
  if (!main) return false;
  m_InitialMainCanonPos = main->GetTransform().LocalPosition();
  main->GetTransform().SetLocalPosition(m_MainCanonOffset);
  // A second cannon from an earlier use is only switched on again. Its scale and position were set
  // when it was created, so later changes to those fields don't reach it.
  if (engine::GameObject* baby = m_BabyCanon.Get()) {
    baby->SetActive(true);
    return true;
  }
  engine::GameObject* baby = player.CreateSecondCannon(*main);
  if (!baby) return true;
  baby->GetTransform().SetLocalScale({m_BabyCanonScale, m_BabyCanonScale, m_BabyCanonScale});
  baby->GetTransform().SetLocalPosition(m_BabyCanonOffset);
  baby->SetActive(true);
  m_BabyCanon = engine::Handle<engine::GameObject>(baby);
  return true;
}

void DoubleShotPowerUp::Stop() {
  if (!m_Player) return;
  if (engine::GameObject* main = m_MainCanonVisual.Get()) main->GetTransform().SetLocalPosition(m_InitialMainCanonPos);
  if (engine::GameObject* baby = m_BabyCanon.Get()) baby->SetActive(false);
}

bool FasterFeverPowerUp::Use(IPowerUpPlayer& player) {
  m_Player = &player;
  // The charge comes first, so a level that refuses it is left without the fever visual.
  if (!player.SetFeverRequiredCharge(m_RequiredCharge, m_RequiredChargeForChampions)) return false;
  player.SetFeverVisual(true);
  return true;
}

void FasterFeverPowerUp::Stop() {
  if (!m_Player) return;
  m_Player->ResetFeverRequiredCharge();
  m_Player->SetFeverVisual(false);
}

bool FireRatePowerUp::Use(IPowerUpPlayer& player) {
  m_Player = &player;
  // The new multiplier replaces the old one rather than scaling it: from 1.5, Use saves 1.5 and
  // sets 2.0, not 3.0, and Stop returns to 1.5.
  m_InitialMultiplier = player.ChargeSpeedMultiplier();
  player.SetChargeSpeedMultiplier(m_Multiplier);
  player.SetMaterialsSwitched(true);
  return true;
}

void FireRatePowerUp::Stop() {
  if (!m_Player) return;
  m_Player->SetChargeSpeedMultiplier(m_InitialMultiplier);
  m_Player->SetMaterialsSwitched(false);
}

// The list holds shared pointers, so copies of one settings object share the same power-ups, saved
// undo values included.
PowerUpsManagerSettings PowerUpsManagerSettings::Default() {
  PowerUpsManagerSettings settings;
  settings.m_PowerUps = {std::make_shared<DoubleShotPowerUp>(), std::make_shared<FasterFeverPowerUp>(),
                         std::make_shared<FireRatePowerUp>(), std::make_shared<GatePowerUp>()};
  return settings;
}

PowerUpsManager::PowerUpsManager(PowerUpsManagerSettings settings, IPowerUpPlayerSource* players,
                                 IInventoryManager& inventory)
    : m_ManagerSettings(std::move(settings)), m_Players(players), m_InventoryManager(inventory) {}

// Clears the bookkeeping without calling Stop, so after it StopCurrentPowerUp does nothing until
// another power-up is used.
void PowerUpsManager::Init() {
  m_CurrentAvailablePowerUp = nullptr;
  m_CurrentState = State::Unavailable;
  m_LastUsedPowerUpType = EPowerUpType::None;
}

void PowerUpsManager::StopCurrentPowerUp() {
  if (!m_CurrentAvailablePowerUp || m_CurrentState != State::Using) return;
  // Set before Stop runs, so a nested call would return at the check above.
  m_CurrentState = State::Unavailable;
  m_CurrentAvailablePowerUp->Stop();
}

void PowerUpsManager::AddPowerUp(EPowerUpType type, int amount, int) {
  m_InventoryManager.AddElement(InventoryItemOf(type), amount);
}

int PowerUpsManager::GetPowerUpAmount(EPowerUpType type) const {
  return m_InventoryManager.GetItems(InventoryItemOf(type));
}

// Takes the first entry of the type and skips null ones. With no match the earlier selection
// stays, which is why UseOwnedPowerUp compares the type afterwards.
void PowerUpsManager::SetCurrentPowerUp(EPowerUpType type) {
  for (const auto& powerUp : m_ManagerSettings.m_PowerUps) {
    if (powerUp && powerUp->Type() == type) {
      m_CurrentAvailablePowerUp = powerUp.get();
      return;
    }
  }
}

bool PowerUpsManager::UseCurrentPowerUp() {
  if (!m_CurrentAvailablePowerUp) {
    engine::log::Error("Trying to use Power Up without one being selected.");
    return false;
  }
  IPowerUpPlayer* player = m_Players ? m_Players->CurrentPlayer() : nullptr;
  if (!player) {
    engine::log::Error("Power-up {} asked for with no level being played; not used",
                       static_cast<int>(m_CurrentAvailablePowerUp->Type()));
    return false;
  }
  if (!m_CurrentAvailablePowerUp->Use(*player)) {
    engine::log::Error("Power-up {} found nothing to change in this level; not used",
                       static_cast<int>(m_CurrentAvailablePowerUp->Type()));
    return false;
  }
  m_CurrentState = State::Using;
  m_LastUsedPowerUpType = m_CurrentAvailablePowerUp->Type();
  return true;
}

bool PowerUpsManager::UseOwnedPowerUp(EPowerUpType type) {
  if (GetPowerUpAmount(type) <= 0) {
    engine::log::Error("Power-up {} is not owned; not used", static_cast<int>(type));
    return false;
  }
  // The owned item is spent only once the power-up of that type is selected and applied, so a
  // type without an asset, or a level it cannot change, costs the player nothing.
  PowerUp* previous = m_CurrentAvailablePowerUp;
  SetCurrentPowerUp(type);
  if (!m_CurrentAvailablePowerUp || m_CurrentAvailablePowerUp->Type() != type) {
    engine::log::Error("Power-up {} has no settings; not used", static_cast<int>(type));
    m_CurrentAvailablePowerUp = previous;
    return false;
  }
  if (!UseCurrentPowerUp()) return false;
  m_InventoryManager.RemoveElement(InventoryItemOf(type), 1);
  engine::log::Info("Power-up {} used: {} left", static_cast<int>(type), GetPowerUpAmount(type));
  return true;
}

bool PowerUpsManager::UseFreePowerUp(EPowerUpType type) {
  SetCurrentPowerUp(type);
  return UseCurrentPowerUp();
}

}  // namespace collection
