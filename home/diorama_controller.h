#pragma once
// A base as drawn in the home world: the base controller on its root, and per segment a
// controller with its visuals. Built segments show their active look, the segment under
// construction a partly filled building with a floating counter of the resources it still
// needs, locked segments their flat look, a robbed segment its damage effect; the sequences of
// the home world play the completion, repair and destruction animations through them.
//
// A segment object's tree, which the code relies on (the instantiator builds it):
//
//   Segment_<s>                 DioramaSegmentController, DioramaVisualSegment
//     Main                      m_MainHolder; its flag below it (DioramaPvpFlag)
//       Building                the fill's mesh parent: the building that jumps
//         Mesh                  MeshRenderer: the mesh that shakes and shrinks
//           ParticleTarget      where resource particles land (first child's first child's…)
//       Fill                    BuildingProgressController, FillHeight marker below it
//     Statics / Dynamics        surroundings (MeshRenderer children)
//
// Fill animation of the segment being built, every frame while filling:
//   velocity = clamp(velocity + acceleration × dt, 0, maxSpeed)
//   displayed = clamp(displayed + velocity × dt, 0, target)

#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Transform;
namespace anim {
class Animator;
class TweenManager;
}
}  // namespace engine
namespace game {
class ICameraManager;
}  // namespace game

namespace level {
class ITruePvpManager;
}  // namespace level

namespace game {
class IDioramaProgressData;
}  // namespace game

namespace home {
class BuildingProgressController;
class DioramaAnimationSequenceController;
class DioramaPvpFlag;
class IDioramaProgress;

class DioramaVisualSegment : public engine::Component {
 public:
  static constexpr float kEpsilon = 0.00001f;

  engine::Handle<BuildingProgressController> m_BuildingFillProgress;
  engine::Vector3 m_hudOffset{3.0f, 1.0f, 0.0f};
  float m_HudScaleIntroDuration = 0.75f;
  float m_HudScaleOutroDuration = 0.5f;
  float m_HideHudDelay = 0.5f;
  float m_ShakeDuration = 0.01f;
  float m_ShakeScalePower = 0.01f;
  engine::Vector2 m_BuildingShakeScalePower{0.05f, 0.07f};
  engine::Vector2 m_BuildingShakeDuration{0.5f, 0.3f};
  engine::Handle<engine::Transform> m_MainHolder;
  engine::Handle<engine::Transform> m_StaticsHolder;
  engine::Handle<engine::Transform> m_DynamicsHolder;
  std::string m_MatActive;
  std::string m_MatLocked;
  float m_buildingJumpHeight = 1.0f;
  float m_buildingJumpDuration = 0.5f;
  float m_buildingStretchPower = 1.2f;
  float m_surroundsPopupDelay = 0.2f;
  bool m_suroundOrderedDelay = true;
  float m_SegmentBuildingDestructionDuration = 0.5f;
  engine::Handle<DioramaPvpFlag> m_DioramaPvpFlag;
  // The damage and repair effects' objects; a missing one is logged when it is needed.
  engine::Handle<engine::GameObject> m_DamageParticles;
  engine::Handle<engine::GameObject> m_RepairBuildingParticle;

  float targetProgress = 0.0f;
  float velocity = 0.0f;
  float acceleration = 0.001f;
  float maxSpeed = 0.3f;
  float currentProgress = 0.0f;
  float currentHudScale = 0.7f;
  engine::Vector3 m_particleTargetOffset;
  bool isProgressing = false;
  bool isAppearing = false;
  int m_RemainingResources = 0;

  // Optional collaborators (none in tools: positions stay unconverted, effects happen at once).
  game::ICameraManager* m_CameraManager = nullptr;
  const level::ITruePvpManager* m_TruePvpManager = nullptr;
  engine::anim::TweenManager* m_Tweens = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void InitProgress(float progress, int remainingResources, bool isDamaged, bool shouldShowHud,
                    bool shouldAnimate);
  void ApplyProgress(float progress, int remainingResources);
  void StartRefresh();
  void StopProgress();
  engine::Routine CompleteSegmentWithDelay();
  engine::Routine WaitForProgressAnimation(float progress);
  // The repair animation, on the segment's own animator: the clip "RepairStart" (the damaged
  // building shakes; at its end the damage goes, the sparks burst and the building jumps), then
  // "Repaired" (the sparks rise and fade); the routine ends at that clip's end. Without server
  // PvP only; with it the damage goes at once.
  engine::Routine Repair();
  static constexpr const char* kRepairStartClip = "RepairStart";
  static constexpr const char* kRepairedClip = "Repaired";
  static constexpr float kRepairStartSeconds = 0.5f;
  static constexpr float kRepairedSeconds = 2.0f;
  // The animator the repair's clips play on (made at the first repair; none before).
  engine::anim::Animator* RepairAnimator() const { return m_RepairAnimator.Get(); }
  void ShowSegmentAsGameplayElement(bool shouldHideBuilding);
  void HideBuilding(bool shouldAnimate);
  void ShowDamage(bool show);
  void ShowHud(bool animate);
  void HideHud(bool animate);
  void SetHudSettings(float hideDelay, float fillAcceleration, float fillMaxSpeed,
                      engine::Vector3 particleTargetOffset);
  DioramaPvpFlag* GetDioramaFlag() const;
  void AnimateStolenResourcesFX() { ++m_StolenResourcesPlayed; }
  void SetMaterials(std::string active, std::string flat) {
    m_MatActive = std::move(active);
    m_MatLocked = std::move(flat);
  }
  engine::Vector3 ParticleTargetPosition() const;

