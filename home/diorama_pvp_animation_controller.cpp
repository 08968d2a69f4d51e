/*
 * Drives the flags that stand on a base for attacks by other players: robberies go to segment
 * flags and repelled attacks to ground flags, newest first. InitializePvpFlags shows processed
 * attacks at once, while AnimateReceivedAttacks plants new ones over time in a coroutine. For an
 * avenged attack, PrepareRevengedAttackAnimation finds or fills a flag, which is then passed to
 * AnimateRevengedAttack. Both animations hide the segment HUD and do not bring it back;
 * ContinueAfterPvpAnimation does that. The coroutines hold handles to scene objects, because these
 * may be destroyed during a wait.
 */
#include "home/diorama_pvp_animation_controller.h"

#include <algorithm>
#include <memory>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "home/diorama_controller.h"
#include "home/diorama_pvp_flag.h"
#include "home/i_diorama_progress.h"

namespace home {

namespace {

// Accepts 1 to 64 ASCII letters, digits, underscores, hyphens and dots, tested by range so the
// locale has no say. An id such as fox_2 passes; one with a space or a slash does not.
bool IsPlainAvatarId(const std::string& avatar) {
  if (avatar.empty() || avatar.size() > 64) return false;
  return std::all_of(avatar.begin(), avatar.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '_' || ch == '-' || ch == '.';
  });
}

void SanitiseAvatar(std::string& avatar, const std::string& attackId) {
  if (IsPlainAvatarId(avatar)) return;
  engine::log::Error("Received attack {} names an unusable avatar; the default avatar is shown",
                     attackId);
  avatar = DioramaPvpAnimationController::kDefaultAvatar;
}

// Zero also decides the kind of flag: an amount of -5 becomes 0, fails the later test for more
// than 0 and so counts as a repelled attack.
void SanitiseAmount(int& amount, const std::string& attackId) {
  if (amount >= 0) return;
  engine::log::Error("Received attack {} stole {} resources; it counts as stealing none",
                     attackId, amount);
  amount = 0;
}

}  // namespace

// Mends the attack in place and refuses it only for an empty id, since the id is what later ties a
// flag to its attack.
bool DioramaPvpAnimationController::SanitiseAttack(online::NewReceivedAttack& attack) {
  if (attack.Id.empty()) {
    engine::log::Error("A received attack without an id gets no flag");
    return false;
  }
  SanitiseAvatar(attack.AvatarId, attack.Id);
  SanitiseAmount(attack.StolenBricks, attack.Id);
  return true;
}

bool DioramaPvpAnimationController::SanitiseAttack(online::ReceivedAttackFlagData& attack) {
  if (attack.AttackId.empty()) {
    engine::log::Error("A received attack without an id gets no flag");
    return false;
  }
  SanitiseAvatar(attack.RivalAvatar, attack.AttackId);
  SanitiseAmount(attack.StolenResources, attack.AttackId);
  return true;
}

void DioramaPvpAnimationController::Inject(engine::di::Container& c) {
  if (!m_TruePvpManager) m_TruePvpManager = c.TryResolve<online::IAttackFlagsSource>();
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  if (auto* config = c.TryResolve<ReceivedAttacksAnimationSequenceConfig>()) {
    m_ReceivedAttacksAnimationSequenceConfig = *config;
  }
}

// Passing show is a request, not an order: the HUD appears only while the progress factor lies
// strictly between 0 and 1. At exactly 0 or 1 it is hidden even when show is true.
void DioramaPvpAnimationController::SetSegmentHudVisibility(DioramaController& diorama, bool show,
                                                            bool animate) {
  if (!m_DioramaProgress || !m_DioramaProgress->Data()) return;
  const int s = m_DioramaProgress->Data()->DioramaSegmentIndex();
  // A completed base names the segment past its last one: there is no display to show.
  if (s < 0 || s >= diorama.SegmentCount()) return;
  DioramaSegmentController* segment = diorama.GetSegmentController(s);
  if (!segment) return;
  const float factor = m_DioramaProgress->CurrentDioramaProgressFactor();
  if (show && factor > 0.0f && factor < 1.0f) {
    segment->View().ShowHud(animate);
  } else {
    segment->View().HideHud(animate);
  }
}

void DioramaPvpAnimationController::ContinueAfterPvpAnimation(DioramaController& diorama) {
  SetSegmentHudVisibility(diorama, true, true);
}

