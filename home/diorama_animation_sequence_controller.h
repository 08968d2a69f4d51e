#pragma once
// The animated construction run: the build panel brings the resource counter into view,
// resource particles fly from it to the segment being built, each landing spends its share,
// the segment's fill catches up, a filled segment plays its completion and the next one
// follows; the panel goes when the amount or the base's segments run out. Leftover resources
// stay in the balance.
//
// Pacing: r = min(amount, what finishes the base); t = clamp01((r − x) / (y − x)) over the
// tuning's resource range; the run emits for T = lerp(shortest, longest, curve(t)) seconds at
// 120 particles a second, each carrying max(1, ceil(r / (T × 120))) resources, so a run's
// particle count stays near T × 120 whatever the amount. Emission follows a 1/120 s clock, so a
// slow frame emits several particles in one emitter call.
//
// Landings are spent once per frame, whatever number of particles land in it: the record and
// the progress notifications advance at most once a frame.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/particles/particle_system.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/selectable.h"

namespace foundation {
class AssetLoader;
class UIFrame;
}  // namespace foundation
namespace engine::ui {
class Text;
}
namespace game {
class ICameraManager;
}  // namespace game

namespace level {
class ITruePvpManager;
}  // namespace level

namespace game {
class IHomeDotEvents;
}  // namespace game

namespace home {
class DioramaController;
class IDioramaManager;
class IDioramaProgress;

// Designer tuning of the run (asset "DioramaSpendingTuning"). Values a division needs are
// checked when the asset loads: a resource range whose ends are not increasing, or spending
// times that are not positive and increasing, are logged and take the coded defaults.
struct DioramaSpendingTuning {
  static constexpr const char* kAssetName = "DioramaSpendingTuning";

  engine::Vector2 m_MinMaxSpendingTime{1.0f, 2.0f};
  engine::Vector2 m_MinMaxSpendingResources{100.0f, 1000.0f};
  engine::Vector3 m_ParticleTargetOffset;
  float m_FillAcceleration = 0.2f;
  float m_MaxFillSpeed = 1.0f;
  bool m_WaitForCurrentSegmentCompletion = true;
  float m_HideHudDelay = 0.1f;
  float m_NextSegmentDelay = 0.3f;
  bool m_ShouldHoldToSpend = false;

  static DioramaSpendingTuning FromJson(const nlohmann::json& json, const std::string& assetName);
  // The asset, or the coded defaults when it is missing (logged).
  static DioramaSpendingTuning Load(const foundation::AssetLoader& assets);
  // The emission time of a run of r resources; the per-particle amount for it.
  float SpendingTime(int r) const;
  int ResourcesPerParticle(int r) const;
};

enum class ResourcesTransition : int { None = 0, FromSuccessScreen = 1, FromMiddle = 2 };

class DioramaConstructionSequence;

// The hold-to-build button: a press on it holds the build, its release (wherever the pointer
// went meanwhile) lets go, and so does the button going away while held.
class DioramaBuildButton final : public engine::ui::Selectable {
 public:
  const char* TypeName() const override { return "HoldButton"; }
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnDisable() override;

  engine::Handle<DioramaConstructionSequence> m_Panel;

 private:
  bool m_Held = false;
};

// The build panel of the home interface: the resource display the particles start from, its
// counter and the hold-to-build button. Particles fly for a fixed time and call their landing
// callback once each. With a UI frame the panel is drawn in front of its screens, while it
// runs: "DioramaBuildPanel" with the counter ("ResourcesCounter") and, once the entry is done
// in hold mode, the button ("BuildButton", "HOLD TO BUILD").
class DioramaConstructionSequence : public engine::Component {
 public:
  static constexpr float kEntryDuration = 1.0f;