  // What is shown, for the window and for tests.
  float HudScale() const { return m_HudScale; }
  bool IsHudShown() const { return m_HudScale > 0.0f || isAppearing; }
  engine::Vector3 HudScreenPosition() const { return m_HudScreenPosition; }
  const std::string& ProgressText() const { return m_ProgressText; }
  bool IsShowingDamage() const { return m_ShowingDamage; }
  bool SurroundingsActive() const { return m_SurroundingsActive; }
  int StolenResourcesPlayed() const { return m_StolenResourcesPlayed; }
  int CompletionEffectsPlayed() const { return m_CompletionEffectsPlayed; }
  int RepairEffectsPlayed() const { return m_RepairEffectsPlayed; }
  static constexpr int kRepairSparks = 24;
  bool InProgressEffectPlaying() const { return m_InProgressEffect; }
  float FillAmount() const;
  bool IsFlat() const;
  engine::Transform* BuildingTransform() const;
  engine::Transform* BuildingMeshTransform() const;

 private:
  void SetActiveSurroundings(bool animate);
  void SetLockedSurroundings();
  void BuildingJump();
  // The repair effect's burst, when the effect object carries a particle system.
  void PlayRepairEffect();
  void PlaceHud();
  engine::anim::Animator* EnsureRepairAnimator();
  // Plays a repair clip and ends at its end (at once without an animator that can play it).
  engine::Routine PlayRepairClip(const char* clip);
  // The shake of the damaged building while "RepairStart" plays.
  void PoseRepairShake();
  void SetHudText() { m_ProgressText = std::to_string(m_RemainingResources); }
  bool IsBuildingTweening() const;

  float m_HudScale = 0.0f;
  engine::Vector3 m_HudScreenPosition;
  std::string m_ProgressText;
  bool m_ShowingDamage = true;
  bool m_SurroundingsActive = false;
  bool m_InProgressEffect = false;
  int m_StolenResourcesPlayed = 0;
  int m_CompletionEffectsPlayed = 0;
  int m_RepairEffectsPlayed = 0;
  engine::Handle<engine::anim::Animator> m_RepairAnimator;
  bool m_RepairShaking = false;
  engine::Vector3 m_RepairShakeRest;
};

class DioramaSegmentController : public engine::Component {
 public:
  engine::Handle<DioramaVisualSegment> m_View;
  float m_ProgressFactor = 0.0f;

  DioramaVisualSegment& View() const { return *m_View.Get(); }
  void InitProgress(float progress, int remaining, bool isDamaged, bool shouldShowHud,
                    bool shouldAnimate);
  void ApplyProgress(float progress, int remaining);
  void ShowSegmentAsGameplayElement(bool shouldHideBuilding);
  void DestroyBuilding();
  engine::Routine CompleteSegmentWithDelay();
  engine::Routine WaitForProgressAnimation(float progress);
  engine::Routine Repair();
};

class DioramaController : public engine::Component {
 public:
  std::vector<engine::Handle<DioramaSegmentController>> m_SegmentControllers;
  std::vector<engine::Handle<DioramaPvpFlag>> m_DioramaGroundFlags;
  engine::Handle<DioramaAnimationSequenceController> m_DioramaAnimationSequenceController;
  engine::Handle<engine::GameObject> m_BackgroundHolder;
  engine::Handle<engine::Transform> m_SegmentsHolder;
  std::string m_ConstructionFinishedSfx = "Diorama_ConstructionFinished";
  engine::anim::TweenManager* m_Tweens = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;

  virtual void InitializeDiorama(const game::IDioramaProgressData& progressData,
                                 const IDioramaProgress& progress);
  virtual void ShowDioramaAsGameplayElement();

  void InitializeAllSegments(const game::IDioramaProgressData& progressData,
                             const IDioramaProgress& progress, bool shouldAnimate);
  void OnDioramaDamaged(const game::IDioramaProgressData& progressData, const IDioramaProgress& progress);
  // Segment calls below name a segment of the base; another index is logged and ignored.
  void InitializeSegment(int s, float factor, int remaining, bool isDamaged, bool shouldShowHud,
                         bool shouldAnimate);
  void RefreshSegment(int s, float factor, int remaining);
  void StartRefreshSegment(int s);
  void StopRefreshSegment(int s);
  engine::Vector3 GetSegmentWorldPosition(int s) const;
  void SetHudSettings(float hideDelay, float acceleration, float maxSpeed,
                      engine::Vector3 particleTargetOffset);
  engine::Routine WaitForSegmentCompleteAnimation(int s);
  void PlaySegmentCompleteAnimation(int s);
  engine::Routine WaitForSegmentProgressAnimation(int s, float progress);
  engine::Routine TriggerConstructionSequenceCoroutine(int resources);
  engine::Routine Repair(int s);
  void TriggerSegmentBuildingDestruction(int s);
  // About the vertical axis, degrees; at once when duration is 0.
  void SetSegmentsRotation(float rotation, float duration);
  DioramaSegmentController* GetSegmentController(int s) const;
  int SegmentCount() const { return static_cast<int>(m_SegmentControllers.size()); }
  std::vector<DioramaPvpFlag*> GetSegmentFlags() const;
  std::vector<DioramaPvpFlag*> GetGroundFlags() const;
  void HideAllFlags();
  void ShowBackground(bool show);
  int DioramaIndex() const { return m_DioramaIndex; }

 protected:
  int m_DioramaIndex = -1;
};

}  // namespace home
