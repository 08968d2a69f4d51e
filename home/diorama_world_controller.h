#pragma once
// The home world of the player's bases. DioramaWorldController instantiates bases on demand
// (the current one at start, others for the base viewer and the construction road), places them
// side by side at a fixed offset from the first one instantiated, and answers every request
// that needs the base of an index: the construction road of the main menu, the repair
// animation, the live refresh of the segment being filled, the camera modes, and the PvP flag
// presentations. DioramaInstantiator builds one base from the authored data (also the rival
// base of an attack level); the coming-soon base past the last authored one takes its colours
// from ComingSoonMaterialPool by index.
//
// Bases are never destroyed while the world lives; a base far from where the camera is or is
// going is deactivated, so that browsing many bases keeps only the nearby ones doing work each
// frame (the player's current base always stays active).
//
//   Start on base 4, offset (60, 0, 0): base 4 is the origin; base 2 is placed 120 to its left
//   when the viewer opens it, base 5 60 to its right.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/i_diorama_progress_data.h"
#include "game/rewards/i_sequence_trigger.h"
#include "home/diorama_progression_descriptor.h"
#include "online/i_attack_flags_source.h"

namespace engine {
class ParticleSystem;
class Transform;
namespace anim {
class Animator;
}
}  // namespace engine
namespace foundation {
class AssetLoader;
class ILocalization;
class UIFrame;
}  // namespace foundation
namespace level {
class ITruePvpManager;
}

namespace game {
class DioramaStarsEventListener;
class IDioramaProgressData;
}  // namespace game

namespace home {
class DioramaCameraController;
class DioramaConstructionSequence;
class DioramaController;
class DioramaPvpAnimationController;
class DioramaPvpFlag;
class IDioramaManager;
class IDioramaProgress;

inline constexpr int kDioramaLayer = 9;

// The colour sets of coming-soon bases (asset "ComingSoonMaterialPool"): consecutive
// coming-soon indices cycle through them. An empty or missing pool is mended when it loads with
// one neutral set (logged), so that the modulo by its size always has a divisor.
struct ComingSoonMaterialPool {
  static constexpr const char* kAssetName = "ComingSoonMaterialPool";
  std::vector<DioramaMaterials> m_DioramasMaterials;

  static ComingSoonMaterialPool FromJson(const nlohmann::json& json, const std::string& assetName);
  static ComingSoonMaterialPool Load(const foundation::AssetLoader& assets);
  const DioramaMaterials& GetMaterial(int dioramaIndex) const;
};

// Builds base objects. The tree is made in code from the base's data and its segment count.
class DioramaInstantiator {
 public:
  DioramaInstantiator(engine::di::Container& instantiator, const IDioramaProgress& progress,
                      const DioramaProgressionDescriptor& descriptor,
                      ComingSoonMaterialPool comingSoonPool = {});

  // A base at progressData's index, under `parent`, injected and initialised.
  DioramaController& InstantiateAndInitializeDiorama(const game::IDioramaProgressData& progressData,
                                                     engine::Transform& parent);
  const DioramaProgressionDescriptor& Descriptor() const { return m_ProgressionDescriptor; }

 private:
  engine::di::Container& m_Instantiator;
  const IDioramaProgress& m_DioramaProgress;
  const DioramaProgressionDescriptor& m_ProgressionDescriptor;
  ComingSoonMaterialPool m_ComingSoonPool;
};

// What the construction road shows beside the base when those features exist: the piggy
// race's status when its tier moved, the league's progress, and the contact popup after the
// last authored base. Each routine ends when its presentation is over.
class IConstructionRoadPresentations {
 public:
  virtual ~IConstructionRoadPresentations() = default;
  virtual bool HasPlayerProgressedTier() const { return false; }
  virtual engine::Routine ShowPiggyRaceStatus();
  virtual engine::Routine TryShowLeagueProgress();
  virtual engine::Routine ShowContactPopup();
};

// The celebration of a completed base and the presentation of the next one (one in the scene).
// Its clips play on an animator of its own object: the celebration bursts confetti over the
// base (a particle system beside the animator, drawn by a window's renderer) and each clip's
// end event resumes the sequence, so what the player sees and what the sequence waits on are
// one clock.
class DioramaCompletedCelebrationSequence : public engine::Component {
 public:
  static constexpr const char* kCelebrationState = "ShowCelebration";
  static constexpr const char* kHidePopupState = "HidePopup";
  static constexpr int kBurstParticles = 48;

  // The clips' lengths; each clip's end event resumes the waits below.
  float m_CelebrationClipLength = 2.0f;
  float m_HidePopupClipLength = 0.5f;
  const DioramaProgressionDescriptor* m_DioramaProgressionDescriptor = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  // Shows the tutorial popup (DioramaTutorialPopup), whose accept button ends the wait.
  foundation::UIFrame* m_UiFrame = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;

  engine::Routine Show(bool showTutorialPopup);
  void ShowDioramaPresentation(int dioramaIndex);
  void OnAcceptButtonPressed() { m_WasAcceptButtonPressed = true; }
  bool WasAcceptButtonPressed() const { return m_WasAcceptButtonPressed; }

  // The animator's last trigger ("ShowCelebration", "ShowPopup", ...), and the labels.
  const std::string& LastTrigger() const { return m_LastTrigger; }
  bool IsPopupWaiting() const { return m_PopupWaiting; }
  const std::string& NumberLabel() const { return m_DioramaNumberLabel; }
  const std::string& NameLabel() const { return m_DioramaNameLabel; }
  engine::anim::Animator* GetAnimator() const { return m_Animator.Get(); }
  engine::ParticleSystem* Confetti() const { return m_Confetti.Get(); }