  ResourcesTransition m_ResourcesTransition = ResourcesTransition::None;
  engine::Vector3 m_OriginalResourceElementPosition{540.0f, 400.0f, 0.0f};
  engine::Vector3 m_PanelPosition{540.0f, 960.0f, 0.0f};
  engine::Vector3 m_ResourcesElementTargetPosition{540.0f, 300.0f, 0.0f};
  float m_ParticleFlightTime = 0.5f;
  bool ShouldShowBuildButton = false;
  std::function<void()> OnHoldButtonUp;
  std::function<void()> OnHoldButtonDown;
  game::IHomeDotEvents* m_DotEvents = nullptr;
  foundation::UIFrame* m_UiFrame = nullptr;
  // The drawn panel and its button (none without a UI frame).
  engine::Handle<engine::GameObject> m_PanelView;
  engine::Handle<engine::GameObject> m_BuildButton;
  // Raised once when the drawn panel is built, for what features show on it while bricks are
  // spent (the base knows none of them).
  engine::Event<void(engine::GameObject&)> OnViewBuilt;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  engine::Routine IntroSequence(int initialResources);
  engine::Routine OutroSequence();
  void SetResourceCounterText(int resources);
  void EmitParticleFromResourceDisplayToTarget(engine::Vector3 target, int amount,
                                               std::function<void()> onParticleDead);
  void HoldButtonDown() {
    if (OnHoldButtonDown) OnHoldButtonDown();
  }
  void HoldButtonUp() {
    if (OnHoldButtonUp) OnHoldButtonUp();
  }
  // Throws std::out_of_range for a transition outside the enum.
  void SetResourceElementInitialPlacement();

  int ResourcesCounter() const { return m_ResourcesCounter; }
  bool IsBuildButtonShown() const { return m_BuildButtonShown; }
  engine::Vector3 ResourcesElementPosition() const { return m_ResourcesElementPosition; }
  int ParticlesInFlight() const { return static_cast<int>(m_Particles.size()); }
  int EmitCalls() const { return m_EmitCalls; }

  struct Particle {
    engine::Vector3 from, to;
    float age = 0.0f;
    std::function<void()> onDead;
  };
  const std::vector<Particle>& Particles() const { return m_Particles; }
  // The drawn bricks in flight (null before the panel is first shown).
  engine::ParticleSystem* BrickView() const { return m_BrickView.Get(); }

 private:
  void ShowView(bool shown);
  void ShowParticles();

  engine::Handle<engine::ui::Text> m_ResourcesLabel;
  int m_ResourcesCounter = 0;
  bool m_BuildButtonShown = false;
  engine::Vector3 m_ResourcesElementPosition;
  std::vector<Particle> m_Particles;
  engine::Handle<engine::ParticleSystem> m_BrickView;
  std::vector<engine::Particle> m_DrawnParticles;
  int m_EmitCalls = 0;
};

class DioramaAnimationSequenceController : public engine::Component {
 public:
  static constexpr float kParticlesPerSecond = 120.0f;

  int CHEAT_AvailableResources = 0;
  int m_ResourcesPerParticle = 2;
  DioramaSpendingTuning m_Tuning;
  bool m_IsHoldingButton = false;
  std::string m_OnParticleHitEvent = "Diorama_ParticleHit";
  std::string m_OnParticleSentEvent = "Diorama_ParticleSent";

  IDioramaManager* m_DioramaManager = nullptr;
  const IDioramaProgress* m_DioramaProgress = nullptr;
  game::ICameraManager* m_CameraManager = nullptr;
  engine::Handle<DioramaConstructionSequence> m_DioramaConstructionSequenceUI;
  const level::ITruePvpManager* m_TruePvpManager = nullptr;
  game::IHomeDotEvents* m_DotEvents = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  engine::Routine AllSegmentsSequence(int resources);
  engine::Routine InitUiSequence(int resources);
  engine::Routine SingleSegmentSequence(int targetSegmentIndex, int resourcesToSpend,
                                        int totalResources, float segmentProgressAtEndOfAnimation);
  void OnHoldButtonDown() { m_IsHoldingButton = true; }
  void OnHoldButtonUp() { m_IsHoldingButton = false; }
  // One particle landed: its share is spent with the frame's other landings.
  void OnResourceArrivedToTarget();
  // Spends what landed since the last call, in one step.
  void SpendLandedResources();

  bool DiaoramaCompleteParticlesPlayed() const { return m_CompleteParticlesPlayed; }
  // Hits posted by landings; the frame's spending steps so far.
  int ParticleHits() const { return m_ParticleHits; }

 private:
  DioramaController* Diorama() const;

  int m_LandedResources = 0;
  int m_ParticleHits = 0;
  bool m_CompleteParticlesPlayed = false;
};

}  // namespace home
