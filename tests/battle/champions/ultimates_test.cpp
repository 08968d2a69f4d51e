// The ultimates: the HUD bar, the selectors' shapes, the alien's kill circle and the mech's
// row of explosions.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/champions/champion_ultimate_bar.h"
#include "battle/champions/champion_ultimates.h"
#include "battle/champions/champions_manager.h"
#include "battle/core/battle_test_support.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"

namespace battle {
namespace {

using test_support::BattleTest;
using test_support::FakeOpponent;
using test_support::FakeRect;
using test_support::Kind;

// The manager gets empty configs and a null armory, since counting kills towards the ultimate
// needs neither.
TEST(UltimateBarTest, ShowsWholePercentAndIgnoresTheButtonUntilReady) {
  ChampionsConfigs configs;
  ChampionsManager manager(configs, nullptr);
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("UltimateBar");
  // The object stays inactive while its references are filled in, so whatever the bar runs on
  // activation finds them set.
  go.SetActive(false);
  auto& bar = go.AddComponent<ChampionUltimateBar>();
  bar.m_ProgressBar = &go.CreateChild("Fill").AddComponent<engine::ui::Image>();
  bar.m_ProgressText = &go.CreateChild("Text").AddComponent<engine::ui::Text>();
  bar.m_Button = &go.CreateChild("Button").AddComponent<engine::ui::Button>();
  bar.m_ChampionsManager = &manager;
  int triggered = 0;
  go.SetActive(true);
  bar.Init(true, [&triggered] { ++triggered; });
  // 16 kills of 40 give 16 × 0.025 = 0.4. The bar follows through the manager's progress, with no
  // further call from the test.
  for (int i = 0; i < 16; ++i) manager.OnUnitKilledByChampion();  // 0.4
  EXPECT_EQ(bar.m_ProgressText->GetText(), "40 %");
  EXPECT_FLOAT_EQ(bar.m_ProgressBar->FillAmount(), 0.4f);
  // The click does reach the button here; the bar itself has to hold back the callback while the
  // ultimate isn't ready.
  bar.m_Button->Click();
  EXPECT_EQ(triggered, 0);
  // 24 more kills complete the 40, after which the same click gets through.
  for (int i = 0; i < 24; ++i) manager.OnUnitKilledByChampion();
  EXPECT_EQ(bar.m_ProgressText->GetText(), "100 %");
  bar.m_Button->Click();
  EXPECT_EQ(triggered, 1);
  bar.Init(false, nullptr);  // a champion without its ultimate: no bar
  EXPECT_FALSE(go.ActiveSelf());
}

// The game screen's parts as the chunk states drive them: the bar's button acts (and looks it)
// only once the ultimate is ready, aiming hides the bar and shows the area, whose press aims
// and whose release fires once; the cancel button cancels.
TEST(UltimateHudTest, TheBarsButtonStartsAimingAndTheAreaAimsAndFires) {
  ChampionsConfigs configs;
  ChampionsManager manager(configs, nullptr);
  engine::FrameLoop loop;
  engine::GameObject& screen = loop.Scenes().CreateGameObject("GameScreen");
  UltimateHud& hud = UltimateHud::Build(screen, &manager);
  ChampionUltimateBar* bar = hud.Bar();
  ChampionsUltimateAreaSelector* area = hud.Selector();
  ASSERT_TRUE(bar && area);
  EXPECT_EQ(bar->m_Button->GetGameObject().Name(), UltimateHud::kButtonName);
  EXPECT_EQ(area->GetGameObject().Name(), UltimateHud::kAreaName);
  // Build creates both parts hidden, so nothing shows until a state method picks the bar or the
  // area.
  EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
  EXPECT_FALSE(area->GetGameObject().ActiveSelf());

  int triggered = 0;
  hud.ShowNormalState(true, [&triggered] { ++triggered; });
  EXPECT_TRUE(bar->GetGameObject().ActiveSelf());
  EXPECT_FALSE(bar->m_Button->IsInteractable());
  for (int i = 0; i < 40; ++i) manager.OnUnitKilledByChampion();
  ASSERT_TRUE(manager.IsUltimateReady());
  // The fortieth kill alone unlocks the button; ShowNormalState isn't called again in between.
  EXPECT_TRUE(bar->m_Button->IsInteractable());
  EXPECT_EQ(bar->m_ProgressText->GetText(), "100 %");
  bar->m_Button->Click();
  EXPECT_EQ(triggered, 1);

  std::vector<engine::Vector2> aims;
  int activated = 0;
  int canceled = 0;
  // The three callbacks are, in order, aiming, firing and canceling.
  hud.ShowUltimate([&aims](engine::Vector2 p) { aims.push_back(p); }, [&activated] { ++activated; },
                   [&canceled] { ++canceled; });
  EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
  EXPECT_TRUE(area->GetGameObject().ActiveSelf());
  engine::ui::PointerEventData press;
  press.position = {540, 960};
  area->OnPointerDown(press);
  press.position = {600, 900};
  area->OnPointerUp(press);
  // The release reports its own position as well, so one press and release gives two aims but a
  // single activation, and the last aim is where the pointer was let go.
  EXPECT_EQ(aims, (std::vector<engine::Vector2>{{540, 960}, {600, 900}}));
  EXPECT_EQ(activated, 1);
  // Firing leaves the area on screen; the caller hides it with this call.
  hud.HideUltimateSelector();
  EXPECT_FALSE(area->GetGameObject().ActiveSelf());

  // Used: the bar comes back greyed; a second aiming is canceled with its button.
  manager.OnUltimateUsed();
  // OnUltimateUsed raises no progress event, so showing the normal state again is what brings the
  // button back in line with the emptied progress.
  hud.ShowNormalState(true, [&triggered] { ++triggered; });
  EXPECT_TRUE(bar->GetGameObject().ActiveSelf());
  EXPECT_FALSE(bar->m_Button->IsInteractable());
  hud.ShowUltimate([](engine::Vector2) {}, [] {}, [&canceled] { ++canceled; });
  area->m_CancelButton->Click();
  // The first aiming ended in a shot and left the count at 0, so this 1 comes from the cancel
  // button alone.
  EXPECT_EQ(canceled, 1);
  // A champion without its ultimate shows no bar.
  hud.ShowNormalState(false, nullptr);
  EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
  EXPECT_FALSE(area->GetGameObject().ActiveSelf());
}

// The percentage is rounded to a whole number with halves going up: 0.025 is 2.5 % and shows as "3
// %", where rounding halves to even would give 2.
TEST(UltimateBarTest, PercentFormat) {
  struct Case {
    float progress;
    const char* text;
  };
  for (const Case& c : {Case{0.0f, "0 %"}, Case{0.025f, "3 %"}, Case{0.4f, "40 %"},
                        Case{0.975f, "98 %"}, Case{1.0f, "100 %"}}) {
    EXPECT_EQ(FormatUltimatePercent(c.progress), c.text) << c.progress;
  }
}

// A lane 16 long from (0, 0, 0) to (0, 0, 16), 10 wide, with no step base.
class UltimateTest : public BattleTest {
 protected:
  UltimateTest() {
    // 1000 life is more than one mech explosion takes, so a unit hit twice would show it, and the
    // small 0.3 radius keeps units clear of areas they aren't meant to touch.
    bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 1000, .colliderScale = 0.3f});
    engine::GameObject& lane = loop.Scenes().CreateGameObject("Platform");
    platform.Root = &lane.GetTransform();
    platform.Start = {0, 0, 0};
    platform.End = {0, 0, 16};
    platform.Width = 10.0f;
  }

