// A champion in battle: its state machine, its two attacks, its passive area and its
// timelines, against a fresh simulation.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "battle/champions/champion_behaviour.h"
#include "battle/core/battle_test_support.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

using test_support::BattleTest;
using test_support::FakeOpponent;
using test_support::FakeRect;
using test_support::Kind;

// Counts the hits of the attack timeline.
struct CountingAttack final : ChampionAttackController {
  int hits = 0;
  void ExecuteAttack() override { ++hits; }
};

// Each timeline has a shared track and two direction tracks, enough for the champion's TOP
// direction used by the fixture.
ChampionStatePlayableDirector Timeline(const char* name, float length, bool loop,
                                       std::vector<TimelineMarker> markers = {}) {
  return ChampionStatePlayableDirector(name, length, loop, {"Shared", "Top", "Down"},
                                       std::move(markers));
}

std::unique_ptr<ChampionBehaviourSimple> Behaviour() {
  auto b = std::make_unique<ChampionBehaviourSimple>(
      Timeline("Idle", 1.0f, true), Timeline("Walk", 1.0f, true),
      Timeline("Attack", 0.5f, false, {{0.25f, "ExecuteAttack"}}), Timeline("Death", 0.5f, false));
  b->m_AttackCooldown = 1.0f;
  b->m_ChampionTargetDetector.m_DetectionOffset = {0.0f, 2.0f};
  b->m_ChampionTargetDetector.m_DetectionSize = {4.0f, 4.0f};
  return b;
}

// The champion stands at the origin facing +z; enemies are team 1.
class ChampionUnitTest : public BattleTest {
 protected:
  ChampionUnitTest() {
    // Kinds are set before anything is spawned, since a unit's life and size come from them.
    bridge.SetKind(0, UnitType::CHAMPION, Kind{.life = 1000, .damage = 9999, .colliderScale = 0.5f});
    bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 100, .colliderScale = 0.3f});
    bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 100, .colliderScale = 0.3f});
    champion = Spawn(0, {0, 0, 0}, UnitType::CHAMPION);
    body = &loop.Scenes().CreateGameObject("Champion").GetTransform();
    context = ChampionContext{&gc, body, &loop.Scenes()};
  }

  // Kept out of the constructor so that a test can first change the behaviour, for example its
  // attack or its structure rule, and then start it.
  ChampionBehaviourSimple& Init(int level = 1) {
    behaviour->Init(level, context, gc.GetUnit(champion), U(champion).Movement,
                    AnimationDirection::TOP, &cooldown);
    return *behaviour;
  }

  engine::FrameLoop loop;
  int champion = 0;
  engine::Transform* body = nullptr;
  ChampionContext context;
  ChampionCooldownBar cooldown;
  std::unique_ptr<ChampionBehaviourSimple> behaviour = Behaviour();
};

using State = ChampionBehaviourSimple::State;

// Follows one full cycle: walk, attack, wait, attack again, walk. Base speed is on only while
// walking, so each state change also has to reach the movement.
TEST_F(ChampionUnitTest, WalksStopsAndAttacksOnItsCooldown) {
  auto attack = std::make_unique<CountingAttack>();
  // Keeps a plain pointer for reading the count, because ownership moves to the behaviour on the
  // next line.
  CountingAttack* hits = attack.get();
  behaviour->m_ChampionAttackController = std::move(attack);
  ChampionBehaviourSimple& b = Init();
  MovementOpti& movement = *U(champion).Movement;

  b.UpdateBehaviour(0.1f);  // nothing in front
  EXPECT_EQ(b.CurrentState(), State::Walking);
  EXPECT_TRUE(movement.IsUsingBaseSpeed);

  const int enemy = Spawn(1, {0, 0, 2});
  b.UpdateBehaviour(0.1f);  // a fresh champion attacks at once
  EXPECT_EQ(b.CurrentState(), State::Attacking);
  EXPECT_FALSE(movement.IsUsingBaseSpeed);
  b.UpdateBehaviour(0.2f);  // 0.3 s into the attack: the hit
  EXPECT_EQ(hits->hits, 1);
  b.UpdateBehaviour(0.3f);  // the attack's end
  EXPECT_EQ(b.CurrentState(), State::Idling);
  // The value starts at the full 1.0 s when the attack ends, so the attack's own length is not
  // part of the cooldown. The updates of 0.5, 0.4 and 0.1 s below use it up exactly.
  EXPECT_FLOAT_EQ(b.ElapsedAttackCooldown(), 1.0f);

  b.UpdateBehaviour(0.5f);  // still cooling down, the enemy still there
  EXPECT_EQ(b.CurrentState(), State::Idling);
  // Half of the 1 s cooldown has passed, so the bar shows 0.5.
  EXPECT_FLOAT_EQ(cooldown.Fill(), 0.5f);
  b.UpdateBehaviour(0.4f);
  EXPECT_EQ(b.CurrentState(), State::Idling);
  b.UpdateBehaviour(0.1f);  // the cooldown is over
  EXPECT_EQ(b.CurrentState(), State::Attacking);
  // The second attack has begun but not reached its marker at 0.25 s, so the count has not moved.
  EXPECT_EQ(hits->hits, 1);

  gc.DespawnUnit(enemy);
  // Losing the target does not cancel an attack in progress: its marker still fires, which makes
  // the second hit, and only the update after that returns to walking.
  b.UpdateBehaviour(0.5f);  // the attack plays out (its hit lands on nothing), then nothing
  b.UpdateBehaviour(0.1f);  // is in front
  EXPECT_EQ(b.CurrentState(), State::Walking);
  EXPECT_TRUE(movement.IsUsingBaseSpeed);
  EXPECT_EQ(hits->hits, 2);
}

