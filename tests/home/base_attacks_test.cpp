// Attacks on the base: flags of past and new attacks (layout, planting order, the wrap, the same
// attack, the surplus, bad records), pulling a flag after a won revenge, and the rival's base
// as the target of an attack level (damage to resources and segments, the shield, bad data).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "home/diorama_obstacle.h"
#include "home/diorama_pvp_flag.h"
#include "tests/home/base_world_fixture.h"

namespace home {
namespace {

using test_support::BaseWorld;

// Plants flags for attacks on the player's base and fires damage at a rival's, reading the outcome
// from the flags, the segments and the collected resources. Both fixtures stand on BaseWorld,
// whose loop has to be stepped by hand, because callbacks, clips and damage move on with its
// frames. The flag tests start from a list of past attacks that is filled before the world is
// built, then send new attacks through the world and check segment, order and callbacks. The rival
// tests give an obstacle its rival data through Init, hit it, and compare that data with the views
// of the rival's base. The last test checks only how the obstacle's tuning loads.
class Flags : public BaseWorld {
 protected:
  // Base 0 has five segments of 100 each, and so five segment flags; base 1 exists to show that
  // flags stay off another base.
  Flags() : BaseWorld({{100, 100, 100, 100, 100}, {100}}) {}
  void SetUp() override {
    pvp.enabled = true;
    // Two robberies already shown: the newest on segment 0.
    pvp.processed = {{"old-1", "Avatar_1", 20, 100, false}, {"old-2", "Avatar_2", 30, 200, false},
                     {"avenged", "Avatar_3", 10, 300, true}, {"kept-out", "Avatar_4", 0, 50, false}};
    // Build comes after the attack list is filled, because the past flags already stand when a
    // test begins. Segment 0 is full and segment 1 has 40 of its 100.
    Build(0, 1, 40);
    flags = world->m_DioramaPvpAnimationController.Get();
    base = &world->CurrentDiorama();
  }
  online::NewReceivedAttack Robbery(std::string id, std::int64_t at) {
    // The fixed 25 is the stolen amount. Being above zero, it sends the attack to a segment flag
    // and not to a ground flag.
    return {std::move(id), 25, at, "Avatar_9"};
  }
  // Plants and waits until every callback came; the flags reported in order.
  std::vector<std::string> Plant(std::vector<online::NewReceivedAttack> attacks) {
    std::vector<std::string> reported;
    bool all = false;
    world->AnimateReceivedAttacks(
        std::move(attacks),
        [&](const online::NewReceivedAttack& a, DioramaPvpFlag* flag) {
          // The flag sits two levels below its segment, so the grandparent's name tells where it
          // was planted. An attack without a flag arrives here as null and reads "@none".
          reported.push_back(a.Id + (flag ? "@" + flag->GetGameObject().Parent()->Parent()->Name() : "@none"));
        },
        [&] { all = true; });
    // The callbacks write to this function's locals, so the frames run here while those still
    // exist. The limit of 1,800 frames turns a callback that does not come into a failure instead
    // of an endless loop.
    for (int i = 0; i < 60 * 30 && !all; ++i) loop.Frame(kDt);
    EXPECT_TRUE(all);
    return reported;
  }
  std::vector<std::string> SegmentFlagIds() {
    std::vector<std::string> ids;
    // The position in the list is the segment's index, and "-" marks a hidden flag, whatever id it
    // may still hold.
    for (DioramaPvpFlag* f : base->GetSegmentFlags()) ids.push_back(f->IsShown() ? f->GetAttackId() : "-");
    return ids;
  }
  DioramaPvpAnimationController* flags = nullptr;
  DioramaController* base = nullptr;
};

TEST_F(Flags, PastAttacksStandNewestFirstAndOnlyOnTheCurrentBase) {
  // "avenged" has the latest time, 300, but is already avenged and gets no flag. That leaves old-2
  // (200) ahead of old-1 (100).
  EXPECT_EQ(SegmentFlagIds(), (std::vector<std::string>{"old-2", "old-1", "-", "-", "-"}));
  const auto ground = base->GetGroundFlags();
  EXPECT_TRUE(ground[0]->IsShown());
  // This attack stole 0, so it stands on the ground and takes no segment.
  EXPECT_EQ(ground[0]->GetAttackId(), "kept-out");
  EXPECT_TRUE(ground[0]->ShadowShown());
  EXPECT_FALSE(ground[1]->IsShown());
  // Another base carries none.
  world->TransitionCameraToDiorama(1);
  for (DioramaPvpFlag* f : world->FindDiorama(1)->GetSegmentFlags()) EXPECT_FALSE(f->IsShown());
}

TEST_F(Flags, NewRobberiesTakeTheNextSegmentsNewestFirstThenWrap) {
  // Handed over out of order on purpose: the times 30, 20 and 10 decide, giving c, b, a. Segments
  // 0 and 1 hold past flags, so the walk starts at segment 2.
  const auto reported = Plant({Robbery("a", 10), Robbery("c", 30), Robbery("b", 20)});
  EXPECT_EQ(reported, (std::vector<std::string>{"c@Segment_2", "b@Segment_3", "a@Segment_4"}));
  EXPECT_EQ(SegmentFlagIds(), (std::vector<std::string>{"old-2", "old-1", "c", "b", "a"}));
  EXPECT_EQ(Segment(0, 2).StolenResourcesPlayed(), 1);
  // A past flag stands without the theft effect, which belongs to a newly planted robbery.
  EXPECT_EQ(Segment(0, 1).StolenResourcesPlayed(), 0);
  // Every flag shown: the next robbery wraps to segment 0 and replaces its flag.
  EXPECT_EQ(Plant({Robbery("d", 40)}), (std::vector<std::string>{"d@Segment_0"}));
  EXPECT_EQ(SegmentFlagIds()[0], "d");
}

TEST_F(Flags, TheSameAttackIsSkippedAndTheSurplusGetsNoFlag) {
  // Every flag shown: the walk starts at segment 0, whose flag stands for "old-2".
  for (int i = 2; i < 5; ++i) base->GetSegmentFlags()[static_cast<std::size_t>(i)]->Show("x" + std::to_string(i), "Avatar_1", false);
  std::vector<online::NewReceivedAttack> attacks;
  // Times fall from 100 to 94, so the index in this list is also the newest-first order.
  for (int i = 0; i < 7; ++i) attacks.push_back(Robbery("n" + std::to_string(i), 100 - i));
  attacks[0].Id = "old-2";  // the newest
  const auto reported = Plant(attacks);
  ASSERT_EQ(reported.size(), 7u);
  // The skipped attack still calls back, and it uses up the turn of segment 0. That is why n1
  // lands on segment 1 and replaces old-1.
  EXPECT_EQ(reported[0], "old-2@none");
  EXPECT_EQ(reported[1], "n1@Segment_1");
  EXPECT_EQ(reported[4], "n4@Segment_4");
  // Five flags, five taken (the skipped one included): the last two get none.
  EXPECT_EQ(reported[5], "n5@none");
  EXPECT_EQ(reported[6], "n6@none");
  EXPECT_EQ(SegmentFlagIds(), (std::vector<std::string>{"old-2", "n1", "n2", "n3", "n4"}));
}

TEST_F(Flags, BadAttackRecordsAreMendedOrReportedWithoutAFlag) {
  const auto reported = Plant({{"", 10, 5, "Avatar_1"}, {"neg", -30, 6, "bad avatar!"}});
  // A record that gets no flag is still reported, here ahead of "neg" although "neg" is newer.
  EXPECT_EQ(reported[0], "@none");
  // A negative theft counts as stealing nothing: a ground flag, with the default avatar.
  const auto ground = base->GetGroundFlags();
  // Ground flag 0 is taken by "kept-out" from the past attacks, so this one goes to the next.
  EXPECT_EQ(ground[1]->GetAttackId(), "neg");
  EXPECT_EQ(ground[1]->AvatarSprite(), DioramaPvpAnimationController::kDefaultAvatar);
}

TEST_F(Flags, AWonRevengePullsItsFlag) {
  online::AvengedAttackFlagData revenge{true, "old-1", "Avatar_1"};
  DioramaPvpFlag* flag = world->PrepareRevengedAttackAnimation(revenge);
  ASSERT_NE(flag, nullptr);
  // The flag is found by its attack id: old-1 is the older of the two past robberies and therefore
  // stands on segment 1.
  EXPECT_EQ(flag, base->GetSegmentFlags()[1]);
  bool done = false;
  world->AnimateRevengedAttack(flag, revenge, [&] { done = true; });
  // The call only starts the pull. The flag hides, and the callback comes, after the clip has had
  // its frames.
  EXPECT_TRUE(flag->IsShown());
  Seconds(1.0f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(flag->IsShown());
}

// The clips are drawn motion: planting brings the flag down into the ground over its "In"
// clip, and the callback comes only once it stands; pulling lifts it out before it hides.
TEST_F(Flags, PlantingAndPullingMoveTheFlagOverTheirClipsAndCallBackAtTheirEnds) {
  // Only segments 0 and 1 have past flags, so flag 3 is free to be planted from the hidden state.
  DioramaPvpFlag& flag = *base->GetSegmentFlags()[3];
  ASSERT_FALSE(flag.IsShown());
  bool planted = false;
  flag.AnimateNewAttack(Robbery("new-1", 900), false, [&](const online::NewReceivedAttack&) { planted = true; });
  EXPECT_EQ(flag.PlayingClip(), "In");
  EXPECT_FLOAT_EQ(flag.PlantedAmount(), 0.0f);
  float last = 0.0f;
  bool rose = false;
  while (flag.PlayingClip() == "In") {
    Frames(1);
    // This has to compare before "last" is updated below; afterwards the two values would be equal
    // and a rise could not be seen.
    rose = rose || flag.PlantedAmount() > last;
    EXPECT_GE(flag.PlantedAmount(), last);
    last = flag.PlantedAmount();
    // Checked after the frame has run, so it also covers the frame in which the clip ends: the
    // callback must come later than that.
    EXPECT_FALSE(planted);
  }
  EXPECT_TRUE(rose);
  EXPECT_FLOAT_EQ(flag.PlantedAmount(), 1.0f);
  Seconds(1.0f);
  EXPECT_TRUE(planted);

  bool pulled = false;
  flag.AnimateRevenge([&] { pulled = true; });
  // Three frames leave the flag partly out, which shows a gradual movement and not a jump from 1
  // to 0.
  Frames(3);
  EXPECT_TRUE(flag.IsShown());
  EXPECT_LT(flag.PlantedAmount(), 1.0f);
  EXPECT_GT(flag.PlantedAmount(), 0.0f);
  EXPECT_FALSE(pulled);
  Seconds(1.0f);
  EXPECT_TRUE(pulled);
  EXPECT_FALSE(flag.IsShown());
}

TEST_F(Flags, AnAvengedAttackWithoutItsFlagBorrowsOne) {
  // A fixed seed makes the choice of the borrowed flag the same in each run.
  flags->SetRandomSeed(3);
  online::AvengedAttackFlagData counter{false, "gone", "Avatar_5"};
  DioramaPvpFlag* flag = world->PrepareRevengedAttackAnimation(counter);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->GetAttackId(), "gone");
  EXPECT_TRUE(flag->ShadowShown());
  // The first call gave the flag the id "gone", so the second finds it by that id and does not
  // borrow another.
  EXPECT_EQ(world->PrepareRevengedAttackAnimation(counter), flag);
}

TEST_F(Flags, TheProgressDisplayComesBackOnlyWhenAskedAfterPlanting) {
  // Segment 1 is the one under construction, which is why its display is the one to watch.
  EXPECT_TRUE(Segment(0, 1).IsHudShown());
  Plant({Robbery("x", 1)});
  Seconds(1.0f);
  EXPECT_FALSE(Segment(0, 1).IsHudShown());
  world->ContinueAfterPvpAnimation();
  Seconds(1.0f);
  EXPECT_TRUE(Segment(0, 1).IsHudShown());
}

TEST_F(Flags, CompletingTheBaseWithServerPvpClearsItsFlags) {
  manager->CHEAT_AddResources(1000);
  // Base 0 still needs 60 for segment 1 and 300 for the other three, 360 in all, so 460 is enough
  // to complete it.
  manager->SpendResources(460);
  for (DioramaPvpFlag* f : world->FindDiorama(0)->GetSegmentFlags()) EXPECT_FALSE(f->IsShown());
}

// ---- the rival's base ----

struct Collected final : IDioramaResourceCollection {
  int CollectedResources() const override { return total; }
  void OnResourceCollected(const OnResourceCollectedEvent& e) override {
    // Runs inside the obstacle's hit, so a wrong source is reported for each event that carries
    // it.
    EXPECT_EQ(e.CollectionSource, ResourceCollectionSource::DioramaObstacle);
    total += e.Amount;
    ++events;
  }
  int total = 0;
  // Counted apart from the total, since one event can carry several resources.
  int events = 0;
};

class RivalBase : public BaseWorld {
 protected:
  // The rival's base is index 3 while the player stands at base 0, so damage to the rival cannot
  // be confused with the player's own progress. Its four different prices make a mix-up of
  // segments visible in the numbers.
  RivalBase() : BaseWorld({{100}, {100}, {100}, {200, 300, 600, 400}}) {}
  void SetUp() override {
    Build(0, 0, 0);
    engine::GameObject& go = loop.Scenes().CreateGameObject("AttackableDiorama");
    shield = &go.CreateChild("Shield");
    shield->SetActive(false);
    obstacle = &go.AddComponent<DioramaObstacle>();
    obstacle->m_Shield = shield;
    obstacle->m_DioramaResourceCollection = &collected;
    obstacle->m_DioramaProgress = progress.get();
    rival.SetDioramaIndex(3);
    rival.SetDioramaSegmentIndex(3);
    // The rival starts with 100 of segment 3's 400, a small stock that one hit can use up.
    rival.SetDioramaSegmentSpentResources(100);
    rivalBase = &instantiator->InstantiateAndInitializeDiorama(rival, go.GetTransform());
  }
  void Hit(int damage) {
    obstacle->TakeDamageFromGameController(damage);
    // The frame lets the obstacle work off the damage before the test looks at the result.
    loop.Frame(kDt);
  }
  DioramaVisualSegment& RivalSegment(int s) { return rivalBase->GetSegmentController(s)->View(); }