  // "type" selects the ultimate to build, and the other keys override its settings; a test names
  // just the values its numbers depend on and leaves the rest at their defaults.
  ChampionUltimateController* Make(const nlohmann::json& values) {
    return InstantiateUltimate(values, platform, gc, nullptr);
  }

  engine::FrameLoop loop;
  UltimatePlatform platform;
};

TEST_F(UltimateTest, AlienCircleGrowsWithLevel) {
  ChampionUltimateController* c = Make({{"type", "AlienUltimate"}});
  ASSERT_NE(c, nullptr);
  c->Init(11);
  c->ShowSelector();
  auto* selector = dynamic_cast<AlienUltimateBattlefieldSelector*>(c->m_AreaSelector);
  ASSERT_NE(selector, nullptr);
  // The selector's object is scaled by the diameter, 2 × 3.8 = 7.6, across the ground, while its
  // height stays 1.
  EXPECT_FLOAT_EQ(selector->Radius(), 3.8f);
  const engine::Vector3 scale = selector->SelectorObject()->LocalScale();
  EXPECT_FLOAT_EQ(scale.x, 7.6f);
  EXPECT_FLOAT_EQ(scale.y, 1.0f);
  EXPECT_FLOAT_EQ(scale.z, 7.6f);
  EXPECT_EQ(selector->GetTransform().Position(), (engine::Vector3{0, 0, 8}));  // mid-lane
}