// With the flag off, a structure can still be attacked but no longer keeps the champion idling
// during the cooldown, unlike the enemy unit in the test above.
TEST_F(ChampionUnitTest, AStructureAloneNeedNotStopItsWalk) {
  behaviour->m_StopWalkingWhenStructureDetected = false;
  behaviour->m_ChampionAttackController = std::make_unique<CountingAttack>();
  ChampionBehaviourSimple& b = Init();
  FakeOpponent base;
  // The rectangle runs from x -1 to 1 and z 2 to 3, in front of the champion.
  base.rect = std::make_unique<FakeRect>(-1, 2, 1, 3);
  gc.RegisterOpponent(0, 1, base);
  b.UpdateBehaviour(0.1f);
  EXPECT_EQ(b.CurrentState(), State::Attacking);  // the cooldown of a fresh champion is over
  b.UpdateBehaviour(0.5f);
  EXPECT_EQ(b.CurrentState(), State::Idling);
  b.UpdateBehaviour(0.1f);  // cooling down: the structure does not hold it
  EXPECT_EQ(b.CurrentState(), State::Walking);
  // With the 0.1 s before it this makes 0.6 s of cooldown, and the next 0.4 s completes the 1 s,
  // so the attack comes on that update.
  b.UpdateBehaviour(0.5f);
  EXPECT_EQ(b.CurrentState(), State::Walking);
  b.UpdateBehaviour(0.4f);  // the cooldown is over
  EXPECT_EQ(b.CurrentState(), State::Attacking);
}

TEST_F(ChampionUnitTest, DyingPlaysItsTimelineToTheEnd) {
  ChampionBehaviourSimple& b = Init();
  bool gone = false;
  b.Die([&gone] { gone = true; });
  // The enemy appears after death has begun, in a place where it would normally trigger an attack.
  Spawn(1, {0, 0, 2});
  b.UpdateBehaviour(0.3f);
  EXPECT_EQ(b.CurrentState(), State::Dying);  // no attack from the dead
  EXPECT_FALSE(gone);
  // 0.6 s in total passes the 0.5 s death timeline, and only then may the callback run; the owner
  // can use it to reclaim the body.
  b.UpdateBehaviour(0.3f);
  EXPECT_TRUE(gone);
}

// Drives the Alien's attack directly, without state machine or timeline. Level 3 is used so that
// damage growth shows in the results.
class AlienAttackTest : public ChampionUnitTest {
 protected:
  AlienAttackTest() {
    ChampionAttackAlien* alien = attack.get();
    alien->m_BaseProjectileDamageToUnits = 50;
    alien->m_BaseProjectileDamageToStructures = 70;
    alien->m_ProjectileVelocity = 10.0f;
    alien->m_ProjectileAreaOfEffectRadius = 1.0f;
    alien->m_ProjectileOrigin = {0.0f, 0.0f, 0.0f};
    alien->m_DetectionAreaOffset = {0.0f, 5.0f};
    alien->m_DetectionAreaSize = {10.0f, 10.0f};
    attack->Init(3, context, gc.GetUnit(champion));
  }
  std::unique_ptr<ChampionAttackAlien> attack = std::make_unique<ChampionAttackAlien>();
};