  Collected collected;
  game::DioramaProgressRivalData rival;
  engine::GameObject* shield = nullptr;
  DioramaObstacle* obstacle = nullptr;
  DioramaController* rivalBase = nullptr;
};

TEST_F(RivalBase, OneHitEmptiesASegmentAndTakesTheSurplusFromThePreviousOne) {
  obstacle->Init(rival, false, rivalBase, {});
  Hit(250);
  // One resource comes for each 100 damage: 250 gives 2, and the 50 left over are stored for later
  // hits.
  EXPECT_EQ(collected.total, 2);
  EXPECT_EQ(obstacle->StoredDamage(), 50);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentIndex(), 2);
  // 200 damage empties a whole segment, so each point takes 400 / 200 = 2 from segment 3, or 500
  // in all. Its 100 go first; the other 400 come off segment 2, leaving 600 - 400 = 200.
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentSpentResources(), 200);
  EXPECT_NEAR(RivalSegment(2).FillAmount(), 200.0f / 600.0f, 1e-4f);
  EXPECT_EQ(RivalSegment(2).m_RemainingResources, 400);
  EXPECT_TRUE(RivalSegment(2).IsShowingDamage());
  // An emptied segment keeps a sliver of 0.01 in its view, although its data is at zero.
  EXPECT_NEAR(RivalSegment(3).FillAmount(), 0.01f, 1e-4f);
}

