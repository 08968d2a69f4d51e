// Texts are measured with the font they are drawn with; a font that cannot be had is one
// error line and the old estimate.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fresh_folder.h"
#include "engine/log/log.h"
#include "engine/render/font.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_fixture.h"

namespace {

using engine::render::Font;

// Opens real fonts from disk, measures text with them and checks that label layout follows those
// measurements. The failure test counts captured log lines of Error level or above through this
// helper. The layout test sets and removes the UI's measurer and runs a frame after each change,
// so that the fitter can resize the label before its size is read.
std::size_t Errors(const engine::log::Capture& log) {
  std::size_t n = 0;
  for (const auto& line : log.Lines()) n += line.level >= engine::log::Level::Error ? 1 : 0;
  return n;
}

TEST(Font, AFontThatCannotBeHadIsOneErrorLine) {
  const auto notAFont = ::test_support::FreshFolder("velmora_font") / "not_a_font.ttf";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // font is opened.
  std::ofstream(notAFont) << "plain text, not a font";
  for (const std::string& path : {std::string("/no-such-folder/font.ttf"), notAFont.string(),
                                 std::string()}) {
    // A new capture for each path keeps one path's error out of the next one's count.
    engine::log::Capture log;
    EXPECT_EQ(Font::Open(path), nullptr) << path;
    EXPECT_EQ(Errors(log), 1u) << path;
  }
}

TEST(Font, MeasuresLinesAtTheirSize) {
  auto font = Font::Open(Font::kDefaultPath);
  ASSERT_NE(font, nullptr) << "the system font is missing";
  const auto one = font->Measure("Play", 20, "");
  const auto wide = font->Measure("Play the level", 20, "");
  const auto big = font->Measure("Play", 40, "");
  const auto two = font->Measure("Play\nthe level", 20, "");
  const auto empty = font->Measure("", 20, "");
  ASSERT_TRUE(one && wide && big && two && empty);
  EXPECT_GT(one->x, 0.0f);
  EXPECT_GT(wide->x, one->x);
  // Width need not scale exactly with font size, so a text 40 wide at size 20 may be 74 to 86 wide
  // at size 40.
  EXPECT_NEAR(big->x, one->x * 2.0f, one->x * 0.15f);
  EXPECT_EQ(one->y, static_cast<float>(font->LineSkip(20)));
  EXPECT_EQ(two->y, 2.0f * static_cast<float>(font->LineSkip(20)));
  EXPECT_EQ(two->x, font->Measure("the level", 20, "")->x);  // the widest line
  EXPECT_EQ(empty->x, 0.0f);
  EXPECT_EQ(empty->y, one->y);  // an empty label still takes its line
}

class TextMeasuring : public test_support::UIFixture {};

TEST_F(TextMeasuring, TextsTakeTheSizeTheUIsFontGivesThemAndTheEstimateWithout) {
  auto font = Font::Open(Font::kDefaultPath);
  ASSERT_NE(font, nullptr);
  engine::GameObject& canvas = MakeCanvas("HUD");
  engine::ui::RectTransform& r = MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
  auto& text = r.GetGameObject().AddComponent<engine::ui::Text>();
  text.SetText("<b>Wide</b> label text");
  text.SetFontSize(30);
  auto& fitter = r.GetGameObject().AddComponent<engine::ui::ContentSizeFitter>();
  fitter.horizontalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
  fitter.verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;

  loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(text.PreferredSize(), text.EstimatedSize());
  EXPECT_EQ(r.Size(), text.EstimatedSize());

  ui.SetTextMeasurer(font.get());
  loop.Frame(1.0f / 60.0f);
  const engine::Vector2 measured = *font->Measure("Wide label text", 30, "");  // tags left out
  EXPECT_EQ(text.PreferredSize(), measured);
  EXPECT_EQ(r.Size(), measured);
  // If both sizes were equal, the checks above could not tell which one the layout had used.
  EXPECT_NE(measured, text.EstimatedSize());

  // A nested canvas's texts use the measurer of their root canvas.
  engine::GameObject& inner = canvas.CreateChild("Inner");
  inner.AddComponent<engine::ui::RectTransform>();
  inner.AddComponent<engine::ui::Canvas>().SetOverrideSorting(true);
  auto& nested = inner.AddComponent<engine::ui::Text>();
  nested.SetText("Wide label text");
  nested.SetFontSize(30);
  // No frame runs after the nested text is made, so its preferred size has to find the measurer
  // without a layout pass.
  EXPECT_EQ(nested.PreferredSize(), measured);

  // The fixture's UI outlives the local font, so the raw pointer is taken back before the font is
  // destroyed.
  ui.SetTextMeasurer(nullptr);
  loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(text.PreferredSize(), text.EstimatedSize());
}

}  // namespace
