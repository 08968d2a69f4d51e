/*
 * Fires volleys from a cannon and checks how they charge a fever gauge, how a pointer release
 * spends a full gauge, and what the particles and hint show on the way. Charge flows from
 * FireAllUnits on the shot to the gauge, then out through the gauge's events, which the fixture
 * records in plain fields for the tests to read. Volley units and fever units land in the same
 * crowd list, so a test has to clear that list or count both kinds. A volley is worth one charge
 * period, so slower cannons fill the gauge in fewer volleys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cannon_fixture.h"
#include "engine/particles/particle_system.h"
#include "game/progress/game_events_dispatcher.h"
#include "level/cannon/shoot.h"
#include "level/cannon/shoot_fever.h"
#include "level/cannon/shoot_fever_visual.h"

namespace {

using level::ShootFever;
using level::test_support::CannonFixture;

struct FeverTest : ::testing::Test, CannonFixture {
  FeverTest() {
    shot = &MakeShot(2);
    shot->m_DefaultChargeSpeed = 2.0f;  // each volley adds 0.5 s of charge
    Activate(*shot);
    engine::GameObject& go = loop.Scenes().CreateGameObject("Fever");
    // The object stays inactive until the required charge, input and dispatcher are set, so
    // activation finds them in place.
    go.SetActive(false);
    fever = &go.AddComponent<ShootFever>();
    // At 0.5 s a volley, a gauge of 5 takes ten volleys to fill.
    fever->m_RequiredCharge = 5;
    fever->SetGameInput(input);
    fever->SetGameEventsDispatcher(&bus);
    go.SetActive(true);
    fever->SetShoot(shot);
    fever->OnUpdateCharge.Add([this](float f) { fractions.push_back(f); });
    fever->OnFeverFull.Add([this] { ++fulls; });
    fever->OnTriggerFeverBehaviour.Add([this] { ++feverShots; });
  }
  // Reload comes first because FireAllUnits refuses an empty magazine. A volley here sends one
  // unit, so Volleys(4) adds four units to the crowd.
  void Volleys(int n) {
    for (int i = 0; i < n; ++i) {
      shot->Reload(1);
      shot->FireAllUnits();
    }
  }
  // No frame is stepped during or after these calls, so what a test checks next has to happen
  // inside them.
  void Release() {
    pointer.Press({0, 0});
    pointer.Release();
  }

  level::Shoot* shot = nullptr;
  ShootFever* fever = nullptr;
  std::vector<float> fractions;
  int fulls = 0;
  int feverShots = 0;
};

TEST_F(FeverTest, TheTenthVolleyOfAFastCannonFillsTheGaugeAndTheReleaseFiresIt) {
  // Nine volleys give 4.5 of 5, just short of full.
  Volleys(9);
  EXPECT_FALSE(fever->IsFeverFull());
  EXPECT_FLOAT_EQ(fever->GetChargePercent(), 0.9f);
  Volleys(1);
  EXPECT_TRUE(fever->IsFeverFull());
  EXPECT_EQ(fractions.back(), 1.0f);
  EXPECT_EQ(fulls, 1);
  Volleys(3);  // a full gauge does not change
  EXPECT_EQ(fractions.size(), 10u);

  // Drops the 13 volley units so that the fever unit is at index 0.
  crowd.units.clear();
  const int charge = shot->CurrentCharge;
  Release();
  ASSERT_EQ(crowd.units.size(), 1u);
  EXPECT_EQ(crowd.units[0].type, battle::UnitType::GIANT);
  EXPECT_EQ(crowd.units[0].position.x, 0.0f) << "from the first fire point";
  EXPECT_EQ(shot->CurrentCharge, charge) << "the fever shot uses no charge";
  EXPECT_EQ(feverShots, 1);
  EXPECT_FALSE(fever->IsFeverFull());
  EXPECT_EQ(fever->CurrentFeverCharge(), 0.0f);
  EXPECT_EQ(fractions.back(), 0.0f);

  fever->FeverUnitType = battle::UnitType::CHAMPION;  // the round's champion is no giant
  shot->m_DefaultChargeSpeed = 0.5f;                   // a slower cannon: 2 s a volley
  // Three volleys at 2 s each make 6, past the required 5, where two would stop at 4.
  Volleys(3);
  Release();
  // The list was not cleared again: one giant, three volley units and one champion.
  ASSERT_EQ(crowd.units.size(), 1u + 3u + 1u);
  EXPECT_EQ(crowd.units.back().type, battle::UnitType::CHAMPION);
}

TEST_F(FeverTest, AReleaseFiresNothingUnlessTheGaugeIsFullAndInputCounts) {
  Volleys(4);
  Release();
  // The four units are the volleys' own. The release adds none and leaves the charge of 4 × 0.5 =
  // 2 untouched.
  EXPECT_EQ(crowd.units.size(), 4u);
  EXPECT_FLOAT_EQ(fever->CurrentFeverCharge(), 2.0f);

  // Six more volleys add 3 to the 2 already held, which makes exactly 5.
  Volleys(6);
  ASSERT_TRUE(fever->IsFeverFull());
  fever->IgnoreInput = true;  // the chunk is over: the controls are taken away
  Release();
  EXPECT_TRUE(fever->IsFeverFull()) << "kept for later";
  EXPECT_EQ(feverShots, 0);
  fever->IgnoreInput = false;
  Release();
  EXPECT_EQ(feverShots, 1);
}

TEST_F(FeverTest, TheMainMenuEmptiesAndDisablesTheGaugeAndTheGameEnablesIt) {
  Volleys(10);
  ASSERT_TRUE(fever->IsFeverFull());
  int resets = 0;
  // Added just before the phase change, so only the menu's own reset is counted.
  fever->OnResetState.Add([&] { ++resets; });
  bus.SetPhase(game::GamePhase::MAIN_MENU);
  EXPECT_FALSE(fever->IsFeverFull());
  EXPECT_EQ(fever->GetChargePercent(), 0.0f);
  EXPECT_EQ(resets, 1);
  Volleys(2);
  EXPECT_EQ(fever->CurrentFeverCharge(), 0.0f) << "disabled in the menu";

  bus.SetPhase(game::GamePhase::GAME);
  // Two volleys give 1.0. A result of 2.0 would mean the volleys fired in the menu had been
  // credited after all.
  Volleys(2);
  EXPECT_FLOAT_EQ(fever->CurrentFeverCharge(), 1.0f);
}

TEST_F(FeverTest, ANewShotFillsTheGaugeInsteadOfTheOldOne) {
  level::Shoot& other = MakeShot(1);
  other.m_DefaultChargeSpeed = 1.0f;
  Activate(other);
  fever->SetShoot(&other);
  // Volleys still drives the fixture's first shot, which the gauge stopped following when SetShoot
  // replaced it.
  Volleys(2);  // the old shot's volleys no longer count
  EXPECT_EQ(fever->CurrentFeverCharge(), 0.0f);
  // Activation filled this magazine, so no reload is needed. At a charge speed of 1 the volley is
  // worth 1 s.
  other.FireAllUnits();
  EXPECT_FLOAT_EQ(fever->CurrentFeverCharge(), 1.0f);

  engine::Destroy(other.GetGameObject());
  Frames(1);
  Release();  // nothing to fire from and nothing full: no harm
  EXPECT_EQ(feverShots, 0);
}

TEST_F(FeverTest, TheRequiredChargeFollowsTheFeverUnit) {
  // The first number applies to the giant, which is the default fever unit, and the second to the
  // champion.
  fever->SetRequiredCharge(3, 8);
  EXPECT_EQ(fever->RequiredCharge(), 3);
  fever->FeverUnitType = battle::UnitType::CHAMPION;
  fever->SetRequiredCharge(3, 8);
  EXPECT_EQ(fever->RequiredCharge(), 8);
  fever->SetRequiredCharge(3, 0);  // refused: the gauge's fraction would divide by zero
  EXPECT_EQ(fever->RequiredCharge(), 8);
  // Goes back to the 5 the fixture put in m_RequiredCharge, not to an earlier SetRequiredCharge
  // value.
  fever->ResetRequiredCharge();
  EXPECT_EQ(fever->RequiredCharge(), 5);
}

TEST_F(FeverTest, TheCannonShowsTheGaugeByRangesAndTheHintWhileFull) {
  engine::GameObject& visualObject = fever->GetGameObject().CreateChild("Visual");
  auto& visual = visualObject.AddComponent<level::ShootFeverVisual>();
  auto& low = visualObject.CreateChild("Low").AddComponent<engine::ParticleSystem>();
  auto& high = visualObject.CreateChild("High").AddComponent<engine::ParticleSystem>();
  high.GetGameObject().CreateChild("Glow").AddComponent<engine::ParticleSystem>();
  auto& burst = visualObject.CreateChild("Burst").AddComponent<engine::ParticleSystem>();
  // The two ranges share the bound 0.5 and include both their ends, so at exactly half charge the
  // two systems play together.
  visual.m_FXActivations = {{0.0f, 0.5f, &low, false}, {0.5f, 1.0f, &high, false}};
  visual.m_FeverShootFX = &burst;
  engine::GameObject& hintText = visualObject.CreateChild("HintText");
  auto& hint = visualObject.AddComponent<level::ShootFeverHint>();
  hint.m_HintTextGO = &hintText;
  Frames(1);  // Start: checked against the empty gauge
  EXPECT_TRUE(low.IsPlaying());
  EXPECT_FALSE(high.IsPlaying());
  EXPECT_FALSE(burst.IsPlaying());
  EXPECT_FALSE(hintText.ActiveSelf());

  Volleys(5);  // 0.5: both ranges hold it
  EXPECT_TRUE(low.IsPlaying());
  EXPECT_TRUE(high.IsPlaying());
  // Glow is in no range itself. It plays because starting High also starts the systems nested
  // under it.
  EXPECT_TRUE(high.GetGameObject().GetChild(0)->GetComponent<engine::ParticleSystem>()->IsPlaying());
  EXPECT_FLOAT_EQ(visual.FresnelValue(), 0.5f);
  // The gauge is now at 1.0, beyond the end of the low range but still on the end of the high one.
  Volleys(5);
  EXPECT_FALSE(low.IsPlaying());
  EXPECT_TRUE(visual.m_FXActivations[1].IsEnabled);
  EXPECT_TRUE(hintText.ActiveSelf());
  EXPECT_EQ(hint.BlinkingActive(), 1.0f);

  Release();  // the fever shot
  EXPECT_TRUE(burst.IsPlaying());
  EXPECT_FALSE(hintText.ActiveSelf());
  EXPECT_EQ(hint.BlinkingActive(), 0.0f);
  // The shot emptied the gauge, so the fraction is 0 again and the ranges swap back without a
  // frame being stepped.
  EXPECT_TRUE(low.IsPlaying());
  EXPECT_FALSE(high.IsPlaying());
  EXPECT_EQ(visual.FresnelValue(), 0.0f);
}

}  // namespace