TEST_F(RivalBase, ResourcesCarryTheRemainderAcrossFrames) {
  obstacle->Init(rival, false, rivalBase, {});
  // 99 is one short of a resource. The damage is kept, so a single point in a later frame
  // completes it.
  Hit(99);
  EXPECT_EQ(collected.total, 0);
  Hit(1);
  EXPECT_EQ(collected.total, 1);
  EXPECT_EQ(collected.events, 1);
}

TEST_F(RivalBase, AShieldTakesOnlyItsFirstHit) {
  int broken = 0;
  obstacle->Init(rival, true, rivalBase, [&] { ++broken; });
  Hit(500);
  Hit(500);
  EXPECT_TRUE(shield->ActiveSelf());
  // The second hit neither calls back again nor gets through to the base: resources and rival data
  // below are as they were at the start.
  EXPECT_EQ(broken, 1);
  EXPECT_EQ(collected.total, 0);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentIndex(), 3);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentSpentResources(), 100);
}

TEST_F(RivalBase, TheFirstSegmentNeverShowsLessThanEmpty) {
  rival.SetDioramaSegmentIndex(0);
  rival.SetDioramaSegmentSpentResources(150);
  obstacle->Init(rival, false, rivalBase, {});
  // 1,000 damage at 200 / 200 = 1 a point is far more than the 150 there, and segment 0 has no
  // previous segment to take the rest.
  Hit(1000);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentIndex(), 0);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentSpentResources(), 0);
  EXPECT_GE(RivalSegment(0).FillAmount(), 0.0f);
  EXPECT_GE(RivalSegment(0).m_RemainingResources, 0);
  EXPECT_LE(RivalSegment(0).m_RemainingResources, 200);
  // Empty: later hits only play the effect and give resources.
  const int hits = obstacle->HitEffectsPlayed();
  Hit(100);
  EXPECT_EQ(obstacle->HitEffectsPlayed(), hits + 1);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentSpentResources(), 0);
  // 10 from the hit of 1,000 and 1 from the hit of 100: an empty base still pays out.
  EXPECT_EQ(collected.total, 11);
}