TEST_F(AlienAttackTest, DamageGrowsWithLevelAndATieGoesToTheUnit) {
  EXPECT_EQ(attack->ProjectileDamageToUnits(), 55);  // 50 × 1.05², rounded
  FakeOpponent base;
  // Both candidates are equally far by squared distance, 3² + 5² = 34, so only the tie rule can
  // decide.
  base.rect = std::make_unique<FakeRect>(2, 4, 4, 6);  // centre (3, 5): 34 from the champion
  const int structure = gc.RegisterOpponent(0, 1, base);
  const int unit = Spawn(1, {-3, 0, 5});  // also 34
  attack->ExecuteAttack();
  ASSERT_NE(attack->LastProjectile(), nullptr);
  EXPECT_EQ(attack->LastProjectile()->TargetEntityId(), unit);

  gc.DespawnUnit(unit);
  // At speed 10 this is up to 100 units of flight, far more than needed, so the first projectile
  // is finished before the next attack.
  attack->LastProjectile()->Step(10.0f);  // lands
  attack->ExecuteAttack();
  ASSERT_NE(attack->LastProjectile(), nullptr);
  EXPECT_EQ(attack->LastProjectile()->TargetEntityId(), structure);
}

// The target moves, dies and is removed during the flight, so the projectile has to remember the
// last position rather than look up the unit again.
TEST_F(AlienAttackTest, AProjectileWhoseTargetIsGoneExplodesWhereItLastWas) {
  const int target = Spawn(1, {0, 0, 6});
  attack->ExecuteAttack();
  Projectile* projectile = attack->LastProjectile();
  ASSERT_NE(projectile, nullptr);
  projectile->Step(0.1f);  // 1 of 6 units flown
  Place(target, {0, 0, 8});
  projectile->Step(0.1f);  // it follows its target
  // The aim point lies 0.5 above the unit's ground position, and z has changed from 6 to 8 with
  // the move.
  EXPECT_EQ(projectile->TargetPosition(), (Vector3{0, 0.5f, 8}));

  gc.InflictDamage(Life(target), 1000, DamageSource::Mob, DamageType::Normal);  // killed, then
  gc.Tick();                                                                     // gone
  ASSERT_EQ(gc.GetUnit(target), nullptr);
  const int newcomer = Spawn(1, {5, 0, 2});  // a new unit, far from the last position
  // Half a unit to the side of the last position, so inside the explosion radius of 1, while the
  // newcomer is almost 8 units away.
  const int bystander = Spawn(1, {0.5f, 0, 8});
  projectile->Step(0.1f);
  EXPECT_FALSE(projectile->IsTracking());
  // About 5 units are left at 1 unit a step, so 20 steps are ample; the limit only stops an
  // endless loop if the projectile never lands.
  for (int i = 0; i < 20 && projectile->IsFlying(); ++i) projectile->Step(0.1f);
  EXPECT_FALSE(projectile->IsFlying());
  EXPECT_EQ(projectile->LastExplosion(), (Vector3{0, 0.5f, 8}));
  // The level 3 damage: 50 × 1.05² = 55.125, rounded to 55.
  EXPECT_EQ(Life(bystander).CurrentLife, 100 - 55);
  EXPECT_EQ(Life(newcomer).CurrentLife, 100);
}

TEST_F(ChampionUnitTest, MechStrikesInFrontAndThrowsUnitsBack) {
  ChampionAttackMech mech;
  mech.m_BaseAttackDamageToUnits = 40;
  mech.m_BaseAttackDamageToStructures = 25;
  mech.m_AttackBoostIntensity = 6.0f;
  mech.m_AttackOffset = {0.0f, 1.5f};
  mech.m_AttackSize = {4.0f, 3.0f};
  mech.Init(2, context, gc.GetUnit(champion));
  // Level 2 adds one growth step: 40 × 1.05 = 42.
  EXPECT_EQ(mech.AttackDamageToUnits(), 42);
  // One target for each rule: an enemy in front is hit, an enemy behind is out of reach, and an
  // ally in front is spared.
  const int inFront = Spawn(1, {1, 0, 2});
  const int behind = Spawn(1, {0, 0, -2});
  const int ally = Spawn(0, {0, 0, 2});
  FakeOpponent base;
  base.rect = std::make_unique<FakeRect>(-1, 2.5f, 1, 3.5f);
  const int structure = gc.RegisterOpponent(0, 1, base);

  mech.ExecuteAttack();
  EXPECT_EQ(Life(inFront).CurrentLife, 100 - 42);
  EXPECT_EQ(Life(behind).CurrentLife, 100);
  EXPECT_EQ(Life(ally).CurrentLife, 100);
  EXPECT_EQ(Life(structure).CurrentLife, 1000 - 25);
  // The knock-back: a hit boost away from the champion, which keeps the unit sliding.
  const MovementOpti& m = *U(inFront).Movement;
  ASSERT_EQ(m.Boosts.size(), 1u);
  EXPECT_EQ(m.Boosts[0].BoostSource, BoostSource::HitBoost);
  const Vector3 away = Vector3{1, 0, 2}.Normalized();
  // The push follows the line from champion to unit, not the champion's facing. A push straight
  // along +z would give only 2/√5, about 0.89, and fail.
  EXPECT_GT(Vector3::Dot(m.Boosts[0].BoostVelocity.Normalized(), away), 0.99f);
  Step(0.02f);  // the tick of the hit: it stands
  Step(0.02f);  // then slides away
  EXPECT_GT(Vector3::Dot(U(inFront).Movement->Velocity(), away), 0.0f);
  // The boost must outlast the unit's death, or a killed unit would stop at once instead of being
  // thrown back.
  EXPECT_TRUE(ShouldContinueBoostingWhenUnitDies(m.Boosts[0].BoostSource));
}

