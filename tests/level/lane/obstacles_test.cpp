/*
 * Checks how obstacles turn their settings into health and sides, take hits, switch on and off,
 * and disappear. A fake link records what an obstacle registers and keeps a pointer back to it,
 * and the tests strike the obstacle through that pointer as the battle side would. Obstacles get
 * the general settings by injection before they wake, so a test has to set the shoot multiplier
 * before it makes one.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/settings/general_settings.h"
#include "level/lane/obstacles.h"

namespace level {
namespace {

// The link tracks two separate states: registered follows Init and the chunk, while triggerActive
// follows the obstacle's own active state. SetActive here switches the trigger, not the scene
// object.
struct FakeObstacleLink : engine::Component, battle::IObstacleLink {
  void Init(battle::IObstacle& o, std::int32_t h, bool a, bool e) override {
    obstacle = &o;
    health = h;
    ally = a;
    enemy = e;
    registered = true;
  }
  void ActivateInChunk(bool a) override { registered = a; }
  void SetActive(bool a) override { triggerActive = a; }
  bool IsRegistered() const override { return registered; }
  battle::IObstacle* obstacle = nullptr;
  std::int32_t health = 0;
  bool ally = false, enemy = false, registered = false, triggerActive = true;
};

class ObstacleTest : public ::testing::Test {
 protected:
  // Each call adds another object named Rock and moves link to the newest one. Without a link, the
  // pointer stays on the obstacle made before, so a test must not read it as the new one's.
  template <class T>
  T& Make(const nlohmann::json& fields, bool withLink = true) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Rock");
    go.SetActive(false);
    if (withLink) link = &go.AddComponent<FakeObstacleLink>();
    T& t = go.AddComponent<T>();
    t.Load(fields);
    container.InjectGameObject(go);
    go.SetActive(true);
    return t;
  }
  // The members exist before the constructor body runs, so settings can be bound here. Later
  // changes to its multiplier still reach the obstacles, which the health table relies on.
  ObstacleTest() { container.BindInstance(settings); }

  foundation::GeneralSettings settings;
  engine::di::Container container;
  engine::FrameLoop loop;
  FakeObstacleLink* link = nullptr;
};

TEST_F(ObstacleTest, HealthIsStoredTimesAHundredAndShownDivided) {
  struct Case {
    std::int32_t health;
    float shootMultiplier;
    std::int32_t stored;
    const char* shown;
  };
  // 3 times 1.5 is 4.5, which becomes a whole 4 before the hundredfold, so 400 and not 450. 3
  // times 0.1 comes to 0, yet an obstacle that was given health keeps at least 1, which the label
  // shows as 0. Zero and negative health are both stored as 0.
  const Case cases[] = {{3, 1.5f, 400, "4"}, {3, 0.1f, 1, "0"}, {0, 1.0f, 0, "0"},
                        {-2, 1.0f, 0, "0"},  {7, 1.0f, 700, "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    settings.ShootMultiplier = c.shootMultiplier;
    auto& o = Make<AttackableObstacle>({{"m_Health", c.health}});
    EXPECT_EQ(o.CurrentHealth(), c.stored);
    EXPECT_EQ(o.HealthText(), c.shown);
    EXPECT_EQ(link->health, c.stored);
    EXPECT_TRUE(link->ally && link->enemy);
  }
}

TEST_F(ObstacleTest, HitsLowerTheLabelAndTheLastOneRemovesItForGood) {
  settings.ShootMultiplier = 1.5f;
  auto& o = Make<AttackableObstacle>({{"m_Health", 3}});
  std::vector<std::int32_t> hits;
  o.onTakenDamage.Add([&](std::int32_t d) { hits.push_back(d); });
  // 400 less 50 leaves 350, and the label drops the remainder: 3. The next hit of 350 brings it to
  // exactly 0, which already destroys the obstacle.
  link->obstacle->TakeDamageFromGameController(50);
  EXPECT_EQ(o.HealthText(), "3");
  link->obstacle->TakeDamageFromGameController(350);
  EXPECT_EQ(hits, (std::vector<std::int32_t>{50, 350}));
  EXPECT_FALSE(o.GetGameObject().ActiveSelf());
  o.ActivateInChunk(false);
  // Cleared by hand, so that a true seen afterwards could come from nothing but a new
  // registration.
  link->registered = false;
  o.ActivateInChunk(true);  // destroyed: never registers again
  EXPECT_FALSE(link->registered);

  // Make has moved link to the new obstacle, so the next hit lands on this one and not on the
  // destroyed rock.
  auto& solid = Make<AttackableObstacle>({{"m_Health", 0}});
  link->obstacle->TakeDamageFromGameController(500);
  EXPECT_TRUE(solid.GetGameObject().ActiveSelf()) << "no health: never dies";
}

TEST_F(ObstacleTest, PlainAndTeamBasedObstaclesChooseTheirSides) {
  Make<Obstacle>({});
  // A plain obstacle registers -1, which sets it apart from an attackable one whose stored health
  // is 0.
  EXPECT_EQ(link->health, -1);
  EXPECT_TRUE(link->ally);
  EXPECT_FALSE(link->enemy);
  struct Case {
    int team;
    bool ally, enemy;
    int teamId;
  };
  // Team 1 registers the ally side, team 2 the enemy side and 0 neither. Teams 2 and 0 both give a
  // TeamId of 0, so the id alone cannot tell them apart.
  for (const Case& c : {Case{1, true, false, 1}, Case{2, false, true, 0}, Case{0, false, false, 0}}) {
    auto& t = Make<TeamBasedAttackableObstacle>({{"m_Health", 2}, {"m_TeamAffected", c.team}});
    EXPECT_EQ(link->ally, c.ally);
    EXPECT_EQ(link->enemy, c.enemy);
    EXPECT_EQ(t.TeamId(), c.teamId);
  }
}

TEST_F(ObstacleTest, ActiveStateReachesTheTriggerAndTheSceneEvents) {
  auto& o = Make<Obstacle>({});
  int on = 0, off = 0;
  o.OnActivation.Add([&] { ++on; });
  o.OnDecctivation.Add([&] { ++off; });
  o.SetIsActive(false);
  o.SetIsActive(false);  // no change, no reaction
  EXPECT_FALSE(link->triggerActive);
  o.SetIsActive(true);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(off, 1);
  engine::log::Capture log;
  Make<Obstacle>({}, /*withLink=*/false);
  EXPECT_TRUE(log.Contains("Failed to find a ObstacleBridge Component on Rock"));
}

}  // namespace
}  // namespace level

