#include "home/diorama_pvp_flag.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace home {

void DioramaPvpFlag::Awake() {
  // The flat shadow lies on the ground; nothing else about it changes.
}

bool DioramaPvpFlag::IsShown() const {
  return GetGameObject().ActiveSelf();
}

void DioramaPvpFlag::Show(const online::ReceivedAttackFlagData& attack, bool showShadow) {
  Show(attack.AttackId, attack.RivalAvatar, showShadow);
}

void DioramaPvpFlag::Show(const std::string& attackId, const std::string& avatar,
                          bool showShadow) {
  GetGameObject().SetActive(true);
  m_Planted = 1.0f;
  m_AttackId = attackId;
  m_AvatarSprite = avatar;
  m_ShadowShown = showShadow;
}

void DioramaPvpFlag::Hide() {
  GetGameObject().SetActive(false);
  m_AvatarSprite.clear();
  m_PlayingClip.clear();
}

void DioramaPvpFlag::AnimateNewAttack(
    const online::NewReceivedAttack& attack, bool showShadow,
    std::function<void(const online::NewReceivedAttack&)> onAnimationComplete) {
  GetGameObject().SetActive(true);
  m_ShadowShown = showShadow;
  m_AttackId = attack.Id;
  m_AvatarSprite = attack.AvatarId;
  m_PlayingClip = "In";
  StartCoroutine(PlantRoutine(attack, std::move(onAnimationComplete)));
}

engine::Routine DioramaPvpFlag::PlayClip(float seconds, float from, float to) {
  m_Planted = from;
  // Frame by frame rather than one wait, so that what is drawn moves with the clip; it ends
  // on the frame its length is reached, as a wait of that length would.
  float t = 0.0f;
  do {
    co_yield nullptr;
    t += GetTime().DeltaTime();
    m_Planted = seconds > 0.0f ? from + (to - from) * std::min(1.0f, t / seconds) : to;
  } while (t < seconds);
  m_Planted = to;
}

engine::Routine DioramaPvpFlag::PlantRoutine(
    online::NewReceivedAttack attack, std::function<void(const online::NewReceivedAttack&)> done) {
  co_await PlayClip(m_InClipLength, 0.0f, 1.0f);
  m_PlayingClip.clear();
  co_await engine::WaitForSeconds{m_DelayBetweenFlagAnimationAndTooltip};
  if (done) done(attack);
}

void DioramaPvpFlag::AnimateRevenge(std::function<void()> onAnimationComplete) {
  if (!IsShown()) {
    engine::log::Error("The flag of attack {} is pulled out while hidden", m_AttackId);
    if (onAnimationComplete) onAnimationComplete();
    return;
  }
  m_PlayingClip = "Out";
  StartCoroutine(PullRoutine(std::move(onAnimationComplete)));
}

engine::Routine DioramaPvpFlag::PullRoutine(std::function<void()> done) {
  co_await PlayClip(m_OutClipLength, 1.0f, 0.0f);
  co_await engine::WaitForSeconds{m_DelayBetweenFlagAnimationAndTooltip};
  // The callback is kept aside: hiding the flag stops the routines of its object.
  std::function<void()> callback = std::move(done);
  Hide();
  if (callback) callback();
}

}  // namespace home
