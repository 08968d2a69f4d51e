#include "app/battle_scene.h"

#include "battle/bridge/crowd_controller.h"
#include "battle/bridge/game_controller_bridge.h"
#include "battle/bridge/i_mobs_manager.h"
#include "battle/champions/champion_bridge.h"
#include "battle/champions/champion_templates.h"
#include "battle/champions/champion_ultimate_bar.h"
#include "battle/champions/champion_ultimates.h"
#include "battle/champions/champions_manager.h"
#include "battle/defence/player_alarm.h"
#include "battle/defence/player_container.h"
#include "battle/defence/player_line.h"
#include "battle/defence/player_nickname.h"
#include "battle/opponents/opponent.h"
#include "battle/triggers/geo_triggers.h"
#include "home/diorama_progression_descriptor.h"
#include "home/rival_base_placement.h"
#include "engine/scene/transform.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/settings/general_settings.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/utils/random_source.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "game/screens/i_camera_manager.h"
#include "level/cannon/i_shot_crowd.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_generator.h"
#include "level/generation/platform.h"
#include "level/hud/game_screen.h"
#include "level/lane/chunk_elements_activator.h"
#include "level/lane/gate_enhancement.h"
#include "level/zoning/zoning.h"
#include "level/zoning/zoning_scene.h"
#include "online/i_match_maker.h"
#include "foundation/config/asset_loader.h"

namespace app {

namespace {

// Fills the bridge's pool once every object of the scene is awake (the bridge makes its pool
// when it wakes, which a scene being loaded does only after it is built), then steps the crowd
// physics once per fixed step; the bridge reads the moved bodies at the next frame update.
class BattleSceneDriver final : public engine::Component {
 public:
  BattleSceneDriver(engine::physics::PhysicsWorld& world, battle::GameControllerBridge& bridge)
      : m_World(world), m_Bridge(&bridge) {}
  void Start() override {
    if (battle::GameControllerBridge* bridge = m_Bridge.Get()) bridge->Init();
  }
  void FixedUpdate() override { m_World.Step(GetTime().FixedDeltaTime()); }

 private:
  engine::physics::PhysicsWorld& m_World;
  engine::Handle<battle::GameControllerBridge> m_Bridge;
};

// The player's shots land in the player's crowd. The crowd is a scene object: a shot after it
// is gone spawns nothing.
class CrowdShotCrowd final : public level::IShotCrowd {
 public:
  CrowdShotCrowd(battle::CrowdController& crowd, battle::MovementController& movement)
      : m_Crowd(&crowd), m_Movement(movement) {}
  int AddUnit(engine::Vector3 position, engine::Vector3 direction,
              battle::UnitType type) override {
    battle::CrowdController* crowd = m_Crowd.Get();
    return crowd ? crowd->AddUnit(position, direction, type) : 0;
  }
  void ShootBoost(int unitId, engine::Vector3 direction) override {
    if (unitId != 0 && m_Crowd.Get()) m_Movement.ShootBoost(unitId, direction);
  }

 private:
  engine::Handle<battle::CrowdController> m_Crowd;
  battle::MovementController& m_Movement;
};

// The enemy bases fire into the enemy crowd. The bases of a chunk may go after the crowd when
// the scene does: they then reach a crowd that is gone and do nothing.
class SceneOpponentCrowd final : public battle::IOpponentCrowd {
 public:
  explicit SceneOpponentCrowd(battle::CrowdController& crowd)
      : m_Crowd(&crowd), m_TeamId(crowd.m_TeamID) {}
  int AddUnit(const battle::Vector3& position, const battle::Vector3& direction,
              battle::UnitType type) override {
    battle::CrowdController* crowd = m_Crowd.Get();
    return crowd ? crowd->AddUnit(position, direction, type) : 0;
  }
  void ClearUnits() override {
    if (battle::CrowdController* crowd = m_Crowd.Get()) crowd->ClearUnits();
  }
  void ClearUnitsQuietly() override {
    battle::CrowdController* crowd = m_Crowd.Get();
    if (!crowd) return;
    const bool was = crowd->DisableDeathTheatrics;
    crowd->DisableDeathTheatrics = true;
    crowd->ClearUnits();
    crowd->DisableDeathTheatrics = was;
  }
  int TeamId() const override { return m_TeamId; }