#include "engine/scene/transform.h"
#include "level/generation/level_templates.h"

namespace level {
namespace {

// The label shows at scale 1 on a scaled obstacle, and the destroyed obstacle leaves its
// effect upright where it stood, beside it (its own object goes inactive).
TEST_F(ObstacleTest, LabelKeepsScaleOneAndTheDeathLeavesItsEffectWhereItStood) {
  LevelTemplates templates{[](const std::string& name) -> std::optional<nlohmann::json> {
    if (name != "RockDust") return std::nullopt;
    return nlohmann::json{{"name", "RockDust"}};
  }};
  // Bound before the injection below, as the rock gets its death effect by name from these
  // templates.
  container.BindInstance(templates);
  engine::GameObject& chunk = loop.Scenes().CreateGameObject("Chunk");
  chunk.GetTransform().SetPosition({0.0f, 0.0f, 40.0f});
  engine::GameObject& go = chunk.CreateChild("Rock");
  go.SetActive(false);
  go.GetTransform().SetLocalPosition({2.0f, 0.0f, 5.0f});
  // To show at 1 on each axis under this scale, the label needs a local scale of 0.5, 0.25 and 2.
  go.GetTransform().SetLocalScale({2.0f, 4.0f, 0.5f});
  go.GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  go.CreateChild("Label");
  link = &go.AddComponent<FakeObstacleLink>();
  auto& rock = go.AddComponent<AttackableObstacle>();
  rock.Load({{"m_Health", 1}, {"m_HealthText", "Label"}, {"m_DeathEffect", "RockDust"}});
  container.InjectGameObject(go);
  go.SetActive(true);
  loop.Frame(0.02f);

  ASSERT_NE(rock.Label(), nullptr);
  const engine::Vector3 shown = rock.Label()->LossyScale();
  EXPECT_NEAR(shown.x, 1.0f, 1e-5f);
  EXPECT_NEAR(shown.y, 1.0f, 1e-5f);
  EXPECT_NEAR(shown.z, 1.0f, 1e-5f);

  link->obstacle->TakeDamageFromGameController(100);
  EXPECT_FALSE(go.ActiveSelf());
  engine::GameObject* dust = rock.DeathEffect();
  ASSERT_NE(dust, nullptr);
  EXPECT_TRUE(dust->ActiveInHierarchy());
  // The effect hangs on the chunk: as a child of the rock it would be inactive along with it.
  EXPECT_EQ(dust->GetTransform().Parent(), &chunk.GetTransform());
  const engine::Vector3 at = dust->GetTransform().Position();
  EXPECT_NEAR(at.x, 2.0f, 1e-4f);
  // The chunk's 40 plus the rock's local 5. The rock's quarter turn must not carry over to the
  // effect, hence the identity rotation.
  EXPECT_NEAR(at.z, 45.0f, 1e-4f);
  EXPECT_EQ(dust->GetTransform().Rotation(), engine::Quaternion::Identity());
}

// No templates are bound in this container, so the named effect cannot be made. That costs a log
// line and must not keep the obstacle standing.
TEST_F(ObstacleTest, AMissingDeathEffectIsLoggedAndTheObstacleStillGoes) {
  engine::log::Capture log;
  auto& rock = Make<AttackableObstacle>({{"m_Health", 1}, {"m_DeathEffect", "Nothing"}});
  link->obstacle->TakeDamageFromGameController(100);
  EXPECT_TRUE(log.Contains("death effect 'Nothing' is not available"));
  EXPECT_EQ(rock.DeathEffect(), nullptr);
  EXPECT_FALSE(rock.GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace level