TEST_F(RivalBase, RivalDataOutsideItsBaseIsBroughtIntoRange) {
  struct Case {
    int index, segment, spent;
    int segmentAfter, spentAfter;
  };
  // In turn: segment 9 drops to the last one, 3; segment -2 rises to 0; 5000 is cut to segment 1's
  // price of 300; -40 becomes 0.
  for (const Case& k : {Case{3, 9, 50, 3, 50}, Case{3, -2, 10, 0, 10}, Case{3, 1, 5000, 1, 300},
                        Case{3, 2, -40, 2, 0}}) {
    SCOPED_TRACE(k.segment);
    game::DioramaProgressRivalData bad;
    bad.SetDioramaIndex(k.index);
    bad.SetDioramaSegmentIndex(k.segment);
    bad.SetDioramaSegmentSpentResources(k.spent);
    obstacle->Init(bad, false, rivalBase, {});
    EXPECT_EQ(obstacle->RivalData().DioramaSegmentIndex(), k.segmentAfter);
    EXPECT_EQ(obstacle->RivalData().DioramaSegmentSpentResources(), k.spentAfter);
  }
  game::DioramaProgressRivalData negative;
  negative.SetDioramaIndex(-4);
  obstacle->Init(negative, false, rivalBase, {});
  EXPECT_EQ(obstacle->RivalData().DioramaIndex(), 0);
}

TEST(ObstacleTuning, ADepletionOfZeroIsReplacedWhenTheAssetLoads) {
  engine::log::SetConsoleEnabled(false);
  EXPECT_EQ(DioramaObstacleTuning::FromJson(nlohmann::json{{"m_AmountOfDamageToDepleteOneSegment", 0}}, "t")
                .m_AmountOfDamageToDepleteOneSegment,
            200);
  // A usable value is kept, even one far below the 200 that replaces zero.
  EXPECT_EQ(DioramaObstacleTuning::FromJson(nlohmann::json{{"m_AmountOfDamageToDepleteOneSegment", 50}}, "t")
                .m_AmountOfDamageToDepleteOneSegment,
            50);
}

}  // namespace
}  // namespace home
