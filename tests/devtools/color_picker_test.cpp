/*
 * Drives a colour picker through the widgets attached to it, then a swatch library kept in player
 * preferences. In the fixture a colour set on the picker shows up in the widgets, and text typed
 * into a widget goes back to the same picker, so its current colour is the shared state that the
 * checks read. Widgets have to be enabled before the first colour is set. The swatch test builds a
 * picker and an in-memory store of its own, because its swatches must outlive one library and be
 * read by the next.
 */
#include "devtools/color_picker.h"

#include <gtest/gtest.h>

#include "engine/prefs/memory_player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/rect_transform.h"

namespace devtools {
namespace {

class ColorPickerTest : public ::testing::Test {
 protected:
  ColorPickerTest() {
    for (ColorWhitness* w : std::initializer_list<ColorWhitness*>{&hue, &saturation, &alpha, &hex, &last}) {
      w->OnEnable();
    }
    picker.SetOnCustomColorChange([this](const HSVA& c) { chosen.push_back(c); });
  }
  // Wraps the colour in a new object on every call, so the picker sees a different pointer even
  // for equal values. The test about raising nothing for the same object therefore passes its own
  // pointer instead of using this.
  void Set(HSVA c) { picker.ChangeColor(std::make_shared<const HSVA>(c)); }

