#pragma once
// The flags of received attacks on the player's base. Past attacks stand where they were
// planted (robberies on the segments, newest first; attacks that stole nothing on the ground);
// new attacks are planted one after the other while the received-attack presentation waits for
// each flag's callback; a won revenge or counter-attack pulls its flag out.
//
// Attack data arrives from other players through the server: every record is checked before a
// flag shows it (an id, an avatar id of plain characters, stolen amounts of 0 or more); a record
// without an id is skipped, a bad avatar shows the default one, a negative amount counts as 0.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "online/i_attack_flags_source.h"

namespace home {

class DioramaController;
class DioramaPvpFlag;
class IDioramaProgress;

// The presentation's timing (the received-attack sequence's designer values).
struct ReceivedAttacksAnimationSequenceConfig {
  float m_DurationBeforeStartingFlagAnimations = 1.5f;
  float m_DurationBetweenFlagAnimations = 1.0f;
  float m_DurationAfterFlagAnimations = 1.0f;
  float m_DelayBetweenFlagAnimationAndTooltip = 0.1f;
};

class DioramaPvpAnimationController : public engine::Component {
 public:
  static constexpr const char* kDefaultAvatar = "Avatar_Default";
  using AttackCallback =
      std::function<void(const online::NewReceivedAttack&, DioramaPvpFlag* flagOrNone)>;

  const online::IAttackFlagsSource* m_TruePvpManager = nullptr;
  const IDioramaProgress* m_DioramaProgress = nullptr;
  ReceivedAttacksAnimationSequenceConfig m_ReceivedAttacksAnimationSequenceConfig;

  void Inject(engine::di::Container& container) override;

  void InitializePvpFlags(bool isCurrentDiorama, DioramaController& dioramaController);
  void AnimateReceivedAttacks(DioramaController& dioramaController,
                              std::vector<online::NewReceivedAttack> newAttacks,
                              AttackCallback onAttackAnimationFinishedCallback,
                              std::function<void()> onAllAnimationsCompleteCallback);
  DioramaPvpFlag* PrepareRevengedAttackAnimation(DioramaController& dioramaController,
                                                 const online::AvengedAttackFlagData& attack);
  DioramaPvpFlag* AnimateRevengedAttack(DioramaController& dioramaController,
                                        DioramaPvpFlag* dioramaFlag,
                                        const online::AvengedAttackFlagData& attack,
                                        std::function<void()> onAllAnimationsCompleteCallback);
  void ContinueAfterPvpAnimation(DioramaController& dioramaController);
  void SetSegmentHudVisibility(DioramaController& dioramaController, bool show, bool animate);

  void SetRandomSeed(std::uint32_t seed) { m_Random.seed(seed); }
  // The record as a flag may show it; false when it cannot be shown at all.
  static bool SanitiseAttack(online::NewReceivedAttack& attack);
  static bool SanitiseAttack(online::ReceivedAttackFlagData& attack);

 private:
  engine::Routine PlantRoutine(engine::Handle<DioramaController> diorama,
                               std::vector<online::NewReceivedAttack> attacks,
                               AttackCallback onEach, std::function<void()> onAll);
  engine::Routine PullRoutine(DioramaPvpFlag* flag, std::function<void()> onAll);

  std::mt19937 m_Random{20240u};
};

}  // namespace home
