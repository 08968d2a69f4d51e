/*
 * Drives a clear wave frame by frame and checks its wait, its kills, its end and its restart. The
 * fixture builds a wave with a front, a player body and a revive effect. Each test triggers the
 * wave and steps the loop, by hand where the exact frame matters and through RunWave where only
 * the end does. Units are looked up after RunWave, since the death step runs there.
 */
#include <gtest/gtest.h>

#include "battle/defence/player_clear_wave.h"
#include "defence_fixture.h"

namespace battle {
namespace {

class PlayerClearWaveTest : public test_support::DefenceTest {
 protected:
  PlayerClearWaveTest() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("ClearWave");
    // Inactive until the fields below are filled, so the wave wakes with its front, effect and
    // player already set.
    go.SetActive(false);
    waveObject = &go.CreateChild("Front");
    player = &loop.Scenes().CreateGameObject("PlayerBody");
    player->GetTransform().SetPosition({1.0f, 0.0f, -3.0f});
    fx = &loop.Scenes().CreateGameObject("ReviveFX");
    fx->SetActive(false);
    wave = &go.AddComponent<PlayerClearWave>(gc);
    wave->m_MovingTransform = &waveObject->GetTransform();
    wave->m_ReviveCannonFX = fx;
    wave->m_Player = &player->GetTransform();
    go.SetActive(true);
  }
  float FrontZ() const { return waveObject->GetTransform().LocalPosition().z; }
  // Frames of 0.1 s until the wave ends (at most 10 s), each with its death step.
  void RunWave() {
    for (int i = 0; i < 100 && wave->IsRunning(); ++i) {
      loop.Frame(0.1f);
      gc.ComputeEntityDeath();
    }
  }

  engine::GameObject* waveObject = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* fx = nullptr;
  PlayerClearWave* wave = nullptr;
};

TEST_F(PlayerClearWaveTest, FrontWaitsThenKillsEveryEnemyBehindItUpToItsReach) {
  const int close = SpawnEnemy({0.0f, 0.0f, 10.0f});
  const int mid = SpawnEnemy({3.0f, 0.0f, 40.0f});
  const int beyond = SpawnEnemy({0.0f, 0.0f, 70.0f});
  const int ally = gc.SpawnUnit(UnitType::NORMAL, 0, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f});
  int finished = 0;
  wave->TriggerPlayerClearWave([&] { ++finished; });

  for (int i = 0; i < 7; ++i) loop.Frame(0.1f);
  EXPECT_FALSE(waveObject->ActiveSelf());  // still waiting its 0.8 s
  loop.Frame(0.1f);                        // shown, placed and moved at the end of the same frame
  EXPECT_TRUE(waveObject->ActiveSelf());
  EXPECT_TRUE(fx->ActiveSelf());
  EXPECT_FLOAT_EQ(fx->GetTransform().Position().x, 1.0f);
  EXPECT_NEAR(FrontZ(), 4.0f, 1e-4f);  // 0.1 s at 40 units a second

  RunWave();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(gc.GetUnit(close), nullptr);
  EXPECT_EQ(gc.GetUnit(mid), nullptr);
  EXPECT_NE(gc.GetUnit(beyond), nullptr);
  EXPECT_NE(gc.GetUnit(ally), nullptr);
  EXPECT_FALSE(waveObject->ActiveSelf());
  EXPECT_FALSE(fx->ActiveSelf());
}

TEST_F(PlayerClearWaveTest, NextWaveStartsAtTheSpeedThePreviousOneReached) {
  wave->TriggerPlayerClearWave(nullptr);
  RunWave();
  const float reached = wave->m_MoveSpeed;
  EXPECT_GT(reached, 40.0f);

  wave->TriggerPlayerClearWave(nullptr);
  // Eight frames cover the 0.8 s wait and the first move of 0.1 s at the kept speed: had the last
  // wave reached 50, the front would now stand at 5.
  for (int i = 0; i < 8; ++i) loop.Frame(0.1f);
  EXPECT_NEAR(FrontZ(), 0.1f * reached, 1e-4f);  // back at the start, then one step
}

}  // namespace
}  // namespace battle

namespace battle {
namespace {

TEST_F(PlayerClearWaveTest, CallerMayStartTheNextWaveFromTheFinishCallback) {
  int finished = 0;
  // The callback captures itself by reference, so it must be a named function that lives until the
  // second wave ends. The first finish makes the count 1 and starts another wave; the second makes
  // it 2 and starts none.
  std::function<void()> again = [&] {
    if (++finished == 1) wave->TriggerPlayerClearWave(again);
  };
  wave->TriggerPlayerClearWave(again);
  RunWave();  // runs while either wave runs
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(waveObject->ActiveSelf());
}

}  // namespace
}  // namespace battle
