#pragma once
// The one button through which a rewarded-video offer is made. Pressed, it spends a skip ticket
// when the player can, or else asks for a rewarded video; the result comes back through
// m_OnWatchedVideo or m_OnWatchVideoFailed. It checks the availability of videos and tickets
// every 0.2 s of real time:
//
//   video or better interstitial | ticket | daily limit || interactable | ticket toggles
//   ---------------------------- | ------ | ----------- || ------------ | --------------
//   no                           | no     | open        || no           | shown
//   yes                          | no     | open        || yes          | shown
//   no                           | yes    | open        || yes          | hidden
//   no                           | no     | reached     || yes (shop)   | hidden
//
// A watched video counts against the daily limit; a spent ticket never does.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "level/results/i_rewarded_video_limits.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}
namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace level {

// Remote item: whether a loaded interstitial that pays more than a rewarded video also makes a
// video offer available.
struct RvFsMediationConfig {
  static constexpr const char* kItemName = "RvFsMediationConfig";
  bool m_ShowFsIfHigherCpm = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(RvFsMediationConfig, m_ShowFsIfHigherCpm)
};

class RewardedVideoButton : public engine::Component {
 public:
  static constexpr float kCheckInterval = 0.2f;

  bool m_DisableAfterWatch = true;
  std::string m_Type = "RewardedVideo";
  engine::Handle<engine::ui::Button> m_Button;
  std::vector<engine::Handle<engine::GameObject>> m_SkipetToggles;
  // A better-paying interstitial also makes the offer available (the remote item
  // RvFsMediationConfig, read when the button is injected).
  bool m_ShowFsIfHigherCpm = false;
  engine::Event<void()> m_OnWatchedVideo;
  engine::Event<void()> m_OnWatchVideoFailed;

  void Inject(engine::di::Container& container) override;
  // For code that builds the button without a container.
  void SetServices(foundation::IAdvertising* adverts, IDailyRvLimitManager* limit,
                   ISkipetOverlay* tickets);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  virtual void OnButtonPressed();
  virtual void OnWatchedVideo(bool success);
  void SimulateClick() { OnButtonPressed(); }
  void CheckAvailability();

  bool IsLimitReached() const { return m_DailyRvLimitManager->IsLimitReached(); }
  bool IsRequestingVideo() const { return m_IsRequestingVideo; }
  // The animator's "isAvailable": a video (or a better interstitial) can be shown.
  bool IsAvailableShown() const { return m_IsAvailable; }
  bool IsInteractable() const;

 protected:
  IDailyRvLimitManager& DailyLimit() { return *m_DailyRvLimitManager; }

 private:
  void OnTicketSpent();

  foundation::IAdvertising* m_Adverts = nullptr;
  IDailyRvLimitManager* m_DailyRvLimitManager = &m_NullLimit;
  ISkipetOverlay* m_SkipetOverlay = &m_NoTickets;
  NullDailyRvLimitManager m_NullLimit;
  NoSkipetOverlay m_NoTickets;
  engine::EventToken m_ClickToken = 0;
  float m_CheckTimeBuffer = kCheckInterval;
  bool m_IsRequestingVideo = false;
  // The number of the last video asked for: only its first answer counts.
  int m_VideoRequest = 0;
  bool m_IsAvailable = false;
  bool m_Interactable = false;
  bool m_ServicesSet = false;
  bool m_Initialised = false;
  // The watched answer in progress came from a spent ticket.
  bool m_AnswerFromTicket = false;
};

}  // namespace level
