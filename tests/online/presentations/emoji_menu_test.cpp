// The emoji menu at the end of an attack: one choice per opening, what the choice shows, a new
// choice with fresh faces at the next opening, and the menu a won attack level's end opens,
// whose choice goes with the attack's result.

#include <gtest/gtest.h>

#include "engine/ui/device_input.h"
#include "engine/ui/pressable_query.h"
#include "engine/ui/selectable.h"
#include "online/emoji_menu_opener.h"
#include "online/presentations/presentation_fixture.h"

namespace online {
namespace {

using test_support::PresentationFixture;

// Opens the menu for a fixed player name and collects the chosen ids. The list is kept across
// openings, so a test can see the choices of several openings in order.
struct MenuFixture : PresentationFixture {
  EmojiMenuScreen& Open() {
    auto properties = std::make_shared<EmojiMenuScreenProperties>();
    properties->AttackedUsername = "Bryn";
    properties->OnEmojiSelected = [this](int id) { chosen.push_back(id); };
    EmojiMenuScreen* menu = frame->Open<EmojiMenuScreen>(properties);
    Step(1, false);  // the slots bind their buttons on their first update
    return *menu;
  }
  EmojiSelectionItem& Slot(EmojiMenuScreen& menu, std::size_t i) { return *menu.Items().at(i).Get(); }
  std::vector<int> chosen;
};

TEST(EmojiMenu, TheFirstTapChoosesAndALaterTapOfTheSameOpeningChangesNothing) {
  MenuFixture f;
  EmojiMenuScreen& menu = f.Open();
  // The default ids are 1, 2 and 3, so slot 1 holds id 2, the id expected below.
  f.Slot(menu, 1).Button()->Click();
  f.Slot(menu, 2).Button()->Click();

  EXPECT_EQ(f.chosen, (std::vector<int>{2}));
  EXPECT_TRUE(menu.SendEmojiPlayed());
  EXPECT_TRUE(f.Slot(menu, 1).IsSelected());
  EXPECT_EQ(f.Slot(menu, 1).LastTrigger(), "Select");
  EXPECT_TRUE(f.Slot(menu, 1).Face()->IsLooping());
  EXPECT_FALSE(f.Slot(menu, 2).IsSelected());
  EXPECT_EQ(f.Slot(menu, 2).LastTrigger(), "") << "unselect plays only on a selected slot";
  EXPECT_EQ(menu.SentText(), "Sent to Bryn");
  ASSERT_NE(menu.SentEmojiItem(), nullptr);
  EXPECT_EQ(menu.SentEmojiItem()->GetId(), 2);
  EXPECT_TRUE(menu.SentEmojiItem()->IsSelected());
  ASSERT_NE(menu.Fx(), nullptr);
  // The effect's name is built from the id of the choice, so this shows that the effect belongs to
  // emoji 2 and not to the later tap.
  EXPECT_EQ(menu.Fx()->Name(), "Fx:EmojiMenuFx_2");
  EXPECT_EQ(menu.GetGameObject().GetChild(0), menu.Fx()) << "drawn behind the menu";
}

TEST(EmojiMenu, ReopeningAllowsANewChoiceWithEveryFaceBuiltAgain) {
  MenuFixture f;
  EmojiMenuScreen& menu = f.Open();
  // Kept only to compare addresses: reopening replaces the face, so this pointer must not be
  // dereferenced afterwards.
  const Emoji* firstFace = f.Slot(menu, 0).Face();
  f.Slot(menu, 0).Button()->Click();
  f.frame->Close<EmojiMenuScreen>();
  f.Step(1, false);
  EXPECT_EQ(menu.Fx(), nullptr);

  // The same screen object is shown again, so the reference taken at the first opening still
  // serves.
  f.Open();
  EXPECT_NE(f.Slot(menu, 0).Face(), nullptr);
  EXPECT_NE(f.Slot(menu, 0).Face(), firstFace);
  EXPECT_FALSE(f.Slot(menu, 0).Face()->IsLooping()) << "a new face starts still";
  EXPECT_EQ(menu.SentText(), "");
  f.Slot(menu, 2).Button()->Click();
  // Slot 0 gave id 1 in the first opening and slot 2 gives id 3 now: the earlier choice does not
  // block the new one.
  EXPECT_EQ(f.chosen, (std::vector<int>{1, 3}));
}

TEST(EmojiMenu, AListLongerThanTheSlotsOffersWhatFits) {
  MenuFixture f;
  // Changes the bound list itself, and before opening, because the slots are filled when the menu
  // opens.
  f.emojis = test_support::Emojis({1, 2, 3, 4, 5, 6, 7, 8});
  EmojiMenuScreen& menu = f.Open();
  ASSERT_EQ(menu.Items().size(), 6u);
  // Eight emojis meet six slots: the last slot holds id 6, while 7 and 8 have none.
  EXPECT_EQ(f.Slot(menu, 5).GetId(), 6);
  // A choice is made by id and not by slot, so it must work without a slot to mark as selected.
  menu.OnEmojiSelected(8);  // in the list, in no slot
  EXPECT_EQ(f.chosen, (std::vector<int>{8}));
}

TEST(EmojiMenu, APersonPressesEachListedFaceWhereItShowsAndSeesNoEmptySlot) {
  MenuFixture f;
  // Unsorted ids, so a slot's index can't pass for its id and the listed order has to be kept.
  f.emojis = test_support::Emojis({4, 9, 2});
  EmojiMenuScreen& menu = f.Open();
  engine::ui::DeviceInput input(f.ui, nullptr);
  // Goes through all the slots, not just the three filled ones: the others must offer no point to
  // press.
  for (std::size_t i = 0; i < menu.Items().size(); ++i) {
    SCOPED_TRACE(i);
    const EmojiSelectionItem& slot = f.Slot(menu, i);
    const std::optional<engine::ui::Pressable> press =
        engine::ui::PressableQuery(f.ui).Of(slot.Button()->GetGameObject());
    // Each slot's neighbours are drawn after it: none of them may cover its square.
    EXPECT_EQ(press.has_value(), i < 3u) << "only the listed faces show";
  }
  const std::optional<engine::ui::Pressable> second =
      engine::ui::PressableQuery(f.ui).Of(f.Slot(menu, 1).Button()->GetGameObject());
  ASSERT_TRUE(second);
  // Pressing at a screen point tests what lies on top there, which calling Click on the button
  // would skip.
  input.PointerDown(second->point);
  input.PointerUp(second->point);
  EXPECT_EQ(f.chosen, (std::vector<int>{9}));
}

// An attack level played to the end of its end-of-level sequence, with the menu's slot tapped
// meanwhile (none when slot is negative); the attack's result as the next sync sends it.
struct AttackEndFixture : PresentationFixture {
  // The manager is declared before the opener, so it exists when the opener takes it. The opener
  // is initialized before the level starts, to be listening when the end sequence is announced.
  AttackEndFixture() : manager(Manager({})), opener(manager, frame) {
    opener.Initialize();
    manager.GenerateOfflineOpponent();
    manager.RenameOpponent("Bryn");
    manager.OnGameplayStart();
  }
  // Follows the order of a real level end: sequence start, tap, sequence end, gameplay end. The
  // tap has to come before the gameplay end, which makes the result that carries the emoji.
  rpc::ZyrPvpBattleResult Play(bool bossLevel, int slot, int endGameReason = 0) {
    manager.OnEndLevelSequenceStarted(bossLevel);
    Step(1, false);
    menuOpened = frame->IsOpen<EmojiMenuScreen>();
    if (menuOpened) {
      const EmojiMenuScreen& menu = *frame->GetScreen<EmojiMenuScreen>();
      sentText.clear();
      if (slot >= 0) {
        menu.Items().at(static_cast<std::size_t>(slot)).Get()->Button()->Click();
        sentText = menu.SentText();
      }
    }
    manager.OnEndLevelSequenceEnded();
    Step(1, false);
    // Also true if the menu never opened, so it says something only together with menuOpened.
    menuClosedAfter = !frame->IsOpen<EmojiMenuScreen>();
    manager.OnGameplayEnd(endGameReason);
    // Reads the first stored result; at() throws if the level end stored none.
    return manager.CachedData().m_BattleResults.at(0);
  }
  TruePvpManager& manager;
  EmojiMenuOpener opener;
  bool menuOpened = false;
  bool menuClosedAfter = false;
  std::string sentText;
};

TEST(EmojiMenuAtAnAttackEnd, TheTappedEmojiGoesWithTheWonAttacksResult) {
  AttackEndFixture f;
  // Slot 2 holds id 3, the emoji expected in the result.
  const rpc::ZyrPvpBattleResult result = f.Play(false, 2);
  EXPECT_TRUE(f.menuOpened);
  EXPECT_EQ(f.sentText, "Sent to Bryn") << "the menu names the attacked player";
  EXPECT_TRUE(f.menuClosedAfter) << "the menu closes with the end-of-level sequence";
  EXPECT_EQ(result.Result, rpc::ZyrPvpAttackResult::SUCCESSFUL);
  EXPECT_EQ(result.Emoji, 3);
}

TEST(EmojiMenuAtAnAttackEnd, ABossLevelOffersNoMenuAndAnUntappedMenuSendsNoEmojiOfTheList) {
  struct Case {
    bool boss;
    int slot;
    bool opened;
  };
  // Both levels are won. The boss level opens no menu, the other opens one that nobody taps.
  for (const Case c : {Case{true, -1, false}, Case{false, -1, true}}) {
    AttackEndFixture f;
    const rpc::ZyrPvpBattleResult result = f.Play(c.boss, c.slot);
    EXPECT_EQ(f.menuOpened, c.opened) << c.boss;
    EXPECT_TRUE(f.menuClosedAfter) << c.boss;
    // 0 is not among the offered ids 1 to 3, so it can't be mistaken for a choice.
    EXPECT_EQ(result.Emoji, 0) << c.boss;
  }
}

TEST(EmojiMenuAtAnAttackEnd, NoAttackNoMenu) {
  PresentationFixture f;
  TruePvpManager& manager = f.Manager({});
  EmojiMenuOpener opener(manager, f.frame);
  opener.Initialize();
  // No opponent was set and no gameplay started, so the announcement alone must not open the menu.
  manager.OnEndLevelSequenceStarted(false);
  f.Step(1, false);
  EXPECT_FALSE(f.frame->IsOpen<EmojiMenuScreen>());
}

}  // namespace
}  // namespace online
