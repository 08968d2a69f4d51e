/*
 * Exercises a cannon's shot: how charges refill with time, how a volley spends them over the fire
 * points, and what delays or refuses firing. Most tests set fields between MakeShot and Activate,
 * because activation fills the magazine from them, then step frames or call the fire methods and
 * read the crowd's record of units. A frame lasts 0.125 s, and a charge period is one second
 * divided by the charge speed. Volleys check the charge, the freeze and whether one is already
 * running, while single shots skip these checks and can push the charge below zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "cannon_fixture.h"
#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "level/cannon/cannon.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/settings/general_settings.h"
#include "level/cannon/shoot.h"
#include "level/cannon/shoot_animation.h"

namespace {

using level::Shoot;
using level::ShootInput_HoldToFire;
using level::test_support::CannonFixture;
using level::test_support::kDt;

struct ShootTest : ::testing::Test, CannonFixture {
  // These are absolute loop times. Steps of an eighth of a second are exact in binary, so the
  // tests can compare them with plain equality.
  std::vector<double> UnitTimes() const {
    std::vector<double> t;
    for (const auto& u : crowd.units) t.push_back(u.time);
    return t;
  }
  // Fire points sit at x = 0, 1, 2, so the x of a unit tells which point it left from.
  std::vector<float> UnitXs() const {
    std::vector<float> x;
    for (const auto& u : crowd.units) x.push_back(u.position.x);
    return x;
  }
};

TEST_F(ShootTest, HeldInputFiresAtOnceThenOncePerChargePeriodFromTheLastVolley) {
  Shoot& shot = MakeShot(1);
  shot.m_DefaultChargeSpeed = 2.0f;  // a charge every 0.5 s
  shot.GetGameObject().AddComponent<ShootInput_HoldToFire>();
  Activate(shot);
  int volleys = 0;
  shot.OnFireUnits.Add([&] { ++volleys; });

  Frames(1);  // t = 0.125, not held: the full magazine waits
  EXPECT_TRUE(crowd.units.empty());
  pointer.Press({10, 10});
  // The first held frame is 0.25. The next charge is due at 0.75, but a frame exactly on the limit
  // is not yet past it, so the volley goes at 0.875, and the one after at 1.5 by the same count.
  Frames(12);  // t = 0.25 .. 1.625
  // The refill falls due in the first frame after 0.5 s past the volley's start.
  EXPECT_EQ(UnitTimes(), (std::vector<double>{0.25, 0.875, 1.5}));
  EXPECT_EQ(volleys, 3);

  pointer.Release();
  // One more second lets the refill land at 2.125, and the capacity of 1 keeps the charge from
  // growing further.
  Frames(8);
  EXPECT_EQ(crowd.units.size(), 3u) << "released: the refilled magazine is kept, not fired";
  EXPECT_EQ(shot.CurrentCharge, 1);
}

TEST_F(ShootTest, AVolleyFiresTheWholeMagazineRoundTheFirePoints) {
  Shoot& shot = MakeShot(3);
  // Set before activation, which is when the magazine is filled up to it.
  shot.m_MagazineCapacity = 3;
  Activate(shot);
  ASSERT_EQ(shot.FirePoints().size(), 3u);
  ASSERT_EQ(shot.CurrentCharge, 3);

  std::size_t unitsAtEvent = 0;
  shot.OnFireUnits.Add([&] { unitsAtEvent = crowd.units.size(); });
  shot.FireAllUnits();
  EXPECT_EQ(UnitXs(), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(unitsAtEvent, 3u) << "with no delays the volley is over before the event";
  EXPECT_EQ(shot.CurrentCharge, 0);
  EXPECT_FALSE(shot.IsFiringAllUnits);
  // The crowd numbers its units from 1, and all three were boosted in the order they were fired.
  EXPECT_EQ(crowd.boosted, (std::vector<int>{1, 2, 3}));

  shot.FireAllUnits();  // empty magazine: refused
  EXPECT_EQ(crowd.units.size(), 3u);
}

TEST_F(ShootTest, ALuckyVolleyOfSevenFromThreePointsWrapsAndGoesBelowZero) {
  Shoot& shot = MakeShot(3);
  // The count is drawn from 7 up to but not including 8, so it is certain to be seven although the
  // magazine holds one charge.
  shot.m_MinUnitSent = 7;
  shot.m_MaxUnitSent = 8;
  Activate(shot);
  shot.FireAllUnits();
  // Unit i leaves from point i modulo 3, so the seventh unit, i = 6, is back at the first point.
  EXPECT_EQ(UnitXs(), (std::vector<float>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(shot.CurrentCharge, 1 - 7);
}

TEST_F(ShootTest, ASpacedVolleyPlacesItsUnitsApartAndAnnouncesItAfterTheFirst) {
  Shoot& shot = MakeShot(1);
  shot.m_MagazineCapacity = 5;
  shot.m_DefaultChargeSpeed = 0.1f;  // no refill during the volley
  shot.m_DelayBetweenUnitFired = 0.25f;
  Activate(shot);
  Frames(1);
  const double start = Now();

  std::size_t unitsAtEvent = 0;
  shot.OnFireUnits.Add([&] { unitsAtEvent = crowd.units.size(); });
  shot.FireAllUnits();
  // The first unit goes out inside the call and the event follows it. The other four wait for
  // later frames.
  EXPECT_EQ(unitsAtEvent, 1u);
  EXPECT_TRUE(shot.IsFiringAllUnits);
  shot.FireAllUnits();  // refused while the volley runs
  // Twelve frames are 1.5 s, enough for the last unit at 4 × 0.25 = 1.0 s.
  Frames(12);
  std::vector<double> offsets;
  for (double t : UnitTimes()) offsets.push_back(t - start);
  EXPECT_EQ(offsets, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
  EXPECT_FALSE(shot.IsFiringAllUnits);
  EXPECT_EQ(shot.CurrentCharge, 0);
}

TEST_F(ShootTest, AVolleyCutShortByHidingTheCannonLetsItFireWhenShownAgain) {
  Shoot& shot = MakeShot(1);
  shot.m_MagazineCapacity = 3;
  shot.m_DefaultChargeSpeed = 0.1f;
  shot.m_DelayBetweenUnitFired = 0.25f;
  Activate(shot);
  shot.FireAllUnits();
  // Only the first of three units is out, and hiding the object stops the other two.
  shot.GetGameObject().SetActive(false);
  shot.GetGameObject().SetActive(true);
  shot.Reload(3);
  shot.FireAllUnits();
  // One unit from each volley. Had the cut volley left IsFiringAllUnits set, the second would have
  // been refused and the count would be 1.
  EXPECT_EQ(crowd.units.size(), 2u);
}

TEST_F(ShootTest, FiringOneUnitWithoutChecking) {
  Shoot& shot = MakeShot(1);
  shot.m_DefaultChargeSpeed = 2.0f;
  Activate(shot);
  Frames(1);

  shot.FireDefaultUnit();
  shot.FireDefaultUnit();  // the magazine of one is empty: it still fires
  EXPECT_EQ(crowd.units.size(), 2u);
  // Each single shot takes one charge, so the count goes from 1 to 0 to -1.
  EXPECT_EQ(shot.CurrentCharge, -1);
  Frames(4);  // 0.5 s after the last shot: not yet past it
  EXPECT_EQ(shot.CurrentCharge, -1);
  Frames(1);
  EXPECT_EQ(shot.CurrentCharge, 1) << "the whole refill restores the capacity";

  // Frozen: volleys and holding are blocked, single shots are not.
  shot.FreezeShot = true;
  EXPECT_FALSE(shot.CanFire());
  shot.FireAllUnits();
  EXPECT_EQ(crowd.units.size(), 2u);
  EXPECT_NE(shot.FireSpecialUnit(), -1);
  EXPECT_EQ(crowd.units.back().type, battle::UnitType::GIANT);
  EXPECT_EQ(shot.CurrentCharge, 1) << "the special unit costs no charge";
}

TEST_F(ShootTest, UnboostedAndRefusedUnits) {
  Shoot& shot = MakeShot(1);
  shot.m_MagazineCapacity = 2;
  shot.m_BoostUnitsWhenFired = false;
  Activate(shot);
  // With boosting off the result is -1, and below it is 0 when the crowd refuses the unit, so
  // neither is a unit's number. Both shots spend a charge, taking the magazine from 2 to 0.
  EXPECT_EQ(shot.FireDefaultUnit(), -1);
  EXPECT_TRUE(crowd.boosted.empty());

  shot.m_BoostUnitsWhenFired = true;
  crowd.refuse = true;  // a chunk transit: the crowd adds nothing
  EXPECT_EQ(shot.FireDefaultUnit(), 0);
  EXPECT_EQ(shot.CurrentCharge, 0) << "the refused unit still used its charge";
  EXPECT_TRUE(crowd.boosted.empty());

  // A shot left without a crowd says so once, not at every charge of a held cannon.
  shot.SetCrowdController(nullptr);
  // Opened before both shots, so a count of 1 means the second one stayed silent.
  engine::log::Capture log;
  shot.FireDefaultUnit();
  shot.FireDefaultUnit();
  EXPECT_EQ(log.Count("fired with no crowd"), 1u);
}

// A capacity of 0 is an unlimited magazine, as a negative one is: never clamped, never full,
// and a whole refill leaves its charges alone.
TEST_F(ShootTest, ACapacityOfZeroOrLessIsAnUnlimitedMagazine) {
  for (int capacity : {0, -1}) {
    SCOPED_TRACE(capacity);
    // The crowd is shared by both rounds, and the count at the end must hold this round's units
    // only.
    crowd.units.clear();
    Shoot& shot = MakeShot(1);
    shot.m_MagazineCapacity = capacity;
    shot.m_ChargeAmountOnReload = 2;
    shot.m_DefaultChargeSpeed = 4.0f;  // due after 0.25 s
    // Has to exist before Activate, since the message comes from the full reload tried during
    // activation.
    engine::log::Capture log;
    Activate(shot);
    EXPECT_TRUE(log.Contains("can't be fully reload because it has an infinite magazine"));
    EXPECT_EQ(shot.CurrentCharge, 0);

    shot.Reload(5);
    EXPECT_EQ(shot.CurrentCharge, 5);
    shot.FullReload();
    EXPECT_EQ(shot.CurrentCharge, 5);
    Frames(3);  // the refill is due in each frame past the period, with no ceiling
    EXPECT_GT(shot.CurrentCharge, 5);

    // Read before firing, because the volley spends the charges it is compared with.
    const int charges = shot.CurrentCharge;
    shot.FireAllUnits();
    EXPECT_EQ(crowd.units.size(), static_cast<std::size_t>(charges));
    // Stops this round's shot from charging on while the next capacity is tested.
    shot.GetGameObject().SetActive(false);
  }
}

TEST_F(ShootTest, TheChargeSpeedIsTheProductOfItsFactors) {
  Shoot& shot = MakeShot(1);
  shot.m_DefaultChargeSpeed = 2.0f;
  shot.m_UniqueChargeSpeedMult = 1.5f;
  shot.CurrentChargeSpeedMultiplier = 2.0f;
  foundation::GeneralSettings settings;
  settings.ShootMultiplier = 0.5f;
  shot.SetGeneralSettings(&settings);
  // 2.0 × 1.5 × 2.0 × 0.5 = 3.0.
  EXPECT_FLOAT_EQ(shot.CurrentChargeSpeed(), 3.0f);

  shot.ApplyCannonData(level::Cannon(1, "Cannon", 4.0f));
  // The cannon replaces only the default speed and the other factors stay: 4.0 × 1.5 × 2.0 × 0.5 =
  // 6.0.
  EXPECT_FLOAT_EQ(shot.CurrentChargeSpeed(), 6.0f);
  shot.ApplyCannonData(level::Cannon(1, "Cannon", 0.0f));  // refused: a cannon that never charges
  EXPECT_FLOAT_EQ(shot.m_DefaultChargeSpeed, 4.0f);
}

TEST_F(ShootTest, AuthoredFieldsOfTheWrongKindKeepTheirDefaults) {
  Shoot& shot = MakeShot(1);
  engine::log::Capture log;
  // Fields are judged one by one: four are refused with an error each, while the valid delay among
  // them is still taken. The speed is a number, but a negative one is refused like a wrong type.
  shot.Load(nlohmann::json::parse(R"({"m_MagazineCapacity": "three", "m_DefaultChargeSpeed": -2.0,
      "m_DelayBetweenUnitFired": 0.5, "m_DefaultUnitType": "ZOMBIE", "m_ShootHaptic": 7})"));
  EXPECT_EQ(shot.m_MagazineCapacity, 1);
  EXPECT_FLOAT_EQ(shot.m_DefaultChargeSpeed, 1.0f);
  EXPECT_FLOAT_EQ(shot.m_DelayBetweenUnitFired, 0.5f);
  EXPECT_EQ(shot.m_DefaultUnitType, battle::UnitType::NORMAL);
  EXPECT_EQ(shot.m_ShootHaptic, level::ShootHaptic::NONE);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 4u);
}

TEST_F(ShootTest, AnIncrementalShotTakesItsChargeSpeedFromTheUpgradeAtEachInit) {
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::IncrementalData upgrade(prefs);
  upgrade.m_BaseValue = 1.5f;
  upgrade.m_ValueIncrementationPerStep = 0.5f;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Launcher");
  go.SetActive(false);
  auto& shot = go.AddComponent<level::Shoot_Incremental>();
  // Given while the object is inactive, because activation runs the first Init, which reads it.
  shot.SetChargeSpeedIncremental(&upgrade);
  go.SetActive(true);
  EXPECT_FLOAT_EQ(shot.m_DefaultChargeSpeed, 1.5f);
  upgrade.SetStep(3);
  // Changing the step does not reach the shot by itself. Init reads the upgrade again: 1.5 + 3 ×
  // 0.5 = 3.0.
  shot.Init();
  EXPECT_FLOAT_EQ(shot.m_DefaultChargeSpeed, 3.0f);
  upgrade.m_BaseValue = -4.0f;  // a broken upgrade keeps the speed
  // At step 0 the value is the bare base of -4, which Init refuses, so 3.0 from the previous step
  // remains.
  upgrade.SetStep(0);
  shot.Init();
  EXPECT_FLOAT_EQ(shot.m_DefaultChargeSpeed, 3.0f);
}

TEST_F(ShootTest, EveryVolleyRestartsTheCannonsShootAnimation) {
  engine::GameObject& visual = loop.Scenes().CreateGameObject("Visual");
  // Kept inactive until the animator has its controller and the animation its speed, which is
  // applied on activation.
  visual.SetActive(false);
  Shoot& shot = MakeShot(1, &visual);
  shot.m_MagazineCapacity = 2;
  engine::GameObject& body = visual.CreateChild("Body");
  auto& animator = body.AddComponent<engine::anim::Animator>();
  ASSERT_TRUE(animator.LoadController(nlohmann::json::parse(
      R"({"defaultState": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true},
                                              {"name": "Shoot", "length": 1}]})")));
  auto& animation = body.AddComponent<level::ShootAnimation>();
  animation.m_AnimatorSpeed = 2.0f;
  visual.SetActive(true);
  EXPECT_FLOAT_EQ(animator.Speed(), 2.0f);

  shot.FireAllUnits();
  // At speed 2 a quarter of a second covers half of the one-second state.
  animator.Evaluate(0.25f);
  EXPECT_EQ(animator.GetCurrentStateInfo(0).name, "Shoot");
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.5f);
  // The first volley emptied the magazine, and an empty one would be refused and restart nothing.
  shot.Reload(1);
  shot.FireAllUnits();  // from its start again
  // Evaluating with no time lets the restart take effect without moving on. Without a restart the
  // time would still read 0.5.
  animator.Evaluate(0.0f);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);
}

}  // namespace
