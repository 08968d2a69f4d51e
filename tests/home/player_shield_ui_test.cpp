// The home screen's shield widget: what its slots show when it is enabled, and the changes of
// the last match it plays (collected shields fill slots, broken ones empty them, each once),
// started by the entry sequence's shield update.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/canvas.h"
#include "foundation/ui/ui_clips.h"
#include "home/player_shield_ui.h"
#include "online/i_player_shield_manager.h"

namespace home {
namespace {

struct Shields final : online::IPlayerShieldManager {
  int saved = 0, before = 0, collected = 0, removed = 0;
  int ShieldsCollected() const override { return collected; }
  int SavedShieldsCount() const override { return saved; }
  int ShieldsCountBeforeMatch() const override { return before; }
  void SetShieldsCountBeforeMatch(int v) override { before = v; }
  int ShieldsRemoved() const override { return removed; }
  void SetShieldsCollected(int v) override { collected = v; }
  void SetShieldsRemoved(int v) override { removed = v; }
};

class ShieldWidget : public ::testing::Test {
 protected:
  ShieldWidget() {
    engine::log::SetConsoleEnabled(false);
    root = &loop.Scenes().CreateGameObject("Home");
  }
  PlayerShieldUI& Build(bool animations = true) {
    PlayerShieldUI& w = BuildPlayerShieldUI(*root, 3);
    w.m_AnimationsEnabled = animations;
    w.m_ShieldManager = &shields;
    for (int i = 0; i < 3; ++i) {
      PlayerShieldSlot* slot = w.m_Shields[static_cast<std::size_t>(i)].Get();
      slot->OnAnimationEnded.Add([this, slot, i] { played.push_back(slot->LastAnimation() + " " + std::to_string(i)); });
    }
    widget = &w;
    return w;
  }
  std::string Slots() const {
    std::string s;
    for (const auto& slot : widget->m_Shields) s += slot->IsFull() ? 'X' : '.';
    return s;
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) loop.Frame(1.0f / 60.0f);
  }