// Killing lasts 1.0 s here, and the steps bring its clock to 0.1, 0.35, 0.45, 0.9 and 1.0. Each
// unit's delay runs from the step that finds it in the circle, not from the start of the phase.
TEST_F(UltimateTest, AlienKillsALateEntrantAfterItsDelay) {
  ChampionUltimateController* c =
      Make({{"type", "AlienUltimate"}, {"m_UltimateDuration", 1.0}, {"m_TimelineInLength", 0.0},
            {"m_TimelineOutLength", 1.0}});
  ASSERT_NE(c, nullptr);
  auto* alien = dynamic_cast<AlienUltimate*>(c->m_Ultimate);
  ASSERT_NE(alien, nullptr);
  alien->m_Random = [] { return 1.0f; };  // the longest delay: 0.3 s
  c->Init(1);
  c->ShowSelector();
  // 22 from the aim point at z = 8, far outside the circle; the next unit stands 1 away from it.
  const int outside = Spawn(1, {0, 0, 30});
  const int inside = Spawn(1, {0, 0, 9});
  int finished = 0;
  c->TriggerUltimate([&finished] { ++finished; });  // aimed at mid-lane (0, 0, 8)
  // Even an in timeline of length 0 needs one step before the phase changes.
  alien->Step(0.0f);  // the in timeline ends
  ASSERT_EQ(alien->CurrentPhase(), AlienUltimate::Phase::Killing);
  alien->Step(0.1f);
  alien->Step(0.25f);
  // Found in the 0.1 step, the unit has waited 0.25 of its 0.3 s. The next 0.1 brings the wait to
  // 0.35 and kills it.
  EXPECT_EQ(Life(inside).CurrentLife, 1000);  // waiting for its delay
  alien->Step(0.1f);
  EXPECT_LE(Life(inside).CurrentLife, 0);
  alien->Step(0.45f);  // elapsed 0.9: the late entrant arrives for the last 0.1 s
  Place(outside, {1, 0, 8});
  alien->Step(0.1f);
  // The callback comes when the killing phase ends, not when the out timeline does. Delays already
  // running go on into the out phase, so kills may still follow it.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(alien->CurrentPhase(), AlienUltimate::Phase::Out);
  EXPECT_EQ(Life(outside).CurrentLife, 1000);
  // 0.35 s is past the late unit's 0.3 s delay and well within the 1.0 s out timeline.
  alien->Step(0.35f);  // killed while the out timeline plays
  EXPECT_LE(Life(outside).CurrentLife, 0);
  EXPECT_EQ(alien->Kills(), 2);
}

// Being found in the circle only starts a unit's delay; its position and life are looked at again
// when the delay ends. Both units are found in the 0.1 step and changed before the next one.
TEST_F(UltimateTest, AlienSkipsWhatLeftTheCircleOrHasNoLife) {
  ChampionUltimateController* c =
      Make({{"type", "AlienUltimate"}, {"m_UltimateDuration", 0.2}, {"m_TimelineInLength", 0.0}});
  auto* alien = dynamic_cast<AlienUltimate*>(c->m_Ultimate);
  alien->m_Random = [] { return 1.0f; };
  const int leaves = Spawn(1, {0, 0, 8});
  const int dead = Spawn(1, {0, 0, 7});
  c->ShowSelector();
  // A null callback is accepted: the killing phase of 0.2 s ends during the steps below with
  // nobody to tell.
  c->TriggerUltimate(nullptr);
  alien->Step(0.0f);
  alien->Step(0.1f);
  Place(leaves, {0, 0, 30});
  // The simulation isn't ticked in this test, so the unit at 0 life is still registered and its
  // body can be asked about attacks afterwards.
  Life(dead).CurrentLife = 0;
  alien->Step(0.3f);
  EXPECT_EQ(Life(leaves).CurrentLife, 1000);
  EXPECT_EQ(Body(dead).attacks.size(), 0u);
  EXPECT_EQ(alien->Kills(), 0);
}