TEST_F(ChampionUnitTest, PassiveAreaOnlyFromItsUnlockLevel) {
  const int ally = Spawn(0, {1, 0, 1});
  // Level 4 comes first, while the ally has no modifier yet, so the zero expected there is not
  // affected by the level 5 pass.
  for (int level : {4, 5}) {
    SCOPED_TRACE(level);
    ChampionPassiveStrengthArea area;
    area.Init(level, context, gc.GetUnit(champion));
    // Several updates must still leave a single modifier, so the area may not add a new one every
    // frame.
    for (int frame = 0; frame < 3; ++frame) area.UpdatePassive();
    EXPECT_EQ(area.Enabled(), level >= 5);
    EXPECT_EQ(U(ally).Modifiers.size(), level >= 5 ? 1u : 0u);
    // The factor follows the level even while the area is locked: 1.13 at level 4 and 1.14 at
    // level 5.
    EXPECT_FLOAT_EQ(area.Factor(), 1.1f + 0.01f * static_cast<float>(level - 1));
  }
  EXPECT_TRUE(U(champion).Modifiers.empty());  // never the champion itself
}

// "Markers" and "Shared" are accepted although they name no direction. Of the direction tracks,
// only the one that matches the current direction plays.
TEST(ChampionTimelineTest, TracksArePlayedByDirection) {
  ChampionStatePlayableDirector t("Attack", 1.0f, false, {"Markers", "Shared", "Top", "Left"});
  int finished = 0;
  t.Play(AnimationDirection::LEFT, [&finished] { ++finished; });
  EXPECT_TRUE(t.IsTrackPlaying("Shared"));
  EXPECT_TRUE(t.IsTrackPlaying("Left"));
  EXPECT_FALSE(t.IsTrackPlaying("Top"));
  t.Update(0.4f);
  t.SetAnimationDirection(AnimationDirection::TOP);
  EXPECT_TRUE(t.IsTrackPlaying("Top"));
  EXPECT_FLOAT_EQ(t.Time(), 0.4f);  // the same playback time
  // 0.4 + 0.7 passes the length of 1.0, so the callback runs once; a direction change that
  // restarted the clock would leave it at 0.7 and unfinished.
  t.Update(0.7f);
  EXPECT_EQ(finished, 1);
  t.Play(AnimationDirection::TOP, [&finished] { ++finished; });
  t.Stop();  // a stopped timeline calls nobody
  // Twice the timeline's length, so a callback that survived the stop would certainly have fired.
  t.Update(2.0f);
  EXPECT_EQ(finished, 1);

  try {
    ChampionStatePlayableDirector bad("Walk", 1.0f, true, {"Shared", "Sideways"});
    FAIL() << "a track that is not a direction was accepted";
  } catch (const std::domain_error& e) {
    // Searches for the beginning of the message only, since a list of supported names follows it.
    EXPECT_NE(std::string(e.what()).find("Timeline Walk contains a track that is not a direction: "
                                         "Sideways\nSupported values:"),
              std::string::npos);
  }
}

TEST(ChampionTimelineTest, ViewSectors) {
  struct Case {
    float degrees;
    AnimationDirection direction;
  };
  // The border between sectors lies between 22 and 23 degrees, and 359 wraps round to TOP. Angles
  // here grow to the right, so 90 is RIGHT.
  for (const Case& c : {Case{0.0f, AnimationDirection::TOP}, Case{22.0f, AnimationDirection::TOP},
                        Case{23.0f, AnimationDirection::TOP_RIGHT},
                        Case{90.0f, AnimationDirection::RIGHT},
                        Case{180.0f, AnimationDirection::DOWN},
                        Case{270.0f, AnimationDirection::LEFT},
                        Case{320.0f, AnimationDirection::TOP_LEFT},
                        Case{359.0f, AnimationDirection::TOP}}) {
    EXPECT_EQ(DirectionFromAngle(c.degrees), c.direction) << c.degrees;
  }
}

}  // namespace
}  // namespace battle
