/*
 * Plays the PvP scenes shown on entry to the main menu. One routine shows a won revenge on the
 * base and clears the stored attack afterwards; the other handles received attacks, either server
 * attacks applied one at a time or a local list in a popup. Their waits poll booleans which
 * callbacks from the world or the screens set. The frame and its screens are held through handles
 * and looked up again after a wait, since they can go away meanwhile, and a missing frame or world
 * shortens a scene without leaving attacks unapplied.
 */
#include "online/attack_presentations.h"

#include <map>
#include <memory>
#include <set>

#include "engine/log/log.h"
#include "foundation/ui/ui_frame.h"
#include "online/i_attack_presentation_world.h"
#include "online/i_player_shield_manager.h"
#include "online/i_pvp_manager.h"
#include "online/i_true_pvp_manager.h"
#include "online/received_attack_checks.h"

namespace online {

namespace {

using rpc::ZyrPvpAttackResult;

// Both levels of the attacker data can be null, so each is checked; the fallback text fits the log
// sentence it is put into.
std::string AttackerName(const rpc::ZyrPvpReceivedAttack& attack) {
  if (attack.AttackerPlayerData && attack.AttackerPlayerData->PlayerData_) {
    return attack.AttackerPlayerData->PlayerData_->DisplayName;
  }
  return "an unknown player";
}

// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when a result is added. Until then such a value reaches the last return.
const char* ResultText(ZyrPvpAttackResult result) {
  switch (result) {
    case ZyrPvpAttackResult::SUCCESSFUL: return "robbed the base";
    case ZyrPvpAttackResult::DEFENDED_WITH_SHIELD: return "broke a shield";
    case ZyrPvpAttackResult::FAILED: return "failed";
    case ZyrPvpAttackResult::RETREATED: return "retreated";
  }
  return "did something unknown";
}

}  // namespace

// The avatar id keeps its default when the attacker's data is absent. An attack that FAILED with
// StolenBricks 40 gives a flag with 0, and the same attack marked SUCCESSFUL gives 40.
NewReceivedAttack ToNewReceivedAttack(const rpc::ZyrPvpReceivedAttack& attack) {
  NewReceivedAttack flag;
  flag.Id = attack.Id;
  // A flag on a segment marks bricks really taken.
  flag.StolenBricks = attack.Result == ZyrPvpAttackResult::SUCCESSFUL ? attack.StolenBricks : 0;
  flag.CreatedAtUnix = attack.CreatedAtUnix;
  if (attack.AttackerPlayerData && attack.AttackerPlayerData->PlayerData_) {
    flag.AvatarId = attack.AttackerPlayerData->PlayerData_->AvatarId;
  }
  return flag;
}

// ---- flags of past attacks ----

bool TruePvpAttackFlagsSource::IsFeatureEnabled() const { return m_Pvp.IsFeatureEnabled(); }

std::vector<ReceivedAttackFlagData> TruePvpAttackFlagsSource::GetProcessedAttacks() const {
  std::vector<ReceivedAttackFlagData> flags;
  for (const ReceivedAttackData& attack : m_Pvp.GetProcessedAttacks()) {
    ReceivedAttackFlagData flag;
    flag.AttackId = attack.AttackId;
    flag.RivalAvatar = attack.Rival.AvatarId;
    flag.StolenResources = attack.StolenResources;
    flag.AttackDate = attack.AttackDateUnix;
    flag.AttackedBack = attack.AttackedBack;
    flags.push_back(std::move(flag));
  }
  return flags;
}

// ---- revenged attack ----

RevengedAttackSequenceTrigger::RevengedAttackSequenceTrigger(foundation::UIFrame* frame,
                                                             IAttackPresentationWorld* world, ITruePvpManager& pvp,
                                                             ReceivedAttacksAnimationSequenceConfig config)
    : m_UIFrame(frame), m_World(world), m_TruePvpManager(pvp), m_Config(config) {}

// True even when there is no revenge to show, because the routine also sets up the flags and drops
// the last level's data.
bool RevengedAttackSequenceTrigger::ShouldTriggerSequence() const { return m_TruePvpManager.IsFeatureEnabled(); }

engine::Routine RevengedAttackSequenceTrigger::TriggerSequence() {
  const bool world = m_World && m_World->IsAvailable();
  // Done before the early return below, so the flags are set up even when no attack data is
  // stored.
  if (world) m_World->InitializePvpFlags();
  const TruePvpGameplayAttackData* current = m_TruePvpManager.PvpAttackData();
  if (!current) co_return;
  // A copy: the data is cleared below, and nothing else may change it under the routine.
  const TruePvpGameplayAttackData data = *current;
  const bool avenging =
      data.AttackType == TruePvpAttackType::Revenge || data.AttackType == TruePvpAttackType::CounterAttack;
  // Breaking a shield counts as a win although no bricks are taken: a Revenge ending in
  // DEFENDED_WITH_SHIELD goes on to the flag scene, one ending in RETREATED does not.
  const bool won = data.AttackResult == ZyrPvpAttackResult::SUCCESSFUL ||
                   data.AttackResult == ZyrPvpAttackResult::DEFENDED_WITH_SHIELD;
  std::optional<engine::Vector3> flag;
  AvengedAttackFlagData avenged;
  // When this condition fails, the flag stays empty and the single exit below clears the data,
  // just as when the world finds no flag.
  if (avenging && won && world) {
    avenged.IsRevenge = data.AttackType == TruePvpAttackType::Revenge;
    avenged.AttackId = data.AssociatedAttackId.value_or(std::string());
    avenged.RivalAvatar = data.RivalData.UserProfile.AvatarId;
    flag = m_World->PrepareRevengedAttackAnimation(avenged);
    if (!flag) engine::log::Error("Revenge: no flag of attack {} to pull out", avenged.AttackId);
  }
  // Past this point a flag exists, which implies that the world was available; the rest therefore
  // uses m_World without testing it again.
  if (!flag) {
    m_TruePvpManager.ClearGameplayAttackData();
    co_return;
  }
  engine::log::Info("Revenge: the flag of {} is pulled out of the base", data.RivalData.UserProfile.Name);
  foundation::UIFrame* frame = m_UIFrame.Get();
  RevengedAttackScreen* screen = frame ? frame->Open<RevengedAttackScreen>() : nullptr;
  // The screen may be closed during the waits, so every later use asks the handle again instead of
  // keeping the raw pointer.
  const engine::Handle<RevengedAttackScreen> badgeScreen(screen);
  m_World->SetAttackedCameraMode();
  co_await engine::WaitForSeconds{m_Config.m_DelayBeforeRevengedFlagAnimation};
  // Shared with the callback, which may still be held by the world after this routine has been
  // stopped; a local boolean would then be gone.
  const auto pulled = std::make_shared<bool>(false);
  m_World->AnimateRevengedAttack(avenged, [pulled] { *pulled = true; });
  if (RevengedAttackScreen* shown = badgeScreen.Get()) shown->ShowTooltipOnFlag(data, *flag);
  // The wait reads through a plain pointer: the frame keeps the flag alive.
  const bool* isPulled = pulled.get();
  co_await engine::WaitUntil{[isPulled] { return *isPulled; }};
  // The badge swells over the flag's moment; the screen goes at the clip's end.
  if (RevengedAttackScreen* shown = badgeScreen.Get(); shown && shown->Badge()) {
    co_await shown->HoldBadge(m_Config.m_DurationAfterRevengeAnimation);
  } else {
    co_await engine::WaitForSeconds{m_Config.m_DurationAfterRevengeAnimation};
  }
  // The frame is fetched anew because the pointer taken before the waits may be stale.
  if (foundation::UIFrame* f = m_UIFrame.Get(); f && f->IsOpen<RevengedAttackScreen>()) {
    f->Close<RevengedAttackScreen>();
  }
  // Without this the next entry to the menu would find the same data and play the revenge again.
  m_TruePvpManager.ClearGameplayAttackData();
  m_World->ContinueAfterPvpAnimation();
  m_World->SetHomeScreenCameraMode();
}

// ---- received attacks ----

ReceivedAttacksSequenceTrigger::ReceivedAttacksSequenceTrigger(IPvpManager* pvpManager, foundation::UIFrame* frame,
                                                               IAttackPresentationWorld* world,
                                                               ITruePvpManager& truePvp, IPlayerShieldManager* shields)
    : m_PvpManager(pvpManager), m_UIFrame(frame), m_World(world), m_TruePvpManager(truePvp), m_Shields(shields) {}

// The server scene takes over the camera and asks for no home screen; the local popup can lie over
// it.
bool ReceivedAttacksSequenceTrigger::ShouldShowHomeScreen() const { return !m_TruePvpManager.IsFeatureEnabled(); }

bool ReceivedAttacksSequenceTrigger::ShouldTriggerSequence() const {
  // With server PvP on, only the server's list decides, and local attacks are not consulted.
  if (m_TruePvpManager.IsFeatureEnabled()) return !m_TruePvpManager.GetNonProcessedAttacks().empty();
  return m_PvpManager && m_PvpManager->ExistsNonPresentedAttacks();
}

engine::Routine ReceivedAttacksSequenceTrigger::TriggerSequence() {
  // The trigger is reused for later entries, and a true left from the last one would end the next
  // wait at once.
  m_Completed = false;
  // Cleared also when the routine is stopped halfway (its frame destroyed).
  struct PresentingMark {
    bool& flag;
    ~PresentingMark() { flag = false; }
  } mark{m_Presenting};
  m_Presenting = true;
  if (m_TruePvpManager.IsFeatureEnabled()) {
    co_await ServerSequence();
  } else {
    co_await LocalSequence();
  }
}

// Opens the banner, lets the world plant the flags, applies each attack from the callback, then
// syncs and waits for the player. Every attack goes through onEach, whether the world reports it,
// there is no world, or the world skipped it.
engine::Routine ReceivedAttacksSequenceTrigger::ServerSequence() {
  std::vector<rpc::ZyrPvpReceivedAttack> attacks = m_TruePvpManager.GetNonProcessedAttacks();
  CheckReceivedAttacks(attacks);
  // The attacks by id: the world calls back with its own copy of each.
  auto byId = std::make_shared<std::map<std::string, rpc::ZyrPvpReceivedAttack>>();
  std::vector<NewReceivedAttack> flags;
  for (const rpc::ZyrPvpReceivedAttack& attack : attacks) {
    // emplace keeps the first attack of a repeated id while the flag list gets both entries. With
    // ids A, A the second report is refused in onEach, so A is applied once.
    byId->emplace(attack.Id, attack);
    flags.push_back(ToNewReceivedAttack(attack));
  }
  foundation::UIFrame* frame = m_UIFrame.Get();
  engine::Handle<ReceivedAttacksBannerScreen> banner(frame ? frame->Open<ReceivedAttacksBannerScreen>() : nullptr);
  const bool world = m_World && m_World->IsAvailable();
  if (world) m_World->SetAttackedCameraMode();

  auto applied = std::make_shared<std::set<std::string>>();
  auto onEach = [this, byId, applied, banner](const NewReceivedAttack& flagged, std::optional<engine::Vector3> flag) {
    const auto it = byId->find(flagged.Id);
    // The insert runs only for a known id and marks it before any processing, so a repeated report
    // cannot apply the attack twice.
    if (it == byId->end() || !applied->insert(flagged.Id).second) {
      engine::log::Error("Received attacks: the base reported attack {} that is not waiting; it is left alone",
                         flagged.Id);
      return;
    }
    const rpc::ZyrPvpReceivedAttack& attack = it->second;
    engine::log::Info("Received attack from {}: {}, {} bricks stolen{}", AttackerName(attack),
                      ResultText(attack.Result), attack.Result == ZyrPvpAttackResult::SUCCESSFUL ? attack.StolenBricks : 0,
                      flag ? "; its flag is planted on the base" : "; no flag shows it");
    if (flag && banner.Get()) banner.Get()->ShowTooltipOnFlag(attack, *flag);
    m_TruePvpManager.ProcessAttack(attack);
    // Refreshed after ProcessAttack, so that the banner can show the shields as this attack left
    // them.
    if (banner.Get()) banner.Get()->RefreshShieldUI();
    // The next attack's shield change starts from the count after this one.
    if (m_Shields) m_Shields->SetShieldsCountBeforeMatch(m_Shields->SavedShieldsCount());
  };
  const auto planted = std::make_shared<bool>(false);
  if (world) {
    m_World->AnimateReceivedAttacks(flags, onEach, [planted] { *planted = true; });
  } else {
    // With no world there is nobody to call back, so the attacks are applied here in list order
    // and the wait below ends immediately.
    for (const NewReceivedAttack& attack : flags) onEach(attack, std::nullopt);
    *planted = true;
  }
  // The wait reads through a plain pointer: the frame keeps the flag alive.
  const bool* isPlanted = planted.get();
  co_await engine::WaitUntil{[isPlanted] { return *isPlanted; }};
  // Attacks the world never reported are still applied, once.
  for (const NewReceivedAttack& attack : flags) {
    // The check also keeps attacks already applied from being logged as errors by onEach.
    if (!applied->contains(attack.Id)) onEach(attack, std::nullopt);
  }
  // Placed after the loop so that one sync follows all the ProcessAttack calls.
  m_TruePvpManager.Sync();
  auto finish = [this, world] {
    if (world) {
      m_World->ContinueAfterPvpAnimation();
      m_World->SetHomeScreenCameraMode();
    }
    m_Completed = true;
  };
  if (ReceivedAttacksBannerScreen* screen = banner.Get()) {
    screen->EnableContinueButton(finish);
  } else {
    // Without a banner there is no button to press; finishing directly keeps the last wait from
    // lasting forever.
    finish();
  }
  co_await engine::WaitUntil{[this] { return m_Completed; }};
}

engine::Routine ReceivedAttacksSequenceTrigger::LocalSequence() {
  // Attacks are processed before the popup is attempted, so they are taken even if it cannot open.
  std::vector<ReceivedAttackData> attacks = m_PvpManager ? m_PvpManager->ProcessReceivedAttacks()
                                                         : std::vector<ReceivedAttackData>{};
  for (const ReceivedAttackData& attack : attacks) {
    engine::log::Info("Received attack from {}: {} bricks stolen, {} shield(s) broken", attack.Rival.Name,
                      attack.StolenResources, attack.BrokenShields);
  }
  foundation::UIFrame* frame = m_UIFrame.Get();
  auto properties = std::make_shared<ReceivedAttacksPopupProperties>();
  // Moved only after the logging loop, which still reads the list.
  properties->ReceivedAttacks = std::move(attacks);
  properties->OnClosedCallback = [this] { m_Completed = true; };
  // If no popup opens, nothing would ever call the close callback, so the routine ends here
  // instead of waiting.
  if (!frame || !frame->Open<ReceivedAttacksPopup>(properties)) co_return;
  co_await engine::WaitUntil{[this] { return m_Completed; }};
}

}  // namespace online
