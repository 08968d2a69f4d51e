#pragma once
// A frame loop with the level's input, a crowd that records what the cannons fire, and helpers
// that build shots and carriers the way cannon visuals are laid out (fire points as children).

#include <string>
#include <vector>

#include "engine/input/pointer_source.h"
#include "game/screens/i_camera_manager.h"
#include "tests/support/flat_camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "level/cannon/character.h"
#include "level/cannon/game_input.h"
#include "level/cannon/i_shot_crowd.h"
#include "level/cannon/shoot.h"
#include "level/cannon/shoot_fever.h"
#include "game/progress/game_events_dispatcher.h"

namespace level::test_support {

// A camera whose rays come straight down onto the ground from (px / 100, 10, py / 100): the
// finger's ground moves 1 world unit along x for every 100 screen pixels.
struct StraightCamera : ::test_support::FlatCamera {
  engine::Vector3 Forward() const override { return {0, 0, 1}; }
  game::Ray ScreenPointToRay(engine::Vector3 p) const override {
    return {{p.x / 100.0f, 10, p.y / 100.0f}, {0, -1, 0}};
  }
};

// Records every unit added (with the game time) and every shot boost.
struct RecordingCrowd : IShotCrowd {
  struct Unit {
    double time;
    engine::Vector3 position;
    engine::Vector3 direction;
    battle::UnitType type;
  };
  explicit RecordingCrowd(const engine::Time& t) : time(t) {}
  int AddUnit(engine::Vector3 position, engine::Vector3 direction, battle::UnitType type) override {
    if (refuse) return 0;
    units.push_back({time.TimeSinceStart(), position, direction, type});
    return static_cast<int>(units.size());
  }
  void ShootBoost(int unitId, engine::Vector3) override { boosted.push_back(unitId); }

  const engine::Time& time;
  std::vector<Unit> units;
  std::vector<int> boosted;
  bool refuse = false;
};

// Frames of 1/8 s, and fixed steps of the same length: exact in binary, one step a frame.
constexpr float kDt = 0.125f;

struct CannonFixture {
  CannonFixture() {
    loop.GetTime().SetFixedDeltaTime(kDt);
    engine::GameObject& inputObject = loop.Scenes().CreateGameObject("GameInput");
    input = &inputObject.AddComponent<GameInput>();
    input->SetPointerSource(&pointer);
    input->Enable();
  }

  // An inactive cannon object (or one below an inactive parent) with `firePoints` children at x = 0, 1, 2, ...; activate it (the
  // shot's creation step) after setting its fields.
  Shoot& MakeShot(int firePoints, engine::GameObject* parent = nullptr) {
    engine::GameObject& go = parent ? parent->CreateChild("Cannon")
                                    : loop.Scenes().CreateGameObject("Cannon");
    if (!parent) go.SetActive(false);  // under a parent, the parent is still inactive
    for (int i = 0; i < firePoints; ++i) {
      go.CreateChild("FirePoint" + std::to_string(i))
          .GetTransform()
          .SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
    }
    Shoot& shot = go.AddComponent<Shoot>();
    shot.SetCrowdController(&crowd);
    shot.SetGameInput(input);
    return shot;
  }
  static void Activate(Shoot& shot) { shot.GetGameObject().SetActive(true); }

  void Frames(int n) { loop.RunFrames(n, kDt); }
  double Now() const { return loop.GetTime().TimeSinceStart(); }

  // The services outlive the scene objects that use them, as in the game.
  engine::PointerSource pointer;
  game::GameEventsDispatcher bus;
  engine::FrameLoop loop;
  GameInput* input = nullptr;
  RecordingCrowd crowd{loop.GetTime()};
};

// The player's carrier with a hold-to-fire shot and a fever of four volleys.
struct CarrierFixture : CannonFixture {
  CarrierFixture() {
    engine::GameObject& root = loop.Scenes().CreateGameObject("Player");
    root.SetActive(false);
    player = &root.AddComponent<HumanPlayer>();
    player->SetGameInput(input);
    player->SetCameraManager(&camera);
    shot = &MakeShot(1, &root);
    shot->m_DefaultChargeSpeed = 4.0f;
    shot->GetGameObject().AddComponent<ShootInput_HoldToFire>();
    fever = &root.AddComponent<ShootFever>();
    fever->m_RequiredCharge = 1;  // four volleys
    fever->SetGameInput(input);
    player->SetShootFever(fever);
    player->SetDefaultShoot(shot);
    player->SetCrowdController(&crowd);
    root.SetActive(true);
  }
  int Fired(battle::UnitType type) const {
    int n = 0;
    for (const auto& u : crowd.units) n += u.type == type;
    return n;
  }

  StraightCamera camera;
  HumanPlayer* player = nullptr;
  Shoot* shot = nullptr;
  ShootFever* fever = nullptr;
};

}  // namespace level::test_support
