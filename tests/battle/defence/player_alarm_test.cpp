#include <gtest/gtest.h>

#include "battle/defence/player_alarm.h"
#include "defence_fixture.h"

namespace battle {
namespace {

// The line sits at z = 0 facing +z; the alarm area spans z 0..10. Enemy units walk -z, so a
// unit's distance to the line is its z.
class PlayerAlarmTest : public test_support::DefenceTest {
 protected:
  PlayerAlarmTest() {
    lineObject = &loop.Scenes().CreateGameObject("PlayerLine");
    engine::GameObject& go = loop.Scenes().CreateGameObject("PlayerAlarm");
    go.SetActive(false);
    go.GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    auto& rect = EnemyRectangle(go, 10.0f, 10.0f);
    root = &loop.Scenes().CreateGameObject("DangerSprites");
    root->SetActive(false);
    for (int i = 0; i < 2; ++i) {
      sprites[i] = &root->CreateChild("Danger").AddComponent<DefenceSprite>();
      sprites[i]->Alpha = 0.0f;
    }
    deathLine = &loop.Scenes().CreateGameObject("DeathLine").AddComponent<DefenceSprite>();
    alarm = &go.AddComponent<PlayerAlarm>(gc, &dispatcher);
    alarm->m_Trigger = &rect;
    alarm->m_DangerSpriteRoot = root;
    alarm->m_DangerSprites = {sprites[0], sprites[1]};
    alarm->m_DeathLine = deathLine;
    alarm->m_PlayerLineTransform = &lineObject->GetTransform();
    alarm->m_LineMaterial = &material;
    go.SetActive(true);
  }
  // Frames of 0.1 s for that many seconds, each followed by a tick.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) FrameAndTick(0.1f);
  }

  engine::GameObject* lineObject = nullptr;
  engine::GameObject* root = nullptr;
  DefenceSprite* sprites[2] = {};
  DefenceSprite* deathLine = nullptr;
  DefenceLineMaterial material;
  PlayerAlarm* alarm = nullptr;
};

TEST_F(PlayerAlarmTest, ListensOnlyFromTheFirstChunkStart) {
  FrameAndTick();
  SpawnEnemy({0.0f, 0.0f, 4.0f});
  FrameAndTick();
  EXPECT_FALSE(alarm->IsRegistered());
  EXPECT_FALSE(alarm->AlarmIsRunning());

  alarm->ActivateInChunk(true);
  FrameAndTick();
  FrameAndTick();
  EXPECT_TRUE(alarm->AlarmIsRunning());
  alarm->ActivateInChunk(false);
  EXPECT_FALSE(alarm->IsRegistered());
}

TEST_F(PlayerAlarmTest, LevelFollowsTheClosestThreatThroughTheCurve) {
  alarm->ActivateInChunk(true);
  FrameAndTick();
  struct Case {
    float z;
    float level;
  } cases[] = {{3.0f, 0.0f}, {0.0f, 0.6f}, {1.5f, 0.3f}};
  const int near = SpawnEnemy({0.0f, 0.0f, 9.0f});
  const int far = SpawnEnemy({2.0f, 0.0f, 9.5f});
  FrameAndTick();
  ASSERT_TRUE(alarm->AlarmIsRunning());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    Place(near, {0.0f, 0.0f, c.z});
    Place(far, {2.0f, 0.0f, 9.5f});
    alarm->SetAlarmLevel();
    EXPECT_NEAR(alarm->ThreatLevel(), c.level, 1e-5f);
    EXPECT_NEAR(sprites[0]->Alpha, c.level, 1e-5f);
    EXPECT_TRUE(root->ActiveSelf());
  }
  // The line material scrolls while the alarm runs.
  FrameAndTick(0.13f);
  EXPECT_GT(material.MainTextureOffset.x, 0.0f);
  EXPECT_LT(material.MainTextureOffset.x, 1.0f);
}

TEST_F(PlayerAlarmTest, StopsByItselfWhenEveryThreatIsGone) {
  alarm->ActivateInChunk(true);
  FrameAndTick();
  const int id = SpawnEnemy({0.0f, 0.0f, 1.0f});
  FrameAndTick();
  ASSERT_TRUE(alarm->AlarmIsRunning());
  EXPECT_NEAR(sprites[1]->Alpha, 0.4f, 1e-5f);

  gc.DespawnUnit(id);
  Run(1.1f);
  EXPECT_FALSE(alarm->AlarmIsRunning());
  EXPECT_FLOAT_EQ(sprites[0]->Alpha, 0.0f);
  EXPECT_FLOAT_EQ(sprites[1]->Alpha, 0.0f);
  EXPECT_FLOAT_EQ(deathLine->Alpha, 0.0f);
}

TEST_F(PlayerAlarmTest, UnitThatLeftIsNeverCountedThroughABodyReusedByAnother) {
  alarm->ActivateInChunk(true);
  FrameAndTick();
  const int first = SpawnEnemy({0.0f, 0.0f, 2.0f});
  FrameAndTick();
  ASSERT_EQ(alarm->Threats(), std::vector<int>{first});

  // The first unit dies; another one, which never touched the alarm, now stands on the line
  // (in the game it may well wear the first one's pooled body).
  gc.DespawnUnit(first);
  const int other =
      gc.SpawnUnit(UnitType::NORMAL, kEnemyTeam, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -1.0f});
  loop.Frame(0.02f);
  EXPECT_TRUE(alarm->Threats().empty());
  Place(other, {0.0f, 0.0f, 0.0f});
  alarm->SetAlarmLevel();
  EXPECT_FALSE(alarm->AlarmIsRunning());
  EXPECT_FLOAT_EQ(alarm->ThreatLevel(), 0.0f);
}

TEST_F(PlayerAlarmTest, KeepsRunningThroughFailureAndStopsOnAnyOtherPhase) {
  alarm->ActivateInChunk(true);
  FrameAndTick();
  SpawnEnemy({0.0f, 0.0f, 1.0f});
  FrameAndTick();
  dispatcher.SetPhase(game::GamePhase::FAILURE);
  EXPECT_TRUE(alarm->AlarmIsRunning());
  dispatcher.SetPhase(game::GamePhase::GAME);
  EXPECT_FALSE(alarm->AlarmIsRunning());
  EXPECT_TRUE(alarm->Threats().empty());
  EXPECT_FLOAT_EQ(sprites[0]->Alpha, 0.0f);
}

TEST_F(PlayerAlarmTest, SpritesFadeOutWhileNoThreatIsClose) {
  alarm->ActivateInChunk(true);
  FrameAndTick();
  SpawnEnemy({0.0f, 0.0f, 9.0f});  // far: level below 0
  sprites[0]->Alpha = sprites[1]->Alpha = 1.0f;
  FrameAndTick(0.1f);
  ASSERT_TRUE(alarm->AlarmIsRunning());
  ASSERT_LE(alarm->ThreatLevel(), 0.0f);
  // The checker set them to 0 at once; raise them again to see the fade of 5 alpha a second.
  sprites[0]->Alpha = 1.0f;
  FrameAndTick(0.1f);
  EXPECT_NEAR(sprites[0]->Alpha, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace battle
