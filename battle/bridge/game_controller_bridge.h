#pragma once
// The scene component that connects the engine to the simulation. A physics step only raises
// a flag; the next frame update then copies unit positions in, runs one GameController::Tick,
// writes velocities out, returns finished dead units to their pool, turns the sprites toward
// the camera and advances their animation. Frames without a physics step only gather time, so
// the simulation advances at most once per frame and never without a physics step.
//
// The GameController, the physics world (stepped by its owner after each fixed step) and the
// camera manager outlive the scene objects that use them.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/bridge/i_match_units.h"
#include "battle/bridge/crowd_controller.h"
#include "battle/bridge/game_controller_pool.h"
#include "battle/bridge/mob_bridge.h"
#include "battle/champions/i_match_champions.h"
#include "battle/core/game_controller.h"
#include "battle/core/i_game_controller_bridge.h"
#include "battle/core/unit_data.h"
#include "battle/defence/giant_flag_controller.h"
#include "engine/event.h"
#include "engine/physics/collision_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace game {
class ICameraManager;
class IGameEventsDispatcher;
class PlayedChunk;
}  // namespace game

namespace battle {

class ChampionBridge;
class ChampionPool;
class CrowdController;
class GameControllerBridge;
class IPlayerContainer;
class IChunkActivation;

class MobBridgePool : public GameControllerPool<MobBridge> {
 public:
  MobBridgePool(GameControllerBridge& bridge, engine::SceneManager& scenes,
                Instantiator instantiator);

 protected:
  void InitializeEntity(MobBridge& entity) override;
  // A mob body released by a trim holds its physics slot for the body made in its place.
  void InitializeInPlace(MobBridge& entity, Left left) override;
  Left Release(MobBridge& entity) override;
  void ForgetReleased(Left left) override;