void DioramaPvpAnimationController::InitializePvpFlags(bool isCurrentDiorama,
                                                       DioramaController& diorama) {
  diorama.HideAllFlags();
  if (!isCurrentDiorama || !m_TruePvpManager) return;
  std::vector<online::ReceivedAttackFlagData> robberies;
  std::vector<online::ReceivedAttackFlagData> repelled;
  for (online::ReceivedAttackFlagData attack : m_TruePvpManager->GetProcessedAttacks()) {
    if (!SanitiseAttack(attack) || attack.AttackedBack) continue;
    (attack.StolenResources > 0 ? robberies : repelled).push_back(std::move(attack));
  }
  // Stable sorts keep the source's order between equal dates. With 3 segment flags and 5
  // robberies, the 3 newest are shown and the other 2 get no flag.
  auto newestFirst = [](const auto& a, const auto& b) { return a.AttackDate > b.AttackDate; };
  std::stable_sort(robberies.begin(), robberies.end(), newestFirst);
  std::stable_sort(repelled.begin(), repelled.end(), newestFirst);
  const std::vector<DioramaPvpFlag*> segmentFlags = diorama.GetSegmentFlags();
  const std::vector<DioramaPvpFlag*> groundFlags = diorama.GetGroundFlags();
  for (std::size_t i = 0; i < std::min(segmentFlags.size(), robberies.size()); ++i) {
    segmentFlags[i]->Show(robberies[i], false);
  }
  for (std::size_t i = 0; i < std::min(groundFlags.size(), repelled.size()); ++i) {
    groundFlags[i]->Show(repelled[i], true);
  }
}

void DioramaPvpAnimationController::AnimateReceivedAttacks(
    DioramaController& diorama, std::vector<online::NewReceivedAttack> newAttacks,
    AttackCallback onEach, std::function<void()> onAll) {
  StartCoroutine(PlantRoutine(engine::Handle<DioramaController>(&diorama), std::move(newAttacks),
                              std::move(onEach), std::move(onAll)));
}

engine::Routine DioramaPvpAnimationController::PlantRoutine(
    engine::Handle<DioramaController> dioramaHandle, std::vector<online::NewReceivedAttack> attacks,
    AttackCallback onEach, std::function<void()> onAll) {
  const ReceivedAttacksAnimationSequenceConfig& config = m_ReceivedAttacksAnimationSequenceConfig;
  std::vector<online::NewReceivedAttack> robberies;
  std::vector<online::NewReceivedAttack> repelled;
  for (online::NewReceivedAttack& attack : attacks) {
    if (!SanitiseAttack(attack)) {
      // Still reported, so that the presentation processes every attack.
      if (onEach) onEach(attack, nullptr);
      continue;
    }
    (attack.StolenBricks > 0 ? robberies : repelled).push_back(attack);
  }
  auto newestFirst = [](const auto& a, const auto& b) { return a.CreatedAtUnix > b.CreatedAtUnix; };
  std::stable_sort(robberies.begin(), robberies.end(), newestFirst);
  std::stable_sort(repelled.begin(), repelled.end(), newestFirst);
  if (DioramaController* d = dioramaHandle.Get()) SetSegmentHudVisibility(*d, false, false);
  co_await engine::WaitForSeconds{config.m_DurationBeforeStartingFlagAnimations};

  for (int pass = 0; pass < 2; ++pass) {
    const bool onSegments = pass == 0;
    DioramaController* diorama = dioramaHandle.Get();
    if (!diorama) break;
    const std::vector<DioramaPvpFlag*> flags =
        onSegments ? diorama->GetSegmentFlags() : diorama->GetGroundFlags();
    const std::vector<online::NewReceivedAttack>& list = onSegments ? robberies : repelled;
    // Planting starts at the first free flag and wraps round. With 4 flags and the first 2 shown,
    // the order is 2, 3, 0, 1, so the old flags are overwritten last; when all are shown it starts
    // at 0.
    std::size_t start = 0;
    while (start < flags.size() && flags[start]->IsShown()) ++start;
    if (start == flags.size()) start = 0;
    std::size_t planted = 0;
    for (const online::NewReceivedAttack& attack : list) {
      // One attack per flag in each pass; the surplus is reported without a flag. With no flags at
      // all this holds from the first attack, so the modulo below never divides by zero.
      if (planted >= flags.size()) {
        if (onEach) onEach(attack, nullptr);
        continue;
      }
      const std::size_t index = start;
      DioramaPvpFlag* flag = flags[index];
      start = (start + 1) % flags.size();
      ++planted;
      // The flag already shows this very attack, so it is not animated again, though it still uses
      // up its turn.
      if (flag->IsShown() && flag->GetAttackId() == attack.Id) {
        if (onEach) onEach(attack, nullptr);
        continue;
      }
      flag->m_DelayBetweenFlagAnimationAndTooltip = config.m_DelayBetweenFlagAnimationAndTooltip;
      engine::Handle<DioramaPvpFlag> flagHandle(flag);
      flag->AnimateNewAttack(attack, !onSegments,
                             [this, onEach, flagHandle, dioramaHandle,
                              onSegments](const online::NewReceivedAttack& a) {
                               if (onEach) onEach(a, flagHandle.Get());
                               // Runs after onEach, so the HUD ends up hidden even if that
                               // callback showed it.
                               if (onSegments) {
                                 if (DioramaController* d = dioramaHandle.Get()) {
                                   SetSegmentHudVisibility(*d, false, false);
                                 }
                               }
                             });
      if (onSegments) {
        // Relies on the segment flags being listed in segment order: flag 2 sets off the effect on
        // segment 2.
        if (auto* segment = diorama->GetSegmentController(static_cast<int>(index))) {
          segment->View().AnimateStolenResourcesFX();
        }
      }
      co_await engine::WaitForSeconds{config.m_DurationBetweenFlagAnimations};
      // After a wait the raw pointers must not be used until the handle confirms that the base
      // still exists. If it is gone, both passes end, yet the closing waits and onAll still run.
      diorama = dioramaHandle.Get();
      if (!diorama) break;
    }
  }
  co_await engine::WaitForSeconds{config.m_DelayBetweenFlagAnimationAndTooltip};
  co_await engine::WaitForSeconds{config.m_DurationAfterFlagAnimations};
  if (onAll) onAll();
}