  // Declared ahead of the widgets because they hold a reference to it: members are destroyed in
  // reverse order, so the picker outlives them.
  ColorPicker picker;
  ColorSlider hue{picker, SliderType::H};
  ColorSlider saturation{picker, SliderType::S};
  ColorSlider alpha{picker, SliderType::A};
  HexDisplayer hex{picker};
  LastColor last{picker};
  std::vector<HSVA> chosen;
};

TEST_F(ColorPickerTest, NumericFieldsClampAndShowTheClampedValue) {
  Set({0.5f, 0.5f, 1.0f, 1.0f});
  struct Case {
    ColorSlider* slider;
    const char* typed;
    const char* shown;
    float h, s;
  };
  // The rows run in order on one picker, and each starts from what the previous one left. Hue is
  // typed in degrees, so 400 clamps to 360 and is stored as 360/360 = 1.0; saturation is typed in
  // percent, so 50 is stored as 0.5.
  const Case cases[] = {
      {&hue, "400", "360", 1.0f, 0.5f},
      {&saturation, "-5", "0", 1.0f, 0.0f},
      {&saturation, "50", "50", 1.0f, 0.5f},
      {&hue, "ninety", "360", 1.0f, 0.5f},  // not a number: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    c.slider->ChangeInputFieldValue(c.typed);
    EXPECT_EQ(c.slider->FieldText(), c.shown);
    EXPECT_FLOAT_EQ(picker.Current()->h, c.h);
    EXPECT_FLOAT_EQ(picker.Current()->s, c.s);
  }
}

TEST_F(ColorPickerTest, TheHexFieldCarriesAlphaButShowsAndHandsOnOpaque) {
  // Text typed between Selected and Deselected reaches the picker. The edit further down is made
  // outside such a pair, so the hue stays at red's 0 instead of moving to green's 1/3.
  hex.Selected();
  hex.ChangeInputFieldValue("#FF000080");
  hex.Deselected();
  EXPECT_NEAR(picker.Current()->a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(picker.Current()->HSVAToColor().a, 1.0f);
  Set({0.0f, 1.0f, 1.0f, 0.5f});
  EXPECT_EQ(hex.Text(), "#FF0000FF");
  EXPECT_EQ(alpha.FieldText(), "50");
  hex.ChangeInputFieldValue("#00FF00");  // not being edited: only the text changes
  EXPECT_FLOAT_EQ(picker.Current()->h, 0.0f);
  ASSERT_TRUE(ParseHtmlColor("grey"));
  EXPECT_FALSE(ParseHtmlColor("#12345"));
  EXPECT_FALSE(ParseHtmlColor("#GG0000"));
}

TEST_F(ColorPickerTest, TheSameObjectRaisesNothingAndTheLastColourIsTheFirstShown) {
  auto first = std::make_shared<const HSVA>(0.25f, 1.0f, 1.0f, 1.0f);
  picker.ChangeColor(first);
  picker.ChangeColor(first);
  EXPECT_EQ(chosen.size(), 1u);
  Set({0.75f, 1.0f, 1.0f, 1.0f});
  // Goes back to 0.25, the first colour shown, and counts as a change: one for the first colour,
  // one for 0.75 and one for this click make three.
  last.OnClick();
  EXPECT_FLOAT_EQ(picker.Current()->h, 0.25f);
  EXPECT_EQ(chosen.size(), 3u);
}

TEST_F(ColorPickerTest, TheWheelIgnoresItsTransparentCornersAndKeepsSaturationAndValue) {
  // A 10x10 picture over a 100x100 rect centred at (50, 50): the left half pure green, the
  // top-left pixel transparent.
  Wheel wheel(picker, 50, 50, 100, 100, 10, 10, [](int x, int y) {
    if (x == 0 && y == 0) return engine::Color::Clear();
    return x < 5 ? engine::Color{0, 1, 0, 1} : engine::Color{0, 0, 1, 1};
  });
  wheel.OnEnable();
  Set({0.0f, 0.4f, 0.6f, 1.0f});
  // Ten units of the rectangle cover one pixel, so (3, 3) lands on pixel (0, 0), while (20, 50)
  // below lands in column 2, which is green.
  wheel.OnClickChange(3, 3);  // the transparent corner
  EXPECT_FLOAT_EQ(picker.Current()->h, 0.0f);
  wheel.OnClickChange(20, 50);
  EXPECT_NEAR(picker.Current()->h, 1.0f / 3.0f, 1e-5);
  EXPECT_FLOAT_EQ(picker.Current()->s, 0.4f);
  EXPECT_FLOAT_EQ(picker.Current()->v, 0.6f);
  // The handle follows the click, not the hue: (20, 50) lies straight left of the centre, hence
  // 180 degrees, where a hue of 1/3 would give 120. An update from a colour does use the hue, so
  // 0.25 becomes 90 degrees below.
  EXPECT_NEAR(wheel.HandleAngle(), 180.0f, 1e-3);

  // The handle's rectangle turns with it.
  engine::FrameLoop loop;
  engine::GameObject& handle = loop.Scenes().CreateGameObject("Rotator");
  auto& rotator = handle.AddComponent<engine::ui::RectTransform>();
  wheel.SetRotator(&rotator);
  EXPECT_NEAR(rotator.LocalAngle(), 180.0f, 1e-3);
  wheel.UpdateHSVA({0.25f, 1.0f, 1.0f, 1.0f});
  EXPECT_NEAR(rotator.LocalAngle(), 90.0f, 1e-3);
}

TEST(SwatchLibrary, DeletingKeepsTheKeysContiguousAndALongPressOnlySwitchesMode) {
  engine::prefs::MemoryPlayerPrefs prefs;
  ColorPicker picker;
  {
    SwatchLibrary library(picker, prefs);
    library.Start();
    for (float h : {0.1f, 0.2f, 0.3f}) library.AddSwatch({h, 1, 1, 1});
  }
  SwatchLibrary library(picker, prefs);
  library.Start();
  ASSERT_EQ(library.Count(), 3u);
  library.OnPointerDown(1, 0.0);
  library.OnPointerUp(1, 1.5);  // long press: delete mode, nothing applied or deleted
  EXPECT_TRUE(library.DeleteMode());
  EXPECT_EQ(library.Count(), 3u);
  EXPECT_FLOAT_EQ(picker.Current()->h, 0.0f);
  library.OnPointerDown(1, 2.0);
  library.OnPointerUp(1, 2.1);  // a tap in delete mode deletes
  library.OnPressOutsideSwatches();  // back to normal mode, which saves
  EXPECT_FALSE(library.DeleteMode());
  EXPECT_FLOAT_EQ(HSVA::FromJson(prefs.GetString("Swatch0")).h, 0.1f);
  EXPECT_FLOAT_EQ(HSVA::FromJson(prefs.GetString("Swatch1")).h, 0.3f);
  EXPECT_FALSE(prefs.HasKey("Swatch2"));
  library.OnPointerDown(0, 3.0);
  library.OnPointerUp(0, 3.2);  // a tap in normal mode applies
  EXPECT_FLOAT_EQ(picker.Current()->h, 0.1f);
}

}  // namespace
}  // namespace devtools