  // The service outlives the scene, as the game's container does.
  Shields shields;
  engine::FrameLoop loop;
  engine::GameObject* root = nullptr;
  PlayerShieldUI* widget = nullptr;
  std::vector<std::string> played;
};

TEST_F(ShieldWidget, EnabledItShowsTheSavedCountOrTheCountBeforeTheMatchWhileAChangeWaits) {
  struct Case {
    bool animations;
    bool countChanged;
    const char* shown;
  };
  for (const Case& c : {Case{true, false, "XX."}, Case{true, true, "X.."}, Case{false, true, "XX."}}) {
    SCOPED_TRACE(std::to_string(c.animations) + " " + std::to_string(c.countChanged));
    shields.collected = shields.removed = 0;
    shields.before = 1;
    shields.saved = 2;
    PlayerShieldUI& w = Build(c.animations);
    w.GetGameObject().SetActive(true);
    loop.Frame(1.0f / 60.0f);
    if (c.countChanged) shields.OnShieldCountUpdated.Invoke(2);
    w.GetGameObject().SetActive(false);
    w.GetGameObject().SetActive(true);
    EXPECT_EQ(Slots(), c.shown);
    loop.Scenes().Destroy(&w.GetGameObject());
    loop.Frame(1.0f / 60.0f);
  }
}

TEST_F(ShieldWidget, ARefreshPlaysTheCollectedThenTheBrokenShieldsOnce) {
  // The match began at 1 shield; 3 were collected (2 fit) and 1 broke.
  shields.before = 1;
  shields.collected = 3;
  shields.removed = 1;
  shields.saved = 2;
  PlayerShieldUI& w = Build();
  w.GetGameObject().SetActive(true);
  w.RefreshShieldUI();
  EXPECT_TRUE(w.IsAnimating());
  Seconds(0.2f);
  EXPECT_EQ(Slots(), "XX.");  // slot 0 at once, slot 1 coming
  Seconds(2.0f);
  EXPECT_EQ(played, (std::vector<std::string>{"ShieldOn 1", "ShieldOn 2", "ShieldBroken 2"}));
  EXPECT_EQ(Slots(), "XX.");
  EXPECT_FALSE(w.IsAnimating());
  EXPECT_EQ(shields.collected, 0);
  EXPECT_EQ(shields.removed, 0);
  // Shown once: the next refresh plays nothing.
  played.clear();
  w.RefreshShieldUI();
  Seconds(1.0f);
  EXPECT_TRUE(played.empty());
}

// A shield coming pops in over its clip and one breaking shrinks away; each slot's animation
// ends at its clip's end event: an animator held still holds the sequence.
TEST_F(ShieldWidget, TheShieldsClipsMoveItAndTheirEndsMoveTheSequenceOn) {
  shields.before = 0;
  shields.collected = 1;
  shields.removed = 1;
  shields.saved = 0;
  PlayerShieldUI& w = Build();
  w.GetGameObject().SetActive(true);
  w.RefreshShieldUI();
  PlayerShieldSlot& slot = *w.m_Shields[0].Get();
  foundation::UiClips& clips = *slot.m_Clips.Get();
  engine::Transform& shield = slot.m_FullVisual.Get()->GetTransform();
  Seconds(0.1f);
  EXPECT_EQ(clips.Current(), PlayerShieldSlot::kShieldOn);
  EXPECT_LT(shield.LocalScale().x, 1.0f) << "popping in";
  clips.GetAnimator()->SetSpeed(0.0f);
  Seconds(2.0f);
  EXPECT_TRUE(slot.IsAnimating()) << "the slot ended before its clip";
  EXPECT_TRUE(played.empty());
  clips.GetAnimator()->SetSpeed(1.0f);
  Seconds(0.4f);
  EXPECT_EQ(played, std::vector<std::string>{"ShieldOn 0"});
  Seconds(0.15f);
  EXPECT_EQ(clips.Current(), PlayerShieldSlot::kShieldBroken);
  auto* group = shield.GetGameObject().GetComponent<engine::ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_LT(group->Alpha(), 0.9f) << "fading as it breaks";
  Seconds(0.5f);
  EXPECT_EQ(played, (std::vector<std::string>{"ShieldOn 0", "ShieldBroken 0"}));
  EXPECT_EQ(Slots(), "...");
}

TEST_F(ShieldWidget, AHiddenWidgetPlaysNothingAndTheEntryUpdateRefreshesAfterItsDelay) {
  shields.before = 0;
  shields.collected = 1;
  shields.saved = 1;
  PlayerShieldUI& w = Build();
  w.RefreshShieldUI();  // not on screen
  Seconds(1.0f);
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(shields.collected, 1);

  w.GetGameObject().SetActive(true);
  UpdateShieldsSequenceTrigger trigger{engine::Handle<PlayerShieldUI>(&w)};
  EXPECT_TRUE(trigger.ShouldTriggerSequence());
  engine::RoutineHandle update = w.StartCoroutine(trigger.TriggerSequence());
  Seconds(0.25f);
  EXPECT_FALSE(w.IsAnimating());
  Seconds(0.1f);
  EXPECT_FALSE(update.IsRunning());
  EXPECT_TRUE(w.IsAnimating());
  Seconds(1.0f);
  EXPECT_EQ(played, (std::vector<std::string>{"ShieldOn 0"}));
  // Hidden while it plays: the animation stops and the next showing is the saved count.
  shields.collected = 1;
  w.RefreshShieldUI();
  loop.Frame(1.0f / 60.0f);
  w.GetGameObject().SetActive(false);
  EXPECT_FALSE(w.NeedsToAnimate());
  w.GetGameObject().SetActive(true);
  EXPECT_EQ(Slots(), "X..");
}

}  // namespace
}  // namespace home