TEST_F(UltimateTest, MechExplodesAlongItsLineWithItsLevelsDamage) {
  ChampionUltimateController* c = Make({{"type", "MechaUltimate"}, {"m_MechaSpeed", 20.0}});
  ASSERT_NE(c, nullptr);
  auto* mech = dynamic_cast<MechaUltimate*>(c->m_Ultimate);
  ASSERT_NE(mech, nullptr);
  c->Init(2);
  c->ShowSelector();
  std::vector<int> onLine;
  // One unit stands at each expected explosion point, so a missing or shifted explosion would
  // leave some unit unhurt.
  for (float z : {1.0f, 3.0f, 5.0f, 7.0f, 9.0f, 11.0f, 13.0f, 15.0f}) onLine.push_back(Spawn(1, {0, 0, z}));
  // At x = 4 with radius 0.3 it reaches in to 3.7, while half the strip's width is 1.75.
  const int aside = Spawn(1, {4, 0, 5});  // beyond the 3.5 wide strip
  FakeOpponent base;
  base.rect = std::make_unique<FakeRect>(-0.5f, 14.5f, 0.5f, 15.5f);
  const int structure = gc.RegisterOpponent(0, 1, base);
  int finished = 0;
  c->TriggerUltimate([&finished] { ++finished; });
  int steps = 0;
  // The controller switches its own object off when it is done; the cap of 1000 steps turns a
  // flight that doesn't end into a failed test instead of a hang.
  while (c->GetGameObject().ActiveSelf() && steps < 1000) {
    mech->Step(0.02f);
    ++steps;
  }
  EXPECT_EQ(mech->DamageToUnits(), 315);
  ASSERT_EQ(mech->ExplosionPoints().size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(mech->ExplosionPoints()[i].z, 1.0f + 2.0f * static_cast<float>(i), 1e-4f) << i;
  }
  // Exactly one hit each: neighbouring explosions must not damage the same unit twice.
  for (int id : onLine) EXPECT_EQ(Life(id).CurrentLife, 1000 - 315) << id;
  EXPECT_EQ(Life(aside).CurrentLife, 1000);
  // Structures take their own amount, 2000, apart from the 315 for units, and the life record may
  // go below zero, here to -1000.
  EXPECT_EQ(Life(structure).CurrentLife, 1000 - 2000);
  EXPECT_EQ(finished, 1);
  // It flew 15 beyond the lane's end before asking to go: (16 + 15 + 5) / (20 × 0.02) steps.
  EXPECT_NEAR(steps, 91, 1);
}

TEST_F(UltimateTest, MechAimsSidewaysAndSpansTheLane) {
  ChampionUltimateController* c = Make({{"type", "MechaUltimate"}});
  c->Init(1);
  c->ShowSelector();
  auto* selector = dynamic_cast<MechUltimateBattlefieldSelector*>(c->m_AreaSelector);
  ASSERT_NE(selector, nullptr);
  // The strip is 3.5 wide across the lane and takes the lane's full length of 16.
  EXPECT_EQ(selector->SelectorObject()->LocalScale(), (engine::Vector3{3.5f, 1, 16}));
  EXPECT_EQ(selector->LocalPosition().x, 0.0f);
  selector->UpdatePosition(engine::Vector2{810.0f, 500.0f});  // three quarters of 1080
  // The screen's width maps onto the lane's width around its middle: 810 / 1080 = 0.75, and (0.75
  // - 0.5) × 10 = 2.5.
  EXPECT_FLOAT_EQ(selector->LocalPosition().x, 2.5f);
}

}  // namespace
}  // namespace battle