 private:
  GameControllerBridge* m_Bridge;
};

class GameControllerBridge : public engine::Component,
                             public IGameControllerBridge,
                             public IMatchUnits,
                             public IMatchChampions {
 public:
  // With a dispatcher, every chunk start it raises runs OnChunkStarted.
  GameControllerBridge(GameController& controller, engine::physics::PhysicsWorld& world,
                       const game::ICameraManager* cameraManager,
                       game::IGameEventsDispatcher* gameEventsDispatcher = nullptr);
  ~GameControllerBridge() override;

  // Designer data, set before the component wakes.
  MobDefinition m_AllyNormalUnitDefinition, m_AllyGiantUnitDefinition, m_AllyStrongerUnitDefinition,
      m_EnemyNormalUnitDefinition, m_EnemyGiantUnitDefinition, m_ZombieUnitDefinition;
  int m_MaxUnitLimit = 1500;
  // Room made ahead for the crowd beyond m_MaxUnitLimit: the limit acts once it is passed, so
  // a crowd goes somewhat over it (the room of m_Mobs as well).
  static constexpr int kCrowdRoomAboveLimit = 512;
  // Mob objects (and touch memories) made ahead when a level starts to play, its GAME phase,
  // so that its crowd grows without allocating inside its frames; the objects are given back
  // with the idle bodies at home.
  int m_LevelPoolStock = 512;
  // Makes one mob body (the mob template) under the pool's object; the default builds an
  // object with a MobBridge and its sprite visual.
  MobBridgePool::Instantiator m_MobTemplate;
  ChampionDefinition m_ChampionDefinition;
  // Makes one champion body of the named template under the champion pool's object (null
  // when the template cannot be made).
  std::function<ChampionBridge*(const std::string& templateLink, engine::Transform& parent)>
      m_ChampionTemplate;
  const engine::physics::CollisionLayers* m_Layers = nullptr;
  MovementController::BoostCurve BoostDepleteCurve;
  // Name of the unit-speed configuration in force when unit kinds are resolved.
  std::string m_UnitSpeedConfigName;

  // Raised when a champion's hit leaves a unit without life.
  engine::Event<void()> OnUnitKilledByChampion;

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;

  // Pre-fills the mob pool (a level is generated).
  void Init();
  void ApplyMobParameters(const GameplayMobsConfiguration& unitConfigurations) override;
  // A spawned unit copies what it needs of its kind, so the kinds can be replaced between
  // spawns; the looks (and their animations) stay the same.
  void SelectUnitSpeedConfiguration(const std::string& name) override;
  void ApplyGiantParameters(const MobParameters& giantParameters) override;
  // The champion kind of the match; the champion pool is made again only when the template
  // changes.
  void ApplyChampionsConfig(const GameplayChampionsConfiguration& matchChampionsConfig) override;
  void UnloadUnitAnimationsAndResetUnitDatas();
  void ResetPool();
  void Reset();
  // The level is over (the game is back home): the idle mob bodies beyond the pool's first
  // fill and the pool's stock are destroyed, so that what a level's peak made does not stay
  // for the rest of the session. The champion pool holds a body or two and is left alone.
  void ReleaseIdleBodies();
  // The level starts to play: the mob pool's stock and the spare touch memories are made
  // (m_LevelPoolStock of each) and the physics world makes room for as many more bodies, so
  // the crowd grows without allocating inside the frames.
  void PrepareForPlay();
  void InitializeMovementController();

  // IGameControllerBridge
  BridgeHandle<IUnitBridge> SpawnUnit(UnitType unitType) override;
  const UnitData* GetUnitData(int teamId, UnitType type) const override;
  Vector3 EnemyUnitDirection() const override { return m_EnemyUnitDirection; }
  void SetEnemyUnitDirection(const Vector3& direction) { m_EnemyUnitDirection = direction; }

  void DespawnUnit(UnitBridgeBase& unit);
  void RegisterCrowdController(CrowdController& crowdController);
  CrowdController* GetCrowdController(int teamId) const;
  bool ShouldLimitUnits() const { return m_ShouldLimitUnits; }

  // A chunk starts: the level elements of that chunk are activated and those of the others
  // deactivated (through the chunk activation, when set), enemy units walk against the defence
  // line's forward, platform edges are activated, and units left over from the previous chunk
  // are logged and despawned.
  void OnChunkStarted(const game::PlayedChunk* chunk = nullptr);
  // The level's side of a chunk start; it must outlive the chunk starts it is used for.
  void SetChunkActivation(IChunkActivation* activation) { m_ChunkActivation = activation; }
  // The player's defence line (null when the level has none).
  void SetPlayerLine(const engine::Transform* playerLine) { m_PlayerLine = playerLine; }
  // The scene's defence line and alarm: at every chunk start the line gives the enemy
  // direction and the alarm is activated.
  void SetPlayerContainer(const IPlayerContainer* container) { m_PlayerContainer = container; }

  // The rival flags over enemy giants, one per team at a time; each goes back when its
  // giant's body is cleaned. The match maker names the rivals (none: flags show no avatar).
  GiantFlags& Flags() { return m_GiantFlags; }
  // A team's flag made ahead for the level's play, moved under `holder` and shown; null when
  // none was made (no play started) or it is out already.
  GiantFlagController* LendFlag(int teamId, engine::Transform& holder);
  // Takes a lent flag back (hidden, under the bridge); false for a flag it did not lend.
  bool TakeBackFlag(GiantFlagController& flag);
  const online::IMatchMaker* m_MatchMaker = nullptr;

  GameController& Controller() const { return *m_Controller; }
  engine::physics::PhysicsWorld& World() const { return *m_World; }
  MobBridgePool& MobPool() const { return *m_MobBridgePool; }
  // Live mob bodies, in spawn order (swap-free: despawns keep the order).
  const std::vector<engine::Handle<MobBridge>>& Mobs() const { return m_Mobs; }
  // Live champion bodies, in spawn order.
  const std::vector<engine::Handle<ChampionBridge>>& Champions() const { return m_Champions; }
  ChampionPool* GetChampionPool() const { return m_ChampionPool.get(); }
  float AnimationTime() const { return m_AnimationTime; }
  float AccumulatedDeltaTime() const { return m_AcummulatedDeltaTime; }
  bool MustRunUpdateLogic() const { return m_MustRunUpdateLogic; }
  int TickCount() const { return m_TickCount; }

 private:
  MobBridge* MakeDefaultMob(engine::Transform& parent);
  void UpdateUnitBridgesDatas(float dt);
  void UpdateUnits(float dt);
  void DetermineUnitLimit();
  engine::Quaternion GetLookAt(engine::Vector3 forward) const;
  void LoadAnimations(const std::unique_ptr<MobData>& data) const;
  // The mob kinds by the current speed configuration (no animations loaded).
  void ResolveMobKinds(const GameplayMobsConfiguration& c);

  GameController* m_Controller;
  engine::physics::PhysicsWorld* m_World;
  const game::ICameraManager* m_CameraManager;
  game::IGameEventsDispatcher* m_GameEventsDispatcher;
  engine::EventToken m_StartChunkToken = 0;
  engine::EventToken m_PhaseToken = 0;
  const engine::Transform* m_PlayerLine = nullptr;
  const IPlayerContainer* m_PlayerContainer = nullptr;
  IChunkActivation* m_ChunkActivation = nullptr;

  std::unique_ptr<MobData> m_AllyNormalUnitData, m_AllyGiantUnitData, m_AllyStrongerUnitData,
      m_EnemyNormalUnitData, m_EnemyGiantUnitData, m_ZombieUnitData;
  bool m_ShouldLimitUnits = false;
  std::vector<engine::Handle<MobBridge>> m_Mobs;
  std::unordered_map<int, engine::Handle<CrowdController>> m_CrowdControllers;
  std::unique_ptr<MobBridgePool> m_MobBridgePool;
  std::vector<engine::Handle<ChampionBridge>> m_Champions;
  std::unique_ptr<ChampionPool> m_ChampionPool;
  std::unique_ptr<ChampionData> m_AllyChampionData;
  // What the kinds were resolved from, to resolve them again by another speed configuration.
  std::optional<GameplayMobsConfiguration> m_MobsConfiguration;
  std::optional<MobParameters> m_GiantParameters;
  std::optional<UnitParameters> m_ChampionParameters;
  float m_AnimationTime = 0.0f;
  float m_AcummulatedDeltaTime = 0.0f;
  Vector3 m_EnemyUnitDirection{0.0f, 0.0f, -1.0f};
  bool m_MustRunUpdateLogic = false;
  int m_TickCount = 0;
  GiantFlags m_GiantFlags;
  // The flags made ahead when a level starts to play, one per team that may show one (none
  // for the player's team), so that no flag is built in the play's frames; destroyed back
  // home, so that each level's flags start afresh.
  std::array<engine::Handle<GiantFlagController>, GiantFlags::kTeams> m_SpareFlags;
};

}  // namespace battle
