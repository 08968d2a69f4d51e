/*
 * Checks how a unit's 2D look is put together: which clip side and frame are drawn, which team
 * colour and scale apply, and how timed effects change both. The clip tests call the lookups
 * directly with hand-made clips. The tests with scene objects advance time only through a frame
 * loop, so each result follows from the summed frame lengths. Effects depend on a set order:
 * components are added and filled in while their object is inactive, then the object is activated,
 * and only then are data set and animations played. Log captures count the errors that bad input
 * must produce.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/bridge/sprite_animation_clip.h"
#include "battle/bridge/sprite_clip_fixture.h"
#include "battle/bridge/sprite_clip_library.h"
#include "battle/bridge/unit_animator.h"
#include "battle/bridge/unit_opti_bridge_2d.h"
#include "battle/bridge/unit_spawn_scale_up.h"
#include "battle/bridge/unit_visual_definition.h"
#include "battle/bridge/units_visual_2d_data.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

using test_support::Frames;

// The names follow the side order that the fixture expects, so a wrong side shows up as a wrong
// sprite name.
SpriteAnimationClip EightDirections() {
  return test_support::EightDirectionClip({"T", "TR", "R", "DR", "D", "DL", "L", "TL"});
}

// Only the four straight sides get frames. The empty diagonals are the difference from the
// eight-sided clip, and this one must report itself as four-directional once loaded.
SpriteAnimationClip FourDirections() {
  SpriteAnimationClip c;
  c.m_Top = Frames("T");
  c.m_Right = Frames("R");
  c.m_Down = Frames("D");
  c.m_Left = Frames("L");
  c.OnLoaded();
  return c;
}

TEST(SpriteAnimationClipTest, SideByAngleInBothKindsOfClip) {
  const SpriteAnimationClip eight = EightDirections();
  const SpriteAnimationClip four = FourDirections();
  ASSERT_FALSE(eight.Is4Dir());
  ASSERT_TRUE(four.Is4Dir());
  struct Case {
    float angle;
    SpriteDirection eight, four;
  };
  // The rows sit on and just beside sector borders. With eight sides, 22.5 still belongs to Top
  // and 22.6 is already TopLeft; at the far end 337.5 is TopRight and 337.6 is Top again. The two
  // kinds of clip also run opposite ways round: 90 gives Left with eight sides but Right with
  // four, so one shared table cannot serve both. NaN lies in no sector, yet must still give a
  // usable side, Down.
  const Case cases[] = {
      {0.0f, SpriteDirection::Top, SpriteDirection::Top},
      {22.5f, SpriteDirection::Top, SpriteDirection::Top},
      {22.6f, SpriteDirection::TopLeft, SpriteDirection::Top},
      {67.5f, SpriteDirection::TopLeft, SpriteDirection::Right},
      {90.0f, SpriteDirection::Left, SpriteDirection::Right},  // the camera's left
      {180.0f, SpriteDirection::Down, SpriteDirection::Down},
      {202.5f, SpriteDirection::Down, SpriteDirection::Down},
      {270.0f, SpriteDirection::Right, SpriteDirection::Left},
      {337.5f, SpriteDirection::TopRight, SpriteDirection::Top},
      {315.0f, SpriteDirection::TopRight, SpriteDirection::Left},
      {337.6f, SpriteDirection::Top, SpriteDirection::Top},
      {std::numeric_limits<float>::quiet_NaN(), SpriteDirection::Down, SpriteDirection::Down},
  };
  for (const Case& c : cases) {
    // The angle is streamed into the message because a failed expectation does not stop the loop,
    // and without it the failing row would be unknown.
    EXPECT_EQ(eight.DirectionForAngle(c.angle), c.eight) << c.angle;
    EXPECT_EQ(four.DirectionForAngle(c.angle), c.four) << c.angle;
  }
}

// The first pair is the camera's ground direction as x and z, the second the direction of travel.
// Results run from 0 up towards 360 rather than turning negative, so a quarter turn to the right
// is 270 and not -90.
TEST(SpriteAnimationClipTest, AngleFromCameraToTravel) {
  // Camera looking along +z.
  EXPECT_FLOAT_EQ(SignedGroundAngle(0, 1, 0, 1), 0.0f);      // away from the camera
  EXPECT_FLOAT_EQ(SignedGroundAngle(0, 1, 0, -1), 180.0f);   // toward it
  EXPECT_NEAR(SignedGroundAngle(0, 1, -1, 0), 90.0f, 1e-4);  // to the camera's left
  EXPECT_NEAR(SignedGroundAngle(0, 1, 1, 0), 270.0f, 1e-4);  // to its right
  // A zero direction has no angle, so 0 is the agreed answer; a standing unit therefore selects
  // the same side as one walking away from the camera.
  EXPECT_FLOAT_EQ(SignedGroundAngle(0, 1, 0, 0), 0.0f);      // standing: no angle
}

TEST(SpriteAnimationClipTest, FrameFromSharedClockAndOffset) {
  SpriteAnimationClip c = EightDirections();
  // 8 frames, speed 1, offset 5, 0.5 s: (4 + 5) mod 8 = 1.
  EXPECT_EQ(c.FrameIndex(0.5f, 5, 8), 1);
  // Angle 0 selects Top, and the frame index worked out above picks the second sprite, "T1". This
  // ties the index to the side lookup.
  const Sprite* s = c.GetFrame(0.5f, 5, 0.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "T1");
  c.m_SpeedModifier = 2.0f;
  // Time 0.5 × speed 2 × 8 frames makes 8 steps, which wraps to frame 0. The clock thus counts
  // whole cycles: at speed 1 a clip takes one second whatever its number of frames.
  EXPECT_EQ(c.FrameIndex(0.5f, 0, 8), 0);  // 8 steps: a whole cycle
  // An infinite clock cannot be turned into a step count, so only the offset is left and the index
  // stays inside the clip.
  EXPECT_EQ(c.FrameIndex(std::numeric_limits<float>::infinity(), 3, 8), 3);

  // A selectable side without frames is reported when loaded and shows nothing.
  engine::log::Capture log;
  SpriteAnimationClip broken = EightDirections();
  // The helper has already loaded this clip without an error, so the second load, after the side
  // is emptied, accounts for the single error counted. The diagonals are still filled, so 90
  // degrees still selects the empty Left side.
  broken.m_Left.clear();
  broken.OnLoaded();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
  EXPECT_EQ(broken.GetFrame(0.0f, 0, 90.0f), nullptr);
}

TEST(SpriteAnimationClipTest, ClipAssetFromJson) {
  // The link below keeps this library's address, so the library is declared first and outlives the
  // definition that holds the link.
  SpriteClipLibrary library;
  ASSERT_TRUE(library.AddFromJson(
      "run", R"({"m_SpeedModifier": 1.5, "m_Top": ["a", "b"], "m_Down": ["c"], "m_Left": ["d"],
                 "m_Right": ["e"]})"));
  // Capturing starts after the good clip has been added, so the one error counted belongs to the
  // malformed text.
  engine::log::Capture log;
  EXPECT_FALSE(library.AddFromJson("bad", "{not json"));
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);

  UnitVisualDefinition def;
  AnimationClipById entry;
  // The entry's id is left at its default, and the lookup by Run below is expected to find it.
  entry.m_Animation = SpriteClipLink("run", &library);
  def.m_Animations.push_back(entry);
  def.LoadAnimations();
  const SpriteAnimationClip* clip = def.GetAnimation(EAnimationId::Run);
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->Is4Dir());
  // Top has two frames and the other sides one each, so 2 shows that the clip's length is not
  // taken from a single-frame side.
  EXPECT_EQ(clip->Frames(), 2);
  EXPECT_FLOAT_EQ(clip->m_SpeedModifier, 1.5f);
  // Unloading must also empty the lookup; a clip found afterwards would point at something already
  // released.
  def.UnloadAnimations();
  EXPECT_EQ(def.GetAnimation(EAnimationId::Run), nullptr);
}

TEST(UnitVisualTest, TeamColoursAndGiantScales) {
  UnitsVisual2dData colours;
  // One row per team. The expectations fix the place of a colour in its row: the second is for
  // giants, the fourth for zombies and the fifth for buildings. A champion has no colour here and
  // gets black.
  colours.team_colors = {
      {{0, 1, 0}, {0, 0.5f, 0}, {0, 0.2f, 0}, {0.3f, 0.3f, 0.3f}, {0, 0, 1}},
      {{1, 0, 0}, {0.5f, 0, 0}, {0.2f, 0, 0}, {0.4f, 0.4f, 0.4f}, {1, 1, 0}},
  };
  EXPECT_EQ(colours.GetTeamColor(1, UnitType::GIANT), (engine::Color{0.5f, 0, 0}));
  EXPECT_EQ(colours.GetTeamColor(0, UnitType::ZOMBIE), (engine::Color{0.3f, 0.3f, 0.3f}));
  EXPECT_EQ(colours.GetTeamColor(0, UnitType::CHAMPION), engine::Color::Black());
  EXPECT_EQ(colours.GetBuildingTeamColor(1), (engine::Color{1, 1, 0}));
  engine::log::Capture log;
  // Only teams 0 and 1 have rows. An unknown team falls back to white and is named in the log
  // instead of reading past the table.
  EXPECT_EQ(colours.GetTeamColor(5, UnitType::NORMAL), engine::Color::White());
  EXPECT_TRUE(log.Contains("no colours for team 5"));

  engine::FrameLoop loop;
  auto def = std::make_shared<UnitVisualDefinition>();
  def->m_GiantScale = {2, 2, 2};
  def->m_EnemyGiantScale = {3, 3, 3};
  def->m_VerticalOffset = 0.75f;
  auto movement = std::make_shared<MovementOpti>();
  UnitOptiBridge2d& visual =
      loop.Scenes().CreateGameObject("Unit").AddComponent<UnitOptiBridge2d>();
  visual.m_Visuals2dData = &colours;
  struct Case {
    int team;
    UnitType type;
    engine::Vector3 scale;
  };
  const Case cases[] = {{1, UnitType::GIANT, {3, 3, 3}},
                        {0, UnitType::GIANT, {2, 2, 2}},
                        {0, UnitType::STRONGER, {1, 1, 1}}};
  // One visual takes all three cases in turn, as a reused body would. The scale must go 3, 2, 1,
  // so each call has to replace the previous scale, and a non-giant has to return to normal size.
  for (const Case& c : cases) {
    visual.SetData(c.team, c.type, def, movement);
    EXPECT_EQ(visual.m_Visual2DParent->LocalScale(), c.scale);
    EXPECT_FLOAT_EQ(visual.m_Visual2DParent->LocalPosition().y, 0.75f);
    EXPECT_EQ(visual.Renderer().teamColor, colours.GetTeamColor(c.team, c.type));
    EXPECT_FLOAT_EQ(visual.Renderer().targetDifFactor, 0.2f);
    EXPECT_FLOAT_EQ(visual.Renderer().grayColorLightFactor, 2.0f);
  }
}

// Covers one-shot animations and counted modifiers together, because both act on the same unit's
// scale and colours.
TEST(UnitAnimatorTest, ModifierLoopRunsWhileAnyCountIsPositive) {
  engine::FrameLoop loop;
  UnitAnimation strength;
  strength.m_Duration = 0.1f;
  strength.m_ScaleXCurve = engine::anim::AnimationCurve::Linear(0, 1, 1, 1.5f);
  strength.m_ScaleYCurve = engine::anim::AnimationCurve::Constant(0, 1, 1);
  strength.m_ColorCurve = engine::anim::AnimationCurve::Constant(0, 1, 1);
  strength.m_TargetColor = {1, 0, 0};
  UnitAnimation hit;
  hit.m_Duration = 0.1f;
  hit.m_ScaleXCurve = engine::anim::AnimationCurve::Linear(0, 0.5f, 1, 1);
  hit.m_ScaleYCurve = engine::anim::AnimationCurve::Linear(0, 2, 1, 1);
  hit.m_ColorCurve = engine::anim::AnimationCurve::Linear(0, 1, 1, 0);
  hit.m_TargetColor = engine::Color::White();

  engine::GameObject& go = loop.Scenes().CreateGameObject("Unit");
  // Kept inactive until definitions and colours are in place, so nothing runs on half-filled
  // components.
  go.SetActive(false);
  UnitAnimator& animator = go.AddComponent<UnitAnimator>();
  animator.m_AnimationDefs = {{EAnimType::Attacked, &hit}};
  animator.m_ModifierDefs = {{EModifierType::Strength, &strength}};
  UnitOptiBridge2d& visual = go.AddComponent<UnitOptiBridge2d>();
  UnitsVisual2dData colours;
  colours.team_colors = {{{0, 1, 0}, {}, {}, {}, {}}};
  visual.m_Visuals2dData = &colours;
  go.SetActive(true);
  visual.SetData(0, UnitType::NORMAL, std::make_shared<UnitVisualDefinition>(),
                 std::make_shared<MovementOpti>());
  // Remembered before any modifier runs, since the modifier overwrites the renderer's team colour.
  const engine::Color team = visual.Renderer().teamColor;

  visual.PlayUnitAnimation(EAnimType::Attacked);
  loop.Frame(0.05f);
  // 0.05 s of a 0.1 s animation is half the curve, so x is midway between 0.5 and 1.
  EXPECT_NEAR(animator.AnimationScale().x, 0.75f, 1e-4);  // halfway through the squash
  loop.Frame(0.05f);
  loop.Frame(0.05f);
  EXPECT_NEAR(animator.AnimationScale().y, 1.0f, 1e-4);  // curves end at rest
  EXPECT_NEAR(visual.Renderer().color.r, 0.0f, 1e-4);

  visual.PlayUnitModifierAnimation(EModifierType::Strength);
  visual.PlayUnitModifierAnimation(EModifierType::Strength);
  visual.StopUnitModifierAnimation(EModifierType::Strength);
  // Two plays and one stop leave a count of one. Ten frames are 0.5 s, five times the modifier's
  // duration, so still running proves that it loops.
  for (int i = 0; i < 10; ++i) loop.Frame(0.05f);
  EXPECT_TRUE(animator.IsModifierLoopRunning());
  EXPECT_EQ(visual.Renderer().teamColor, (engine::Color{1, 0, 0}));  // tinted by the loop
  visual.StopUnitModifierAnimation(EModifierType::Strength);
  // The second stop brings the count to zero. Six frames give the loop three full durations to
  // come to rest before colour and scale are checked.
  for (int i = 0; i < 6; ++i) loop.Frame(0.05f);
  EXPECT_FALSE(animator.IsModifierLoopRunning());
  EXPECT_EQ(visual.Renderer().teamColor, team);  // the unit's own colour again
  EXPECT_EQ(animator.ModifierScale(), engine::Vector3::One());

  engine::log::Capture log;
  animator.Play(EModifierType::Poison);  // no definition: logged, ignored
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
}

TEST(UnitSpawnScaleUpTest, ScalesUpAtEveryTakeFromThePool) {
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Unit");
  // The settings must be in place before activation, which applies the start scale at once.
  go.SetActive(false);
  UnitSpawnScaleUp& scaleUp = go.AddComponent<UnitSpawnScaleUp>();
  scaleUp.m_StartScale = 0.5f;
  scaleUp.m_EndScale = 2.0f;
  scaleUp.m_Time = 0.2f;
  scaleUp.m_Delay = 0.1f;
  scaleUp.m_Ease = engine::anim::Ease::Linear;
  go.SetActive(true);
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x, 0.5f);
  for (int i = 0; i < 3; ++i) loop.Frame(0.05f);  // the delay has passed
  // The frames now add up to 0.25 s, past the 0.1 s delay but short of the 0.3 s end. The loose
  // bounds avoid depending on the exact frame in which scaling begins.
  loop.Frame(0.1f);
  EXPECT_GT(go.GetTransform().LocalScale().x, 0.5f);
  EXPECT_LT(go.GetTransform().LocalScale().x, 2.0f);
  go.SetActive(false);  // back to the pool mid-way: stopped where it stands
  const float stopped = go.GetTransform().LocalScale().x;
  // Half a second would be enough to finish the scaling, so an unchanged size proves that
  // deactivation stopped it.
  loop.Frame(0.5f);
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x, stopped);
  EXPECT_FALSE(scaleUp.IsScaling());

  go.SetActive(true);  // taken again: from the start size to the end size
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x, 0.5f);
  // Again 0.5 s against the 0.3 s of delay and scaling, so the end size is reached exactly and not
  // overshot.
  for (int i = 0; i < 10; ++i) loop.Frame(0.05f);
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x, 2.0f);
  EXPECT_FALSE(scaleUp.IsScaling());
}

}  // namespace
}  // namespace battle
