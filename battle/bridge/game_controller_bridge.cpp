/*
 * Runs the simulation at most once a frame, after physics steps, and keeps the visible bodies in
 * line with it. FixedUpdate only raises a flag; Update then feeds body positions to the units'
 * data, ticks the GameController, applies the results to the bodies and pools those that should
 * disappear. SpawnUnit takes a body from a pool and adds it to an active list, and DespawnUnit
 * undoes both. GetUnitData has nothing to give until the Apply methods have built the data, and
 * Reset drops data and bodies together. The game phase decides when spare stock is made and
 * released.
 */
#include "battle/bridge/game_controller_bridge.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "battle/bridge/crowd_controller.h"
#include "battle/champions/champion_bridge.h"
#include "battle/defence/i_player_defence.h"
#include "battle/triggers/i_chunk_activation.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/screens/i_camera_manager.h"

namespace battle {

MobBridgePool::MobBridgePool(GameControllerBridge& bridge, engine::SceneManager& scenes,
                             Instantiator instantiator)
    : GameControllerPool(scenes, std::move(instantiator), "MobBridge"), m_Bridge(&bridge) {}

void MobBridgePool::InitializeEntity(MobBridge& entity) {
  entity.SetEngine(*m_Bridge, m_Bridge->World(), m_Bridge->m_Layers);
}

void MobBridgePool::InitializeInPlace(MobBridge& entity, Left left) {
  entity.SetEngine(*m_Bridge, m_Bridge->World(), m_Bridge->m_Layers, left);
}

// The returned slot may still be held in the physics world. It has to end in InitializeInPlace,
// which passes it on to the body's next use, or in ForgetReleased, which gives it up; dropped
// anywhere else, it would stay taken. kNoSlot means there is nothing to give up.
MobBridgePool::Left MobBridgePool::Release(MobBridge& entity) {
  return entity.ReleaseBodyHoldingSlot();
}

void MobBridgePool::ForgetReleased(Left left) {
  if (left != engine::physics::PhysicsWorld::kNoSlot) m_Bridge->World().ReleaseHeldSlot(left);
}

GameControllerBridge::GameControllerBridge(GameController& controller,
                                           engine::physics::PhysicsWorld& world,
                                           const game::ICameraManager* cameraManager,
                                           game::IGameEventsDispatcher* gameEventsDispatcher)
    : m_Controller(&controller),
      m_World(&world),
      m_CameraManager(cameraManager),
      m_GameEventsDispatcher(gameEventsDispatcher) {}

GameControllerBridge::~GameControllerBridge() = default;

MobBridge* GameControllerBridge::MakeDefaultMob(engine::Transform& parent) {
  engine::GameObject& go = parent.GetGameObject().CreateChild("Mob");
  go.AddComponent<UnitOptiBridge2d>();
  return &go.AddComponent<MobBridge>();
}

void GameControllerBridge::Awake() {
  // The simulation knows the bridge before the pools exist. A spawn asked for in between gets an
  // empty handle, since SpawnUnit checks for the pool.
  m_Controller->AssignBridge(this);
  MobBridgePool::Instantiator make = m_MobTemplate;
  if (!make) make = [this](engine::Transform& parent) { return MakeDefaultMob(parent); };
  m_MobBridgePool = std::make_unique<MobBridgePool>(*this, Scenes(), std::move(make));
  InitializeMovementController();
  m_AnimationTime = 0.0f;
  // The room goes past the limit because the limit is only a flag: SpawnUnit adds mobs without
  // looking at it. With a limit of 300, the list holds 812 before it has to grow.
  m_Mobs.reserve(static_cast<std::size_t>(m_MaxUnitLimit) + 512);
  if (m_GameEventsDispatcher) {
    m_StartChunkToken = m_GameEventsDispatcher->OnStartChunk.Add(
        [this](game::PlayedChunk* c) { OnChunkStarted(c); });
    m_PhaseToken = m_GameEventsDispatcher->OnGamePhaseChanged.Add([this](game::GamePhase phase) {
      if (phase == game::GamePhase::MAIN_MENU) ReleaseIdleBodies();
      if (phase == game::GamePhase::GAME) PrepareForPlay();
    });
  }
}

// The handlers capture this bridge, so they must leave the dispatcher before the bridge goes; an
// event raised later would call into a dead object.
void GameControllerBridge::OnDestroy() {
  if (m_GameEventsDispatcher) {
    m_GameEventsDispatcher->OnStartChunk.Remove(m_StartChunkToken);
    m_GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
  }
  if (m_MobBridgePool) m_MobBridgePool->Dispose();
  if (m_ChampionPool) m_ChampionPool->Dispose();
  // The simulation must not reach a bridge that is gone.
  m_Controller->AssignBridge(nullptr);
}

void GameControllerBridge::InitializeMovementController() {
  if (BoostDepleteCurve) m_Controller->Movement().SetBoostDepleteCurve(BoostDepleteCurve);
}

void GameControllerBridge::Init() {
  m_MobBridgePool->InitPool();
}

// A flag and not a counter: three physics steps in one frame still give one tick, and a frame
// without a physics step gives none.
void GameControllerBridge::FixedUpdate() {
  m_MustRunUpdateLogic = true;
}

void GameControllerBridge::Update() {
  // Time is gathered on frames that do not tick as well, so none is lost. If two frames of 0.01 s
  // pass without a physics step and a third has one, the tick's dt is 0.03.
  m_AcummulatedDeltaTime += GetTime().DeltaTime();
  if (!m_MustRunUpdateLogic) return;
  const float dt = m_AcummulatedDeltaTime;
  // The order matters: the units' data takes the bodies' present positions before the tick works
  // on it, and the bodies take the outcome afterwards in UpdateUnits. Swapped, the simulation
  // would work from positions one tick old.
  UpdateUnitBridgesDatas(dt);
  try {
    m_Controller->Tick();
  } catch (const std::exception& e) {
    // The frame goes on: bodies still get their last velocities and dead ones their pool.
    engine::log::Exception("GameController.Tick", e);
  }
  // A tick that threw is counted too, and its time is used up below, so the next tick does not
  // receive it again.
  ++m_TickCount;
  UpdateUnits(dt);
  DetermineUnitLimit();
  m_MustRunUpdateLogic = false;
  m_AcummulatedDeltaTime = 0.0f;
}

void GameControllerBridge::UpdateUnitBridgesDatas(float dt) {
  for (const engine::Handle<MobBridge>& h : m_Mobs) {
    if (MobBridge* mob = h.Get()) mob->UpdateComponentData(dt, mob->BodyWorldPosition());
  }
  for (std::size_t i = 0; i < m_Champions.size(); ++i) {
    if (ChampionBridge* champion = m_Champions[i].Get()) {
      champion->UpdateComponentData(dt, champion->BodyWorldPosition());
    }
  }
}

engine::Quaternion GameControllerBridge::GetLookAt(engine::Vector3 forward) const {
  const engine::Vector3 up = engine::Vector3::Up();
  // Crossing twice with up removes the vertical part and keeps the heading. For a forward of (0,
  // -0.6, 0.8), the inner product is (-0.8, 0, 0) and the outer one (0, 0, 0.8), so bodies face
  // along the ground however far the camera tilts. A camera looking straight down leaves a zero
  // vector and no heading.
  const engine::Vector3 flat = engine::Vector3::Cross(up, engine::Vector3::Cross(up, -forward));
  return engine::Quaternion::LookRotation(flat);
}

void GameControllerBridge::UpdateUnits(float dt) {
  const engine::Vector3 forward =
      m_CameraManager ? m_CameraManager->Forward() : engine::Vector3::Forward();
  const engine::Quaternion look = GetLookAt(forward);
  m_AnimationTime += dt;
  const engine::Vector2 cameraForward{forward.x, forward.z};
  // The walk goes from the end because entries are erased on the way, here or inside DespawnUnit.
  // Removing entry i shifts only the entries after it, which have been handled already; a forward
  // walk would skip the one that moves into the gap.
  for (std::size_t i = m_Mobs.size(); i-- > 0;) {
    MobBridge* mob = m_Mobs[i].Get();
    if (!mob) {
      // Destroyed by someone else (a scene unload): forget it.
      m_Mobs.erase(m_Mobs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // A body that disappears goes back to its pool at once, so it must not be updated or animated
    // after this.
    if (mob->ShouldDisappear()) {
      DespawnUnit(*mob);
      continue;
    }
    mob->UpdateUnitFromComponentsData();
    mob->UpdateAnimationClip(look, cameraForward, m_AnimationTime);
  }
  // Walked from the end for the same reason as the mobs. Champions get no animation clip from
  // here.
  for (std::size_t i = m_Champions.size(); i-- > 0;) {
    ChampionBridge* champion = m_Champions[i].Get();
    if (!champion) {
      m_Champions.erase(m_Champions.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (champion->ShouldDisappear()) {
      DespawnUnit(*champion);
      continue;
    }
    champion->UpdateUnitFromComponentsData();
  }
}

void GameControllerBridge::DetermineUnitLimit() {
  // Being exactly at the limit is still allowed: with a limit of 300, 300 mobs leave the flag off
  // and 301 set it. Champions do not count. It is worked out after the despawns, so bodies pooled
  // in this tick no longer weigh.
  m_ShouldLimitUnits = static_cast<int>(m_Mobs.size()) > m_MaxUnitLimit;
}

void GameControllerBridge::LoadAnimations(const std::unique_ptr<MobData>& data) const {
  if (data) data->LoadAnimations();
}

void GameControllerBridge::ApplyMobParameters(const GameplayMobsConfiguration& c) {
  // The copy is kept so that SelectUnitSpeedConfiguration can build the mob data again under
  // another speed name. The ally giant is absent below because its data comes from
  // ApplyGiantParameters.
  m_MobsConfiguration = c;
  ResolveMobKinds(c);
  LoadAnimations(m_AllyNormalUnitData);
  LoadAnimations(m_AllyStrongerUnitData);
  LoadAnimations(m_EnemyNormalUnitData);
  LoadAnimations(m_EnemyGiantUnitData);
  LoadAnimations(m_ZombieUnitData);
}

// The name may be chosen before or after the parameters. Chosen first, it is only remembered, and
// the Apply methods use it later; chosen afterwards, each kind whose parameters were kept is built
// again. Choosing the current name again does nothing, so existing data objects stay valid.
void GameControllerBridge::SelectUnitSpeedConfiguration(const std::string& name) {
  if (name == m_UnitSpeedConfigName) return;
  m_UnitSpeedConfigName = name;
  if (m_MobsConfiguration) ResolveMobKinds(*m_MobsConfiguration);
  try {
    if (m_GiantParameters) {
      m_AllyGiantUnitData = std::make_unique<MobData>(m_AllyGiantUnitDefinition, *m_GiantParameters,
                                                      UnitType::GIANT, m_UnitSpeedConfigName);
    }
    if (m_ChampionParameters) {
      m_AllyChampionData = std::make_unique<ChampionData>(m_ChampionDefinition,
                                                          *m_ChampionParameters,
                                                          m_UnitSpeedConfigName);
    }
  } catch (const std::exception& e) {
    engine::log::Exception("GameControllerBridge.SelectUnitSpeedConfiguration", e);
  }
}

// Each member is replaced only once its new data has been built. If one construction throws, the
// kinds before it are new, while that kind and those after it keep what they had: a failure at the
// enemy normal unit leaves both ally kinds renewed and the enemy and zombie data as they were.
void GameControllerBridge::ResolveMobKinds(const GameplayMobsConfiguration& c) {
  try {
    const std::string& speed = m_UnitSpeedConfigName;
    m_AllyNormalUnitData = std::make_unique<MobData>(m_AllyNormalUnitDefinition,
                                                     c.AllyMobParameters, UnitType::NORMAL, speed);
    m_AllyStrongerUnitData = std::make_unique<MobData>(
        m_AllyStrongerUnitDefinition, c.AllyMobParameters, UnitType::STRONGER, speed);
    m_EnemyNormalUnitData = std::make_unique<MobData>(
        m_EnemyNormalUnitDefinition, c.EnemyMobParameters, UnitType::NORMAL, speed);
    m_EnemyGiantUnitData = std::make_unique<MobData>(m_EnemyGiantUnitDefinition,
                                                     c.EnemyMobParameters, UnitType::GIANT, speed);
    // A zombie is resolved as a normal unit from the ally parameters, but keeps the look of
    // its own definition: a normal unit would take the mob card's look from the parameters.
    MobParameters zombieParameters = c.AllyMobParameters;
    zombieParameters.VisualDefinition = m_ZombieUnitDefinition.m_OriginalVisualDefinition;
    m_ZombieUnitData = std::make_unique<MobData>(m_ZombieUnitDefinition, zombieParameters,
                                                 UnitType::NORMAL, speed);
  } catch (const std::exception& e) {
    engine::log::Exception("GameControllerBridge.ApplyMobParameters", e);
  }
}

void GameControllerBridge::ApplyGiantParameters(const MobParameters& giantParameters) {
  m_GiantParameters = giantParameters;
  m_AllyGiantUnitData = std::make_unique<MobData>(m_AllyGiantUnitDefinition, giantParameters,
                                                  UnitType::GIANT, m_UnitSpeedConfigName);
  LoadAnimations(m_AllyGiantUnitData);
}

void GameControllerBridge::ApplyChampionsConfig(
    const GameplayChampionsConfiguration& matchChampionsConfig) {
  const ChampionParameters& ally = matchChampionsConfig.AllyChampionParameters;
  m_ChampionParameters = ally;
  try {
    m_AllyChampionData = std::make_unique<ChampionData>(m_ChampionDefinition, ally,
                                                        m_UnitSpeedConfigName);
  } catch (const std::exception& e) {
    engine::log::Exception("GameControllerBridge.ApplyChampionsConfig", e);
    // With the old data dropped, GetUnitData answers null for the champion and cannot describe the
    // previously chosen one.
    m_AllyChampionData.reset();
  }
  // The pool depends on the template link alone. New parameters for the same champion keep its
  // pooled bodies; another link disposes the pool and makes a new one.
  if (m_ChampionPool && m_ChampionPool->TemplateLink() == ally.TemplateLink) return;
  if (m_ChampionPool) m_ChampionPool->Dispose();
  ChampionPool::Instantiator make;
  if (m_ChampionTemplate) {
    // The link is captured by value because the pool calls this long after the configuration
    // passed in may be gone.
    make = [this, link = ally.TemplateLink](engine::Transform& parent) {
      return m_ChampionTemplate(link, parent);
    };
  }
  m_ChampionPool = std::make_unique<ChampionPool>(*this, Scenes(), std::move(make),
                                                  ally.TemplateLink, m_CameraManager);
}

// Pointers handed out by GetUnitData are dead after this. The kept parameters go as well, so a
// later speed choice only stores its name until new parameters are applied.
void GameControllerBridge::UnloadUnitAnimationsAndResetUnitDatas() {
  for (std::unique_ptr<MobData>* d :
       {&m_AllyNormalUnitData, &m_AllyGiantUnitData, &m_AllyStrongerUnitData,
        &m_EnemyNormalUnitData, &m_EnemyGiantUnitData, &m_ZombieUnitData}) {
    if (*d) (*d)->UnloadAnimations();
    d->reset();
  }
  m_AllyChampionData.reset();
  m_MobsConfiguration.reset();
  m_GiantParameters.reset();
  m_ChampionParameters.reset();
}

void GameControllerBridge::ResetPool() {
  // Bodies still in use are reported, but the reset goes on and destroys them; the lists are empty
  // afterwards in either case.
  if (!m_Mobs.empty() || !m_Champions.empty()) {
    engine::log::Error("Destroying a bridge that is still being used");
  }
  // Each body is cleaned as if it went back to its pool before it is destroyed, so that what
  // it holds (its records, its crowd, the flags a crowd keeps for it) does not outlive the level.
  for (const engine::Handle<MobBridge>& h : m_Mobs) {
    if (MobBridge* mob = h.Get()) {
      mob->CleanBeforePooling();
      Scenes().Destroy(&mob->GetGameObject());
    }
  }
  m_Mobs.clear();
  if (m_MobBridgePool) m_MobBridgePool->Reset();
  for (const engine::Handle<ChampionBridge>& h : m_Champions) {
    if (ChampionBridge* champion = h.Get()) {
      champion->CleanBeforePooling();
      Scenes().Destroy(&champion->GetGameObject());
    }
  }
  m_Champions.clear();
  if (m_ChampionPool) m_ChampionPool->Reset();
}

void GameControllerBridge::ReleaseIdleBodies() {
  // The stock made for the level goes with the idle bodies.
  if (m_MobBridgePool) m_MobBridgePool->Trim(MobBridgePool::kInitialEntities);
  // No unit is left to be copied by a gate: what the level's units touched is forgotten.
  m_Controller->ClearMemoryCollisions();
  // A spare's handle keeps naming the flag while it is lent, so a lent flag is destroyed here too.
  // The emptied handle is what makes PrepareForPlay create a new one.
  for (engine::Handle<GiantFlagController>& flag : m_SpareFlags) {
    if (GiantFlagController* f = flag.Get()) engine::Destroy(&f->GetGameObject());
    flag.Reset();
  }
}

// There is one spare for each team from 1 up, and its parent tells whether it is free: under the
// bridge it can be lent, under a holder it is out. A second request for the same team therefore
// gets null until TakeBackFlag has moved the flag home.
GiantFlagController* GameControllerBridge::LendFlag(int teamId, engine::Transform& holder) {
  if (teamId <= 0 || teamId >= GiantFlags::kTeams) return nullptr;
  GiantFlagController* flag = m_SpareFlags[static_cast<std::size_t>(teamId)].Get();
  if (!flag || flag->IsDestroying() || flag->GetTransform().Parent() != &GetTransform()) {
    return nullptr;
  }
  flag->GetTransform().SetParent(&holder, false);
  flag->GetGameObject().SetActive(true);
  flag->Refresh();
  return flag;
}

// False means the flag is not one of the bridge's spares; it is left untouched and stays the
// caller's to deal with.
bool GameControllerBridge::TakeBackFlag(GiantFlagController& flag) {
  const int team = flag.TeamId;
  if (team <= 0 || team >= GiantFlags::kTeams ||
      m_SpareFlags[static_cast<std::size_t>(team)].Get() != &flag) {
    return false;
  }
  flag.GetGameObject().SetActive(false);
  flag.GetTransform().SetParent(&GetTransform(), false);
  return true;
}

void GameControllerBridge::PrepareForPlay() {
  // The clamp comes before the cast: a stock of -1 would otherwise turn into a huge unsigned
  // count.
  const auto count = static_cast<std::size_t>(std::max(m_LevelPoolStock, 0));
  if (m_MobBridgePool) m_MobBridgePool->Stock(count);
  m_Controller->ReserveTouchMemories(count);
  // Room for the crowd the bridge lets grow (as for its list of mobs), so that the lookups,
  // the tick's lists and the idle queue do not grow as the crowd reaches new sizes.
  const int crowd = m_MaxUnitLimit + kCrowdRoomAboveLimit;
  m_Controller->ReserveForCrowd(crowd);
  if (m_MobBridgePool) m_MobBridgePool->ReserveIdle(static_cast<std::size_t>(crowd));
  // The stock comes on top of the bodies already in the world, so 40 bodies and a stock of 100
  // reserve room for 140.
  m_World->Reserve(static_cast<std::size_t>(m_World->BodyCount()) + count);
  for (int team = 1; team < GiantFlags::kTeams; ++team) {
    engine::Handle<GiantFlagController>& spare = m_SpareFlags[static_cast<std::size_t>(team)];
    // A flag that still exists is kept, so entering the game phase again does not pile up flags.
    if (spare.Get()) continue;
    engine::GameObject& flagObject = GetGameObject().CreateChild("GiantFlag");
    // The object stays inactive while its team and match maker are set; LendFlag activates it once
    // it has a holder.
    flagObject.SetActive(false);
    auto& flag = flagObject.AddComponent<GiantFlagController>();
    flag.TeamId = team;
    flag.SetMatchMaker(m_MatchMaker);
    spare = engine::Handle<GiantFlagController>(&flag);
  }
}

void GameControllerBridge::Reset() {
  UnloadUnitAnimationsAndResetUnitDatas();
  ResetPool();
}

// Null means that the kind's data has not been built or was dropped. Zombies share one set of data
// whatever their team. Off the ally team, every type but NORMAL gets the enemy giant's data, so an
// enemy STRONGER is described as a giant.
const UnitData* GameControllerBridge::GetUnitData(int teamId, UnitType type) const {
  if (type == UnitType::ZOMBIE) return m_ZombieUnitData.get();
  if (teamId == kAllyTeam) {
    switch (type) {
      case UnitType::NORMAL:
        return m_AllyNormalUnitData.get();
      case UnitType::GIANT:
        return m_AllyGiantUnitData.get();
      case UnitType::STRONGER:
        return m_AllyStrongerUnitData.get();
      case UnitType::CHAMPION:
        return m_AllyChampionData.get();
      default:
        return nullptr;
    }
  }
  return type == UnitType::NORMAL ? m_EnemyNormalUnitData.get() : m_EnemyGiantUnitData.get();
}

// An empty handle tells the caller that no body could be had, and in that case nothing was added
// to the active lists. A body that was found is listed before its handle is returned, so the next
// UpdateUnits covers it.
BridgeHandle<IUnitBridge> GameControllerBridge::SpawnUnit(UnitType unitType) {
  switch (unitType) {
    case UnitType::NORMAL:
    case UnitType::GIANT:
    case UnitType::STRONGER:
    case UnitType::ZOMBIE: {
      MobBridge* mob = m_MobBridgePool ? m_MobBridgePool->GetEntityFromPool() : nullptr;
      if (!mob) return {};
      m_Mobs.emplace_back(mob);
      return mob->Handle();
    }
    case UnitType::CHAMPION: {
      ChampionBridge* champion = m_ChampionPool ? m_ChampionPool->GetEntityFromPool() : nullptr;
      if (!champion) {
        engine::log::Error("No champion body can be made: {}",
                           m_ChampionPool ? "its template made none"
                                          : "no champion configuration was applied");
        return {};
      }
      m_Champions.emplace_back(champion);
      return champion->Handle();
    }
    default:
      engine::log::Error(
          "Argument out of range: unitType ({}): Trying to spawn an unsupported unit type",
          static_cast<int>(unitType));
      return {};
  }
}

void GameControllerBridge::DespawnUnit(UnitBridgeBase& unit) {
  if (auto* champion = dynamic_cast<ChampionBridge*>(&unit)) {
    auto it = std::find_if(m_Champions.rbegin(), m_Champions.rend(),
                           [champion](const engine::Handle<ChampionBridge>& h) {
                             return h.Get() == champion;
                           });
    // A reverse iterator's base lies one past the element it refers to, hence the step before
    // converting. With a match at index 3, it.base() is at 4 and std::next(it).base() at 3, the
    // entry to erase.
    if (it != m_Champions.rend()) m_Champions.erase(std::next(it).base());
    if (m_ChampionPool) {
      m_ChampionPool->PutEntityBackInPool(champion);
    } else {
      Scenes().Destroy(&champion->GetGameObject());
    }
    return;
  }
  auto* mob = dynamic_cast<MobBridge*>(&unit);
  if (!mob) {
    engine::log::Error("Trying to despawn an unsupported unit type");
    return;
  }
  auto it = std::find_if(m_Mobs.rbegin(), m_Mobs.rend(),
                         [mob](const engine::Handle<MobBridge>& h) { return h.Get() == mob; });
  // The mob leaves the active list before it enters the pool, so a body waiting for reuse is not
  // updated as a live one. A mob that is not listed is still pooled.
  if (it != m_Mobs.rend()) m_Mobs.erase(std::next(it).base());
  m_MobBridgePool->PutEntityBackInPool(mob);
}

void GameControllerBridge::RegisterCrowdController(CrowdController& crowdController) {
  // There is one crowd to a team: a later registration under the same id replaces the earlier one.
  m_CrowdControllers[crowdController.m_TeamID] = &crowdController;
}

CrowdController* GameControllerBridge::GetCrowdController(int teamId) const {
  auto it = m_CrowdControllers.find(teamId);
  // Null covers two cases: no crowd registered for the team, or the one that did has since been
  // destroyed and its handle is empty.
  return it == m_CrowdControllers.end() ? nullptr : it->second.Get();
}

void GameControllerBridge::OnChunkStarted(const game::PlayedChunk* chunk) {
  if (m_ChunkActivation) m_ChunkActivation->ActivateChunkElements(chunk);
  if (m_PlayerContainer) m_PlayerLine = m_PlayerContainer->PlayerLineTransform();
  if (m_PlayerLine) {
    // Enemies head against the way the player line faces: a line facing (0, 0, 1) gives (0, 0,
    // -1). Without a line, the previous direction stays in force.
    m_EnemyUnitDirection = -m_PlayerLine->Forward();
  } else {
    engine::log::Error("GameControllerBridge: Failed to find the Player object");
  }
  if (m_PlayerContainer) {
    if (IPlayerAlarm* alarm = m_PlayerContainer->GetPlayerAlarm()) {
      alarm->ActivateInChunk(true);
    } else {
      engine::log::Error("GameControllerBridge: Failed to find the Player object");
    }
  }
  if (m_ChunkActivation) m_ChunkActivation->ActivatePlatformEdges();
  m_Controller->DEBUG_LOG_ERROR_IF_EXIST_GARBAGE_UNITS();
}

}  // namespace battle
