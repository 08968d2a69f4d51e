// The main-menu presentations of attacks on the base: new server attacks planted, applied and
// acknowledged in order; a won revenge or counter-attack pulling its flag; and the attack data
// of a PvP level dropped at the next entry in every case.

#include <gtest/gtest.h>

#include <utility>

#include "engine/anim/animator.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_clips.h"
#include "home/player_shield_ui.h"
#include "online/attack_presentations.h"
#include "online/i_pvp_manager.h"
#include "online/presentations/presentation_fixture.h"

namespace online {
namespace {

using rpc::ZyrPvpAttackResult;
using test_support::PresentationFixture;
using test_support::ReceivedAttack;

// Compares whole entries, so "pull old" is not satisfied by "prepare revenge old".
bool Contains(const std::vector<std::string>& journal, const std::string& entry) {
  return std::find(journal.begin(), journal.end(), entry) != journal.end();
}

TEST(ReceivedAttacksPresentation, ThreeAttacksArePlantedAndAppliedInOrderThenSyncedOnce) {
  PresentationFixture f;
  // The shield must be held before the attacks arrive: attack "b" is the one that breaks it.
  f.pvp.shields.CollectShield();
  f.pvp.shields.ResetShieldStates();  // the home screen has shown it
  TruePvpManager& pvp = f.Manager({ReceivedAttack("a", ZyrPvpAttackResult::SUCCESSFUL, 30),
                                   ReceivedAttack("b", ZyrPvpAttackResult::DEFENDED_WITH_SHIELD, 0),
                                   ReceivedAttack("c", ZyrPvpAttackResult::FAILED, 0)});
  // Attack "c" is reported with an empty position, the way the world tells that it could not plant
  // a flag.
  f.world.noFlag = {"c"};
  ReceivedAttacksSequenceTrigger trigger(nullptr, f.frame, &f.world, pvp, &f.pvp.shields);
  ASSERT_TRUE(trigger.ShouldTriggerSequence());
  EXPECT_FALSE(trigger.ShouldShowHomeScreen());
  // Setting up the manager may already have sent requests, so the later checks count from here.
  const std::size_t syncsBefore = f.pvp.server.sent.size();

  // The routine runs up to its first wait inside this call, so the banner is open before any frame
  // has passed.
  engine::RoutineHandle run = f.runner->StartCoroutine(trigger.TriggerSequence());
  auto* banner = f.frame->GetScreen<ReceivedAttacksBannerScreen>();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(f.frame->IsOpen<ReceivedAttacksBannerScreen>());
  // The banner shows the home screen's shield widget: one full slot of three for the one shield.
  auto* shields = dynamic_cast<home::PlayerShieldUI*>(banner->ShieldWidget());
  ASSERT_NE(shields, nullptr);
  ASSERT_EQ(shields->m_Shields.size(), 3u);
  // One letter per slot in order, so one full slot of three reads "F--". A slot reference that is
  // empty counts as not full and is not dereferenced.
  auto slotsFull = [&] {
    std::string full;
    for (const auto& slot : shields->m_Shields) full += slot.Get() && slot->IsFull() ? 'F' : '-';
    return full;
  };
  EXPECT_EQ(slotsFull(), "F--");
  // Each planted flag is applied before the next one is planted.
  std::vector<std::string> appliedAfterEachFlag;
  // Each Step first lets the world report one flag and then runs a frame, so the processed count
  // must read 1, 2, 3. Applying the attacks in a batch at the end would give 0, 0, 0.
  for (int i = 0; i < 3; ++i) {
    f.Step();
    appliedAfterEachFlag.push_back(std::to_string(pvp.CachedData().m_ProcessedAttackIds.size()));
  }
  EXPECT_EQ(appliedAfterEachFlag, (std::vector<std::string>{"1", "2", "3"}));
  // Only "a" succeeded and took 30. The shielded and the failed attack must add no entry, not even
  // a zero.
  EXPECT_EQ(f.pvp.diorama.steals, (std::vector<int>{30}));
  // The shield collected at the start is gone from both counts, so neither still shows a shield
  // that "b" broke.
  EXPECT_EQ(f.pvp.shields.SavedShieldsCount(), 0);
  EXPECT_EQ(f.pvp.shields.ShieldsCountBeforeMatch(), 0);
  // The attack without a flag is applied but gets no tooltip.
  EXPECT_EQ(banner->Tooltips().size(), 2u);
  EXPECT_EQ(f.pvp.server.sent.size(), syncsBefore) << "no sync before every flag is done";
  EXPECT_FALSE(banner->ContinueButton()->GetGameObject().ActiveSelf());

  // The queue is empty now: the first of these steps makes the world report that all is planted,
  // the second only lets a frame pass.
  f.Step(2);
  // The shield the second attack broke breaks in its slot, which ends empty.
  ASSERT_NE(shields->m_Shields[0].Get(), nullptr);
  EXPECT_EQ(shields->m_Shields[0]->LastAnimation(), home::PlayerShieldSlot::kShieldBroken);
  // The world has nothing left to report, so only time passes here, enough for the break animation
  // to empty the slot and for the button to appear.
  f.Step(3, false);
  EXPECT_EQ(slotsFull(), "---");
  ASSERT_EQ(f.pvp.server.sent.size(), syncsBefore + 1);
  // One request carries all three ids in planting order, including "c", which had no flag to show.
  EXPECT_EQ(f.pvp.server.sent.back().ReceivedAttackIdAcks, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(banner->ContinueButton()->GetGameObject().ActiveSelf());
  EXPECT_TRUE(run.IsRunning()) << "the presentation waits for the continue button";

  // The second click stands for an impatient double tap: it must neither disturb the closing nor
  // start anything again.
  banner->ContinueButton()->Click();
  banner->ContinueButton()->Click();
  f.Step(5);
  EXPECT_FALSE(run.IsRunning());
  EXPECT_FALSE(f.frame->IsOpen<ReceivedAttacksBannerScreen>());
  // The camera goes home as the very last request to the world, after the banner's work is over.
  EXPECT_EQ(f.world.journal.back(), "camera home");
  EXPECT_FALSE(trigger.ShouldTriggerSequence()) << "nothing new is left to present";
}

TEST(ReceivedAttacksPresentation, AttacksTheWorldNeverReportedAreStillAppliedOnce) {
  PresentationFixture f;
  TruePvpManager& pvp = f.Manager({ReceivedAttack("a", ZyrPvpAttackResult::SUCCESSFUL, 10),
                                   ReceivedAttack("b", ZyrPvpAttackResult::SUCCESSFUL, 20)});
  ReceivedAttacksSequenceTrigger trigger(nullptr, f.frame, &f.world, pvp, &f.pvp.shields);
  engine::RoutineHandle run = f.runner->StartCoroutine(trigger.TriggerSequence());
  // The world drops "b" and reports "a" twice before it says it is done.
  f.world.queue = {f.world.queue.at(0), f.world.queue.at(0)};
  // Two steps report "a" twice, the third says all is planted, and the fourth leaves a frame for
  // what follows.
  f.Step(4);
  // The repeated "a" steals 10 only once, and the unreported "b" is applied at the end, so a lost
  // or doubled callback changes no total.
  EXPECT_EQ(f.pvp.diorama.steals, (std::vector<int>{10, 20}));
  EXPECT_TRUE(pvp.GetNonProcessedAttacks().empty());
  // Nobody pressed continue, so the routine is still waiting. The trigger is destroyed before the
  // fixture and its runner, so the routine has to be stopped while the trigger still exists.
  f.runner->StopAllCoroutines();
}

// Local mode: the landed simulated attacks, applied once when the list opens.
struct LocalPvp final : IPvpManager {
  // Follows the list itself, so it turns false as soon as the attacks have been handed over.
  bool ExistsNonPresentedAttacks() override { return !landed.empty(); }
  std::vector<ReceivedAttackData> ProcessReceivedAttacks() override {
    ++processed;
    // Moves the list out and leaves an empty one behind, so a second call would return nothing;
    // the counter above would still reveal it.
    return std::exchange(landed, {});
  }
  std::vector<ReceivedAttackData> landed;
  int processed = 0;
};

TEST(ReceivedAttacksPresentation, LocalModeListsTheLandedAttacksWithTheHomeScreenShownUntilTheListCloses) {
  PresentationFixture f;
  // With this manager and no shield manager, the landed local attacks are the only thing that can
  // start the presentation.
  NullTruePvpManager off;
  LocalPvp local;
  local.landed.resize(2);
  local.landed[0].StolenResources = 25;
  local.landed[1].BrokenShields = 1;
  ReceivedAttacksSequenceTrigger trigger(&local, f.frame, &f.world, off, nullptr);
  ASSERT_TRUE(trigger.ShouldTriggerSequence());
  EXPECT_TRUE(trigger.ShouldShowHomeScreen());
  engine::RoutineHandle run = f.runner->StartCoroutine(trigger.TriggerSequence());
  auto* popup = f.frame->GetScreen<ReceivedAttacksPopup>();
  ASSERT_NE(popup, nullptr);
  // One row per landed attack: one that stole 25 and one that broke a shield.
  EXPECT_EQ(popup->ContentRoot()->ChildCount(), 2u);
  EXPECT_EQ(local.processed, 1);
  // Already false while the popup is open, because opening the list took the attacks.
  EXPECT_FALSE(trigger.ShouldTriggerSequence());
  // Time alone must not end the presentation; it lasts until the close button is clicked.
  f.Step(3, false);
  EXPECT_TRUE(run.IsRunning());
  popup->CloseButton()->Click();
  f.Step(1, false);
  EXPECT_FALSE(run.IsRunning());
  EXPECT_FALSE(trigger.IsPresenting());
  EXPECT_TRUE(f.world.journal.empty()) << "local attacks plant no flag";
}

// One way for an attack level to end, with the outcome expected at the next menu entry. The flag
// is pulled only when the type is Revenge or CounterAttack and the reason is 0.
struct RevengeCase {
  const char* name;
  TruePvpAttackType type;
  int endGameReason;  // 0 won, 1 lost, 2 went home
  // Reported between the start and the end of the level; it must not keep a won counter-attack
  // from pulling its flag.
  bool shieldBroken;
  bool pulled;
};

class RevengedAttackPresentation : public ::testing::TestWithParam<RevengeCase> {};

TEST_P(RevengedAttackPresentation, OnlyAWonRevengeOrCounterAttackPullsItsFlagAndTheDataIsAlwaysDropped) {
  const RevengeCase& c = GetParam();
  PresentationFixture f;
  // The two attacks differ in outcome because the answers do: a successful one is avenged by a
  // Revenge, a failed one is answered by a CounterAttack.
  const auto robbery = ReceivedAttack("old", ZyrPvpAttackResult::SUCCESSFUL, 40);
  const auto repelled = ReceivedAttack("held", ZyrPvpAttackResult::FAILED, 0);
  TruePvpManager& pvp = f.Manager({robbery, repelled});
  // The attacks have to be processed first, since the revenge below is picked from the processed
  // ones.
  for (const auto& a : pvp.GetNonProcessedAttacks()) pvp.ProcessAttack(a);
  if (c.type == TruePvpAttackType::Revenge || c.type == TruePvpAttackType::CounterAttack) {
    const std::string id = c.type == TruePvpAttackType::Revenge ? "old" : "held";
    // If no id matches, no attack is started, and the null check after the branches stops the
    // test.
    for (const ReceivedAttackData& attack : pvp.GetProcessedAttacks()) {
      if (attack.AttackId == id) {
        ASSERT_TRUE(pvp.Attack(attack));
      }
    }
  } else {
    pvp.Attack(test_support::ServerPlayer("p", "Someone"), c.type);
  }
  // Also covers the direct and random attacks, whose return value is not looked at above.
  ASSERT_NE(pvp.PvpAttackData(), nullptr);
  ASSERT_EQ(pvp.PvpAttackData()->AttackType, c.type);
  pvp.OnGameplayStart();
  if (c.shieldBroken) pvp.OnOpponentShieldBroken();
  pvp.OnGameplayEnd(c.endGameReason);

  RevengedAttackSequenceTrigger trigger(f.frame, &f.world, pvp, f.timings);
  ASSERT_TRUE(trigger.ShouldTriggerSequence());
  engine::RoutineHandle run = f.runner->StartCoroutine(trigger.TriggerSequence());
  // Without a pull a single frame is enough: no waiting time is spent, and the data is dropped all
  // the same.
  if (!c.pulled) {
    f.Step(1, false);
    EXPECT_FALSE(run.IsRunning());
    // Both ids are checked, so a flag of the other attack pulled by mistake fails too.
    EXPECT_FALSE(Contains(f.world.journal, "pull old") || Contains(f.world.journal, "pull held"));
    EXPECT_EQ(pvp.PvpAttackData(), nullptr);
    return;
  }
  const std::string id = c.type == TruePvpAttackType::Revenge ? "old" : "held";
  auto* screen = f.frame->GetScreen<RevengedAttackScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(f.frame->IsOpen<RevengedAttackScreen>());
  // 1 s before the pull, in 0.1 s frames.
  f.Step(9, false);
  // After 0.9 s the pull has not been asked for; the two frames below reach 1.1 s, past the 1 s
  // wait with room for rounding.
  EXPECT_FALSE(Contains(f.world.journal, "pull " + id));
  f.Step(2, false);
  ASSERT_TRUE(Contains(f.world.journal, "pull " + id));
  ASSERT_NE(screen->Badge(), nullptr);
  EXPECT_EQ(screen->Badge()->Name(), c.type == TruePvpAttackType::Revenge ? RevengedAttackScreen::kRevengedBadge
                                                                        : RevengedAttackScreen::kCounterAttackedBadge);
  // The world reports the flag at (540, 960), the middle of a 1080 x 1920 view, which is offset
  // (0, 0) from the screen's centre.
  EXPECT_EQ(engine::ui::EnsureRectTransform(*screen->Badge()).AnchoredPosition(), (engine::Vector2{0, 0}))
      << "a flag in the middle of the view";
  EXPECT_LT(screen->Badge()->GetTransform().LocalScale().x, 1.0f) << "the badge pops in";
  f.Step(1);  // the flag is out
  // 1 s after it, then the screen closes and the data goes.
  f.Step(8, false);
  // With the frame that ended the pull, 0.9 s have passed, so the screen and the data must still
  // be there. Four more frames make 1.3 s.
  EXPECT_TRUE(run.IsRunning());
  EXPECT_NE(pvp.PvpAttackData(), nullptr);
  EXPECT_GT(screen->Badge()->GetTransform().LocalScale().x, 1.0f) << "the badge swells while it stands";
  f.Step(4, false);
  EXPECT_FALSE(run.IsRunning());
  EXPECT_FALSE(f.frame->IsOpen<RevengedAttackScreen>());
  EXPECT_EQ(pvp.PvpAttackData(), nullptr);
  EXPECT_EQ(f.world.journal.back(), "camera home");
}

// After the flag is out the badge swells on its own clip and the screen goes at that clip's end:
// a clip held still holds it; a screen put away meanwhile ends the wait.
TEST(RevengedAttackBadge, TheBadgesHoldClipEndsThePresentation) {
  // Each pass builds its own fixture, because the first pass ends with its presentation finished
  // and its data used up.
  for (const bool putAway : {false, true}) {
    SCOPED_TRACE(putAway ? "screen put away" : "clip held");
    PresentationFixture f;
    const auto robbery = ReceivedAttack("old", ZyrPvpAttackResult::SUCCESSFUL, 40);
    TruePvpManager& pvp = f.Manager({robbery});
    for (const auto& a : pvp.GetNonProcessedAttacks()) pvp.ProcessAttack(a);
    ASSERT_TRUE(pvp.Attack(pvp.GetProcessedAttacks().front()));
    pvp.OnGameplayStart();
    pvp.OnGameplayEnd(0);
    RevengedAttackSequenceTrigger trigger(f.frame, &f.world, pvp, f.timings);
    engine::RoutineHandle run = f.runner->StartCoroutine(trigger.TriggerSequence());
    auto* screen = f.frame->GetScreen<RevengedAttackScreen>();
    ASSERT_NE(screen, nullptr);
    // Eleven frames pass the 1 s wait, so the world has a pull to finish on the next step.
    f.Step(11, false);
    f.Step(1);  // the flag is out
    f.Step(1, false);
    ASSERT_NE(screen->Badge(), nullptr);
    auto* clips = screen->Badge()->GetComponent<foundation::UiClips>();
    ASSERT_NE(clips, nullptr);
    EXPECT_EQ(clips->Current(), RevengedAttackScreen::kHoldClip);
    if (putAway) {
      // An inactive badge can't play its clip to the end, so a wait on the clip alone would never
      // finish.
      screen->Badge()->SetActive(false);
      f.Step(1, false);
      EXPECT_FALSE(run.IsRunning()) << "waited on a clip that cannot play";
      continue;
    }
    // Frozen for 3 s, three times the usual hold. A presentation that counted seconds instead of
    // following the clip would end here.
    clips->GetAnimator()->SetSpeed(0.0f);
    f.Step(30, false);
    EXPECT_TRUE(run.IsRunning()) << "the screen went before the clip's end";
    EXPECT_TRUE(f.frame->IsOpen<RevengedAttackScreen>());
    clips->GetAnimator()->SetSpeed(1.0f);
    // At normal speed 1.1 s cover what is left of the clip.
    f.Step(11, false);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_FALSE(f.frame->IsOpen<RevengedAttackScreen>());
  }
}

// Each won answer has a lost or retreated counterpart, and two won attacks answer nobody. The
// names become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RevengedAttackPresentation,
    ::testing::Values(RevengeCase{"WonRevenge", TruePvpAttackType::Revenge, 0, false, true},
                      RevengeCase{"CounterAttackThatBrokeAShield", TruePvpAttackType::CounterAttack, 0, true, true},
                      RevengeCase{"FailedRevenge", TruePvpAttackType::Revenge, 1, false, false},
                      RevengeCase{"RetreatedRevenge", TruePvpAttackType::Revenge, 2, false, false},
                      RevengeCase{"WonDirectAttack", TruePvpAttackType::DirectAttack, 0, false, false},
                      RevengeCase{"WonRandomBattle", TruePvpAttackType::RandomBattle, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RevengedAttackPresentationWithoutFlag, SkipsThePullAndStillDropsTheData) {
  PresentationFixture f;
  TruePvpManager& pvp = f.Manager({ReceivedAttack("old", ZyrPvpAttackResult::SUCCESSFUL, 40)});
  pvp.ProcessAttack(pvp.GetNonProcessedAttacks().at(0));
  ASSERT_TRUE(pvp.Attack(pvp.GetProcessedAttacks().at(0)));
  pvp.OnGameplayStart();
  pvp.OnGameplayEnd(0);
  // The world now returns no position when asked to prepare the flag, so there is nothing to pull
  // although the revenge was won.
  f.world.hasRevengeFlag = false;
  RevengedAttackSequenceTrigger trigger(f.frame, &f.world, pvp, f.timings);
  engine::RoutineHandle run = f.runner->StartCoroutine(trigger.TriggerSequence());
  // The 1 s wait before a pull must be skipped as well, so one frame ends it.
  f.Step(1, false);
  EXPECT_FALSE(run.IsRunning());
  EXPECT_FALSE(f.frame->IsOpen<RevengedAttackScreen>());
  EXPECT_EQ(pvp.PvpAttackData(), nullptr);
}

}  // namespace
}  // namespace online