// Matches by id among the segment flags for a revenge, else among the ground flags. Without a
// match a random flag is filled with this attack, even if it already shows another, so the
// animation has a flag to act on.
DioramaPvpFlag* DioramaPvpAnimationController::PrepareRevengedAttackAnimation(
    DioramaController& diorama, const online::AvengedAttackFlagData& attack) {
  const std::vector<DioramaPvpFlag*> flags =
      attack.IsRevenge ? diorama.GetSegmentFlags() : diorama.GetGroundFlags();
  for (DioramaPvpFlag* flag : flags) {
    // An empty id is kept from matching, or it could pick a flag whose own id is empty.
    if (flag->IsShown() && !attack.AttackId.empty() && flag->GetAttackId() == attack.AttackId) {
      return flag;
    }
  }
  // Must come before the random draw: with no flags, size() - 1 would wrap to the largest size_t.
  if (flags.empty()) {
    if (attack.IsRevenge) {
      engine::log::Error("Flag not found for the attack, and no existing flags on diorama");
    } else {
      engine::log::Error("Flag not found for the attack, and no existing flags on the ground");
    }
    return nullptr;
  }
  std::string avatar = attack.RivalAvatar;
  SanitiseAvatar(avatar, attack.AttackId);
  DioramaPvpFlag* flag =
      flags[std::uniform_int_distribution<std::size_t>(0, flags.size() - 1)(m_Random)];
  flag->Show(attack.AttackId, avatar, !attack.IsRevenge);
  return flag;
}

DioramaPvpFlag* DioramaPvpAnimationController::AnimateRevengedAttack(
    DioramaController& diorama, DioramaPvpFlag* flag, const online::AvengedAttackFlagData&,
    std::function<void()> onAll) {
  SetSegmentHudVisibility(diorama, false, false);
  StartCoroutine(PullRoutine(flag, std::move(onAll)));
  return flag;
}

engine::Routine DioramaPvpAnimationController::PullRoutine(DioramaPvpFlag* flag,
                                                           std::function<void()> onAll) {
  const engine::Handle<DioramaPvpFlag> handle(flag);
  // Shared with the flag's routine, which may outlive this one.
  const auto done = std::make_shared<bool>(false);
  // Waits for the flag to report back or to disappear; testing the handle keeps a destroyed flag
  // from holding up onAll for good.
  if (flag) flag->AnimateRevenge([done] { *done = true; });
  while (!*done && handle.Get()) co_yield nullptr;
  if (onAll) onAll();
}

}  // namespace home
