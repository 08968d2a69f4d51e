/*
 * Runs one team's enemy bases through a round. Initialize supplies the source of the current
 * chunk, ActivateOpponents picks the bases and starts the brain, Update drives it, and the bases'
 * own events shrink m_AliveOpponents until CheckAllDefeated calls the chunk back. That list and
 * m_Subscriptions change together, in Enable and DisableOne. The crowd, the services and the
 * tuning have to be there before a round starts, from Inject or from the setters.
 */
#include "battle/opponents/opponent_controller.h"

#include <algorithm>

#include "battle/core/game_controller.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "foundation/config/asset_loader.h"
#include "foundation/settings/general_settings.h"
#include "foundation/utils/random_source.h"
#include "game/progress/i_progression_manager.h"
#include "level/cannon/i_cannon.h"
#include "level/cannon/i_cannon_manager.h"

namespace battle {

void OpponentController::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  if (auto it = data.find("m_Team"); it != data.end()) {
    if (it->is_number_integer())
      m_Team = it->get<int>();
    else
      engine::log::Error("OpponentController on '{}': m_Team is not an integer", Name());
  }
  if (auto it = data.find("m_OpponentDataType"); it != data.end()) {
    if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 2) {
      m_OpponentDataType = static_cast<EOpponentDataType>(it->get<int>());
    } else {
      engine::log::Error("OpponentController on '{}': m_OpponentDataType is not 0..2; EASY used",
                         Name());
    }
  }
  if (auto it = data.find("m_SpawnInterval"); it != data.end() && it->is_number()) {
    m_SpawnInterval = it->get<float>();
  }
}

void OpponentController::Inject(engine::di::Container& container) {
  // The scene's enemy crowd and the match's services, unless a test handed them in.
  if (!m_CrowdController) m_CrowdController = &container.Resolve<IOpponentCrowd>();
  // A service is filled in only where it is still empty, so one handed in through SetServices
  // survives. The lambdas below hold references to the container's objects, which have to live as
  // long as the lambdas are called.
  OpponentServices& s = m_Services;
  if (!s.Random) s.Random = &container.Resolve<foundation::IRandomSource>();
  if (!s.Progression) s.Progression = &container.Resolve<game::IProgressionManager>();
  if (!s.Now) {
    const engine::Time& time = container.Resolve<engine::Time>();
    s.Now = [&time] { return static_cast<float>(time.TimeSinceStart()); };
  }
  if (!s.ShootMultiplier) {
    const auto& settings = container.Resolve<foundation::GeneralSettings>();
    s.ShootMultiplier = [&settings] { return settings.ShootMultiplier; };
  }
  if (!s.UnitCount || !s.ZombifyByChance) {
    GameController& simulation = container.Resolve<GameController>();
    if (!s.UnitCount)
      s.UnitCount = [&simulation](int team) { return simulation.GetUnitCount(team); };
    if (!s.ZombifyByChance) {
      s.ZombifyByChance = [&simulation](int unit) { simulation.ZombifyByChance(unit); };
    }
  }
  if (!s.HumanChargeSpeed) {
    const level::ICannonManager& cannons = container.Resolve<level::ICannonManager>();
    s.HumanChargeSpeed = [&cannons] {
      // Looked up at each call, so a change of cannon is followed; with none equipped the speed is
      // 0.
      std::shared_ptr<level::ICannon> cannon = cannons.EquippedCannon();
      return cannon ? cannon->ChargeSpeed() : 0.0f;
    };
  }
  // Entries set by hand win over the asset. If the asset cannot be loaded the collection stays
  // empty, Data() returns null and ActivateOpponents logs it.
  if (m_DataCollection.m_Entries.empty()) {
    const auto& assets = container.Resolve<foundation::AssetLoader>();
    if (std::optional<nlohmann::json> json = assets.Load("OpponentDataCollection")) {
      m_DataCollection = OpponentDataCollection::FromJson(*json, "OpponentDataCollection");
    }
  }
}

int OpponentController::TeamId() const {
  return m_CrowdController ? m_CrowdController->TeamId() : m_Team;
}

void OpponentController::Initialize(CurrentChunkSource currentChunk) {
  m_CurrentChunk = std::move(currentChunk);
  m_Brain = std::make_unique<NormalOpponentBrain>();
}

void OpponentController::DeInitialize() {
  if (m_CrowdController) m_CrowdController->ClearUnits();
  DisableOpponents();
}

// The handlers capture this, so their tokens are kept for DisableOne to take back before the
// controller goes.
void OpponentController::Enable(Opponent& opponent) {
  opponent.SetCrowd(m_CrowdController);
  opponent.Activate();
  opponent.SetTeam(TeamId());
  m_Subscriptions[&opponent] = {
      opponent.OnDamaged.Add([this](Opponent& o) { OnOpponentDamaged(o); }),
      opponent.OnDead.Add([this](IOpponent& o) { OnOpponentDead(o); }),
      opponent.OnGone.Add([this](Opponent& o) { OnOpponentGone(o); })};
  m_AliveOpponents.push_back(&opponent);
}

// Undoes Enable. A second call for the same base finds no subscription and no list entry and
// changes nothing more, which matters because one fall can arrive both as a death and as damage.
void OpponentController::DisableOne(Opponent& opponent) {
  opponent.Disable();
  if (auto it = m_Subscriptions.find(&opponent); it != m_Subscriptions.end()) {
    opponent.OnDamaged.Remove(it->second.damage);
    opponent.OnDead.Remove(it->second.dead);
    opponent.OnGone.Remove(it->second.gone);
    m_Subscriptions.erase(it);
  }
  std::erase(m_AliveOpponents, &opponent);
}

