#include "platform/ad_display_conditions.h"

#include "engine/log/log.h"
#include "engine/time/time.h"

namespace platform {

double AdDisplayConditions::Now() const { return m_Time ? m_Time->UnscaledTime() : 0.0; }

void AdDisplayConditions::RewardedVideoDisplayed(bool completed) {
  ++m_Displayed;
  if (completed) ++m_Completed;
  m_LastAt = Now();
  engine::log::Info("Advert pacing: a rewarded video counts as shown ({}), {} so far", completed ? "completed" : "not completed",
                    m_Displayed);
}

std::optional<double> AdDisplayConditions::SecondsSinceLastRewardedVideo() const {
  if (!m_LastAt) return std::nullopt;
  return Now() - *m_LastAt;
}

}  // namespace platform
