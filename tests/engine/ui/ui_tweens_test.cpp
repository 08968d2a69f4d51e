/*
 * Runs UI tweens on the fixture's frame loop and checks which clock moves them and what happens
 * when they are killed or lose their target. The tween manager is attached to the loop, so each
 * Frame call advances the tweens without a direct update. Time scale and frame length are
 * therefore all a test needs to steer them.
 */
#include <gtest/gtest.h>

#include "engine/anim/transform_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using test_support::UIFixture;

class UITweenTest : public UIFixture {
 protected:
  UITweenTest() { tweens.Attach(loop); }
  engine::anim::TweenManager tweens;
};

TEST_F(UITweenTest, TransitionStyleTweensRunOnUnscaledTimeFromTheFrameLoop) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& screen = MakeRect(canvas, "Screen", {0, 0}, {1, 1}, {0, 0});
  auto& group = screen.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
  group.SetAlpha(0.0f);
  bool done = false;
  engine::ui::DOFade(tweens, group, 1.0f, 0.15f)
      .SetEase(engine::anim::Ease::OutSine)
      .SetUpdate(true)
      .OnComplete([&] { done = true; });
  engine::anim::DOScale(tweens, screen.GetTransform(), 0.0f, 0.25f)
      .SetEase(engine::anim::Ease::InBack)
      .SetUpdate(true);
  engine::ui::DOAnchorPos(tweens, screen, {-1080, 0}, 1.0f);  // scaled: waits

  loop.GetTime().SetTimeScale(0.0f);
  // Twenty frames of 1/60 s make about 0.33 s of unscaled time, enough for the 0.15 s fade and the
  // 0.25 s scale to finish.
  for (int i = 0; i < 20; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
  EXPECT_EQ(screen.GetTransform().LocalScale(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(screen.AnchoredPosition(), (Vector2{0, 0}));

  // Killing by target stops the screen's tweens without completing them.
  EXPECT_TRUE(tweens.IsTweening(&screen));
  // One tween is left on this target: the move, which stood still at time scale 0.
  EXPECT_EQ(tweens.Kill(&screen), 1);
  loop.GetTime().SetTimeScale(1.0f);
  // Two seconds would be more than the whole 1 s move, so a surviving tween would show up in the
  // position.
  loop.Frame(2.0f);
  EXPECT_EQ(screen.AnchoredPosition(), (Vector2{0, 0}));
}

TEST_F(UITweenTest, ATweenOutlivingItsTargetWritesNothing) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& image = MakeImage(canvas, "Coin", {10, 10});
  int completes = 0;
  engine::ui::DOFade(tweens, image, 0.0f, 1.0f).OnComplete([&] { ++completes; });
  loop.Frame(0.5f);
  engine::Destroy(&image.GetGameObject());
  loop.Frame(0.1f);
  loop.Frame(1.0f);  // would write into the destroyed image
  // The tween is not cancelled with its image: it runs out its 1 s and still reports completion,
  // once.
  EXPECT_EQ(completes, 1);
}

}  // namespace