void OpponentController::ActivateOpponents(const UnitMultipliers& multipliers,
                                           std::function<void()> onDefeatedAll,
                                           bool lastOpponentShouldStay) {
  m_OnDefeatedAllCallback = std::move(onDefeatedAll);
  m_LastOpponentShouldStay = lastOpponentShouldStay;
  OpponentChunk chunk = m_CurrentChunk ? m_CurrentChunk() : OpponentChunk{};
  const int team = TeamId();
  for (IOpponent* candidate : chunk.Opponents) {
    auto* opponent = dynamic_cast<Opponent*>(candidate);
    if (!opponent || opponent->TeamId() != team || opponent->CurrentLife() <= 0) continue;
    // A base already enabled, here or by another controller of the same team, stays with it:
    // two brains never fire from one base, and one fall never calls two chunks back.
    if (opponent->IsActive()) continue;
    Enable(*opponent);
  }
  // A chunk with a single living base has it protected here, before its first hit.
  ProtectLastOpponent();
  // With no base enabled the round does not start, and onDefeatedAll is not called from here.
  if (m_AliveOpponents.empty()) return;
  // Set before the tuning is looked up: bases without tuning do not fire, but they can still be
  // felled and the chunk called back.
  m_Active = true;
  FlowDifficultyMultiplier = multipliers.FlowDifficulty;
  MobSpawnMultiplier = multipliers.MobSpawnMultiplier;
  PlayerCannonFactor = multipliers.PlayerCannonFactor;
  const OpponentData* data = Data();
  if (!data) {
    engine::log::Error(
        "OpponentController on '{}': no tuning of type {}; its opponents do not fire", Name(),
        static_cast<int>(m_OpponentDataType));
    return;
  }
  if (!m_Brain) m_Brain = std::make_unique<NormalOpponentBrain>();
  m_Brain->Init(*this, *data, m_AliveOpponents, chunk);
}

// Takes effect once per activation, since it clears the flag. With bases A and B, the call at
// activation finds two and does nothing; when A has fallen the list holds B alone, and the next
// call protects it.
void OpponentController::ProtectLastOpponent() {
  if (!m_LastOpponentShouldStay || m_AliveOpponents.size() != 1) return;
  m_AliveOpponents.front()->SetDeathProtected();
  m_LastOpponentShouldStay = false;
}

void OpponentController::OnOpponentDamaged(Opponent&) {
  ProtectLastOpponent();
  // A protected base never dies, so its fall to 0 disables it here.
  for (std::size_t i = m_AliveOpponents.size(); i-- > 0;) {
    // Walking backwards keeps the indexes still to visit valid while DisableOne erases from the
    // list.
    if (i < m_AliveOpponents.size() && m_AliveOpponents[i]->CurrentLife() <= 0) {
      DisableOne(*m_AliveOpponents[i]);
    }
  }
  CheckAllDefeated();
}

void OpponentController::OnOpponentDead(IOpponent& opponent) {
  if (auto* o = dynamic_cast<Opponent*>(&opponent)) DisableOne(*o);
  CheckAllDefeated();
}

// A chunk torn down before its controller: the brain and the list let go of the base. It is
// not a defeat, so nothing calls back.
void OpponentController::OnOpponentGone(Opponent& opponent) {
  DisableOne(opponent);
  if (m_Brain) m_Brain->Forget(opponent);
}

// m_Active is cleared before the callback, so when a death and its damage event both lead here,
// the second call returns at the first line and the chunk hears of one defeat.
void OpponentController::CheckAllDefeated() {
  if (!m_Active || !m_AliveOpponents.empty()) return;
  if (m_CrowdController) m_CrowdController->ClearUnits();
  m_Active = false;
  if (m_Brain) m_Brain->OnRoundComplete();
  if (m_OnDefeatedAllCallback) m_OnDefeatedAllCallback();
}

// Ends the round without calling the chunk back: m_Active is cleared here directly and
// CheckAllDefeated is not involved.
void OpponentController::DisableOpponents() {
  for (std::size_t i = m_AliveOpponents.size(); i-- > 0;) DisableOne(*m_AliveOpponents[i]);
  m_Active = false;
  MobSpawnMultiplier = 1.0f;
  if (m_Brain) m_Brain->Stop();
}

float OpponentController::HumanPlayerChargeSpeed() const {
  const OpponentData* data = Data();
  const float speed = m_Services.HumanChargeSpeed ? m_Services.HumanChargeSpeed() : 0.0f;
  // Validated at load; a hand-built tuning of 0 must not make the enemy fire without end.
  if (!data || data->m_HumanErrorOffset <= 0.0f) return speed;
  // An offset above 1 slows the enemy: a speed of 3 with an offset of 1.5 gives 2.
  return speed / data->m_HumanErrorOffset;
}

void OpponentController::Update() {
  if (!m_Brain) return;
  if (m_Active) m_Brain->Tick();
  // Runs outside a round too, so routines the brain still has pending go on after m_Active is
  // cleared.
  m_Brain->UpdateRoutines();
}

void OpponentController::OnDestroy() {
  if (m_Brain) m_Brain->Stop();
  if (m_CrowdController) m_CrowdController->ClearUnitsQuietly();
  // The bases may outlive this controller, and their events would otherwise keep handlers that
  // point to it.
  for (std::size_t i = m_AliveOpponents.size(); i-- > 0;) DisableOne(*m_AliveOpponents[i]);
}

}  // namespace battle