 private:
  engine::Handle<battle::CrowdController> m_Crowd;
  int m_TeamId;
};

// Speeds of the general unit-speed entry: walking, launch out of the barrel and its length.
battle::MobDefinition DefaultDefinition() {
  battle::MobDefinition d;
  d.m_SpeedConfigs = battle::UnitSpeedConfigurations(
      battle::UnitSpeedConfig{"default", 5.0f, 10.0f, 0.5f}, {});
  d.m_ColliderScale = 0.3f;
  return d;
}

// The statistics a level plays with while no mob tuning is bound (or it has none yet): the
// same unit for both sides, so neither is favoured.
battle::MobParameters DefaultMobParameters(int health) {
  return battle::MobParameters(nullptr, 1, health, 10, 10, 1, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0,
                               1, 1);
}

bool Playable(const battle::MobParameters& p) { return p.Health > 0; }

// The current chunk's lane, for the ultimates (none while no level is generated).
std::optional<battle::UltimatePlatform> CurrentPlatform(engine::SceneManager& scenes) {
  auto* generator = scenes.FindObjectOfType<level::LevelGenerator>();
  level::LevelChunk* chunk = generator ? generator->CurrentChunk() : nullptr;
  level::Platform* platform = chunk ? chunk->GetPlatform() : nullptr;
  if (!platform || !platform->m_StartTr || !platform->m_EndTr) return std::nullopt;
  battle::UltimatePlatform p;
  p.Root = &platform->GetTransform();
  p.Position = platform->GetTransform().Position();
  p.Up = platform->GetTransform().Up();
  p.Start = platform->m_StartTr->Position();
  p.End = platform->m_EndTr->Position();
  if (level::StepBase* stepBase = platform->m_StepBase) {
    p.HasStepBase = true;
    p.StepBaseCentre = stepBase->GetCenterTr().Position();
    p.StepBaseRadius = stepBase->m_Radius;
  }
  p.Width = platform->m_Width;
  return p;
}

// The player's champion: its bodies from the champion templates asset, its kills filling the
// ultimate, and the ultimates made on the current lane, aimed from the level's game screen.
void BuildChampions(engine::Scene& scene, engine::di::Container& c, BattleScene& battle,
                    battle::GameControllerBridge& bridge) {
  battle::ChampionDefinition definition;
  definition.m_SpeedConfigs = battle::UnitSpeedConfigurations(
      battle::UnitSpeedConfig{"default", 3.0f, 10.0f, 0.5f}, {});
  definition.m_ColliderScale = 0.6f;
  bridge.m_ChampionDefinition = definition;

  const std::optional<nlohmann::json> json =
      c.Resolve<foundation::AssetLoader>().Load(battle::ChampionTemplates::kAsset);
  std::optional<battle::ChampionTemplates> loaded =
      json ? battle::ChampionTemplates::FromJson(*json) : std::nullopt;
  if (!loaded) {
    engine::log::Error("The ChampionTemplates asset is missing or unusable: no champion can be "
                       "made");
    loaded = battle::ChampionTemplates();
  }
  auto templates = std::make_shared<const battle::ChampionTemplates>(std::move(*loaded));
  bridge.m_ChampionTemplate = [templates](const std::string& link, engine::Transform& parent) {
    return templates->InstantiateChampion(link, parent);
  };

  auto* manager = &c.Resolve<battle::ChampionsManager>();
  // The manager outlives the scene: its handler goes with the bridge's event.
  bridge.OnUnitKilledByChampion.Add([manager] { manager->OnUnitKilledByChampion(); });
  engine::GameObject& go = scene.CreateGameObject("ChampionUltimates");
  auto& ultimates = go.AddComponent<battle::ChampionUltimates>(
      battle.controller, templates, [&go] { return CurrentPlatform(go.GetTransform().Scenes()); },
      manager, &c.Resolve<game::ICameraManager>());
  // The ultimate's bar and aiming area sit on the level's game screen, made there the first
  // time a chunk state asks for them.
  engine::Handle<foundation::UIFrame> frame(c.TryResolve<foundation::UIFrame>());
  ultimates.SetHudFinder([frame, manager]() -> battle::IUltimateHud* {
    foundation::UIFrame* f = frame.Get();
    level::GameScreen* screen = f ? f->GetScreen<level::GameScreen>() : nullptr;
    // Still sliding in counts: the chunk's first state asks as the level starts.
    if (!screen || !f->IsVisible(typeid(level::GameScreen))) return nullptr;
    engine::GameObject& root = screen->GetGameObject();
    if (auto* hud = root.GetComponentInChildren<battle::UltimateHud>(/*includeInactive=*/true)) return hud;
    return &battle::UltimateHud::Build(root, manager);
  });
}

// The rival's base chooses the look of a level played against it: the level zoning its base
// names, else (no rival, another game mode, a name the zonings lack) a random one.
class RivalBaseZoning final : public engine::Component, public home::IDioramaZoning {
 public:
  explicit RivalBaseZoning(level::ZoningManager* zoning) : m_Zoning(zoning) {}

