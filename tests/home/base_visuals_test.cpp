// The base as drawn: a record's segments laid out, the animated fill reaching its value, the
// repair animation's length with and without server PvP, the building shader values, the base
// camera's viewpoints, and the number bases' digits, layout and generation.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/anim/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "home/building_progress_controller.h"
#include "home/number_diorama_controller.h"
#include "tests/home/base_world_fixture.h"

namespace home {
namespace {

using test_support::BaseWorld;

class BaseVisuals : public BaseWorld {
 protected:
  // One base of five segments costing 60 each, so a progress of 30 is half a segment in the tests
  // below.
  BaseVisuals() : BaseWorld({{60, 60, 60, 60, 60}}) {}
};

TEST_F(BaseVisuals, ARecordLaysOutBuiltPartAndLockedSegments) {
  // Base 0 is at its third segment with 30 of 60 paid: segments 0 and 1 count as built, segment 2
  // fills to 30 / 60 = 0.5, and 3 and 4 are still locked.
  Build(0, 2, 30);
  for (int s : {0, 1}) {
    SCOPED_TRACE(s);
    EXPECT_FLOAT_EQ(Segment(0, s).FillAmount(), 1.0f);
    EXPECT_FALSE(Segment(0, s).IsFlat());
    EXPECT_TRUE(Segment(0, s).SurroundingsActive());
    EXPECT_FALSE(Segment(0, s).IsHudShown());
  }
  EXPECT_FLOAT_EQ(Segment(0, 2).FillAmount(), 0.5f);
  EXPECT_TRUE(Segment(0, 2).IsHudShown());
  // At the halfway point the amount paid and the amount left are both 30, so this text does not
  // tell which of the two is shown.
  EXPECT_EQ(Segment(0, 2).ProgressText(), "30");
  for (int s : {3, 4}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(Segment(0, s).IsFlat());
    EXPECT_FALSE(Segment(0, s).SurroundingsActive());
    EXPECT_FALSE(Segment(0, s).IsHudShown());
  }
}

TEST_F(BaseVisuals, ADamagedRecordShowsDamageOnItsCurrentSegmentOnly) {
  // The damage flag belongs to the data the base is built from, so it is set before Build.
  data.SetIsDamaged(true);
  Build(0, 2, 30);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(Segment(0, s).IsShowingDamage(), s == 2) << s;
}

TEST_F(BaseVisuals, TheLiveFillReachesItsTargetAfterFortySecondsAndNeverPassesIt) {
  Build(0, 0, 0);
  DioramaVisualSegment& seg = Segment(0, 0);
  seg.StartRefresh();
  // The second argument is what is left to pay: 0.8 of 60 is 48, leaving 12.
  seg.ApplyProgress(0.8f, 12);
  Seconds(39.0f);
  // One second before the end the fill must be close to its target but still short of it, which
  // rules out both an early jump and a late rush.
  EXPECT_LT(seg.currentProgress, 0.8f);
  EXPECT_GT(seg.currentProgress, 0.7f);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(seg.currentProgress, 0.8f);
  // Five more seconds past the arrival show that the fill rests on its target instead of
  // overshooting.
  Seconds(5.0f);
  EXPECT_FLOAT_EQ(seg.currentProgress, 0.8f);
  EXPECT_LT(seg.velocity, seg.maxSpeed);
}

TEST_F(BaseVisuals, StopProgressJumpsToFullOnlyWhenTheTargetIsFull) {
  Build(0, 0, 0);
  DioramaVisualSegment& half = Segment(0, 0);
  half.StartRefresh();
  half.ApplyProgress(0.5f, 30);
  Frames(2);
  // Stopping short of full leaves the fill where the animation had brought it. After two frames
  // that is still below 0.5, and the counter stays up because the segment is unfinished.
  half.StopProgress();
  Seconds(1.0f);
  EXPECT_TRUE(half.IsHudShown());
  EXPECT_LT(half.currentProgress, 0.5f);

  DioramaVisualSegment& full = Segment(0, 1);
  full.StartRefresh();
  full.ApplyProgress(1.0f, 0);
  Frames(2);
  full.StopProgress();
  // Read before another frame runs, so the jump to full has to happen inside StopProgress itself.
  // The counter is given a second to go away.
  EXPECT_FLOAT_EQ(full.currentProgress, 1.0f);
  Seconds(1.0f);
  EXPECT_FALSE(full.IsHudShown());
}

// One row per server PvP setting, with the length expected of the repair routine.
struct RepairCase {
  bool pvp;
  float seconds;
};

class RepairLength : public BaseVisuals, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairLength, LastsTwoAndAHalfSecondsWithoutServerPvpAndNoTimeWithIt) {
  data.SetIsDamaged(true);
  Build(0, 1, 10);
  // The setting has to be in place before the repair routine starts, since it decides whether the
  // repair takes time.
  pvp.enabled = GetParam().pvp;
  EXPECT_TRUE(Segment(0, 1).IsShowingDamage());
  const float took = Run(world->TriggerRepairSequence());
  // The routine can end only on a frame boundary, so the measured time may be off by about a
  // frame; one and a half frames absorb that and rounding.
  EXPECT_NEAR(took, GetParam().seconds, 1.5f * kDt);
  EXPECT_FALSE(Segment(0, 1).IsShowingDamage());
  // With server PvP the repair is instant and nothing bursts.
  const engine::ParticleSystem* sparks =
      Segment(0, 1).m_RepairBuildingParticle.Get()->GetComponent<engine::ParticleSystem>();
  // The running total is compared, not the live count, because the sparks have already died when
  // the routine ends and a live count would be zero in both cases.
  EXPECT_EQ(sparks->EmittedTotal(), GetParam().pvp ? 0u : std::uint64_t{DioramaVisualSegment::kRepairSparks});
}

// The 2.5 s are the two repair clips played in turn, 0.5 s and then 2 s.
INSTANTIATE_TEST_SUITE_P(Pvp, RepairLength,
                         ::testing::Values(RepairCase{false, 2.5f}, RepairCase{true, 0.0f}));

// The repair is seen: sparks burst around the building as the damage goes, rise while it
// jumps, and are all gone before the routine ends.
TEST_F(BaseVisuals, TheRepairSparksRiseAroundTheBuildingAndAreGoneByItsEnd) {
  data.SetIsDamaged(true);
  Build(0, 1, 10);
  DioramaVisualSegment& seg = Segment(0, 1);
  ASSERT_NE(seg.m_RepairBuildingParticle.Get(), nullptr);
  const engine::ParticleSystem* sparks = seg.m_RepairBuildingParticle.Get()->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  // Started by hand instead of through Run, so that the test can stop between frames and look at
  // the sparks midway.
  engine::RoutineHandle h = world->StartCoroutine(world->TriggerRepairSequence());
  while (h.IsRunning() && seg.IsShowingDamage()) Frames(1);
  // The loop above also stops when the routine ends; this makes sure that it stopped because the
  // damage went while the routine was still running.
  ASSERT_TRUE(h.IsRunning());
  EXPECT_EQ(seg.RepairEffectsPlayed(), 1);
  ASSERT_EQ(sparks->ParticleCount(), DioramaVisualSegment::kRepairSparks);
  // The height of one spark in its first frame serves as the floor for all of them twenty frames
  // later.
  const float born = sparks->Particles().front().position.y;
  Frames(20);
  // Without live sparks the loop below would have nothing to compare and would pass for no reason.
  ASSERT_TRUE(sparks->IsAlive());
  for (const engine::Particle& p : sparks->Particles()) EXPECT_GT(p.position.y, born);
  while (h.IsRunning()) Frames(1);
  EXPECT_FALSE(sparks->IsAlive());
  EXPECT_EQ(sparks->EmittedTotal(), static_cast<std::uint64_t>(DioramaVisualSegment::kRepairSparks));
}

// The repair plays on the segment's own animator: the damaged building shakes over
// "RepairStart", whose end takes the damage away, and the routine ends at the end of
// "Repaired"; an animator held still holds it, and one switched off never leaves it hanging.
TEST_F(BaseVisuals, TheRepairsClipsDriveItAndAMissingOneNeverHangsIt) {
  struct Case {
    const char* name;
    bool switchedOff;
  };
  data.SetIsDamaged(true);
  Build(0, 1, 10);
  DioramaVisualSegment& seg = Segment(0, 1);
  for (const Case& c : {Case{"held and let go", false}, Case{"animator switched off", true}}) {
    SCOPED_TRACE(c.name);
    // Both cases use the same segment and the first one leaves it repaired, so the damage is put
    // back before each run.
    seg.ShowDamage(true);
    engine::Transform* mesh = seg.BuildingMeshTransform();
    ASSERT_NE(mesh, nullptr);
    // The resting place is taken before the shake begins; both cases must bring the mesh back to
    // it.
    const float rest = mesh->LocalPosition().x;
    engine::RoutineHandle h = world->StartCoroutine(world->TriggerRepairSequence());
    // Twelve frames are 0.2 s, well inside the 0.5 s start clip, so the building is caught in
    // mid-shake with the damage still showing.
    Frames(12);
    engine::anim::Animator* clips = seg.RepairAnimator();
    ASSERT_NE(clips, nullptr);
    EXPECT_TRUE(clips->GetCurrentStateInfo(0).IsName(DioramaVisualSegment::kRepairStartClip));
    EXPECT_GT(std::fabs(mesh->LocalPosition().x - rest), 0.01f) << "the building stood still";
    EXPECT_TRUE(seg.IsShowingDamage());
    if (c.switchedOff) {
      // With its animator off, the clip cannot reach its end. Two frames must be enough for the
      // routine to notice, clear the damage, put the mesh back and finish.
      clips->SetEnabled(false);
      Frames(2);
      EXPECT_FALSE(seg.IsShowingDamage());
      EXPECT_FALSE(h.IsRunning()) << "a clip that cannot play holds nothing";
      EXPECT_FLOAT_EQ(mesh->LocalPosition().x, rest);
      clips->SetEnabled(true);
      continue;
    }
    // A speed of zero freezes the clip at 0.2 s. The 120 frames that follow last 2 s, far beyond
    // the 0.3 s left, so a repair timed by a clock instead of the clip would show here.
    clips->SetSpeed(0.0f);
    Frames(120);
    EXPECT_TRUE(seg.IsShowingDamage()) << "repaired before its clip's end";
    clips->SetSpeed(1.0f);
    // The frame count is both the measurement and a limit: if the damage stayed, the loop would
    // end at 60 and the check below would fail instead of the test hanging.
    int frames = 0;
    while (seg.IsShowingDamage() && frames < 60) Frames(1), ++frames;
    EXPECT_NEAR(frames * kDt, 0.3f, 3 * kDt) << "what was left of the 0.5 s clip";
    EXPECT_FLOAT_EQ(mesh->LocalPosition().x, rest) << "back at rest once repaired";
    // Holding the clip and letting it go must not play the effects a second time.
    EXPECT_EQ(seg.RepairEffectsPlayed(), 1);
    // The second clip is frozen at its start in the same way, for 4 s against its length of 2 s,
    // so the whole clip is still to play once the speed is restored.
    clips->SetSpeed(0.0f);
    Frames(240);
    EXPECT_TRUE(h.IsRunning()) << "ended before the end of its last clip";
    clips->SetSpeed(1.0f);
    frames = 0;
    while (h.IsRunning() && frames < 240) Frames(1), ++frames;
    EXPECT_NEAR(frames * kDt, 2.0f, 3 * kDt) << "the whole 2 s clip";
  }
}

// ---- building fill ----

struct FillFixture : ::testing::Test {
  // Builds a small building with a mesh, a piece of surroundings and a marker. The root stays
  // inactive while the controller is wired and is switched on last, so whatever the controller
  // does on activation finds its parents, range and materials set.
  FillFixture() {
    engine::log::SetConsoleEnabled(false);
    root = &loop.Scenes().CreateGameObject("Building");
    root->SetActive(false);
    engine::GameObject& meshParent = root->CreateChild("MeshParent");
    mesh = &meshParent.CreateChild("Mesh").AddComponent<MeshRenderer>();
    engine::GameObject& statics = root->CreateChild("Statics");
    surround = &statics.CreateChild("Rock").AddComponent<MeshRenderer>();
    marker = &root->CreateChild("Marker").GetTransform();
    fill = &root->AddComponent<BuildingProgressController>();
    fill->m_MeshParent = &meshParent.GetTransform();
    fill->m_StaticParent = &statics.GetTransform();
    fill->m_ObjectThatFollowFillHeight = marker;
    // The range is narrow, 0.25 wide, and does not start at zero, so a fill passed on unscaled
    // would fail the checks.
    fill->SetMinMax(1.0f, 1.25f);
    fill->SetProgressMaterial("Progress");
    fill->SetFlatMaterial("Flat");
    root->SetActive(true);
  }
  // The -1 lies outside the range of 1 to 1.25 and so cannot be mistaken for a fill value.
  float Shader() const { return mesh->GetFloat(BuildingProgressController::FillAmountShadeProp, -1); }

