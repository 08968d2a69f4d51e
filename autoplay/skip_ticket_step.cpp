// The scripted player spends a skip ticket once a run: on a success screen, with tickets owned,
// it presses the minigame's video button, whose ticket stands for the video; it holds the
// screen until the multiplied reward is paid (the ticket's delay), then the flow goes home.
// One line says what the ticket did: the reward, the tickets left, its sound and the advert
// pacing's count of shown videos.

#include <cstddef>
#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "collection/skipets_manager.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "level/results/result_screens.h"
#include "level/results/rewarded_end_minigame_controller.h"
#include "platform/ad_display_conditions.h"

namespace autoplay {

namespace {

class SkipTicketStep final : public Step {
 public:
  void Inject(engine::di::Container& c) override {
    m_Tickets = c.TryResolve<collection::SkipetsManager>();
    m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
    m_Pacing = dynamic_cast<platform::AdDisplayConditions*>(c.TryResolve<platform::IAdDisplayConditions>());
  }

  bool Update(const Context& run) override {
    if (m_Phase == Phase::Done || !m_Tickets) return false;
    auto* screen = run.frame.GetScreen<level::SuccessScreen>();
    level::RewardedEndMinigameController* minigame = screen ? screen->Minigame() : nullptr;
    engine::ui::Button* button = minigame ? minigame->m_Button.Get() : nullptr;
    if (m_Phase == Phase::Idle) {
      if (!button || screen->GetState() != foundation::ScreenState::Opened || !m_Tickets->CanSkip() ||
          !run.hand.CanTap(button)) {
        return false;
      }
      m_Before = m_Tickets->NbSkipetsOwned();
      m_SoundsBefore = m_Audio ? m_Audio->PostedCount(kSound) : 0;
      m_ShownBefore = m_Pacing ? m_Pacing->RewardedVideosDisplayed() : 0;
      run.hand.Tap(button);
      engine::log::Info("Autoplay: the success screen's video pressed with {} skip tickets owned", m_Before);
      m_Phase = Phase::Spending;
      m_Wait = kMaxWaitFrames;
      return true;
    }
    // The reward is paid when the button hides; a screen gone or a ticket never spent ends it.
    const bool paid = !button || !button->GetGameObject().ActiveInHierarchy();
    if (!paid && --m_Wait > 0) return true;
    m_Phase = Phase::Done;
    const int left = m_Tickets->NbSkipetsOwned();
    if (left >= m_Before || !paid) {
      engine::log::Warning("Autoplay: the success screen's video spent no skip ticket ({} owned)", left);
      return false;
    }
    const auto& result = minigame->Result();
    const bool heard = m_Audio && m_Audio->PostedCount(kSound) > m_SoundsBefore;
    const int shown = m_Pacing ? m_Pacing->RewardedVideosDisplayed() : 0;
    engine::log::Info(
        "Autoplay: a skip ticket spent for the success screen's video: rewards x{}, {} tickets left, its "
        "sound '{}' {}, {} by the advert pacing as a shown rewarded video ({} so far)",
        result ? result->m_Multiplier : 1.0f, left, kSound, heard ? "played" : "not played",
        shown > m_ShownBefore ? "counted" : "not counted", shown);
    return false;
  }

 private:
  enum class Phase { Idle, Spending, Done };
  static constexpr const char* kSound = "Skipet_Used";
  // The ticket's delay is well under a second; five seconds before the press is given up.
  static constexpr int kMaxWaitFrames = 300;
  collection::SkipetsManager* m_Tickets = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  platform::AdDisplayConditions* m_Pacing = nullptr;
  Phase m_Phase = Phase::Idle;
  int m_Before = 0;
  std::size_t m_SoundsBefore = 0;
  int m_ShownBefore = 0;
  int m_Wait = 0;
};

}  // namespace

std::unique_ptr<Step> MakeSkipTicketStep() { return std::make_unique<SkipTicketStep>(); }

}  // namespace autoplay
