/*
 * Checks what happens when enemies reach the player's line: the crossing event, the camera shake
 * and the optional death sequence. MakeLine builds the line on demand, so a test can first set the
 * remote item, force the effects or leave the bridge out. Enemies are then spawned on the line and
 * a simulation tick detects them, while loop frames advance the timed effects. The results are
 * read from the two counters, from the simulation's units and from the scene objects that the
 * effects switch or move.
 */
#include <gtest/gtest.h>

#include "battle/defence/player_line.h"
#include "defence_fixture.h"
#include "engine/particles/particle_system.h"
#include "foundation/config/i_remote_config_reader.h"

namespace battle {
namespace {

// The line lies across the lane at z = 0 (1 deep, 10 wide); a unit inside it has crossed.
class PlayerLineTest : public test_support::DefenceTest {
 protected:
  PlayerLineTest() {
    crossedToken = events.onCrossed.Add([this] { ++crossings; });
    character = &loop.Scenes().CreateGameObject("Cannon");
    character->GetTransform().SetPosition({0.0f, 0.0f, -2.0f});
    deathCamera = &loop.Scenes().CreateGameObject("DeathCamera");
    deathCamera->SetActive(false);
    focus = &loop.Scenes().CreateGameObject("DeathFocus");
    engine::GameObject& fx = loop.Scenes().CreateGameObject("Explosion");
    fx.SetActive(false);
    particles = &fx.AddComponent<engine::ParticleSystem>();
  }
  // Members of this class are destroyed before those of its base, so without the reset the scene
  // would outlive the events and the remote configuration. The handler goes first because it
  // writes to a counter of this fixture.
  ~PlayerLineTest() override {
    events.onCrossed.Remove(crossedToken);
    loopOwner.reset();  // the scene goes before the events and the configuration it uses
  }

  // forceEffects: the template flag; otherwise the remote item decides.
  void MakeLine(bool forceEffects = false, bool withBridge = true) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("PlayerLine");
    // Kept inactive while both components are added and their fields filled, so that activation
    // finds the rectangle, the effects and the shake callback in place.
    go.SetActive(false);
    if (withBridge) {
      auto& rect = EnemyRectangle(go, 1.0f, 10.0f);
      lineBridge = &go.AddComponent<PlayerLineBridge>(gc, &dispatcher, &remote);
      lineBridge->RectangleTriggerComponent = &rect;
      lineBridge->m_ForceDeathEffects = forceEffects;
      lineBridge->m_DeathCamera = deathCamera;
      lineBridge->m_DeathPositionTransform = &focus->GetTransform();
      lineBridge->m_CannonExplosionParticles = particles;
      lineBridge->m_CharacterTransfom = &character->GetTransform();
    }
    line = &go.AddComponent<PlayerLine>(events, &dispatcher);
    line->m_CameraShake = [this] { ++shakes; };
    go.SetActive(true);
    FrameAndTick();  // the line's shape reaches the simulation
  }

