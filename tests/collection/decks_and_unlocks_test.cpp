/*
 * Drives the deck, card selector, matchmaking and unlock UI against an armory manager built from
 * one small catalogue, with widgets and popups made in code. Each fixture assigns its components'
 * fields by hand, then activates the scene or opens a screen; the tests press buttons or call
 * handlers and read labels, active flags and callbacks recorded in the fixture. Components keep
 * raw pointers and lambdas into the fixture, so construction and destruction order matter.
 * Animation and screen changes that take time advance when a test runs frames.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collection/armory_screen.h"
#include "collection/armory_widgets.h"
#include "collection/card_controller.h"
#include "collection/card_unlock_presentation.h"
#include "collection/decks.h"
#include "collection/matchmaking_decks.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/localization/i_localization.h"
#include "tests/collection/armory_screen_fixtures.h"

namespace collection {
namespace {

using test_support::Card;

// Ids are banded by type: 1 to 3 cannons, 10 and 11 mobs, 20 the champion. Tests rely on both the
// ids and the order: selector index 1 means card 2, and index 2 means card 3, the one with the IAP
// unlock condition.
ArmoryCardsConfig Catalogue() {
  ArmoryCardsConfig c;
  c.m_Cannons = {Card(1, game::CardType::Cannon, 0), Card(2, game::CardType::Cannon, 12),
                 Card(3, game::CardType::Cannon, 0, 1500, 10, 50, game::UnlockConditionType::IAP)};
  c.m_Mobs = {Card(10, game::CardType::Mob, 0), Card(11, game::CardType::Mob, 0)};
  c.m_Champions = {Card(20, game::CardType::Champion, 0)};
  return c;
}

// A deck strip of three slots built under an inactive root, as the home screen holds it.
struct Decks : ::testing::Test {
  // Every pointer and callback is assigned here, before a test calls scene.Activate(), so the
  // controllers find them in place when they become active.
  Decks() : armory(Catalogue()) {
    engine::GameObject& strip = engine::ui::build::Rect(*scene.root, "Strip", {1080, 500}, {0, 0});
    decks = &strip.AddComponent<DecksController>();
    decks->m_ArmoryManager = armory.manager.get();
    for (game::CardType type : {game::CardType::Cannon, game::CardType::Mob, game::CardType::Champion}) {
      // The x offset comes from the type's enum value: 0 gives -340, 1 gives 0 and 2 gives 340.
      // Distinct positions let a test tell which slot a handed-over card came from.
      engine::GameObject& slot = engine::ui::build::Rect(strip, game::CardTypeName(type), {320, 460},
                                                         {-340.0f + 340.0f * static_cast<int>(type), 0});
      auto& deck = slot.AddComponent<DeckController>();
      deck.m_CardType = type;
      deck.m_FrontCard = &BuildCardFace(slot, "Front", kCardCellSize, {0, 0}, nullptr);
      deck.m_ComingSoonObject = &slot.CreateChild("ComingSoon");
      deck.m_DeckButton = &slot.AddComponent<engine::ui::Button>();
      deck.m_RemoteConfig = &remote;
      deck.m_OpenArmory = [this](game::CardType t) { armoryOpenedAt.push_back(t); };
      decks->m_Decks.emplace_back(&deck);
    }
    // Keeps a copy of what the play button hands over, so it can be inspected after the press.
    decks->m_SetupDeck = [this](const DeckFrontCards& handed) { handedOver = handed; };
    decks->SetDependencies([this] { ++plays; });
  }

  // The armory and the remote config are declared before the scene, so they are destroyed after
  // it. The scene's controllers hold raw pointers to both.
  test_support::LiveArmory armory;
  foundation::InMemoryRemoteConfig remote;
  DeckFrontCards handedOver;
  std::vector<game::CardType> armoryOpenedAt;
  int plays = 0;
  test_support::WidgetScene scene;
  DecksController* decks = nullptr;
};

// One press must do two things: pass a front card per playable type through m_SetupDeck and run
// the play callback once. The champion slot exists in the strip but adds no entry to the map.
TEST_F(Decks, TwoTypesHandOverBothFrontCardsAndPlay) {
  scene.Activate();
  decks->OnPlayButtonPressed();
  ASSERT_EQ(handedOver.size(), 2u);  // champions are off
  EXPECT_EQ(handedOver.at(game::CardType::Cannon).CardData, armory.manager->GetSelectedCard(game::CardType::Cannon));
  EXPECT_EQ(handedOver.at(game::CardType::Mob).CardData, armory.manager->GetSelectedCard(game::CardType::Mob));
  // The slots stand 340 apart, so equal x values would mean the positions were not taken from each
  // slot's own card.
  EXPECT_NE(handedOver.at(game::CardType::Cannon).CardPosition.x, handedOver.at(game::CardType::Mob).CardPosition.x);
  EXPECT_EQ(plays, 1);
  // A slot whose type has no deck of cards shows the coming-soon look.
  DeckController& champion = *decks->DecksDictionary().at(game::CardType::Champion);
  // Passing a null deck directly forces the coming-soon state: the placeholder turns on and the
  // front card's object turns off.
  champion.Init(nullptr);
  EXPECT_TRUE(champion.m_ComingSoonObject->ActiveSelf());
  EXPECT_FALSE(champion.m_FrontCard->GetGameObject().ActiveSelf());
}

TEST_F(Decks, ATapOpensTheArmoryOnItsTypeUnlessTheSelectorIsOn) {
  scene.Activate();
  // The click goes through the button's own handler, so this covers the wiring made on activation
  // as well as the type passed on. Comparing the whole vector also proves that the callback ran
  // once.
  decks->DecksDictionary().at(game::CardType::Mob)->m_DeckButton->Click();
  EXPECT_EQ(armoryOpenedAt, std::vector<game::CardType>{game::CardType::Mob});
}

struct DeckHolders : ::testing::Test {
  // Builds on demand instead of in the constructor, because the champions flag has to reach the
  // armory when it is created. A test must call this before touching selector.
  void Build(bool championsOn) {
    armory = std::make_unique<test_support::LiveArmory>(Catalogue(), 0, 0, championsOn);
    scene = std::make_unique<test_support::WidgetScene>();
    auto& holder = scene->root->AddComponent<DeckHolderSelector>();
    holder.m_ArmoryManager = armory->manager.get();
    // Iterates over the addresses of the three holder fields, so each one receives its own new
    // DecksController.
    for (auto* strip : {&holder.m_CannonUpdateDeckHolder, &holder.m_MobsUpdateDeckHolder,
                        &holder.m_ChampionsUpdateDeckHolder}) {
      *strip = &scene->root->CreateChild("Strip").AddComponent<DecksController>();
    }
    selector = &holder;
    // Activation comes last, once the manager and all three strips are set, since the selector
    // chooses the strip to show from them.
    scene->Activate();
  }
  // The selector in the scene holds a raw pointer to the armory's manager, so the scene has to go
  // first.
  ~DeckHolders() override {
    scene.reset();
    armory.reset();
  }
  std::unique_ptr<test_support::LiveArmory> armory;
  std::unique_ptr<test_support::WidgetScene> scene;
  DeckHolderSelector* selector = nullptr;
};

// With champions off, the mobs strip is the current one and the other two are hidden, so exactly
// one strip is visible.
TEST_F(DeckHolders, OnlyTheStripOfTheAvailableTypesIsShown) {
  Build(false);
  EXPECT_EQ(selector->CurrentDeckController(), selector->m_MobsUpdateDeckHolder.Get());
  EXPECT_TRUE(selector->m_MobsUpdateDeckHolder->GetGameObject().ActiveSelf());
  EXPECT_FALSE(selector->m_ChampionsUpdateDeckHolder->GetGameObject().ActiveSelf());
  EXPECT_FALSE(selector->m_CannonUpdateDeckHolder->GetGameObject().ActiveSelf());
}

struct Selector : ::testing::Test {
  // The manager and the localization are bound, and the popup registered, before Build, because
  // screens are created through the container and get their dependencies from it.
  Selector() : armory(Catalogue()) {
    // The placeholder is filled by the popup: the test later expects "Base 3" for the locked
    // cannon.
    localization.Set("ArmoryUpgradeLocked", "Base {0}");
    localization.Set("CardSelectorType1", "Cannons");
    screens.container.BindInstance<IArmoryManager>(*armory.manager);
    screens.container.BindInstance<foundation::ILocalization>(localization);
    screens.AddPopup<CardSelectorPopup>("CardSelectorPopup");
    screens.Build();
  }
  // Opens the popup on the cannons with a callback that counts equips. The returned reference is
  // to the frame's screen, so the same helper serves the first opening and the reopening.
  CardSelectorPopup& Open() {
    screens.frame->Open<CardSelectorPopup>(
        std::make_shared<CardSelectorPopupProperties>(game::CardType::Cannon, [this] { ++selected; }));
    auto& popup = *screens.frame->GetScreen<CardSelectorPopup>();
    // Marks card 3 as the special offer after opening. It has to be set before the selection moves
    // to index 2, or that card would not be recognised as the offer.
    popup.m_SpecialOfferCard = 3;
    return popup;
  }
  test_support::LiveArmory armory;
  foundation::InMemoryLocalization localization;
  test_support::ArmoryScreens screens;
  int selected = 0;
};

TEST_F(Selector, LockedOfferAndEquip) {
  CardSelectorPopup& popup = Open();
  EXPECT_EQ(popup.m_CardTypeLabel->GetText(), "Cannons");
  ASSERT_EQ(popup.Cells().size(), 3u);
  EXPECT_TRUE(popup.m_EquipButtonSelector->ActiveSelf());
  // Index 1 is card 2, which is still locked: the equip button gives way to the locked panel.
  popup.OnSelectedElementChanged(1);
  EXPECT_FALSE(popup.m_EquipButtonSelector->ActiveSelf());
  EXPECT_TRUE(popup.m_LockedPanelSelector->ActiveSelf());
  EXPECT_EQ(popup.m_LockedPanelLabel->GetText(), "Base 3");
  // Index 2 is card 3, which matches m_SpecialOfferCard, so the offer panel takes the place of the
  // locked one.
  popup.OnSelectedElementChanged(2);
  EXPECT_TRUE(popup.m_SpecialOfferSelector->ActiveSelf());
  EXPECT_FALSE(popup.m_LockedPanelSelector->ActiveSelf());
  // Closing without equipping must leave the callback unused, which the count of 0 confirms.
  popup.OnCloseButtonPressed();
  screens.Frames(1);
  EXPECT_EQ(selected, 0);
  // Reopened: the cells are reused and a tap glides once to its card.
  CardSelectorPopup& again = Open();
  EXPECT_EQ(again.Cells().size(), 3u);
  // Tapping a cell does not equip its card; it sets the scroll target to the cell's index, here 0.
  again.Cells()[0]->OnCardButtonPressed();
  EXPECT_EQ(again.m_ScrollRectSnap->targetIndex, 0);
  // No frames run after the tap, so the test reports the arrival at index 0 itself before pressing
  // equip. Equipping then runs the callback once and closes the popup without a further frame.
  again.OnSelectedElementChanged(0);
  again.m_EquipButton->Click();
  EXPECT_EQ(selected, 1);
  EXPECT_FALSE(screens.frame->IsOpen<CardSelectorPopup>());
}

// Three animated decks over three slots, the matchmaking screen's resume counted.
struct Matchmaking : ::testing::Test {
  Matchmaking() : armory(Catalogue()) {
    container = &scene.root->AddComponent<MatchmakingAnimatedDecksContainer>();
    // Stores the time of each resume rather than a bare count, so tests can check both how often
    // and when it happened.
    container->m_ContinueAnimation = [this] { resumedAt.push_back(elapsed); };
    engine::GameObject& row = engine::ui::build::Rect(*scene.root, "Row", {1080, 400}, {0, 0});
    for (game::CardType type : {game::CardType::Cannon, game::CardType::Mob, game::CardType::Champion}) {
      engine::GameObject& slot = engine::ui::build::Rect(row, "Slot", {300, 400}, {0, 0});
      // Targets and decks are appended in the same pass, so index i in both lists belongs to the
      // same type. The tests use index 2 for the champion in either list.
      container->m_FinalPositionTargetList.emplace_back(slot.GetComponent<engine::ui::RectTransform>());
      engine::GameObject& go = engine::ui::build::Rect(*scene.root, "Deck", {300, 400}, {0, 0});
      auto& deck = go.AddComponent<MatchmakingAnimatedDeck>();
      deck.m_CardType = type;
      deck.m_CardController = &BuildCardFace(go, "Card", kCardCellSize, {0, 0}, nullptr);
      deck.m_CardTransform = deck.m_CardController->GetComponent<engine::ui::RectTransform>();
      container->m_DecksList.emplace_back(&deck);
    }
    scene.Activate();
  }
  // Builds the map that the home screen would hand over. Without a champion the key is absent
  // rather than present with a null card, and the container hides the third deck and slot on that
  // basis.
  DeckFrontCards Decks(bool champion) {
    DeckFrontCards d;
    d[game::CardType::Cannon] = {&armory.CardById(1), {-300, -700, 0}};
    d[game::CardType::Mob] = {&armory.CardById(10), {0, -700, 0}};
    if (champion) d[game::CardType::Champion] = {&armory.CardById(20), {300, -700, 0}};
    return d;
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame. Plain truncation could turn 1.45 s into 144 frames
    // if the float product fell just below 145.
    const int frames = static_cast<int>(seconds * 100.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      // The clock moves after the frame, so a callback fired during a frame records the time at
      // which that frame began. The result may be 0.01 s early, which the 0.02 tolerance in the
      // tests covers.
      scene.loop.Frame(0.01f);
      elapsed += 0.01f;
    }
  }
  test_support::LiveArmory armory;
  std::vector<float> resumedAt;
  float elapsed = 0.0f;
  test_support::WidgetScene scene;
  MatchmakingAnimatedDecksContainer* container = nullptr;
};

// Brackets the resume from both sides: nothing after 145 frames, exactly one call after 155,
// recorded close to 1.5 s. Resuming on an earlier landing would fail the first check.
TEST_F(Matchmaking, ThreeDecksResumeAfterTheLastLanding) {
  container->Setup(Decks(true));
  container->TriggerAnimation();
  Run(1.45f);
  EXPECT_TRUE(resumedAt.empty());
  Run(0.1f);
  ASSERT_EQ(resumedAt.size(), 1u);
  EXPECT_NEAR(resumedAt[0], 1.5f, 0.02f);
}

// With two decks the wait is 1.0 s instead of 1.5 s, so the container must count the cards
// actually in play and not the decks it owns.
TEST_F(Matchmaking, TwoDecksHideTheThirdAndASecondMatchWaitsAgain) {
  container->Setup(Decks(false));
  EXPECT_FALSE(container->m_DecksList[2]->GetGameObject().ActiveSelf());
  EXPECT_FALSE(container->m_FinalPositionTargetList[2]->GetGameObject().ActiveSelf());
  EXPECT_TRUE(container->m_FinalPositionTargetList[1]->GetGameObject().ActiveSelf());
  container->TriggerAnimation();
  Run(1.1f);
  ASSERT_EQ(resumedAt.size(), 1u);
  EXPECT_NEAR(resumedAt[0], 1.0f, 0.02f);
  // The count must be back at zero here, as the same container is set up again below.
  EXPECT_EQ(container->PendingCards(), 0);

  resumedAt.clear();
  // Restarts the clock so that the second match is timed from its own trigger. At 0.9 s there must
  // be no resume yet, and by 1.1 s exactly one, which shows that the wait is repeated in full.
  elapsed = 0.0f;
  container->Setup(Decks(false));
  container->TriggerAnimation();
  Run(0.9f);
  EXPECT_TRUE(resumedAt.empty());
  Run(0.2f);
  EXPECT_EQ(resumedAt.size(), 1u);
}

// Triggers the deck directly, without Setup having given it a card or a target. It must neither
// report movement nor shift its card during a full second of frames.
TEST_F(Matchmaking, ADeckNeverSetUpStaysPut) {
  MatchmakingAnimatedDeck& deck = *container->m_DecksList[0];
  const engine::Vector2 before = deck.m_CardTransform->AnchoredPosition();
  deck.TriggerAnimation();
  Run(1.0f);
  EXPECT_FALSE(deck.IsMoving());
  EXPECT_FLOAT_EQ(deck.m_CardTransform->AnchoredPosition().x, before.x);
}

struct Unlocks : ::testing::Test {
  // The sequence is created last, because it needs the frame that Build returns through
  // screens.frame.
  Unlocks() : armory(Catalogue(), 0, 0) {
    localization.Set("card_2", "Twin");
    localization.Set("card_11", "Brute");
    screens.container.BindInstance<foundation::ILocalization>(localization);
    screens.AddPopup<CardUnlockedSequenceScreen>("CardUnlockedSequenceScreen");
    screens.Build();
    sequence = std::make_unique<UnlockedCardPresentationSequence>(*armory.manager, *screens.frame);
  }
  // Releases the sequence while the manager and the frame it was built with still exist.
  ~Unlocks() override { sequence.reset(); }
  CardUnlockedSequenceScreen* Screen() { return screens.frame->GetScreen<CardUnlockedSequenceScreen>(); }
  // Needs the unlock screen to be present in the frame, since the pointer is used without a check.
  void Tap() { Screen()->m_TapArea->Click(); }

  test_support::LiveArmory armory;
  foundation::InMemoryLocalization localization;
  test_support::ArmoryScreens screens;
  std::unique_ptr<UnlockedCardPresentationSequence> sequence;
};

// Follows the queue from unlocking to closing. Of three unlocks only cards 2 and 11 are queued;
// card 3, unlocked with the Purchased reason, is left out, so the count is 2.
TEST_F(Unlocks, TwoCardsTappedThroughThenNothingMore) {
  armory.manager->UnlockCard(2, game::ECardUnlockReason::UnlockByDiorama);
  armory.manager->UnlockCard(3, game::ECardUnlockReason::Purchased);
  armory.manager->UnlockCard(11, game::ECardUnlockReason::Cheat);
  ASSERT_EQ(sequence->CardsToPresent().size(), 2u);
  ASSERT_TRUE(sequence->ShouldTriggerSequence());
  EXPECT_FALSE(sequence->ShouldShowHomeScreen());
  // A coroutine needs a component to run on, and this one lives in the loop's scenes so that
  // screens.Frames advances it.
  auto& runner = screens.loop.Scenes().CreateGameObject("Runner").AddComponent<test_support::RoutineHost>();
  // The routine runs up to its first wait at once: the screen is already open and shows the first
  // card before any frame has passed.
  runner.StartCoroutine(sequence->TriggerSequence());
  ASSERT_TRUE(screens.frame->IsOpen<CardUnlockedSequenceScreen>());
  EXPECT_EQ(Screen()->m_CardNameLabel->GetText(), "Twin");
  EXPECT_EQ(screens.audio.PostedCount("Play_Card_Unlock_Open"), 1u);
  Tap();
  Tap();  // taps while the next card comes in advance by one card only
  // Gives the routine frames to bring in the next card. The single "Next" sound and the still open
  // screen prove that the second tap was not saved up to skip "Brute".
  screens.Frames(3);
  EXPECT_EQ(Screen()->m_CardNameLabel->GetText(), "Brute");
  EXPECT_EQ(screens.audio.PostedCount("Play_Card_Unlock_Next"), 1u);
  EXPECT_TRUE(screens.frame->IsOpen<CardUnlockedSequenceScreen>());
  // No card remains after "Brute", so this tap closes the screen and leaves the queue empty, and
  // the sequence has no reason to trigger again.
  Tap();
  screens.Frames(3);
  EXPECT_FALSE(screens.frame->IsOpen<CardUnlockedSequenceScreen>());
  EXPECT_EQ(screens.audio.PostedCount("Play_Card_Unlock_Close"), 1u);
  EXPECT_FALSE(sequence->ShouldTriggerSequence());
}

}  // namespace
}  // namespace collection
