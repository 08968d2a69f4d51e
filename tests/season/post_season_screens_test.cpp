// The end of a season: the post-season screen offers the claim while rewards wait (the rewards
// popup lists them one by one, and its closing finishes the season) or the finish alone; the
// finish grants what is left once and closes; the subtitle names the tier; a later season's
// summary shows that season's track.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/di/container.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_scroll_snap.h"
#include "foundation/ui/ui_transition.h"
#include "game/rewards/i_rewards_emitter.h"
#include "season/post_season_screens.h"
#include "season/season_reward_track_screen.h"
#include "tests/collection/popup_frame.h"
#include "tests/season/season_pass_fixture.h"

namespace season {
namespace {

using test_support::At;

constexpr float kDt = 1.0f / 60.0f;

struct Emitter final : game::IRewardsEmitter {
  struct Emit {
    game::ERewardConfigType type;
    int amount;
    engine::Vector3 from;
  };
  void AddListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
  void RemoveListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
  void EmitParticles(const game::IRewardConfig& config, engine::Vector3 position, Callback,
                     Callback) override {
    emits.push_back({config.RewardType(), config.Amount(), position});
  }
  void EmitParticles(game::ERewardConfigType type, int amount, engine::Vector3 position, Callback,
                     Callback) override {
    emits.push_back({type, amount, position});
  }
  std::vector<Emit> emits;
};

class PostSeasonTest : public test_support::SeasonPassTest {
 protected:
  // The pass over the month's season (month m has m tiers), ended with `points` scored.
  void EndSeason(unsigned month, std::int32_t points, SeasonsManagerSettings settings = test_support::TwelveSeasons()) {
    if (!pass) {
      Make(std::move(settings));
      lifecycle.onClaim = [this] {
        pass->OnClaim();
        pass->OnReset();
        lifecycle.over = false;
      };
      c.BindInstance<engine::SceneManager>(loop.Scenes());
      c.BindInstance<SeasonPass>(*pass);
      c.BindInstance<game::IRewardsEmitter>(emitter);
      frame = &collection::test_support::BuildPopupFrame(
          loop, ui, c,
          {registry.Register<PostSeasonsScreen>("PostSeasonsScreen"),
           registry.Register<PostSeasonRewardSPopUp>("PostSeasonRewardSPopUp")});
    }
    Join(At(2027, month, 10, 20));
    pass->AddSeasonPoints(points);
    lifecycle.inSeason = false;
    lifecycle.over = true;
  }
  PostSeasonsScreen& OpenSummary() {
    PostSeasonsScreen* screen = frame->Open<PostSeasonsScreen>();
    EXPECT_NE(screen, nullptr);
    UntilOpen<PostSeasonsScreen>();
    return *screen;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(kDt);
  }
  // Frames until the screen's opening transition has ended (a second at most).
  template <class T>
  void UntilOpen() {
    for (int i = 0; i < 60 && !frame->IsOpen<T>(); ++i) loop.Frame(kDt);
    EXPECT_TRUE(frame->IsOpen<T>());
  }
  template <class T>
  void UntilClosed() {
    for (int i = 0; i < 60 && frame->IsVisible<T>(); ++i) loop.Frame(kDt);
  }