  PlayerLineEvents events;
  foundation::InMemoryRemoteConfig remote;
  engine::EventToken crossedToken = 0;
  int crossings = 0;
  int shakes = 0;
  engine::GameObject* character = nullptr;
  engine::GameObject* deathCamera = nullptr;
  engine::GameObject* focus = nullptr;
  engine::ParticleSystem* particles = nullptr;
  PlayerLineBridge* lineBridge = nullptr;
  PlayerLine* line = nullptr;
};

TEST_F(PlayerLineTest, CrossingsRaiseOncePerTickAndShakeOncePerChunk) {
  MakeLine();
  dispatcher.TriggerOnStartChunk(nullptr);
  // The two enemies near z = 0 share one tick and so give one crossing and one shake. The third, 8
  // units away, is outside the line and has to survive the tick.
  const int a = SpawnEnemy({-1.0f, 0.0f, 0.0f});
  const int b = SpawnEnemy({1.0f, 0.0f, 0.2f});
  const int walking = SpawnEnemy({0.0f, 0.0f, 8.0f});
  gc.Tick();
  EXPECT_EQ(crossings, 1);
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(gc.GetUnit(a), nullptr);  // destroyed at the line
  EXPECT_EQ(gc.GetUnit(b), nullptr);
  EXPECT_NE(gc.GetUnit(walking), nullptr);

  Place(walking, {0.0f, 0.0f, 0.1f});
  gc.Tick();
  EXPECT_EQ(crossings, 2);
  EXPECT_EQ(shakes, 1);  // same chunk

  // A new chunk start allows the shake again: the third crossing brings the second shake.
  dispatcher.TriggerOnStartChunk(nullptr);
  SpawnEnemy({0.0f, 0.0f, 0.0f});
  gc.Tick();
  EXPECT_EQ(crossings, 3);
  EXPECT_EQ(shakes, 2);
}

TEST_F(PlayerLineTest, DefaultRemoteItemReportsTheCrossingWithoutDeathEffects) {
  MakeLine();
  SpawnEnemy({0.0f, 0.0f, 0.0f});
  gc.Tick();
  // The extra frames give a delayed effect time to show, and also prove that the one crossing is
  // not reported again.
  for (int i = 0; i < 60; ++i) FrameAndTick();
  EXPECT_EQ(crossings, 1);
  EXPECT_FALSE(deathCamera->ActiveSelf());
  EXPECT_FALSE(particles->GetGameObject().ActiveSelf());
  EXPECT_TRUE(character->ActiveSelf());
}

TEST_F(PlayerLineTest, DeathEffectFocusesThenBlowsUpTheCannonOnceUntilThePhaseChanges) {
  MakeLine(/*forceEffects=*/true);
  SpawnEnemy({2.0f, 0.0f, 0.0f});
  gc.Tick();
  loop.Frame(0.02f);
  EXPECT_TRUE(deathCamera->ActiveSelf());
  EXPECT_FLOAT_EQ(focus->GetTransform().Position().x, 2.0f);
  EXPECT_TRUE(character->ActiveSelf());  // the explosion waits 0.75 s

  // Forty frames add 0.8 s to the 0.02 s already run, 0.82 s in all, which is past the 0.75 s
  // wait.
  for (int i = 0; i < 40; ++i) loop.Frame(0.02f);
  EXPECT_FALSE(character->ActiveSelf());
  EXPECT_TRUE(particles->GetGameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(particles->GetTransform().Position().z, -2.0f);

  // A second crossing while the sequence shows starts nothing new.
  SpawnEnemy({-3.0f, 0.0f, 0.0f});
  // The focus stays at the first enemy's x of 2; a restarted sequence would have moved it to -3.
  gc.Tick();
  EXPECT_FLOAT_EQ(focus->GetTransform().Position().x, 2.0f);

  // The phase change undoes the sequence: camera and explosion go off and the hidden cannon is
  // shown again.
  dispatcher.SetPhase(game::GamePhase::PRE_FAILURE);
  EXPECT_FALSE(deathCamera->ActiveSelf());
  EXPECT_FALSE(particles->GetGameObject().ActiveSelf());
  EXPECT_TRUE(character->ActiveSelf());
}

TEST_F(PlayerLineTest, RemoteItemSwitchesTheEffectsOneByOne) {
  // Only one of the two switches is given, and it is in place before the bridge wakes. The absent
  // one has to read as off.
  remote.SetItem("PlayerDeathConfiguration", {{"IsCameraFocusEnabled", true}});
  MakeLine();
  EXPECT_TRUE(lineBridge->IsCamFocusEnabled());
  EXPECT_FALSE(lineBridge->IsExplosionEnabled());
}

TEST_F(PlayerLineTest, LineWithoutBridgeIsLoggedAndNeverReportsCrossings) {
  // Capturing starts before MakeLine because the message is logged while the line is being made.
  engine::log::Capture log;
  MakeLine(false, /*withBridge=*/false);
  EXPECT_TRUE(log.Contains("Failed to find a PlayerLineBridge Component on PlayerLine"));
  SpawnEnemy({0.0f, 0.0f, 0.0f});
  gc.Tick();
  EXPECT_EQ(crossings, 0);
}

TEST_F(PlayerLineTest, DisablingUnregistersAndEnablingRegistersAgain) {
  MakeLine();
  // Read while the line is registered. After enabling, the id is asked for afresh, since a new
  // registration need not get the old one.
  const int id = lineBridge->EntityId();
  line->GetGameObject().SetActive(false);
  EXPECT_EQ(gc.GetPlayerLine(id), nullptr);
  SpawnEnemy({0.0f, 0.0f, 0.0f});
  gc.Tick();
  EXPECT_EQ(crossings, 0);

  line->GetGameObject().SetActive(true);
  EXPECT_NE(gc.GetPlayerLine(lineBridge->EntityId()), nullptr);
  // The enemy spawned while the line was off still stands there, so the first frame and tick after
  // enabling report it without a new spawn.
  FrameAndTick();
  EXPECT_EQ(crossings, 1);
}

}  // namespace
}  // namespace battle
