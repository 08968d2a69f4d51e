// The season's look on the objects that ask for it: each sprite type takes its own sprite, a
// type outside the four leaves the image as it was, the title takes the season's localised name,
// and a later season's look is put on when the object is shown again.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "season/season_visual_selectors.h"

namespace season {
namespace {

class VisualSelectorsTest : public ::testing::Test {
 protected:
  VisualSelectorsTest() {
    engine::log::SetConsoleEnabled(false);
    root = &loop.Scenes().CreateGameObject("Screens");
    look.m_Artwork = "art";
    look.m_IconBig = "big";
    look.m_IconSmall = "small";
    look.m_SeasonPassBackground = "background";
    look.m_SeasonKey = "Season_Spring";
  }
  SeasonsVisualConfigSelector::VisualConfigSource Source() {
    return [this] { return look; };
  }

  engine::FrameLoop loop;
  engine::GameObject* root = nullptr;
  SeasonVisualConfig look;
};

TEST_F(VisualSelectorsTest, EachSpriteTypeTakesItsOwnSprite) {
  using Type = SeasonsSpriteSelector::SpriteType;
  struct Case {
    Type type;
    const char* sprite;
  };
  for (const Case c : {Case{Type::Artwork, "art"}, Case{Type::BigIcon, "big"}, Case{Type::SmallIcon, "small"},
                       Case{Type::SeasonPassBackground, "background"}}) {
    engine::ui::Image& image = engine::ui::build::Panel(*root, "Icon", {10, 10}, {0, 0});
    image.GetGameObject().AddComponent<SeasonsSpriteSelector>().Init(Source(), c.type);
    EXPECT_EQ(image.Sprite(), c.sprite);
  }
}

TEST_F(VisualSelectorsTest, ATypeOutOfRangeLeavesTheImageAsItWas) {
  engine::ui::Image& image = engine::ui::build::Panel(*root, "Icon", {10, 10}, {0, 0});
  image.SetSprite("placeholder");
  image.GetGameObject().AddComponent<SeasonsSpriteSelector>().Init(
      Source(), static_cast<SeasonsSpriteSelector::SpriteType>(7));
  EXPECT_EQ(image.Sprite(), "placeholder");
}

TEST_F(VisualSelectorsTest, TheTitleIsTheSeasonsLocalisedNameRefreshedOnEachShowing) {
  foundation::InMemoryLocalization sheet({{"Season_Spring", "Spring Bloom"}, {"Season_Frost", "Frost"}});
  engine::ui::Text& label = engine::ui::build::Label(*root, "Title", "", {0, 0});
  label.GetGameObject().AddComponent<SeasonsTitleSelector>().Init(Source(), &sheet);
  EXPECT_EQ(label.GetText(), "Spring Bloom");
  look.m_SeasonKey = "Season_Frost";
  label.GetGameObject().SetActive(false);
  label.GetGameObject().SetActive(true);
  EXPECT_EQ(label.GetText(), "Frost");
}

}  // namespace
}  // namespace season
