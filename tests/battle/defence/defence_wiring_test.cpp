/*
 * Builds a small scene with a defence line, an alarm, the container that holds both and the engine
 * bridge, then checks two signal paths through it. A chunk start goes from the dispatcher to the
 * bridge, which finds the line and the alarm through the container. A line crossing goes from the
 * line into the shared events object, and a relay passes it on to the level's own event. The tests
 * raise both signals directly, so no simulation tick is needed.
 */
#include <gtest/gtest.h>

#include "battle/bridge/game_controller_bridge.h"
#include "battle/defence/line_crossing_relay.h"
#include "battle/defence/player_alarm.h"
#include "battle/defence/player_container.h"
#include "battle/defence/player_line.h"
#include "defence_fixture.h"
#include "engine/physics/physics_world.h"
#include "level/states/i_chunk_participants.h"

namespace battle {
namespace {

// The engine bridge reads the scene's container at every chunk start; the level states hear
// crossings through their own event.
class DefenceWiringTest : public test_support::DefenceTest {
 protected:
  DefenceWiringTest() {
    engine::GameObject& lineObject = loop.Scenes().CreateGameObject("PlayerLine");
    // Each object stays inactive until its components are added and their references set, so
    // activation finds the trigger fields already filled.
    lineObject.SetActive(false);
    // A yaw of 90 degrees turns the line's forward from +z to +x. Enemies must walk against it,
    // hence the expected direction x of -1; an unturned line would give 0.
    lineObject.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    auto& lineRect = EnemyRectangle(lineObject, 1.0f, 10.0f);
    auto& lineBridge = lineObject.AddComponent<PlayerLineBridge>(gc, &dispatcher, nullptr);
    lineBridge.RectangleTriggerComponent = &lineRect;
    line = &lineObject.AddComponent<PlayerLine>(events, &dispatcher);
    lineObject.SetActive(true);

    engine::GameObject& alarmObject = loop.Scenes().CreateGameObject("PlayerAlarm");
    alarmObject.SetActive(false);
    auto& alarmRect = EnemyRectangle(alarmObject, 10.0f, 10.0f);
    alarm = &alarmObject.AddComponent<PlayerAlarm>(gc, &dispatcher);
    alarm->m_Trigger = &alarmRect;
    alarmObject.SetActive(true);

    container = &loop.Scenes().CreateGameObject("PlayerContainer").AddComponent<PlayerContainer>();
    container->m_PlayerLine = line;
    container->m_PlayerAlarm = alarm;

    engine::GameObject& bridgeObject = loop.Scenes().CreateGameObject("GameControllerBridge");
    engineBridge =
        &bridgeObject.AddComponent<GameControllerBridge>(gc, world, nullptr, &dispatcher);
    engineBridge->SetPlayerContainer(container);
  }
  // The scene goes before the world and the events its objects use.
  ~DefenceWiringTest() override { loopOwner.reset(); }

  // Members of this class are destroyed before the base class destructor runs. Without the early
  // reset above, the scene would outlive the world and the events.
  engine::physics::PhysicsWorld world;
  PlayerLineEvents events;
  PlayerLine* line = nullptr;
  PlayerAlarm* alarm = nullptr;
  PlayerContainer* container = nullptr;
  GameControllerBridge* engineBridge = nullptr;
};

TEST_F(DefenceWiringTest, ChunkStartTurnsEnemiesAgainstTheLineAndActivatesTheAlarm) {
  engine::log::Capture log;
  dispatcher.TriggerOnStartChunk(nullptr);
  EXPECT_TRUE(alarm->IsRegistered());
  EXPECT_NEAR(engineBridge->EnemyUnitDirection().x, -1.0f, 1e-5f);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);

  // The alarm is removed after a successful start, so the error on the second start shows that the
  // container is read again each time.
  container->m_PlayerAlarm = nullptr;
  dispatcher.TriggerOnStartChunk(nullptr);
  EXPECT_TRUE(log.Contains("GameControllerBridge: Failed to find the Player object"));
}

TEST_F(DefenceWiringTest, CrossingReachesTheLevelStatesWhileTheRelayLives) {
  struct Parties : level::IChunkParticipants {
    void SetPlayerCrowdMode(level::PlayerCrowdMode) override {}
    void ClearPlayerUnits() override {}
    void SetCarrierCenter(bool) override {}
    void ReInitializeCarrier() override {}
    void SetPlayerInput(bool) override {}
    void SetFreezeShot(bool) override {}
    void SetDeathTheatrics(bool) override {}
    void SetUpMobs(const GameplayMobsConfiguration&) override {}
    void InitializeOpponents() override {}
    void DeInitializeOpponents() override {}
    void ActivateOpponents(const level::OpponentUnitMultipliers&, std::function<void()>,
                           bool) override {}
    void DisableOpponents() override {}
    bool AnyOpponentActive() const override { return false; }
  } parties;
  int heard = 0;
  parties.OnLineCrossed.Add([&] { ++heard; });
  {
    // The relay's lifetime is the connection. Inside the block a touch is heard before the call
    // returns; after the block the line still exists, but the count stays at 1.
    LineCrossingRelay relay(events, parties.OnLineCrossed);
    line->OnUnitTouch();
    EXPECT_EQ(heard, 1);
  }
  line->OnUnitTouch();
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace battle
