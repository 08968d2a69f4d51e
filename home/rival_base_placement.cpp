/*
 * Two listeners to the match maker's set-up event live here, both working from the match's first
 * rival. RivalBasePlacement subscribes when given an obstacle, drops the subscription at the first
 * set-up, then passes one checked copy of the rival's data both to the instantiator that builds
 * the base and to the obstacle. DioramaZoningProvider subscribes in its constructor and stays
 * subscribed until disposed, choosing a zoning at each set-up. Both keep the event token as their
 * subscription state, with 0 meaning not subscribed, so teardown can run more than once.
 */
#include "home/rival_base_placement.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "home/diorama_controller.h"
#include "home/diorama_obstacle.h"
#include "home/diorama_progression_descriptor.h"
#include "home/diorama_world_controller.h"
#include "level/i_true_pvp_manager.h"
#include "online/i_match_maker.h"

namespace home {

namespace {

// The first rival with a base, or null (logged) when the match has none.
const game::StarRankDioramaProgressPlayerProfile* FirstRival(const game::Match& match) {
  // The emptiness test has to come first, since front() on an empty list is undefined. After a
  // non-null return, callers dereference ProgressData without testing it again.
  if (match.Rivals.empty() || !match.Rivals.front().ProgressData) {
    engine::log::Error("Missing a rival to show its diorama");
    return nullptr;
  }
  return &match.Rivals.front();
}

}  // namespace

void RegisterRivalBaseComponents(engine::ComponentRegistry& registry) {
  registry.Register<DioramaObstacle>("DioramaObstacle");
  registry.Register<RivalBasePlacement>("RivalBasePlacement");
}

// ---- Placement ----

void RivalBasePlacement::Inject(engine::di::Container& c) {
  // A dependency that is already set is kept. One that can't be resolved stays null and is tested
  // where it is used, so injection itself does not fail.
  if (!m_MatchMaker) m_MatchMaker = c.TryResolve<online::IMatchMaker>();
  if (!m_DioramaInstantiator) m_DioramaInstantiator = c.TryResolve<DioramaInstantiator>();
  if (!m_TruePvpManager) m_TruePvpManager = c.TryResolve<level::ITruePvpManager>();
}

void RivalBasePlacement::Awake() {
  // Without a match maker yet, whoever made it calls WaitForMatch once it has one.
  if (IsWaiting() || m_Placed || !m_MatchMaker) return;
  if (auto* obstacle = GetGameObject().GetComponent<DioramaObstacle>()) WaitForMatch(*obstacle);
}

void RivalBasePlacement::WaitForMatch(DioramaObstacle& obstacle) {
  // Stored before the match maker test, so the target is known even when no subscription can be
  // made. A second call while waiting changes the target but keeps the one subscription.
  m_DioramaObstacle = &obstacle;
  if (!m_MatchMaker) {
    engine::log::Error("RivalBasePlacement on '{}' has no match maker; no rival base is shown",
                       GetGameObject().Name());
    return;
  }
  if (m_SetupToken == 0) {
    m_SetupToken = m_MatchMaker->OnMatchMakerSetup.Add([this](const game::Match& m) { OnMatchMakerSetup(m); });
  }
}

void RivalBasePlacement::StopWaiting() {
  // The token belongs to the event of this match maker, so m_MatchMaker must not be swapped while
  // waiting. Zeroing the token makes IsWaiting() false and a repeated call harmless.
  if (m_SetupToken != 0 && m_MatchMaker) m_MatchMaker->OnMatchMakerSetup.Remove(m_SetupToken);
  m_SetupToken = 0;
}

void RivalBasePlacement::OnMatchMakerSetup(const game::Match& match) {
  // The wait ends before anything can return early, so a failed placement is not tried again at
  // the next set-up. m_Placed is set even when no base gets built, which also keeps Awake from
  // subscribing anew.
  StopWaiting();
  m_Placed = true;
  if (match.GameMode != game::GameMode::Normal) {
    engine::log::Error("Showing the dioramaBase on a type of level that shouldn't be shown");
  }
  const game::StarRankDioramaProgressPlayerProfile* rival = FirstRival(match);
  // Resolved only now because the obstacle may have gone since WaitForMatch; the handle then gives
  // null and nothing is built.
  DioramaObstacle* obstacle = m_DioramaObstacle.Get();
  if (!rival || !obstacle) return;
  if (!m_DioramaInstantiator) {
    engine::log::Error("RivalBasePlacement on '{}' has no base instantiator; no rival base is shown",
                       GetGameObject().Name());
    return;
  }
  // Built from the checked copy, so a base or segment outside the designer data never shows.
  const game::DioramaProgressRivalData data = obstacle->CheckRivalData(*rival->ProgressData);
  DioramaController& diorama =
      m_DioramaInstantiator->InstantiateAndInitializeDiorama(data, obstacle->GetTransform());
  diorama.GetTransform().SetLocalPosition(engine::Vector3::Zero());
  diorama.ShowBackground(false);
  m_RivalDiorama = &diorama;
  // Copied to a local so that the callback does not capture this component, which may be destroyed
  // before the shield breaks. The manager itself must outlive the obstacle's callback.
  level::ITruePvpManager* pvp = m_TruePvpManager;
  obstacle->Init(data, rival->HasShield, &diorama, [pvp] {
    if (pvp) pvp->OnOpponentShieldBroken();
  });
  engine::log::Info("The rival's base {} stands in the last arena{}", data.DioramaIndex(),
                    rival->HasShield ? ", behind its shield" : "");
}

// ---- Zoning ----

DioramaZoningProvider::DioramaZoningProvider(online::IMatchMaker& matchMaker,
                                             const DioramaProgressionDescriptor& descriptor,
                                             IDioramaZoning& zoningManager)
    : m_MatchMaker(&matchMaker), m_DioramaProgressionDescriptor(descriptor), m_ZoningManager(zoningManager) {
  // The handler captures this, so the object must stay at one address while subscribed; that is
  // why copying is deleted and the destructor disposes.
  m_SetupToken = m_MatchMaker->OnMatchMakerSetup.Add([this](const game::Match& m) { OnMatchMakerSetup(m); });
}

// May be called early, while the match maker still exists. The cleared pointer then keeps the
// destructor's second call from touching it.
void DioramaZoningProvider::Dispose() {
  if (m_MatchMaker && m_SetupToken != 0) m_MatchMaker->OnMatchMakerSetup.Remove(m_SetupToken);
  m_SetupToken = 0;
  m_MatchMaker = nullptr;
}

void DioramaZoningProvider::OnMatchMakerSetup(const game::Match& match) {
  if (match.GameMode != game::GameMode::Normal) {
    m_ZoningManager.SetRandomZoning();
    return;
  }
  const game::StarRankDioramaProgressPlayerProfile* rival = FirstRival(match);
  if (!rival) {
    m_ZoningManager.SetRandomZoning();
    return;
  }
  // The descriptor answers an index outside its list with the coming-soon base's data.
  const std::string& zoning = m_DioramaProgressionDescriptor.GetZoningData(rival->ProgressData->DioramaIndex());
  // An empty name is never passed to SetZoning. A refused name leaves the previous zoning current,
  // so the random choice is needed to keep the last match's look from carrying over.
  if (zoning.empty() || !m_ZoningManager.SetZoning(zoning)) {
    engine::log::Warning("The rival's base {} names no known zoning ('{}'); a random one is used",
                         rival->ProgressData->DioramaIndex(), zoning);
    m_ZoningManager.SetRandomZoning();
  }
}

}  // namespace home