  void Inject(engine::di::Container& c) override {
    if (m_Provider) return;
    m_Provider = std::make_unique<home::DioramaZoningProvider>(
        c.Resolve<online::IMatchMaker>(), c.Resolve<home::DioramaProgressionDescriptor>(), *this);
  }
  // The match maker outlives the scene: the provider's subscription goes with this object.
  void OnDestroy() override { m_Provider.reset(); }

  bool SetZoning(const std::string& zoningName) override {
    level::ZoningManager* zoning = m_Zoning.Get();
    return zoning && zoning->SetZoning(zoningName);
  }
  void SetRandomZoning() override {
    if (level::ZoningManager* zoning = m_Zoning.Get()) zoning->SetRandomZoning();
  }

 private:
  engine::Handle<level::ZoningManager> m_Zoning;
  std::unique_ptr<home::DioramaZoningProvider> m_Provider;
};

// The lane is this wide; the defence spans all of it.
constexpr float kLaneWidth = 12.0f;
// The line lies this far behind the player, the alarm area reaches this far in front of it.
constexpr float kLineBehindPlayer = 1.0f;
constexpr float kAlarmDepth = 8.0f;

battle::GeoRectangleTrigger& EnemyRectangle(engine::GameObject& go, float depth) {
  auto& rect = go.AddComponent<battle::GeoRectangleTrigger>();
  rect.Width = depth;  // along the object's forward, toward the enemies
  rect.Height = kLaneWidth;
  rect.SetInteraction(false, true);
  return rect;
}

}  // namespace

std::shared_ptr<BattleScene> BuildBattleScene(engine::Scene& scene, engine::di::Container& c,
                                              const engine::Time& time) {
  auto battleScene = std::make_shared<BattleScene>(time);
  auto* dispatcher = &c.Resolve<game::IGameEventsDispatcher>();

  // The crowds' objects before the bridge's: a scene goes in the order its objects were made,
  // and a crowd clears its units through their bodies, which the bridge's pool owns.
  engine::GameObject& playerCrowd = scene.CreateGameObject("PlayerCrowd");
  engine::GameObject& enemyCrowd = scene.CreateGameObject("EnemyCrowd");
  engine::GameObject& bridgeObject = scene.CreateGameObject("GameControllerBridge");
  bridgeObject.SetActive(false);  // designer data first, then wake
  auto& bridge = bridgeObject.AddComponent<battle::GameControllerBridge>(
      battleScene->controller, battleScene->world, &c.Resolve<game::ICameraManager>(), dispatcher);
  for (battle::MobDefinition* d :
       {&bridge.m_AllyNormalUnitDefinition, &bridge.m_AllyGiantUnitDefinition,
        &bridge.m_AllyStrongerUnitDefinition, &bridge.m_EnemyNormalUnitDefinition,
        &bridge.m_EnemyGiantUnitDefinition, &bridge.m_ZombieUnitDefinition}) {
    *d = DefaultDefinition();
  }
  bridgeObject.SetActive(true);

  battle::GameplayMobsConfiguration mobs{DefaultMobParameters(100), DefaultMobParameters(100)};
  const battle::GameplayMobsConfiguration& tuned =
      c.Resolve<battle::IMobsManager>().CurrentConfigurations();
  if (Playable(tuned.AllyMobParameters) && Playable(tuned.EnemyMobParameters)) mobs = tuned;
  bridge.ApplyMobParameters(mobs);
  bridge.ApplyGiantParameters(DefaultMobParameters(400));
  // The rivals whose avatars the enemy giants' flags show.
  bridge.m_MatchMaker = &c.Resolve<online::IMatchMaker>();
  BuildChampions(scene, c, *battleScene, bridge);
  scene.CreateGameObject("BattleSceneDriver")
      .AddComponent<BattleSceneDriver>(battleScene->world, bridge);
  battleScene->bridge = &bridge;
  // The level's side of a chunk start: only the started chunk's elements take part.
  bridge.SetChunkActivation(&scene.CreateGameObject("ChunkElementsActivator")
                                 .AddComponent<level::ChunkElementsActivator>());
  // Super gates for the levels the generator builds.
  engine::GameObject& enhancer = scene.CreateGameObject("GateEnhancer");
  enhancer.SetActive(false);
  enhancer.AddComponent<level::GateEnhancer>();
  c.InjectGameObject(enhancer);
  enhancer.SetActive(true);
  c.BindInstance<battle::GameControllerBridge>(bridge);
  c.BindInstance<battle::GameController>(battleScene->controller);
  // The look of the level, loaded by the playing state when a level starts.
  level::ZoningManager* zoning = level::BuildZoning(scene, c);
  scene.CreateGameObject("RivalBaseZoning").AddComponent<RivalBaseZoning>(zoning);

  battleScene->playerCrowd = &playerCrowd.AddComponent<battle::CrowdController>(
      bridge, battleScene->controller, kPlayerTeamId, 0.2f, dispatcher);
  battleScene->enemyCrowd = &enemyCrowd.AddComponent<battle::CrowdController>(
      bridge, battleScene->controller, kEnemyTeamId, 0.2f, dispatcher);
  const auto* quality = &c.Resolve<foundation::GeneralSettings>();
  battleScene->playerCrowd->SetGeneralSettings(quality);
  battleScene->enemyCrowd->SetGeneralSettings(quality);
  c.BindInstance<level::IShotCrowd>(
      std::make_unique<CrowdShotCrowd>(*battleScene->playerCrowd, battleScene->movement));
  c.BindInstance<battle::IOpponentCrowd>(
      std::make_unique<SceneOpponentCrowd>(*battleScene->enemyCrowd));
  return battleScene;
}

void AddPlayerNameTag(engine::di::Container& c, engine::GameObject& carrier) {
  auto& tag = carrier.CreateChild("NameTag").AddComponent<battle::PlayerNickname>();
  tag.GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
  tag.SetSettings(&c.Resolve<battle::NameTagSettings>());
  tag.SetRandom(&c.Resolve<foundation::IRandomSource>());
  tag.Init(battle::PlayerNickname::Carrier::Human);
  engine::log::Info("Name tag over the player: \"{}\"", tag.Text());
}

autoplay::LevelPlayer::TargetFinder EnemiesFirstTargetFinder(
    const BattleScene& battle, autoplay::LevelPlayer::TargetFinder fallback, float range) {
  const battle::GameController* controller = &battle.controller;
  return [controller, fallback = std::move(fallback),
          range](engine::Vector3 from) -> std::optional<engine::Vector3> {
    const battle::UnitOpti* nearest = nullptr;
    float best = range * range;
    const auto& enemies = controller->EnemyUnits();
    for (int i = 0; i < enemies.Count(); ++i) {
      const battle::UnitOpti* unit = enemies[i];
      const float dx = unit->Position.x - from.x;
      const float dz = unit->Position.z - from.z;
      const float d = dx * dx + dz * dz;
      if (d < best) {
        best = d;
        nearest = unit;
      }
    }
    if (nearest) return engine::Vector3{nearest->Position.x, nearest->Position.y, nearest->Position.z};
    return fallback ? fallback(from) : std::nullopt;
  };
}

void BuildPlayerDefence(engine::Scene& scene, engine::di::Container& c, BattleScene& battle,
                        const engine::Transform& player) {
  auto& events = c.Resolve<battle::PlayerLineEvents>();
  auto* dispatcher = &c.Resolve<game::IGameEventsDispatcher>();
  const engine::Vector3 origin = player.Position();
  const engine::Vector3 forward = player.Forward();

  engine::GameObject& lineObject = scene.CreateGameObject("PlayerLine");
  lineObject.SetActive(false);
  lineObject.GetTransform().SetPosition(origin - forward * kLineBehindPlayer);
  lineObject.GetTransform().SetRotation(player.Rotation());
  auto& lineBridge = lineObject.AddComponent<battle::PlayerLineBridge>(
      battle.controller, dispatcher, &c.Resolve<foundation::IRemoteConfigReader>());
  lineBridge.RectangleTriggerComponent = &EnemyRectangle(lineObject, 1.0f);
  auto& line = lineObject.AddComponent<battle::PlayerLine>(events, dispatcher);
  // The line and the alarm travel with what carries the player from chunk to chunk.
  lineObject.GetTransform().SetParent(player.Parent());
  lineObject.SetActive(true);

  engine::GameObject& alarmObject = scene.CreateGameObject("PlayerAlarm");
  alarmObject.SetActive(false);
  alarmObject.GetTransform().SetPosition(origin + forward * (kAlarmDepth * 0.5f));
  alarmObject.GetTransform().SetRotation(player.Rotation());
  auto& alarm = alarmObject.AddComponent<battle::PlayerAlarm>(battle.controller, dispatcher);
  alarm.m_Trigger = &EnemyRectangle(alarmObject, kAlarmDepth);
  alarm.m_PlayerLineTransform = engine::Handle<engine::Transform>(&lineObject.GetTransform());
  alarmObject.GetTransform().SetParent(player.Parent());
  alarmObject.SetActive(true);

  auto& container =
      scene.CreateGameObject("PlayerContainer").AddComponent<battle::PlayerContainer>();
  container.m_PlayerLine = engine::Handle<battle::PlayerLine>(&line);
  container.m_PlayerAlarm = engine::Handle<battle::PlayerAlarm>(&alarm);
  if (battle.bridge) battle.bridge->SetPlayerContainer(&container);
}

}  // namespace app
