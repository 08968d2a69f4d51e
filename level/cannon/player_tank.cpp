/*
 * Decides once, in Start, whether the tank is shown, and from then on keeps its top in step with
 * the current cannon and its body near the cannon target. SetUp is the meeting point: a spawned
 * cannon is passed in directly, while the first-time flow and the GAME phase pass null and let it
 * look up the equipped one. SetDependencies has to come before Start, which reads the services and
 * subscribes only there.
 */
#include "level/cannon/player_tank.h"

#include <algorithm>
#include <memory>

#include "collection/i_armory_manager.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/config/i_remote_config_reader.h"
#include "game/economy/i_card_data.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/progress/i_progression_manager.h"
#include "level/cannon/cannon_spawner.h"
#include "level/cannon/i_cannon.h"
#include "level/cannon/i_cannon_manager.h"

namespace level {

PlayerTank::~PlayerTank() {
  Unsubscribe();
}

void PlayerTank::SetDependencies(CannonSpawner* spawner, Services services) {
  m_CannonSpawner = spawner;
  m_Services = services;
}

void PlayerTank::Start() {
  const bool remote = m_Services.RemoteConfig &&
                      m_Services.RemoteConfig->GetItemOrDefault<PlayerTankConfiguration>().IsTankEnabled;
  m_IsEnabled = m_ShouldForceTanks || remote;
  if (!m_IsEnabled) {
    // Returning here also skips both subscriptions, so a tank that is switched off does not react
    // to spawns or phase changes.
    GetGameObject().SetActive(false);
    return;
  }
  if (m_Services.ProgressionManager && m_Services.ProgressionManager->IsFTUE()) SetUp(nullptr);
  if (CannonSpawner* spawner = m_CannonSpawner.Get()) {
    m_SpawnToken = spawner->OnCannonSpawned.Add([this](const ICannon& c) { SetUp(&c); });
  }
  if (game::IGameEventsDispatcher* bus = m_Services.GameEventsDispatcher) {
    m_PhaseToken = bus->OnGamePhaseChanged.Add([this](game::GamePhase phase) {
      if (phase == game::GamePhase::GAME) SetUp(nullptr);
    });
  }
}

void PlayerTank::Unsubscribe() {
  if (CannonSpawner* spawner = m_CannonSpawner.Get()) spawner->OnCannonSpawned.Remove(m_SpawnToken);
  // Clearing the handle and the bus makes a second call harmless: OnDestroy and the destructor
  // both come through here.
  m_CannonSpawner = nullptr;
  if (m_Services.GameEventsDispatcher) {
    m_Services.GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
    m_Services.GameEventsDispatcher = nullptr;
  }
}

void PlayerTank::OnDestroy() {
  Unsubscribe();
}

void PlayerTank::SetUp(const ICannon* cannon) {
  // The cannon's own base stands under the tank: the second child of the shown visual's holder.
  if (m_CannonParent && m_CannonParent->ChildCount() > 0) {
    engine::Transform* holder = m_CannonParent->GetChild(m_CannonParent->ChildCount() - 1);
    if (holder && holder->ChildCount() > 1) holder->GetChild(1)->GetGameObject().SetActive(false);
  }
  // Holds a share of the equipped cannon until the end of the method, because the raw pointer
  // taken from it is still read in the card search.
  std::shared_ptr<ICannon> equipped;
  if (!cannon && m_Services.CannonManager) {
    equipped = m_Services.CannonManager->EquippedCannon();
    cannon = equipped.get();
  }
  // Stays 0 when there is no cannon, no armory or no matching card. With card ids 3, 7 and 9,
  // cannon 7 gives index 1 and so the second mesh.
  std::size_t index = 0;
  if (cannon && m_Services.ArmoryManager) {
    const std::vector<const game::ICardData*> cards =
        m_Services.ArmoryManager->GetCards(game::CardType::Cannon);
    for (std::size_t i = 0; i < cards.size(); ++i) {
      if (cards[i] && cards[i]->ReferenceId() == cannon->Id()) {
        index = i;
        break;
      }
    }
  }
  if (m_TopMeshList.empty()) {
    engine::log::Error("PlayerTank on '{}' has no tank-top meshes", Name());
    return;
  }
  if (index >= m_TopMeshList.size()) {
    engine::log::Error("PlayerTank on '{}': cannon card {} has no tank-top mesh; the first is shown",
                       Name(), index);
    index = 0;
  }
  m_TopMesh = m_TopMeshList[index];
}

void PlayerTank::Update() {
  if (!m_TankBody || !m_CannonTarget) return;
  const engine::Vector3 from = m_TankBody->Position();
  // The share of the remaining gap closed per frame; the clamp prevents overshooting. At 0.25, a
  // body at x = 0 with its target at x = 2 moves to 0.5, then to 0.875.
  const float k = std::clamp(m_VisualMovementRigidity, 0.0f, 1.0f);
  m_TankBody->SetPosition(from + (m_CannonTarget->Position() - from) * k);
}

}  // namespace level
