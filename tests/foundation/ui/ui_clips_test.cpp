// Clips drawn as motion: the object follows its clip's clock, a wait on a clip never hangs (a
// clip it lacks, an object hidden mid-clip), and an object shown again stands at rest.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/canvas.h"
#include "foundation/ui/ui_clips.h"

namespace foundation {
namespace {

class UiClipsTest : public ::testing::Test {
 protected:
  UiClipsTest() {
    engine::log::SetConsoleEnabled(false);
    go = &loop.Scenes().CreateGameObject("Panel");
    clips = &go->AddComponent<UiClips>();
    clips->AddClip("In", 0.5f, UiClips::Motion::PopIn);
    clips->AddClip("Out", 0.5f, UiClips::Motion::PopOut);
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) loop.Frame(1.0f / 60.0f);
  }
  float Alpha() const { return go->GetComponent<engine::ui::CanvasGroup>()->Alpha(); }
  float Scale() const { return go->GetTransform().LocalScale().x; }

  engine::FrameLoop loop;
  engine::GameObject* go = nullptr;
  UiClips* clips = nullptr;
};

TEST_F(UiClipsTest, TheObjectFollowsTheClipAndTheWaitEndsWithIt) {
  engine::WaitUntil in = clips->Play("In");
  Seconds(0.1f);
  EXPECT_LT(Scale(), 1.0f);
  EXPECT_FALSE(in.predicate());
  Seconds(0.5f);
  EXPECT_TRUE(in.predicate());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  engine::WaitUntil out = clips->Play("Out");
  Seconds(0.7f);
  EXPECT_TRUE(out.predicate());
  EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "gone, and it stays gone";
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(UiClipsTest, AWaitNeverHangsAndAnObjectShownAgainIsAtRest) {
  EXPECT_TRUE(clips->Play("NoSuchClip").predicate()) << "a clip it lacks ends at once";
  engine::WaitUntil out = clips->Play("Out");
  Seconds(0.25f);
  ASSERT_LT(Alpha(), 1.0f);
  go->SetActive(false);
  EXPECT_TRUE(out.predicate()) << "hidden mid-clip, the wait ends";
  go->SetActive(true);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_TRUE(clips->Current().empty());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

// A moment within a clip moves on with the clip's clock: held while the animator is held, and
// never later than the clip's end, at once for a clip that is not the one shown.
TEST_F(UiClipsTest, AMomentWithinTheClipFollowsItsClock) {
  EXPECT_TRUE(clips->PlayedFor("In", 0.25f).predicate()) << "nothing played yet";
  clips->Play("In");
  engine::WaitUntil middle = clips->PlayedFor("In", 0.25f);
  engine::WaitUntil pastTheEnd = clips->PlayedFor("In", 5.0f);
  EXPECT_TRUE(clips->PlayedFor("Out", 0.1f).predicate()) << "another clip than the one shown";
  Seconds(0.15f);
  EXPECT_FALSE(middle.predicate());
  clips->GetAnimator()->SetSpeed(0.0f);
  Seconds(1.0f);
  EXPECT_FALSE(middle.predicate()) << "the clip held still holds its moment";
  clips->GetAnimator()->SetSpeed(1.0f);
  Seconds(0.15f);
  EXPECT_TRUE(middle.predicate());
  EXPECT_FALSE(pastTheEnd.predicate());
  Seconds(0.3f);
  EXPECT_TRUE(pastTheEnd.predicate()) << "a moment past the end comes with the end";
  clips->Play("Out");
  engine::WaitUntil hidden = clips->PlayedFor("Out", 0.4f);
  go->SetActive(false);
  EXPECT_TRUE(hidden.predicate()) << "hidden mid-clip, the wait ends";
}

}  // namespace
}  // namespace foundation
