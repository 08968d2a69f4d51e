#include "level/cannon/cannon_scene.h"

#include <memory>

#include "engine/di/container.h"
#include "engine/input/pointer_source.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "foundation/config/i_remote_config_reader.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/screens/i_camera_manager.h"
#include "level/cameras/camera_manager.h"
#include "level/cameras/gameplay_camera.h"
#include "level/cannon/cannon_spawner.h"
#include "level/cannon/character.h"
#include "level/cannon/game_input.h"
#include "level/cannon/i_cannon_manager.h"
#include "level/cannon/i_shot_crowd.h"
#include "level/cannon/player_carrier_controls.h"
#include "level/cannon/shoot_fever.h"
#include "level/generation/level_generator.h"
#include "level/transit/player_transporter.h"

namespace level {

namespace {
// Seconds of charging, summed over volleys, that fill the player's fever.
constexpr int kPlayerFeverRequiredCharge = 8;
// How far the carrier slides from the middle of the lane.
constexpr float kPlayerMaxSideways = 4.0f;
}  // namespace

CannonSceneObjects BuildCannonScene(engine::Scene& scene, engine::di::Container& c,
                                    LevelGenerator* generator) {
  CannonSceneObjects out;
  auto* pointer = c.TryResolve<engine::PointerSource>();
  engine::GameObject& inputObject = scene.CreateGameObject("GameInput");
  out.input = &inputObject.AddComponent<GameInput>();
  out.input->SetPointerSource(pointer);
  c.BindInstance<GameInput>(*out.input);

  // The transporter carries the carrier from chunk to chunk; the carrier slides sideways in the
  // transporter's space.
  engine::GameObject& transporterObject = scene.CreateGameObject("PlayerTransporter");
  PlayerTransporter& transporter = transporterObject.AddComponent<PlayerTransporter>();
  engine::GameObject& carrier = transporterObject.CreateChild("Player");
  carrier.SetActive(false);
  engine::GameObject& cannonParent = carrier.CreateChild("Cannon");
  HumanPlayer& player = carrier.AddComponent<HumanPlayer>();
  CannonSpawner& spawner = carrier.AddComponent<CannonSpawner>();
  ShootFever& fever = carrier.AddComponent<ShootFever>();
  fever.m_RequiredCharge = kPlayerFeverRequiredCharge;
  fever.m_UseHaptics = true;
  fever.m_OnFeverFullEvent = "Play_Fever_Full";
  fever.SetGameInput(out.input);

  auto* dispatcher = c.TryResolve<game::IGameEventsDispatcher>();
  fever.SetGameEventsDispatcher(dispatcher);
  // The carrier reaches the lane's side gates and opponents (the lanes are ten wide, their side
  // elements up to four off the middle): held to two, enemies walking down a side pass by its
  // shots.
  player.m_DefaultMaxMagnitudeX = kPlayerMaxSideways;
  player.SetGameEventsDispatcher(dispatcher);
  player.SetGameInput(out.input);
  player.SetCameraManager(c.TryResolve<game::ICameraManager>());
  player.SetShootFever(&fever);
  player.SetCannonSpawner(&spawner);
  player.SetCrowdController(c.TryResolve<IShotCrowd>());
  spawner.SetSpawnParent(&cannonParent.GetTransform());
  auto* factory = c.TryResolve<CannonFactory>();
  auto* cannons = c.TryResolve<ICannonManager>();
  if (!factory || !cannons) {
    engine::log::Error("The player's carrier has no cannon factory or manager: it shows no cannon");
  }
  spawner.SetDependencies(factory, cannons);
  transporter.SetSpawner(&spawner);
  carrier.SetActive(true);
  out.player = &player;
  out.transporter = &transporter;
  // The first-time flow plays with the legacy cannon from the start; other levels equip the
  // round's cannon when they begin.
  if (cannons && cannons->EquippedCannon()) player.ReInitialize();
  if (generator) generator->SetPlayers(&player, &transporter);

  c.BindInstance<PlayerCarrierControls>(std::make_unique<PlayerCarrierControls>(&player, out.input));

  // The gameplay camera follows the transporter (not the carrier's slide), placed by the
  // remote settings, and while it is the active one the rendering camera takes its pose every
  // frame: the picture and the finger's ground follow the carrier from chunk to chunk.
  if (const auto* cameras = c.TryResolve<SceneCameras>(); cameras && cameras->gameplay) {
    GameplayCameraSettings settings;
    if (const auto* remote = c.TryResolve<foundation::IRemoteConfigReader>()) {
      settings = remote->GetItemOrDefault<GameplayCameraSettings>();
    }
    engine::Handle<engine::Transform> target(&transporterObject.GetTransform());
    engine::GameObject& cameraObject = scene.CreateGameObject("GameplayCamera");
    out.camera = &cameraObject.AddComponent<GameplayCamera>(
        *cameras->gameplay,
        [target]() -> CameraTargetPose {
          const engine::Transform* t = target.Get();
          return t ? CameraTargetPose{t->Position(), t->Rotation()} : CameraTargetPose{};
        },
        settings);
    out.camera->SetRenderCamera(cameras->main);
  }
  return out;
}

}  // namespace level
