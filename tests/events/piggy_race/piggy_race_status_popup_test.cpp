// The status popup: which bars show which markers, the tier completions pouring into the pot,
// the live ranking while markers overtake, and the pot's button.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "events/champions_league/champions_league_screens.h"
#include "events/piggy_race/piggy_race_result_screen.h"
#include "events/piggy_race/piggy_race_status_popup.h"
#include "foundation/ui/ui_clips.h"
#include "piggy_race_screen_fixture.h"

namespace events {
namespace {

using namespace test_support;

// Markers of one participant, by bar.
std::vector<std::int32_t> BarsShowing(const PiggyRaceStatusPopup& popup, bool player, std::int32_t position) {
  std::vector<std::int32_t> bars;
  for (const auto& handle : popup.TierElements()) {
    for (const auto& marker : handle.Get()->ParticipantViews()) {
      const PiggyRaceParticipant* p = marker.Get()->Participant();
      if (p->IsPlayer == player && p->CurrentProgress.Position == position) bars.push_back(handle.Get()->TierIndex());
    }
  }
  return bars;
}

struct StubHolder {
  StubRace race;
};

// The stub outlives the screens that point at it.
struct Popup : StubHolder, RaceScreens, ::testing::Test {
  PiggyRaceStatusPopup* Open() {
    Bind(race);
    return frame->Open<PiggyRaceStatusPopup>();
  }
};

TEST_F(Popup, AClimberShowsInEveryTierItCrossedAndThoseTiersPourIntoThePot) {
  race.participants = {Runner(false, 1, 2, 0.4f, 4, 0.3f),   // moved from tier 2 to 4
                       Runner(false, 2, 3, 0.2f, 3, 0.6f),   // stayed in tier 3
                       Runner(true, 3, 3, 0.1f, 3, 0.15f)};  // the player, in tier 3
  race.previousPot = 500;
  PiggyRaceStatusPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->TierElements().size(), 5u) << "from tier 0 up to the highest current tier";
  EXPECT_EQ(popup->TierElements().front().Get()->TierIndex(), 0);
  EXPECT_EQ(BarsShowing(*popup, false, 1), (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(BarsShowing(*popup, false, 2), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(BarsShowing(*popup, true, 3), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(race.shownMarks, 1) << "the opening marks the progress as shown";
  EXPECT_EQ(race.updates, 1) << "a race on the device advances its rivals first";
  // The highest bar takes the first icon variant; its label is the tier's number.
  EXPECT_EQ(popup->TierElements()[4].Get()->CurrentTierIcon()->Label(), "5");

  PiggyRaceBowl* bowl = popup->Bowl();
  EXPECT_FLOAT_EQ(bowl->TargetCoinPrize(), 500.0f);
  Step(3.0f);
  // Tiers 2 and 3 were completed by the climber (tier coins 300 and 400); tier 4 was not, and
  // the rivals that stayed in their tier pay nothing.
  EXPECT_EQ(popup->TierElements()[2].Get()->Bursts(), 1);
  EXPECT_EQ(popup->TierElements()[3].Get()->Bursts(), 1);
  EXPECT_EQ(popup->TierElements()[4].Get()->Bursts(), 0);
  EXPECT_EQ(popup->TierElements()[2].Get()->m_TierCompletionCoinsAnimationRoot->ChildCount(), 0u)
      << "the burst stays after its clips";
  EXPECT_EQ(bowl->CoinParticlesEmitted(), 2 * PiggyRaceBowl::kPourEmissions);
  EXPECT_EQ(bowl->StarParticlesEmitted(), 0) << "no stars in a race on the device";
  EXPECT_NEAR(bowl->TargetCoinPrize(), 500.0f + 300.0f + 400.0f, 0.01f);
  EXPECT_EQ(audio.PostedCount("PiggyRace_CoinCount"), 2u * PiggyRaceBowl::kPourEmissions);
  Step(3.0f);
  EXPECT_EQ(bowl->CoinText(), "1.2K") << "the counter settled on the new pot";
}

// A completed tier's burst pops in and fades away on its own clips and goes at the fade's end:
// an animator held still holds it. A burst without its clips, or under a hidden root, goes at
// once instead of staying for good.
TEST_F(Popup, ATiersBurstGoesAtItsClipsEnd) {
  engine::GameObject& root = frame->GetGameObject().CreateChild("Bursts");
  engine::ui::EnsureRectTransform(root);
  struct Case {
    const char* name;
    bool clips;
    bool hidden;
    bool heldStill;
    float gone;  // seconds after the start, about
  };
  const Case cases[] = {{"its clips play", true, false, false, 0.8f},
                        {"held still", true, false, true, 0.8f},
                        {"without its clips", false, false, false, 0.0f},
                        {"under a hidden root", true, true, false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root.SetActive(!c.hidden);
    engine::GameObject& go = root.CreateChild("Burst");
    engine::ui::EnsureRectTransform(go);
    auto& burst = go.AddComponent<PiggyRaceTierCompletionCoinAnimation>();
    foundation::UiClips* clips = nullptr;
    if (c.clips) {
      clips = &go.AddComponent<foundation::UiClips>();
      clips->AddClip(PiggyRaceTierCompletionCoinAnimation::kBurstInClip, 0.3f, foundation::UiClips::Motion::PopIn);
      clips->AddClip(PiggyRaceTierCompletionCoinAnimation::kBurstOutClip, 0.5f, foundation::UiClips::Motion::FadeOut);
      burst.m_Clips = engine::Handle<foundation::UiClips>(clips);
    }
    engine::Handle<PiggyRaceTierCompletionCoinAnimation> alive(&burst);
    burst.Init(1500);
    if (c.heldStill) {
      Step(0.1f);
      clips->GetAnimator()->SetSpeed(0.0f);
      Step(3.0f);
      ASSERT_NE(alive.Get(), nullptr) << "gone before its clip's end";
      clips->GetAnimator()->SetSpeed(1.0f);
    }
    float t = c.heldStill ? 0.1f : 0.0f;
    bool shrank = false;
    while (alive.Get() && t < 5.0f) {
      Step(kStep);
      t += kStep;
      if (alive.Get() && !c.heldStill) shrank |= alive->GetTransform().LocalScale().x < 0.95f;
    }
    EXPECT_EQ(alive.Get(), nullptr);
    EXPECT_NEAR(t, c.gone, 0.1f);
    if (c.clips && !c.hidden && !c.heldStill) {
      EXPECT_TRUE(shrank) << "it stood still while it popped in";
    }
  }
}

TEST_F(Popup, PositionsSwapWhileTheMarkersOvertake) {
  // The rival in front is passed by the player, who climbed much further.
  race.participants = {Runner(false, 1, 0, 0.6f, 0, 0.65f), Runner(true, 2, 0, 0.1f, 0, 0.95f)};
  PiggyRaceStatusPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  auto label = [&](bool player) {
    for (const auto& marker : popup->TierElements()[0].Get()->ParticipantViews()) {
      if (marker.Get()->Participant()->IsPlayer == player) {
        return marker.Get()->GetGameObject().FindInChildren("Position")->GetComponent<engine::ui::Text>()->GetText();
      }
    }
    return std::string();
  };
  Step(RaceScreens::kStep);
  EXPECT_EQ(label(true), "2");
  EXPECT_EQ(label(false), "1");
  // Halfway through the player's slide (the rival starts only after 0.1 s and moves little).
  Step(1.0f);
  EXPECT_TRUE(popup->IsSortingPositions());
  EXPECT_EQ(label(true), "1") << "passed during the slide, not only at its end";
  EXPECT_EQ(label(false), "2");
  Step(2.0f);
  EXPECT_FALSE(popup->IsSortingPositions()) << "the ranking stops with the last marker";
}

TEST_F(Popup, ThePotOpensPreliminaryResultsOrOfflineTheErrorPopup) {
  RegisterChampionsLeagueScreens(*frame);
  race.participants = {Runner(true, 1, 0, 0.1f, 0, 0.2f)};
  race.result.push_back({race.participants[0], 1.0f, 10, 0});
  PiggyRaceStatusPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  popup->GetGameObject().FindInChildren("BowlButton")->GetComponent<engine::ui::Button>()->Click();
  auto* results = Screen<PiggyRaceResultScreen>();
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->IsPreliminaryLabelShown());
  EXPECT_FALSE(results->ClaimButton()->GetGameObject().ActiveSelf());
  results->UI_Close();
  popup->UI_Close();
  Step(RaceScreens::kStep * 2);

  race.backend = true;
  race.connected = false;
  popup = frame->Open<PiggyRaceStatusPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsOfflineShown());
  EXPECT_EQ(race.updates, 1) << "server rivals are not advanced on the device";
  popup->GetGameObject().FindInChildren("BowlButton")->GetComponent<engine::ui::Button>()->Click();
  EXPECT_TRUE(IsOpen<ErrorPopup>());
  EXPECT_FALSE(IsOpen<PiggyRaceResultScreen>());
}

TEST_F(Popup, TheWaitEndsInTheFirstFrameThePopupIsClosed) {
  race.participants = {Runner(true, 1, 0, 0.1f, 0, 0.2f)};
  PiggyRaceStatusPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  engine::RoutineHandle wait = frame->StartCoroutine(popup->WaitWhilePopupIsOpened());
  Step(0.5f);
  EXPECT_TRUE(wait.IsRunning());
  popup->CloseButton()->Click();
  Step(RaceScreens::kStep * 2);
  EXPECT_FALSE(wait.IsRunning());
}

}  // namespace
}  // namespace events
