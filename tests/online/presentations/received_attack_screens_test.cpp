// The banner's tooltips (what each attack did, the attacker's emoji behind it), the emoji list,
// the local-mode list, and the checks every received attack passes before it is kept.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_clips.h"
#include "online/presentations/presentation_fixture.h"
#include "online/received_attack_checks.h"

namespace online {
namespace {

using rpc::ZyrPvpAttackResult;
using test_support::PresentationFixture;
using test_support::ReceivedAttack;

// One row for each case of the tooltip test: the first fields build the attack, and the last three
// say what the tooltip must show for it. An empty shieldBreak means no trigger and a hidden shield
// container.
struct TooltipCase {
  const char* name;
  ZyrPvpAttackResult result;
  int emoji;
  const char* shownResult;
  const char* shieldBreak;
  const char* emojiShown;  // after the delay; empty: none
};

class BannerTooltip : public ::testing::TestWithParam<TooltipCase> {};

// The tooltip is checked at three moments: right after the call, when its texts and states are
// already set; one step later, when it is still growing; and three steps after that, when it has
// full size and the emoji, if there is one, has come.
TEST_P(BannerTooltip, ShowsWhatTheAttackDidAndTheEmojiOfAWinAfterItsDelay) {
  const TooltipCase& c = GetParam();
  PresentationFixture f;
  auto* banner = f.frame->Open<ReceivedAttacksBannerScreen>();
  ASSERT_NE(banner, nullptr);
  auto attack = ReceivedAttack("a", c.result, 35);
  attack.Emoji = c.emoji;
  banner->ShowTooltipOnFlag(attack, {540, 960, 0});
  ASSERT_EQ(banner->Tooltips().size(), 1u);
  ReceivedAttackTooltip& tooltip = *banner->Tooltips()[0].Get();
  // The point 540, 960 comes out as anchored position 0, 0, so the banner converts the point it is
  // given and does not copy it as it stands.
  EXPECT_EQ(engine::ui::EnsureRectTransform(tooltip.GetGameObject()).AnchoredPosition(), (engine::Vector2{0, 0}));
  EXPECT_EQ(tooltip.m_PlayerName.Get()->GetText(), "Attacker a");
  // Pairing each result object with its name lets one loop check all three. For "FailedAttack" the
  // other two must be off, so a tooltip that shows two results at once fails.
  const std::vector<std::pair<std::string, bool>> shown{
      {"SuccessfulAttack", tooltip.m_SuccessfulAttack.Get()->ActiveSelf()},
      {"DefendedAttack", tooltip.m_DefendedAttack.Get()->ActiveSelf()},
      {"FailedAttack", tooltip.m_FailedAttack.Get()->ActiveSelf()}};
  for (const auto& [name, active] : shown) EXPECT_EQ(active, name == c.shownResult) << name;
  // The robbery text is checked for failed and defended attacks as well: it is filled from the 35
  // bricks even where the object shown is another one.
  EXPECT_EQ(tooltip.m_SuccessfulAttackText.Get()->GetText(), "Stole 35 bricks");
  EXPECT_EQ(tooltip.ShieldBreakTrigger(), c.shieldBreak);
  // The std::string makes this a comparison of contents; two char pointers would be compared by
  // address.
  EXPECT_EQ(tooltip.m_ShieldBreakAnimationContainer.Get()->ActiveSelf(), std::string(c.shieldBreak) != "");
  EXPECT_EQ(ReceivedAttacksBannerScreen::EmojiOf(tooltip), "") << "no emoji before its delay";
  f.Step(1, false);
  EXPECT_LT(tooltip.GetTransform().LocalScale().x, 1.0f) << "it pops in over its flag";
  f.Step(3, false);
  EXPECT_EQ(ReceivedAttacksBannerScreen::EmojiOf(tooltip), c.emojiShown);
  EXPECT_FLOAT_EQ(tooltip.GetTransform().LocalScale().x, 1.0f);
  // An empty string starts with its terminating zero, so the rows without an emoji skip the check
  // of the first child.
  if (*c.emojiShown) {
    EXPECT_EQ(tooltip.GetGameObject().GetChild(0)->Name(), std::string("Emoji:") + c.emojiShown)
        << "drawn behind the rest of the tooltip";
  }
}

// The failed and the retreated attack share one picture, and both carry emoji id 2, which the list
// does have. That they still show none proves that the result decides, not the id.
INSTANTIATE_TEST_SUITE_P(
    Results, BannerTooltip,
    ::testing::Values(
        TooltipCase{"Successful", ZyrPvpAttackResult::SUCCESSFUL, 2, "SuccessfulAttack", "", "EmojiFx_2"},
        TooltipCase{"Defended", ZyrPvpAttackResult::DEFENDED_WITH_SHIELD, 3, "DefendedAttack", "AttackedSequence",
                    "EmojiFx_3"},
        // An id no entry has: with no random source bound the draw takes the first of the list.
        TooltipCase{"UnknownEmoji", ZyrPvpAttackResult::SUCCESSFUL, 42, "SuccessfulAttack", "", "EmojiFx_1"},
        TooltipCase{"Failed", ZyrPvpAttackResult::FAILED, 2, "FailedAttack", "", ""},
        TooltipCase{"Retreated", ZyrPvpAttackResult::RETREATED, 2, "FailedAttack", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A source that answers outside every range it is asked for.
struct WildRandom final : foundation::IRandomSource {
  int Range(int, int) override { return 99; }
  double NextDouble() override { return 0.0; }
};

// Id 77 has no entry, so the banner has to draw one. The first half gives it a draw of 99 and
// expects the first entry; the second half takes the list away, which leaves nothing to draw from.
TEST(BannerEmoji, AnUnknownIdTakesAnEntryOfTheListWhateverTheDrawAndAnEmptyListShowsNone) {
  PresentationFixture f;
  WildRandom wild;
  auto* banner = f.frame->Open<ReceivedAttacksBannerScreen>();
  // The source has to be in place before the tooltip is shown, as the draw belongs to showing it.
  banner->m_Random = &wild;
  auto attack = ReceivedAttack("a", ZyrPvpAttackResult::SUCCESSFUL, 5);
  attack.Emoji = 77;
  banner->ShowTooltipOnFlag(attack, {540, 960, 0});
  f.Step(2, false);
  EXPECT_EQ(ReceivedAttacksBannerScreen::EmojiOf(*banner->Tooltips()[0].Get()), "EmojiFx_1");

  const EmojiConfigs none;
  banner->m_EmojiConfigs = &none;
  banner->ShowTooltipOnFlag(attack, {540, 960, 0});
  f.Step(2, false);
  // The first tooltip stays in the banner's list, so the one shown with the empty list is at index
  // 1.
  EXPECT_EQ(ReceivedAttacksBannerScreen::EmojiOf(*banner->Tooltips()[1].Get()), "");
}

// The emoji comes in as its tooltip pops in, 0.1 s into the tooltip's clip: a clip held still
// holds it, one that cannot play leaves it waiting for nothing. It is drawn (the emoji's
// picture) and pops in on a clip of its own.
TEST(BannerEmoji, TheEmojiComesInAtItsMomentOfTheTooltipsClip) {
  // Each pass builds its own fixture, so the clip switched off in one pass can't affect the other.
  for (const bool switchedOff : {false, true}) {
    SCOPED_TRACE(switchedOff ? "clip switched off" : "clip held");
    PresentationFixture f;
    auto* banner = f.frame->Open<ReceivedAttacksBannerScreen>();
    auto attack = ReceivedAttack("a", ZyrPvpAttackResult::SUCCESSFUL, 5);
    attack.Emoji = 2;
    banner->ShowTooltipOnFlag(attack, {540, 960, 0});
    ReceivedAttackTooltip& tooltip = *banner->Tooltips()[0].Get();
    engine::anim::Animator* clip = tooltip.Clips()->GetAnimator();
    ASSERT_NE(clip, nullptr);
    // Frames are played one at a time at 1/60 s, which lets the delay be measured to about a
    // frame.
    const auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) f.loop.Frame(1.0f / 60.0f);
    };
    // With the animator disabled its time can't reach the emoji's moment, so the emoji must come
    // at the next frame. The timing checks below make no sense for this pass and are skipped.
    if (switchedOff) {
      clip->SetEnabled(false);
      frames(1);
      EXPECT_EQ(ReceivedAttacksBannerScreen::EmojiOf(tooltip), "EmojiFx_2");
      continue;
    }
    // At speed 0 the clip stands still for 60 frames, a full second and ten times the delay. An
    // emoji that ran on a timer of its own would have come by then.
    clip->SetSpeed(0.0f);
    frames(60);
    EXPECT_EQ(ReceivedAttacksBannerScreen::EmojiOf(tooltip), "") << "came before its moment of the clip";
    clip->SetSpeed(1.0f);
    // Counts the frames from the release of the clip until the emoji appears. The limit of 60 ends
    // the loop when it never does, and the check after it then fails.
    int waited = 0;
    while (ReceivedAttacksBannerScreen::EmojiOf(tooltip).empty() && waited < 60) frames(1), ++waited;
    // 0.1 s is 6 frames at this rate; the tolerance allows 2 frames either way.
    EXPECT_NEAR(waited / 60.0f, 0.1f, 2.0f / 60.0f);
    engine::GameObject& emoji = *tooltip.GetGameObject().GetChild(0);
    ASSERT_NE(emoji.GetComponent<engine::ui::Image>(), nullptr);
    EXPECT_EQ(emoji.GetComponent<engine::ui::Image>()->Sprite(), "EmojiFx_2");
    // Three frames, 0.05 s, are too few for the emoji's own clip to finish, while the 30 after
    // them, half a second, are enough.
    frames(3);
    EXPECT_LT(emoji.GetTransform().LocalScale().x, 1.0f) << "it pops in";
    frames(30);
    EXPECT_FLOAT_EQ(emoji.GetTransform().LocalScale().x, 1.0f);
  }
}

// Follows the banner through a whole life: the button is hidden until it is enabled, a click hides
// the tooltips one after another, the end of the last clip closes the screen and calls back, and
// the next opening starts afresh.
TEST(BannerContinue, HidesEveryTooltipInTurnClosesOnceAndStartsTheNextOpeningEmpty) {
  PresentationFixture f;
  auto* banner = f.frame->Open<ReceivedAttacksBannerScreen>();
  EXPECT_FALSE(banner->ContinueButton()->GetGameObject().ActiveSelf());
  banner->ShowTooltipOnFlag(ReceivedAttack("a", ZyrPvpAttackResult::FAILED, 0), {0, 0, 0});
  banner->ShowTooltipOnFlag(ReceivedAttack("b", ZyrPvpAttackResult::FAILED, 0), {0, 0, 0});
  int closed = 0;
  banner->EnableContinueButton([&closed] { ++closed; });
  banner->ContinueButton()->Click();
  // The second click comes while the first is still being carried out. It must not start the
  // hiding again or lead to a second callback, hence the count of 1 at the end.
  banner->ContinueButton()->Click();
  EXPECT_EQ(banner->Tooltips()[0].Get()->PlayedState(), "Hide");
  EXPECT_EQ(banner->Tooltips()[1].Get()->PlayedState(), "") << "0.1 s after the first";
  // Each tooltip shrinks away on its own clip, and the banner closes at the last clip's end: an
  // animator held still holds it.
  f.Step(2, false);
  ReceivedAttackTooltip& last = *banner->Tooltips()[1].Get();
  ASSERT_EQ(last.PlayedState(), "Hide");
  // The fade is read from the CanvasGroup on the first tooltip. Alpha below 0.9 shows that the
  // clip really moves it, which the name of the played state alone wouldn't.
  auto* fading = banner->Tooltips()[0].Get()->GetGameObject().GetComponent<engine::ui::CanvasGroup>();
  ASSERT_NE(fading, nullptr);
  EXPECT_LT(fading->Alpha(), 0.9f) << "the tooltip stood still";
  // Freezing the last clip separates two rules: a banner that closed after a fixed time would be
  // gone after these ten steps, one that waits for the clip is still open.
  last.Clips()->GetAnimator()->SetSpeed(0.0f);
  f.Step(10, false);
  EXPECT_TRUE(f.frame->IsOpen<ReceivedAttacksBannerScreen>()) << "closed before the last tooltip's clip ended";
  EXPECT_EQ(closed, 0);
  last.Clips()->GetAnimator()->SetSpeed(1.0f);
  f.Step(4, false);
  EXPECT_FALSE(f.frame->IsOpen<ReceivedAttacksBannerScreen>());
  EXPECT_EQ(closed, 1);
  // The old pointer is used again after this opening, because the frame reuses the same screen
  // object. Tooltips and button state left from the last time would therefore still be there
  // unless they were reset.
  f.frame->Open<ReceivedAttacksBannerScreen>();
  EXPECT_TRUE(banner->Tooltips().empty());
  EXPECT_FALSE(banner->ContinueButton()->GetGameObject().ActiveSelf());
}

// The maximum starts from 0, so {-4, -1} gives 0 and not -1, while {-2, 4} gives 4.
TEST(EmojiConfigsList, GetMaxIdIsTheLargestIdAndZeroForNoneOrOnlyNegativeIds) {
  const std::vector<std::pair<std::vector<int>, int>> cases{{{3, 7, 5}, 7}, {{}, 0}, {{-4, -1}, 0}, {{-2, 4}, 4}};
  for (const auto& [ids, max] : cases) EXPECT_EQ(test_support::Emojis(ids).GetMaxId(), max) << ids.size();
  const EmojiConfigs list = test_support::Emojis({3, 7, 3});
  // Comparing addresses proves two things: the entry returned is the one in the list, not a copy,
  // and of the two with id 3 it is the one at index 0, not at index 2.
  EXPECT_EQ(list.GetConfig(3), &list.m_Configs[0]) << "the first entry with the id";
  EXPECT_EQ(list.GetConfig(8), nullptr);
}

TEST(EmojiConfigsList, EntriesWithoutAnIntegerIdAreSkippedWhenTheListLoads) {
  // Of the five elements two are kept. The text "5", the bare number 7 and the object without an
  // id are skipped; the entry with id 9 stays although its prefab is a number, and that field is
  // left empty.
  const auto configs = EmojiConfigs::FromJson(nlohmann::json::parse(R"({"m_Configs": [
      {"m_Id": 4, "m_ReceivedAttackUIFxPrefab": "Fx4"}, {"m_Id": "5"}, 7, {"m_Prefab": "x"},
      {"m_Id": 9, "m_Prefab": 3}]})"));
  ASSERT_EQ(configs.m_Configs.size(), 2u);
  EXPECT_EQ(configs.m_Configs[0].m_ReceivedAttackUIFxPrefab, "Fx4");
  EXPECT_EQ(configs.m_Configs[1].m_Id, 9);
  EXPECT_EQ(configs.m_Configs[1].m_Prefab, "");
  // A root that is an array has no list to read and gives an empty result instead of an exception.
  EXPECT_TRUE(EmojiConfigs::FromJson(nlohmann::json::array()).m_Configs.empty());
}

// The kind of an element follows from the data: stolen resources give the counter, a broken shield
// gives the icon, and the part that doesn't apply is hidden.
TEST(LocalReceivedAttacksPopup, ListsEachAttackAsItsKindAndRebuildsTheListAtEachOpening) {
  PresentationFixture f;
  ReceivedAttackData robbery;
  robbery.Rival.Name = "Ansel";
  robbery.StolenResources = 40;
  ReceivedAttackData shield;
  shield.Rival.Name = "Bryn";
  shield.BrokenShields = 1;
  int closed = 0;
  auto properties = std::make_shared<ReceivedAttacksPopupProperties>();
  properties->ReceivedAttacks = {robbery, shield};
  properties->OnClosedCallback = [&closed] { ++closed; };
  auto* popup = f.frame->Open<ReceivedAttacksPopup>(properties);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->ContentRoot()->ChildCount(), 2u);
  auto* first = popup->ContentRoot()->GetChild(0)->GetComponent<ReceivedAttackDisplayElement>();
  auto* second = popup->ContentRoot()->GetChild(1)->GetComponent<ReceivedAttackDisplayElement>();
  EXPECT_EQ(first->m_AttackDescription.Get()->GetText(), "Stole");
  EXPECT_EQ(first->m_ResourcesCounter.Get()->GetText(), "<sprite index=0> 40");
  EXPECT_FALSE(first->m_ShieldIcon.Get()->ActiveSelf());
  EXPECT_EQ(second->m_AttackDescription.Get()->GetText(), "Broke a shield");
  EXPECT_FALSE(second->m_ResourcesCounter.Get()->GetGameObject().ActiveSelf());
  EXPECT_TRUE(second->m_ShieldIcon.Get()->ActiveSelf());
  popup->CloseButton()->Click();
  f.Step(1, false);
  EXPECT_EQ(closed, 1);

