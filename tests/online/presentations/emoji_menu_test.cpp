// The emoji menu at the end of an attack: one choice per opening, what the choice shows, and a
// new choice with fresh faces at the next opening.

#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "online/presentations/presentation_fixture.h"

namespace online {
namespace {

using test_support::PresentationFixture;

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
  EXPECT_EQ(menu.Fx()->Name(), "Fx:EmojiMenuFx_2");
  EXPECT_EQ(menu.GetGameObject().GetChild(0), menu.Fx()) << "drawn behind the menu";
}

TEST(EmojiMenu, ReopeningAllowsANewChoiceWithEveryFaceBuiltAgain) {
  MenuFixture f;
  EmojiMenuScreen& menu = f.Open();
  const Emoji* firstFace = f.Slot(menu, 0).Face();
  f.Slot(menu, 0).Button()->Click();
  f.frame->Close<EmojiMenuScreen>();
  f.Step(1, false);
  EXPECT_EQ(menu.Fx(), nullptr);

  f.Open();
  EXPECT_NE(f.Slot(menu, 0).Face(), nullptr);
  EXPECT_NE(f.Slot(menu, 0).Face(), firstFace);
  EXPECT_FALSE(f.Slot(menu, 0).Face()->IsLooping()) << "a new face starts still";
  EXPECT_EQ(menu.SentText(), "");
  f.Slot(menu, 2).Button()->Click();
  EXPECT_EQ(f.chosen, (std::vector<int>{1, 3}));
}

TEST(EmojiMenu, AListLongerThanTheSlotsOffersWhatFits) {
  MenuFixture f;
  f.emojis = test_support::Emojis({1, 2, 3, 4, 5, 6, 7, 8});
  EmojiMenuScreen& menu = f.Open();
  ASSERT_EQ(menu.Items().size(), 6u);
  EXPECT_EQ(f.Slot(menu, 5).GetId(), 6);
  menu.OnEmojiSelected(8);  // in the list, in no slot
  EXPECT_EQ(f.chosen, (std::vector<int>{8}));
}

}  // namespace
}  // namespace online