  // The loop's scenes hold the objects; the pointers below merely refer to them and are valid as
  // long as the loop lives.
  engine::FrameLoop loop;
  engine::GameObject* root = nullptr;
  MeshRenderer* mesh = nullptr;
  MeshRenderer* surround = nullptr;
  engine::Transform* marker = nullptr;
  BuildingProgressController* fill = nullptr;
};

TEST_F(FillFixture, ShaderValuesFollowTheFillBetweenMinAndMax) {
  struct Case {
    float fill, shader, markerHeight;
  };
  // The shader value is min + fill * (max - min), so half gives 1 + 0.5 * 0.25 = 1.125. The
  // marker's height is the part above min, here 0.125.
  for (const Case& k : {Case{0.0f, 1.0f, 0.0f}, Case{0.5f, 1.125f, 0.125f}, Case{1.0f, 1.25f, 0.25f}}) {
    SCOPED_TRACE(k.fill);
    fill->ChangeToProgress(k.fill);
    EXPECT_FLOAT_EQ(Shader(), k.shader);
    // The shader value changes within the call, but the marker is moved by the controller's
    // update, so a frame has to run before its height is read.
    loop.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(marker->LocalPosition().y, k.markerHeight);
  }
  // The surroundings do not follow the fill: with the building full at 1.25, theirs is 26.
  EXPECT_FLOAT_EQ(surround->GetFloat(BuildingProgressController::FillAmountShadeProp), 26.0f);
  EXPECT_EQ(mesh->m_Material, "Progress");
  EXPECT_EQ(surround->m_Material, "Progress");
  fill->ChangeToFlat();
  EXPECT_EQ(mesh->m_Material, "Flat");
  EXPECT_EQ(surround->m_Material, "Flat");
  EXPECT_TRUE(fill->IsFlat());
}

TEST_F(FillFixture, FillsOutsideTheRangeAreClamped) {
  fill->ChangeToProgress(1.7f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
  // Both ways of setting a fill are tried, one past each end of the range: 1.7 becomes 1 and -0.2
  // becomes 0, which puts the shader value at its minimum.
  fill->setFill(-0.2f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
  EXPECT_FLOAT_EQ(Shader(), 1.0f);
}

TEST_F(FillFixture, WithoutAutoUpdateTheMarkerStays) {
  fill->autoUpdate = false;
  // A height that no fill can produce, as the marker would stand between 0 and 0.25; with updates
  // on, the half fill would move it to 0.125.
  marker->SetLocalPosition({0.0f, 0.7f, 0.0f});
  fill->setFill(0.5f);
  loop.Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(marker->LocalPosition().y, 0.7f);
}

// ---- camera ----

struct Race final : IPiggyRaceParticipation {
  // The test flips this flag to choose which viewpoint a camera reset goes to.
  bool IsPlayerOnEvent() const override { return on; }
  bool on = false;
};

TEST_F(BaseVisuals, CameraViewpointsAndTheMoveBetweenBases) {
  Build(0, 0, 0);
  Race race;
  camera->m_PiggyRaceManager = &race;
  camera->m_PiggyRaceWidgetNormalCamera = {0.0f, 40.0f, -45.0f};
  engine::Transform& cam = *camera->m_camTransform.Get();
  EXPECT_EQ(cam.LocalPosition(), camera->m_zoomedOutCamPosition);
  // A reset moves the camera over time, and 0.6 s is enough for it to land exactly on the
  // viewpoint.
  camera->CamReset();
  Seconds(0.6f);
  EXPECT_EQ(cam.LocalPosition(), camera->m_normalCamPosition);
  race.on = true;
  // The same call now leads elsewhere: while the player is in the race, the widget's viewpoint
  // replaces the normal one.
  camera->CamReset();
  Seconds(0.6f);
  EXPECT_EQ(cam.LocalPosition(), camera->m_PiggyRaceWidgetNormalCamera);

  camera->SetDioramaViewerZoom();
  Seconds(0.6f);
  // Switching the camera's object off and on again must still leave it at the zoomed-out
  // viewpoint.
  camera->GetGameObject().SetActive(false);
  camera->GetGameObject().SetActive(true);
  EXPECT_EQ(cam.LocalPosition(), camera->m_zoomedOutCamPosition);

  const engine::Vector3 target{60.0f, 0.0f, 0.0f};
  const float took = Run(camera->TransitionToPositionSequence(target));
  EXPECT_NEAR(took, camera->m_TransitionDuration, 1.5f * kDt);
  // Travel between bases moves the holder, while the viewpoints above are local positions of the
  // camera transform.
  EXPECT_NEAR(camera->m_CameraHolderTransform.Get()->Position().x, 60.0f, 1e-3f);
}

// ---- number bases ----

TEST(NumberBases, DigitsAreTheBaseNumberFromUnitsToHundreds) {
  struct Case {
    int index;
    std::array<int, 3> digits;  // units, tens, hundreds
  };
  // Indices start at zero and the displayed numbers at one: index 36 is number 37, so its digits
  // are 7, 3 and 0. Index 99 covers the step to three digits.
  for (const Case& k : {Case{36, {7, 3, 0}}, Case{99, {0, 0, 1}}, Case{135, {6, 3, 1}}}) {
    EXPECT_EQ(NumberDioramaController::Digits(k.index), k.digits) << k.index;
  }
}

TEST(NumberBases, TierListsFallBackToTierOneAndUnknownTiersThrow) {
  DioramaNumbersContainer c = DioramaNumbersContainer::Uniform(1.0f);
  // Tier 2 gets a single entry, for digit 0, while tier 3 stays empty.
  c.m_Tier2NumberPrefabs.push_back({5, 2.5f});
  // Addresses are compared to show that the empty tier 3 hands out the tier 1 entry itself, not an
  // equal one.
  EXPECT_EQ(&c.GetNumberPrefab(4, 3), &c.m_Tier1NumberPrefabs[4]);
  EXPECT_FLOAT_EQ(c.GetNumberPrefab(0, 2).m_Width, 2.5f);
  EXPECT_THROW(c.GetNumberPrefab(1, 4), std::out_of_range);
  // The fallback works for a whole list, not digit by digit: once tier 2 has an entry, a digit
  // missing from it throws instead of being taken from tier 1.
  EXPECT_THROW(c.GetNumberPrefab(1, 2), std::out_of_range);  // past the tier-2 list
  EXPECT_THROW(c.GetNumberPrefab(10, 1), std::out_of_range);
}

class NumberBase : public BaseWorld {
 protected:
  // Forty bases of three segments, enough for index 36, whose number 37 has two different digits
  // and a leading zero.
  NumberBase() : BaseWorld(std::vector<std::vector<int>>(40, std::vector<int>{10, 10, 10})) {
    descriptor.m_IsNumberDioramaProgression = true;
  }
};

TEST_F(NumberBase, PiecesStandLeftToRightOnTheArcFacingAwayFromThePivot) {
  Build(36, 0, 0);
  auto* base = dynamic_cast<NumberDioramaController*>(world->FindDiorama(36));
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(base->Pieces().size(), 3u);
  std::vector<int> leftToRight;
  // Pieces are stored from units to hundreds, so reading them backwards gives their order from
  // left to right. The leading zero of 037 has its own piece.
  for (auto it = base->Pieces().rbegin(); it != base->Pieces().rend(); ++it) {
    leftToRight.push_back(it->Get()->m_Digit);
  }
  EXPECT_EQ(leftToRight, (std::vector<int>{0, 3, 7}));

  // Widths 2, 1.5, 2 (hundreds, tens, units): the tens stands at the centre.
  base->m_NumbersContainer = DioramaNumbersContainer::Uniform(2.0f);
  base->m_NumbersContainer.m_Tier1NumberPrefabs[3].m_Width = 1.5f;
  base->m_NumberCenter.Get()->SetLocalPosition({0.0f, 0.0f, 0.0f});
  // With the centre at the origin, the pivot ten units behind it makes the arc's radius 10.
  base->m_NumberPivot.Get()->SetLocalPosition({0.0f, 0.0f, -10.0f});
  // Widths, centre and pivot must be set before this call, which lays the pieces out from them;
  // the list is read again afterwards.
  base->InstantiateNumbers(world->GetDioramaProgressDataForDiorama(36));
  engine::Transform& root = base->GetTransform();
  // Piece positions are in world space, so the pivot and the centre are converted from the base's
  // own space before comparing.
  const engine::Vector3 pivot = root.TransformPoint({0.0f, 0.0f, -10.0f});
  const auto& pieces = base->Pieces();
  const engine::Vector3 tens = pieces[1].Get()->GetTransform().Position();
  const engine::Vector3 centre = root.TransformPoint({0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(tens.x, centre.x, 1e-4f);
  EXPECT_NEAR(tens.z, centre.z, 1e-4f);
  for (const auto& piece : pieces) {
    const engine::Transform& t = piece.Get()->GetTransform();
    EXPECT_NEAR(engine::Vector3::Distance(t.Position(), pivot), 10.0f, 1e-3f);
    const engine::Vector3 away = (t.Position() - pivot).Normalized();
    // A dot product above 0.999 allows less than three degrees between a piece's facing and the
    // direction away from the pivot.
    EXPECT_GT(engine::Vector3::Dot(t.Forward(), away), 0.999f);
  }
  // The hundreds piece is left of the centre, the units right, by the offset ±1.75 on the chord.
  const float hundredsX = pieces[2].Get()->GetTransform().Position().x - centre.x;
  const float unitsX = pieces[0].Get()->GetTransform().Position().x - centre.x;
  // Neighbours' centres are half of each width apart: 2 / 2 + 1.5 / 2 = 1.75. That point on the
  // chord is sqrt(1.75² + 10²) = 10.152 from the pivot, and pulling it in to radius 10 gives x =
  // 17.5 / 10.152, about 1.724.
  const float expected = 10.0f * 1.75f / std::sqrt(1.75f * 1.75f + 100.0f);
  EXPECT_NEAR(hundredsX, -expected, 1e-3f);
  EXPECT_NEAR(unitsX, expected, 1e-3f);
}

TEST(NumberBases, GeneratedTiersFollowTheBoundsAndNeighboursNeverRepeat) {
  NumberDioramaProgressionDescriptor generator;
  generator.m_TiersRanges = {10, 40, 100};
  // A fixed seed keeps the generated list the same from run to run.
  std::mt19937 random(5);
  generator.Setup(random);
  const auto& settings = generator.m_DioramaNumberSettingsList;
  // The last bound is also the length of the list. The loop below indexes up to 99, so a shorter
  // list has to stop the test here.
  ASSERT_EQ(settings.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    // Bounds are inclusive and compared with the zero-based index: 10 is still tier 1 and 11 is
    // tier 2, 40 is tier 2 and 41 is tier 3.
    const int tier = i <= 10 ? 1 : i <= 40 ? 2 : 3;
    EXPECT_EQ(settings[static_cast<std::size_t>(i)].m_Tier, tier) << i;
    // The first base has no predecessor to differ from.
    if (i == 0) continue;
    EXPECT_NE(settings[static_cast<std::size_t>(i)].m_ColorVariation,
              settings[static_cast<std::size_t>(i - 1)].m_ColorVariation);
    EXPECT_NE(settings[static_cast<std::size_t>(i)].m_Type, settings[static_cast<std::size_t>(i - 1)].m_Type);
  }
  const std::vector<int> costs = generator.GetSegmentCost(random);
  ASSERT_EQ(costs.size(), 3u);
  // The first cost is drawn at random, so its range is checked instead of a value: 100 is allowed,
  // 150 is not.
  EXPECT_GE(costs[0], 100);
  EXPECT_LT(costs[0], 150);
}

}  // namespace
}  // namespace home