  // This opening uses the same popup object with new properties, so the two elements built before
  // must be gone.
  f.frame->Open<ReceivedAttacksPopup>(std::make_shared<ReceivedAttacksPopupProperties>());
  f.Step(1, false);
  EXPECT_EQ(popup->ContentRoot()->ChildCount(), 0u) << "an empty list opens with no element";
}

// Four attacks go in and two come out. Bad numbers and a bad avatar id are replaced and the attack
// is kept; an attack with no id, or with an id already taken, is dropped.
TEST(ReceivedAttackChecks, OtherPlayersDataIsMendedWhenTheSyncBringsIt) {
  PresentationFixture f;
  auto bad = ReceivedAttack("bad", ZyrPvpAttackResult::SUCCESSFUL, -50);
  bad.Emoji = -3;
  bad.AttackerPlayerData->PlayerData_->AvatarId = "../../etc/<b>x</b>";
  // Negative progress is raised to 0, since the revenge below uses these values as the position of
  // the rival's base.
  bad.AttackerPlayerData->PvpPlayerData->DioramaProgress = {-2, -7, -100, false};
  auto noId = ReceivedAttack("", ZyrPvpAttackResult::SUCCESSFUL, 10);
  auto twice = ReceivedAttack("twice", ZyrPvpAttackResult::FAILED, 0);
  // Differs from the attack before it in result and bricks, so the checks can tell which of the
  // two was kept.
  auto twiceAgain = ReceivedAttack("twice", ZyrPvpAttackResult::SUCCESSFUL, 99);
  TruePvpManager& pvp = f.Manager({bad, noId, twice, twiceAgain});

  const auto& kept = pvp.CachedData().ZyrPvpData.ReceivedAttacks;
  ASSERT_EQ(kept.size(), 2u);
  const rpc::ZyrPvpReceivedAttack& mended = kept[0];
  EXPECT_EQ(mended.Id, "bad");
  EXPECT_EQ(mended.StolenBricks, 0);
  EXPECT_EQ(mended.Emoji, 0);
  EXPECT_EQ(mended.AttackerPlayerData->PlayerData_->AvatarId, kDefaultAvatarId);
  const rpc::ZyrPvpDioramaProgress& base = mended.AttackerPlayerData->PvpPlayerData->DioramaProgress;
  EXPECT_EQ(std::vector<int>({base.Index, base.SegmentIndex, base.SegmentSpentResources}),
            std::vector<int>({0, 0, 0}));
  EXPECT_EQ(kept[1].Id, "twice");
  EXPECT_EQ(kept[1].Result, ZyrPvpAttackResult::FAILED) << "the first copy is kept";

  // A revenge on the mended attacker meets a base that exists.
  pvp.ProcessAttack(pvp.GetNonProcessedAttacks().at(0));
  EXPECT_TRUE(f.pvp.diorama.steals.empty()) << "a negative robbery gives nothing back";
  ASSERT_TRUE(pvp.Attack(pvp.GetProcessedAttacks().at(0)));
  EXPECT_EQ(pvp.PvpAttackData()->RivalData.ProgressData->DioramaIndex(), 0);
  EXPECT_EQ(pvp.PvpAttackData()->RivalData.ProgressData->DioramaSegmentIndex(), 0);
}

}  // namespace
}  // namespace online
