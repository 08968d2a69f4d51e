/*
 * Drives the pack opening popup frame by frame with a live collection and packs prepared by the
 * test. The trigger opens all held packs at once, which puts their cards into the collection, and
 * then shows one popup per pack. A single button carries each popup through its stages: the first
 * tap opens the pack, a tap while cards count up jumps to the end, and the next one closes it.
 * Since the collection is already up to date when a popup appears, the screen has to work back to
 * the earlier amounts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collection/booster_pack_opening.h"
#include "collection/card_controller.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/collection/armory_screen_fixtures.h"

namespace collection {
namespace {

using test_support::Card;

TEST(BoosterPackSlots, FollowTheGridShapeAndStayInsideIt) {
  // The index is the number of kinds and the slots are numbered by rows of three. Four kinds make
  // rows of two and two (0, 1 and 3, 4), and seven make two, three and two, so slots 2 and 8 stay
  // free.
  const std::vector<std::vector<int>> expected = {
      {},        {0},          {0, 1},          {0, 1, 2},          {0, 1, 3, 4},
      {0, 1, 3, 4, 5},         {0, 1, 2, 3, 4, 5}, {0, 1, 3, 4, 5, 6, 7},
      {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 8}};
  for (int n = 0; n < static_cast<int>(expected.size()); ++n) {
    EXPECT_EQ(BoosterPackSlots(n), expected[static_cast<std::size_t>(n)]) << n;
  }
  // A developer asset may ask for more kinds than there are slots.
  EXPECT_EQ(BoosterPackSlots(14), expected[9]);
  EXPECT_TRUE(BoosterPackSlots(-2).empty());
}

ArmoryCardsConfig Catalogue() {
  ArmoryCardsConfig c;
  // Twelve cannons, so that a pack can hold more kinds than the nine slots.
  for (int i = 0; i < 12; ++i) c.m_Cannons.push_back(Card(1 + i, game::CardType::Cannon, 0));
  c.m_Mobs = {Card(30, game::CardType::Mob, 0)};
  return c;
}

// Packs prepared by the test; opening adds their cards to the live collection.
struct PreparedPacks final : IArmoryBoosterPackController {
  explicit PreparedPacks(IArmoryManager& manager) : m_Manager(manager) {}
  int CollectedBoosterPacksAmount() const override { return static_cast<int>(packs.size()); }
  void GiftBoosterPack(BoosterPackSource) override {}
  std::vector<OpenedBoosterPack> OpenBoosterPacks() override {
    std::vector<OpenedBoosterPack> opened;
    for (const CardAmounts& cards : packs) {
      m_Manager.AddCards(cards, game::CardCollectionSource::EndLevelSequence);
      opened.push_back({cards});
    }
    // The list is emptied before the event, so a listener that asks for the held amount gets 0.
    // The opened packs are copies and keep their cards.
    packs.clear();
    ++openings;
    OnBoosterPacksOpened.Invoke();
    return opened;
  }
  std::vector<CardAmounts> packs;
  int openings = 0;

 private:
  IArmoryManager& m_Manager;
};

struct BoosterPacks : ::testing::Test {
  // The screens need the manager bound and the popup added before Build(). armory is declared
  // before packs because packs takes a reference to its manager.
  BoosterPacks() : armory(Catalogue()), packs(*armory.manager) {
    screens.container.BindInstance<IArmoryManager>(*armory.manager);
    screens.AddPopup<BoosterPackOpeningSequence>("BoosterPackOpeningSequence");
    screens.Build();
  }
  const game::ICardData* CardOf(int id) { return &armory.CardById(id); }
  BoosterPackOpeningSequence* Screen() { return screens.frame->GetScreen<BoosterPackOpeningSequence>(); }
  void Tap() { Screen()->m_OpenPackButton->Click(); }
  // Starts the presentations as the main menu's entry sequence would.
  void RunTrigger(GiveBoosterPackFullScreenPreMainMenuSequenceTrigger& trigger) {
    // The coroutine goes on over later frames and uses the trigger, so the trigger must live until
    // the test has run its last frame.
    runner = &screens.loop.Scenes().CreateGameObject("Runner");
    runner->AddComponent<test_support::RoutineHost>().StartCoroutine(trigger.TriggerSequence());
  }

  test_support::LiveArmory armory;
  PreparedPacks packs;
  test_support::ArmoryScreens screens;
  engine::GameObject* runner = nullptr;
};

TEST_F(BoosterPacks, ThreePacksAreOpenedAtOnceThenPresentedOneByOne) {
  packs.packs = {{{CardOf(1), 2}}, {{CardOf(2), 1}}, {{CardOf(1), 1}, {CardOf(3), 4}}};
  GiveBoosterPackFullScreenPreMainMenuSequenceTrigger trigger(packs, *screens.frame);
  EXPECT_TRUE(trigger.ShouldTriggerSequence());
  EXPECT_FALSE(trigger.ShouldShowHomeScreen());
  RunTrigger(trigger);
  // No frame has run yet: starting the coroutine is enough to open all the packs. Card 1 then has
  // 2 from the first pack and 1 from the third.
  EXPECT_EQ(packs.openings, 1);
  EXPECT_EQ(armory.manager->GetNumberOfCards(*CardOf(1)), 3);  // all packs in, nothing shown yet
  int presentations = 0;
  for (int pack = 0; pack < 3; ++pack) {
    ASSERT_TRUE(screens.frame->IsOpen<BoosterPackOpeningSequence>()) << pack;
    ++presentations;
    screens.Frames(2);
    Tap();  // open the pack
    // Waits for the hint, since a tap during the count would only jump to the end and leave the
    // popup open.
    screens.FramesUntil([&] { return Screen()->m_HintLabel->GetText() == "Tap to close"; });
    Tap();  // close it
    screens.Frames(3);
  }
  EXPECT_EQ(presentations, 3);
  EXPECT_FALSE(screens.frame->IsOpen<BoosterPackOpeningSequence>());
  EXPECT_FALSE(trigger.ShouldTriggerSequence());
}

TEST_F(BoosterPacks, CountsUpFromTheAmountBeforeThePack) {
  armory.Give(30, 1);
  armory.CardById(30).State()->Level = 2;  // 5 needed
  armory.Give(30, 1);                      // held 2
  // The manager holds 2 + 3 = 5 by the time the popup appears, so the counter must start at 5 - 3
  // = 2, not at 5.
  packs.packs = {{{CardOf(30), 3}}};
  GiveBoosterPackFullScreenPreMainMenuSequenceTrigger trigger(packs, *screens.frame);
  RunTrigger(trigger);
  screens.Frames(2);
  // Drops the sounds posted so far, so that the count at the end covers only this pack: three
  // cards, three sounds.
  screens.audio.ClearPosted();
  Tap();
  BoosterPackCardController* card = nullptr;
  std::vector<std::string> texts;
  std::vector<std::string> counters;
  screens.FramesUntil([&] {
    if (Screen()->CachedCards().empty()) return false;
    card = Screen()->CachedCards()[0];
    const std::string text = card->m_AddedCards->GetText();
    // The check runs repeatedly while frames pass, and a text is recorded only when it differs
    // from the last one. The list therefore holds the distinct steps in order, and a skipped
    // number would show.
    if (texts.empty() || texts.back() != text) texts.push_back(text);
    const std::string counter = card->m_Progress->m_CardProgressLabel->GetText();
    if (counters.empty() || counters.back() != counter) counters.push_back(counter);
    return card->IsComplete();
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"+0", "+1", "+2", "+3"}));
  EXPECT_EQ(counters, (std::vector<std::string>{"2/5", "3/5", "4/5", "5/5"}));
  EXPECT_EQ(screens.audio.PostedCount("Play_Card_Amount_Increase"), 3u);
}

TEST_F(BoosterPacks, FiveKindsUseTheirSlotsAndATapShowsTheEnd) {
  packs.packs = {{{CardOf(1), 1}, {CardOf(2), 2}, {CardOf(3), 3}, {CardOf(4), 1}, {CardOf(5), 2}}};
  GiveBoosterPackFullScreenPreMainMenuSequenceTrigger trigger(packs, *screens.frame);
  RunTrigger(trigger);
  screens.Frames(2);
  Tap();
  screens.Frames(4);
  BoosterPackOpeningSequence& screen = *Screen();
  std::vector<int> shown;
  for (int i = 0; i < 9; ++i) {
    if (screen.m_CardPivots[static_cast<std::size_t>(i)]->GetGameObject().ActiveSelf()) shown.push_back(i);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 3, 4, 5}));
  EXPECT_TRUE(screen.m_HorizontalCardLayouts[0]->ActiveSelf());
  EXPECT_TRUE(screen.m_HorizontalCardLayouts[1]->ActiveSelf());
  EXPECT_FALSE(screen.m_HorizontalCardLayouts[2]->ActiveSelf());
  ASSERT_EQ(screen.CachedCards().size(), 5u);
  // Makes sure that the cards are still counting, as the next tap would otherwise not test the
  // jump to the end.
  ASSERT_FALSE(screen.CachedCards()[0]->IsComplete());
  Tap();  // during the grid: every card at its end
  screens.Frames(1);
  // The k-th card uses cached card n-1-k: the first card of the pack is the last cached one.
  EXPECT_EQ(screen.CachedCards()[4]->m_AddedCards->GetText(), "+1");
  // Here n is 5, so cached card 2 is the pack's third kind: card 3 with three copies. It started
  // from none, hence 3/3.
  EXPECT_EQ(screen.CachedCards()[2]->m_AddedCards->GetText(), "+3");
  EXPECT_EQ(screen.CachedCards()[2]->m_Progress->m_CardProgressLabel->GetText(), "3/3");
}

TEST_F(BoosterPacks, MoreKindsThanSlotsShowNineAndKeepEveryCard) {
  CardAmounts big;
  for (int i = 0; i < 12; ++i) big.emplace_back(CardOf(1 + i), 1);
  packs.packs = {big};
  GiveBoosterPackFullScreenPreMainMenuSequenceTrigger trigger(packs, *screens.frame);
  RunTrigger(trigger);
  screens.Frames(2);
  Tap();
  screens.Frames(4);
  // Only the display is cut to nine. Card 12 is past the last slot and is still in the collection.
  EXPECT_EQ(Screen()->CachedCards().size(), 9u);
  EXPECT_EQ(armory.manager->GetNumberOfCards(*CardOf(12)), 1);
  // This tap ends the count and the one after it closes the popup.
  Tap();
  screens.Frames(2);
  Tap();
  screens.Frames(3);
  EXPECT_FALSE(screens.frame->IsOpen<BoosterPackOpeningSequence>());
}

}  // namespace
}  // namespace collection
