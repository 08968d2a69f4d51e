/*
 * Keeps rewarded-video requests in a queue and answers them from Tick, so a caller gets its result
 * some frames later. FromConfig picks the kind of answer and the delay, ShowRewardedVideo stores
 * both with the callback, and Tick counts down and calls back. Without a regular Tick no request
 * is ever answered.
 */
#include "platform/desktop_advertising.h"

#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"

namespace platform {

// A delay below 1 is held as 1, so the earliest answer comes at the next Tick.
DesktopAdvertising::DesktopAdvertising(Answer answer, int answerFrames)
    : m_Answer(answer), m_AnswerFrames(answerFrames < 1 ? 1 : answerFrames) {}

DesktopAdvertising DesktopAdvertising::FromConfig(const foundation::IRemoteConfigReader& remote) {
  const auto config = remote.GetItemOrDefault<DesktopAdvertisingConfig>();
  Answer answer = Answer::Watch;
  if (config.RewardedVideo == "fail") {
    answer = Answer::Fail;
  } else if (config.RewardedVideo == "unavailable") {
    answer = Answer::Unavailable;
  } else if (config.RewardedVideo != "watch") {
    engine::log::Error("DesktopAdvertising: '{}' is not an answer (watch, fail, unavailable); "
                       "videos are watched",
                       config.RewardedVideo);
  }
  return DesktopAdvertising(answer, config.AnswerFrames);
}

void DesktopAdvertising::ShowRewardedVideo(const std::string& placement,
                                           std::function<void(bool)> onFinished) {
  ++m_RewardedVideoRequests;
  const bool watched = m_Answer == Answer::Watch;
  engine::log::Info("Rewarded video '{}' requested: it will answer {}", placement,
                    watched ? "watched" : "not watched");
  // Requests are queued even when the answer is Unavailable; the callback then gets false.
  m_Pending.push_back({m_AnswerFrames, watched, std::move(onFinished)});
}

void DesktopAdvertising::ShowInterstitial(const std::string& placement) {
  ++m_InterstitialRequests;
  engine::log::Info("Interstitial '{}' requested: none is loaded", placement);
}

void DesktopAdvertising::Tick() {
  // Answers may request again: collect the due ones first.
  std::vector<Pending> due;
  for (auto it = m_Pending.begin(); it != m_Pending.end();) {
    if (--it->framesLeft <= 0) {
      due.push_back(std::move(*it));
      // erase returns the following element, so this branch must not advance the iterator as well.
      it = m_Pending.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& answer : due) {
    if (answer.onFinished) answer.onFinished(answer.watched);
  }
}

}  // namespace platform