  engine::FrameLoop loop;
  engine::ui::UISystem ui{loop.Scenes()};
  engine::di::Container c;
  Emitter emitter;
  foundation::ScreenRegistry registry;
  foundation::UIFrame* frame = nullptr;
};

// The track opens with the step reached at the top of its view, a little below the edge, and
// stays there until the player drags it; once let go it eases until the step nearest the
// middle of the view sits there, and every drag after that ends the same way.
TEST_F(PostSeasonTest, TheTrackOpensOnTheStepReachedAndSnapsToTheNearestStepAfterADrag) {
  EndSeason(12, 55);  // December's twelve tiers of 10: tier 5
  PostSeasonsScreen& screen = OpenSummary();
  SeasonRewardProgress& track = *screen.Progress();
  foundation::UIScrollSnap& snap = *screen.TrackSnap();
  engine::ui::RectTransform& view = *track.Scroll()->GetComponent<engine::ui::RectTransform>();
  auto rectOf = [](const SeasonRewardStep* step) {
    return step->GetGameObject().GetComponent<engine::ui::RectTransform>()->WorldRect();
  };
  const SeasonRewardStep* current = track.Steps()[5];
  ASSERT_EQ(track.IndicatedStep(), current);
  auto belowTop = [&] {
    const engine::Rect v = view.WorldRect();
    const engine::Rect r = rectOf(current);
    // In step heights: the step's top edge under the view's top edge.
    return ((v.y + v.height) - (r.y + r.height)) / r.height;
  };
  EXPECT_NEAR(belowTop(), 50.0f / SeasonRewardStep::kSpacing, 0.01f);
  Frames(30);
  EXPECT_NEAR(belowTop(), 50.0f / SeasonRewardStep::kSpacing, 0.01f) << "nothing moves it before a drag";
  EXPECT_FALSE(snap.Enabled());
  // Read from tier 0 down: a higher tier lies lower.
  EXPECT_GT(rectOf(track.Steps()[4]).y, rectOf(current).y);

  // A slow drag upwards by a step and a third, held still before the release.
  const engine::Rect v = view.WorldRect();
  const float step = rectOf(current).height;
  const engine::Vector2 from{v.x + v.width / 2, v.y + v.height / 2};
  ui.PointerDown(from);
  Frames(1);
  for (int i = 1; i <= 8; ++i) {
    ui.PointerMove({from.x, from.y + step * 1.35f * static_cast<float>(i) / 8.0f});
    Frames(1);
  }
  Frames(10);
  ui.PointerUp({from.x, from.y + step * 1.35f});
  EXPECT_TRUE(snap.Enabled());
  Frames(90);
  const int settled = snap.CurrentPanel();
  EXPECT_EQ(snap.TargetPanel(), settled);
  EXPECT_LT(snap.DisplacementFromCenter(settled).Magnitude(), 1.0f) << "a step sits in the middle";
  // The panel that settled is a step of the track, and it stays put.
  const SeasonRewardStep* middle = nullptr;
  for (const SeasonRewardStep* s : track.Steps()) {
    if (static_cast<int>(s->GetTransform().GetSiblingIndex()) == settled) middle = s;
  }
  // Tier 5 opened 410 units over the middle; 337 more put tier 8 nearest to it.
  EXPECT_EQ(middle, track.Steps()[8]);
  ASSERT_NE(middle, nullptr);
  const float y = rectOf(middle).y;
  Frames(30);
  EXPECT_FLOAT_EQ(rectOf(middle).y, y);
}

TEST_F(PostSeasonTest, WithNothingLeftOnlyTheFinishShowsAndItClaimsNothing) {
  EndSeason(3, 25);  // tier 2
  for (const SeasonStepConfig& step : pass->RewardListConfig().m_SeasonSteps) {
    pass->ClaimReward(step.m_Tier, step.m_RewardConfig);
    pass->ClaimReward(step.m_Tier, step.m_PremiumRewardConfig);
  }
  journal.clear();
  PostSeasonsScreen& screen = OpenSummary();
  EXPECT_FALSE(screen.ClaimButton()->GetGameObject().ActiveSelf());
  EXPECT_TRUE(screen.FinishButton()->GetGameObject().ActiveSelf());
  EXPECT_EQ(screen.Subtitle()->GetText(), "Tier 2");
  // The final track: display only, the marker on the tier reached.
  ASSERT_EQ(screen.Progress()->Steps().size(), 4u);
  EXPECT_EQ(screen.Progress()->IndicatedStep(), screen.Progress()->Steps()[2]);
  EXPECT_EQ(screen.Progress()->Steps()[1]->Reward()->CollectButton()->GetGameObject().ActiveSelf(), false);

  screen.FinishButton()->onClick.Invoke();
  UntilClosed<PostSeasonsScreen>();
  EXPECT_EQ(lifecycle.claims, 1);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(frame->IsVisible<PostSeasonsScreen>());
}

// Opens only when released; closes at once.
struct HeldTransition final : foundation::UITransition {
  void AnimateOpen(engine::Transform&, Callback done) override { pending = std::move(done); }
  void AnimateClose(engine::Transform&, Callback done) override { done(); }
  Callback pending;
};

TEST_F(PostSeasonTest, AFinishPressedWhileTheScreenOpensClosesItOnceOpen) {
  EndSeason(3, 0);
  PostSeasonsScreen& screen = OpenSummary();
  frame->Close<PostSeasonsScreen>();
  UntilClosed<PostSeasonsScreen>();
  auto& held = screen.GetGameObject().AddComponent<HeldTransition>();
  screen.transition = &held;
  ASSERT_NE(frame->Open<PostSeasonsScreen>(), nullptr);
  ASSERT_EQ(screen.GetState(), foundation::ScreenState::Opening);
  screen.FinishButton()->onClick.Invoke();
  EXPECT_EQ(lifecycle.claims, 1);
  ASSERT_TRUE(held.pending);
  held.pending();
  UntilClosed<PostSeasonsScreen>();
  EXPECT_FALSE(frame->IsVisible<PostSeasonsScreen>());
}

TEST_F(PostSeasonTest, TheClaimListsEachRewardInTurnAndTheClosingFinishesTheSeason) {
  SeasonsManagerSettings settings = test_support::TwelveSeasons();
  settings.m_Seasons[2].m_RewardListConfig.m_SeasonSteps[0].m_PremiumRewardConfig.m_Reward =
      std::make_shared<game::CardsPackRewardConfig>(1);
  EndSeason(3, 25, std::move(settings));  // tiers 1 and 2 reached, nothing claimed
  const std::size_t expected = pass->GetUnclaimedRewards().size();
  ASSERT_GE(expected, 2u);
  journal.clear();
  PostSeasonsScreen& screen = OpenSummary();
  ASSERT_TRUE(screen.ClaimButton()->GetGameObject().ActiveSelf());
  EXPECT_FALSE(screen.FinishButton()->GetGameObject().ActiveSelf());

  screen.ClaimButton()->onClick.Invoke();
  EXPECT_FALSE(screen.ClaimButton()->IsInteractable());
  auto* popup = frame->GetScreen<PostSeasonRewardSPopUp>();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(frame->IsVisible<PostSeasonRewardSPopUp>());
  // One reward at a time, the default delay apart (0.3 s: 18 frames).
  std::vector<int> shownAt;
  std::size_t popping = 0;  // lines seen small while their clip plays
  for (int f = 0; f < 300 && popup->IsListing(); ++f) {
    if (popup->ListedRewards().size() > shownAt.size()) shownAt.push_back(f);
    loop.Frame(kDt);
    const engine::ui::Text* line = popup->LastRewardLine();
    if (line && popping < shownAt.size() && line->GetTransform().LocalScale().x < 0.95f) ++popping;
  }
  if (popup->ListedRewards().size() > shownAt.size()) shownAt.push_back(-1);
  ASSERT_EQ(shownAt.size(), expected);
  for (std::size_t i = 1; i + 1 < shownAt.size(); ++i) {
    EXPECT_NEAR(shownAt[i] - shownAt[i - 1], 18, 1) << i;
  }
  EXPECT_EQ(popup->ListedRewards().size(), expected);
  UntilOpen<PostSeasonRewardSPopUp>();
  EXPECT_EQ(popping, expected) << "a line that did not pop in";
  ASSERT_NE(popup->LastRewardLine(), nullptr);
  EXPECT_FLOAT_EQ(popup->LastRewardLine()->GetTransform().LocalScale().x, 1.0f);
  // Nothing is granted while the list shows: the finish grants it, once.
  EXPECT_TRUE(journal.empty());
  screen.ClaimButton()->onClick.Invoke();  // disabled: no second popup, no second claim
  EXPECT_EQ(lifecycle.claims, 0);

  frame->Close<PostSeasonRewardSPopUp>();
  UntilClosed<PostSeasonRewardSPopUp>();
  UntilClosed<PostSeasonsScreen>();
  EXPECT_EQ(lifecycle.claims, 1);
  // Tier 1's coins and booster pack (one of each), tier 2's coins and premium coins.
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 1 x1", "grant 1 x1", "grant 2 x1", "grant 102 x1"}));
  EXPECT_FALSE(frame->IsVisible<PostSeasonsScreen>());
  // The booster pack among them is emitted from (1, 1, 1), amount 0, when the popup closes.
  ASSERT_EQ(emitter.emits.size(), 1u);
  EXPECT_EQ(emitter.emits[0].type, game::ERewardConfigType::CardsPack);
  EXPECT_EQ(emitter.emits[0].amount, 0);
  EXPECT_EQ(emitter.emits[0].from.x, 1.0f);
  EXPECT_EQ(emitter.emits[0].from.y, 1.0f);
  EXPECT_EQ(emitter.emits[0].from.z, 1.0f);

  // The finished screen no longer follows the popup: shown again (now empty), it claims nothing
  // and emits nothing.
  ASSERT_NE(frame->Open<PostSeasonRewardSPopUp>(), nullptr);
  UntilOpen<PostSeasonRewardSPopUp>();
  EXPECT_TRUE(popup->ListedRewards().empty());
  frame->Close<PostSeasonRewardSPopUp>();
  UntilClosed<PostSeasonRewardSPopUp>();
  EXPECT_EQ(lifecycle.claims, 1);
  EXPECT_EQ(emitter.emits.size(), 1u);
}

TEST_F(PostSeasonTest, TheSubtitleNamesTheTierThroughTheSheet) {
  foundation::InMemoryLocalization sheet;
  sheet.Set(PostSeasonsScreen::StepCountKey, "You reached step {0}!");
  c.BindInstance<foundation::ILocalization>(sheet);
  EndSeason(12, 120);  // December: twelve tiers of 10 points
  EXPECT_EQ(OpenSummary().Subtitle()->GetText(), "You reached step 12!");
}

TEST_F(PostSeasonTest, ALaterSeasonsSummaryShowsThatSeasonsTrack) {
  EndSeason(3, 25);
  PostSeasonsScreen& first = OpenSummary();
  EXPECT_EQ(first.Progress()->Steps().size(), 4u);
  first.FinishAndClose();
  UntilClosed<PostSeasonsScreen>();
  ASSERT_EQ(lifecycle.claims, 1);

  EndSeason(5, 10);  // May: five tiers, tier 1 reached
  PostSeasonsScreen& second = OpenSummary();
  EXPECT_EQ(&second, &first);  // the frame keeps the screen
  EXPECT_EQ(second.Progress()->Steps().size(), 6u);
  EXPECT_EQ(second.Progress()->IndicatedStep(), second.Progress()->Steps()[1]);
  EXPECT_EQ(second.Subtitle()->GetText(), "Tier 1");
}

}  // namespace
}  // namespace season