 private:
  // The animator and the confetti, made at Awake from the clip lengths above.
  void EnsureClips();
  void Burst();

  engine::Handle<engine::anim::Animator> m_Animator;
  engine::Handle<engine::ParticleSystem> m_Confetti;
  std::string m_LastTrigger;
  std::string m_DioramaNumberLabel;
  std::string m_DioramaNameLabel;
  bool m_WasAcceptButtonPressed = false;
  bool m_PopupWaiting = false;
};

class DioramaWorldController : public engine::Component {
 public:
  engine::Vector3 m_DioramaWorldOffset{60.0f, 0.0f, 0.0f};
  // Bases farther than this from the camera's place and target are destroyed (but the
  // player's own): they are built again from the progress when the camera comes back.
  float m_ActiveDistance = 90.0f;
  engine::Handle<engine::Transform> m_DioramasRoot;
  engine::Handle<DioramaCameraController> m_DioramaCameraController;
  engine::Handle<DioramaPvpAnimationController> m_DioramaPvpAnimationController;
  engine::Handle<DioramaCompletedCelebrationSequence> m_Celebration;
  engine::Handle<DioramaConstructionSequence> m_ConstructionPanel;
  std::string m_DioramaCloseEvent = "Diorama_Close";

  IDioramaManager* m_DioramaManager = nullptr;
  const IDioramaProgress* m_DioramaProgress = nullptr;
  DioramaInstantiator* m_DioramaInstantiator = nullptr;
  game::DioramaStarsEventListener* m_DioramaStarsEventListener = nullptr;
  const level::ITruePvpManager* m_TruePvpManager = nullptr;
  IConstructionRoadPresentations* m_RoadPresentations = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  int CurrentDioramaIndex() const;
  DioramaController& CurrentDiorama();
  engine::Routine TriggerMainMenuSequenceCoroutine();
  engine::Routine TriggerRepairSequence();
  void TransitionCameraToDiorama(int dioramaIndex);
  void SetSegmentsRotation(int dioramaIndex, float rotation, float duration);
  void SetDioramaViewerCameraMode();
  void SetHomeScreenCameraMode();
  void SetAttackedCameraMode();
  engine::Vector3 GetDioramaWorldCameraPosition(int dioramaIndex) const;
  // A copy of the player's record for the current index; a display record otherwise (empty for
  // a later base, fully built for an earlier one).
  game::DioramaProgressRivalData GetDioramaProgressDataForDiorama(int dioramaIndex) const;
  void InitializePvpFlags(int dioramaIndex);
  void ClearPvpFlags(int dioramaIndex);
  // The flag presentations, on the current base.
  void AnimateReceivedAttacks(
      std::vector<online::NewReceivedAttack> newAttacks,
      std::function<void(const online::NewReceivedAttack&, DioramaPvpFlag*)> onAttackAnimationFinished,
      std::function<void()> onAllAnimationsComplete);
  DioramaPvpFlag* PrepareRevengedAttackAnimation(const online::AvengedAttackFlagData& attack);
  DioramaPvpFlag* AnimateRevengedAttack(DioramaPvpFlag* flag,
                                        const online::AvengedAttackFlagData& attack,
                                        std::function<void()> onAllAnimationsComplete);
  void ContinueAfterPvpAnimation();

  // The base of an index if instantiated, else null.
  DioramaController* FindDiorama(int dioramaIndex) const;
  const std::vector<engine::Handle<DioramaController>>& Dioramas() const {
    return m_DioramaControllers;
  }
  int OriginDioramaId() const { return m_OriginDioramaId; }
  // Instantiates the base of that index when needed.
  DioramaController& InitializeDioramaIfNeeded(int dioramaIndex);

 private:
  bool IsPvpOn() const;
  void UpdateActiveDioramas();

  // The instantiated bases, in the order they were made, and by base index.
  std::vector<engine::Handle<DioramaController>> m_DioramaControllers;
  std::map<int, engine::Handle<DioramaController>> m_DioramasInstantiatedIndex;
  int m_OriginDioramaId = -1;
  std::vector<std::function<void()>> m_Unsubscribe;
};

// The pre-menu presentation that spends the building resources on the base: due with a balance
// above 0 when the base may take it (not damaged, or server PvP on, whose run repairs it).
class BuildDioramaSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  BuildDioramaSequenceTrigger(IDioramaManager& dioramaManager,
                              DioramaWorldController& dioramaWorldController,
                              const level::ITruePvpManager* truePvpManager)
      : m_DioramaManager(dioramaManager),
        m_DioramaWorldController(dioramaWorldController),
        m_TruePvpManager(truePvpManager) {}

  bool ShouldShowHomeScreen() const override { return false; }
  bool ShouldTriggerSequence() const override;
  engine::Routine TriggerSequence() override;

 private:
  IDioramaManager& m_DioramaManager;
  DioramaWorldController& m_DioramaWorldController;
  const level::ITruePvpManager* m_TruePvpManager;
};

// The repair presentation: the current segment's repair animation.
class RepairDioramaSequence {
 public:
  explicit RepairDioramaSequence(DioramaWorldController& world) : m_DioramaWorldController(world) {}
  engine::Routine TriggerSequence();

 private:
  DioramaWorldController& m_DioramaWorldController;
};

}  // namespace home
