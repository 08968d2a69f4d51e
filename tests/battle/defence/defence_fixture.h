#pragma once
// A headless lane for the defence components: a frame loop, one simulation with a fake engine
// bridge, the game events bus, and helpers that spawn enemy units where the engine would have
// put them before a tick.

#include <memory>

#include "battle/core/battle_test_support.h"
#include "battle/core/game_controller.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "game/progress/game_events_dispatcher.h"

namespace battle::test_support {

class DefenceTest : public ::testing::Test {
 protected:
  static constexpr int kEnemyTeam = 1;

  DefenceTest() {
    engine::log::SetConsoleEnabled(false);
    gc.AssignBridge(&bridge);
  }
  ~DefenceTest() override { loopOwner.reset(); }  // the scene goes before the simulation

  // An enemy-only rectangle on a new object: `width` along +z, `height` along +x.
  GeoRectangleTrigger& EnemyRectangle(engine::GameObject& go, float width, float height) {
    auto& rect = go.AddComponent<GeoRectangleTrigger>();
    rect.Width = width;
    rect.Height = height;
    rect.SetInteraction(false, true);
    return rect;
  }
  int SpawnEnemy(Vector3 position, Vector3 direction = {0.0f, 0.0f, -1.0f}) {
    const int id = gc.SpawnUnit(UnitType::NORMAL, kEnemyTeam, position, direction);
    Place(id, position, direction);
    return id;
  }
  void Place(int id, Vector3 position, Vector3 direction = {0.0f, 0.0f, -1.0f}) {
    auto unit = gc.GetUnit(id);
    unit->Position = position;
    unit->Movement->Position = position;
    unit->Movement->Direction = direction;
  }
  // One frame of the engine, then one simulation tick.
  void FrameAndTick(float dt = 0.02f) {
    loop.Frame(dt);
    gc.Tick();
  }

  std::unique_ptr<engine::FrameLoop> loopOwner = std::make_unique<engine::FrameLoop>();
  engine::FrameLoop& loop = *loopOwner;
  MovementController movement{loop.GetTime()};
  FakeEngineBridge bridge;
  GameController gc{movement, loop.GetTime()};
  game::GameEventsDispatcher dispatcher;
};

}  // namespace battle::test_support
