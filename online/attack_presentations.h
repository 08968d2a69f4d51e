#pragma once
// The two PvP presentations of the main-menu entry. RevengedAttackSequenceTrigger runs first:
// after a won revenge or counter-attack it pulls the avenged attacker's flag out of the base,
// and in every case it drops the attack data of the level just played.
// ReceivedAttacksSequenceTrigger follows: with server PvP on it plants a flag per new attack
// under the banner, applies each attack as its flag is planted, syncs once at the end and waits
// for the continue button; with server PvP off it lists the landed simulated attacks in a popup.
//
// Both are created by the PvP installer and appended to the entry sequence when it initialises.
//
//   RevengedAttackSequenceTrigger revenge(frame, world, pvp, config);
//   ReceivedAttacksSequenceTrigger received(localPvp, frame, world, pvp, shields);
//   sequences.AddPreMainMenuSequence(&revenge);   // ... the others ...
//   sequences.AddPreMainMenuSequence(&received);

#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "game/rewards/i_sequence_trigger.h"
#include "online/i_attack_flags_source.h"
#include "online/received_attack_screens.h"

namespace foundation {
class UIFrame;
}

namespace online {

class IAttackPresentationWorld;
class IPlayerShieldManager;
class IPvpManager;
class ITruePvpManager;

// A server attack as its flag shows it.
NewReceivedAttack ToNewReceivedAttack(const rpc::ZyrPvpReceivedAttack& attack);

// The flags of past attacks: the processed attacks of the PvP manager.
class TruePvpAttackFlagsSource final : public IAttackFlagsSource {
 public:
  explicit TruePvpAttackFlagsSource(const ITruePvpManager& pvp) : m_Pvp(pvp) {}
  bool IsFeatureEnabled() const override;
  std::vector<ReceivedAttackFlagData> GetProcessedAttacks() const override;

 private:
  const ITruePvpManager& m_Pvp;
};

class RevengedAttackSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  RevengedAttackSequenceTrigger(foundation::UIFrame* frame, IAttackPresentationWorld* world, ITruePvpManager& pvp,
                                ReceivedAttacksAnimationSequenceConfig config);

  bool ShouldShowHomeScreen() const override { return false; }
  bool ShouldTriggerSequence() const override;
  engine::Routine TriggerSequence() override;

 private:
  engine::Handle<foundation::UIFrame> m_UIFrame;
  IAttackPresentationWorld* m_World;
  ITruePvpManager& m_TruePvpManager;
  ReceivedAttacksAnimationSequenceConfig m_Config;
};

class ReceivedAttacksSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  ReceivedAttacksSequenceTrigger(IPvpManager* pvpManager, foundation::UIFrame* frame, IAttackPresentationWorld* world,
                                 ITruePvpManager& truePvp, IPlayerShieldManager* shields);

  bool ShouldShowHomeScreen() const override;
  bool ShouldTriggerSequence() const override;
  engine::Routine TriggerSequence() override;
  // From the start of a presentation to its end.
  bool IsPresenting() const { return m_Presenting; }

 private:
  engine::Routine ServerSequence();
  engine::Routine LocalSequence();

  IPvpManager* m_PvpManager;
  engine::Handle<foundation::UIFrame> m_UIFrame;
  IAttackPresentationWorld* m_World;
  ITruePvpManager& m_TruePvpManager;
  IPlayerShieldManager* m_Shields;
  bool m_Completed = false;
  bool m_Presenting = false;
};

}  // namespace online
