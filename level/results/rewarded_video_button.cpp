#include "level/results/rewarded_video_button.h"

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/selectable.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/config/i_remote_config_reader.h"

namespace level {

void RewardedVideoButton::Inject(engine::di::Container& container) {
  if (auto* remote = container.TryResolve<foundation::IRemoteConfigReader>()) {
    m_ShowFsIfHigherCpm = remote->GetItemOrDefault<RvFsMediationConfig>().m_ShowFsIfHigherCpm;
  }
  // Services set by hand before the injection are kept, and a second injection does not create
  // another overlay. The remote setting above is still read in both cases.
  if (m_ServicesSet) return;
  // Each button gets a ticket part of its own when the shop makes them.
  ISkipetOverlay* tickets = container.TryResolve<ISkipetOverlay>();
  if (!tickets) {
    if (auto* factory = container.TryResolve<ISkipetOverlayFactory>()) {
      tickets = factory->CreateOverlay(GetGameObject());
    }
  }
  SetServices(container.TryResolve<foundation::IAdvertising>(),
              container.TryResolve<IDailyRvLimitManager>(), tickets);
}

void RewardedVideoButton::SetServices(foundation::IAdvertising* adverts, IDailyRvLimitManager* limit,
                                      ISkipetOverlay* tickets) {
  m_ServicesSet = true;
  m_Adverts = adverts;
  m_DailyRvLimitManager = limit ? limit : &m_NullLimit;
  m_SkipetOverlay = tickets ? tickets : &m_NoTickets;
  // The overlay reports a spent ticket through this callback, which is how a ticket reaches the
  // same reward path as a video.
  m_SkipetOverlay->Init(m_Type, [this] { OnTicketSpent(); });
}

void RewardedVideoButton::Awake() {
  // A second run would add another click handler, and one click would then count as two presses.
  if (m_Initialised) return;
  m_Initialised = true;
  if (engine::ui::Button* button = m_Button.Get()) {
    m_ClickToken = button->onClick.Add([this] { OnButtonPressed(); });
  }
  // Without an injection this turns the members' current values into a complete set, and the
  // overlay still gets its Init call.
  if (!m_ServicesSet) SetServices(m_Adverts, m_DailyRvLimitManager, m_SkipetOverlay);
}

void RewardedVideoButton::OnEnable() {
  // Checking at once keeps the button from showing an outdated state until the first interval has
  // passed.
  CheckAvailability();
  m_CheckTimeBuffer = kCheckInterval;
}

void RewardedVideoButton::Update() {
  m_CheckTimeBuffer -= GetTime().UnscaledDeltaTime();
  if (m_CheckTimeBuffer <= 0.0f) {
    CheckAvailability();
    // The countdown starts afresh instead of carrying the overshoot, so a one-second frame leads
    // to one check, not five.
    m_CheckTimeBuffer = kCheckInterval;
  }
}

bool RewardedVideoButton::IsInteractable() const {
  if (const engine::ui::Button* button = m_Button.Get()) return button->Interactable();
  return m_Interactable;
}

void RewardedVideoButton::CheckAvailability() {
  const bool fs = m_ShowFsIfHigherCpm && m_Adverts && m_Adverts->IsInterstitialAvailable() &&
                  m_Adverts->IsInterstitialCpmHigher();
  const bool rv = m_Adverts && m_Adverts->IsRewardedVideoAvailable();
  const bool tickets = m_SkipetOverlay->SkipetsAvailable();
  const bool limit = m_DailyRvLimitManager->IsLimitReached();
  // At the limit the press leads to the skip-ticket shop through the overlay.
  m_Interactable = fs || rv || tickets || limit;
  if (engine::ui::Button* button = m_Button.Get()) button->SetInteractable(m_Interactable);
  for (const engine::Handle<engine::GameObject>& toggle : m_SkipetToggles) {
    if (engine::GameObject* object = toggle.Get()) object->SetActive(!tickets && !limit);
  }
  // Narrower than m_Interactable: with only a ticket to spend, or at the daily limit, the button
  // can be pressed while this stays false.
  m_IsAvailable = fs || rv;
  m_SkipetOverlay->CheckAvailability();
}

void RewardedVideoButton::OnButtonPressed() {
  // Tickets come first: when UseSkipets returns true the press ends here and no video is asked
  // for.
  if (m_SkipetOverlay->UseSkipets()) return;
  CheckAvailability();
  if (m_IsRequestingVideo) return;
  if (!m_Adverts || !m_Adverts->IsRewardedVideoAvailable()) return;
  // The flag and the request number are set before the call, so an answer given from inside
  // ShowRewardedVideo is accepted as well.
  m_IsRequestingVideo = true;
  engine::Handle<RewardedVideoButton> self(this);
  // The flag alone would not tell requests apart: if the answer to request 1 is repeated while
  // request 2 is running, the flag is true but 1 differs from 2, and the answer is dropped. The
  // handle covers a button that is gone by then.
  const int request = ++m_VideoRequest;
  // One answer per request: a duplicate or late answer grants nothing.
  m_Adverts->ShowRewardedVideo(m_Type, [self, request](bool watched) {
    RewardedVideoButton* button = self.Get();
    if (!button || !button->m_IsRequestingVideo || button->m_VideoRequest != request) return;
    button->OnWatchedVideo(watched);
  });
}

void RewardedVideoButton::OnTicketSpent() {
  // The mark spans just this one call, so the next video answer is again treated as a video.
  m_AnswerFromTicket = true;
  OnWatchedVideo(true);
  m_AnswerFromTicket = false;
}

void RewardedVideoButton::OnWatchedVideo(bool success) {
  if (success) {
    m_OnWatchedVideo.Invoke();
    // A ticket stands for a video but is not one: it never uses up the day's videos, even when
    // it was the last ticket (tickets are no longer available by the time this runs).
    if (!m_AnswerFromTicket && !m_SkipetOverlay->SkipetsAvailable()) {
      m_DailyRvLimitManager->IncreaseDailyConsumption();
    }
  } else {
    m_OnWatchVideoFailed.Invoke();
  }
  // Applies after a failed video as well as after a watched one.
  if (m_DisableAfterWatch) GetGameObject().SetActive(false);
  // Cleared last, so a handler of the events above that presses the button while a video's answer
  // is being handled cannot start a second video.
  m_IsRequestingVideo = false;
}

}  // namespace level
