#pragma once
// The piggy race's status popup: the race as a stack of tier bars (tier 0 at the bottom, the
// highest tier any participant reached at the top). At each opening every marker slides from
// where the player last saw it to where it is now; a marker that leaves a bar over its right end
// completes that tier, which bursts the tier's coins (and, on the server, stars), bounces its icon
// and pours them into the pot. Position labels are re-ranked every frame while markers move.
// The opening marks the progress as shown, so the next opening slides from here.
//
// Buttons: "InfoButton" opens the rules, "CloseButton" closes, the pot's "BowlButton" opens the
// preliminary results (or, on the server without connection, the error popup).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/piggy_race_bowl.h"
#include "events/piggy_race/piggy_race_participant_view_animated.h"
#include "events/piggy_race/piggy_race_tier_progress_element.h"
#include "foundation/ui/localized_timer.h"
#include "foundation/ui/ui_screen.h"

namespace engine::ui {
class ScrollRect;
}
namespace foundation {
class ILocalization;
class UIFrame;
class UiClips;
}  // namespace foundation

namespace events {

// The burst of a completed tier: "+1.5K" for 1500. It pops in and fades away on its own
// clips, and goes at the fade's end; a burst without its clips (or not shown) goes at once.
class PiggyRaceTierCompletionCoinAnimation : public engine::Component {
 public:
  static constexpr const char* kBurstInClip = "BurstIn";
  static constexpr const char* kBurstOutClip = "BurstOut";
  std::string m_AmountFormat = "+{0}";
  engine::Handle<engine::ui::Text> m_AmountLabel;
  engine::Handle<foundation::UiClips> m_Clips;

  // Writes the amount and plays the burst.
  void Init(std::int32_t amount);
  // The end of the burst's clip: the burst goes.
  void OnAnimationFinished();
  std::string Text() const;

 private:
  engine::Routine Play();
};

class PiggyRaceStatusPopupTierProgressElement : public PiggyRaceTierProgressElement<PiggyRaceParticipantViewAnimated> {
 public:
  std::string m_PlayerTierBackground = "PiggyRaceTierPlayer";
  std::string m_OtherTierBackground = "PiggyRaceTierOther";
  engine::Handle<engine::ui::Image> m_BackgroundImage;
  engine::Handle<engine::GameObject> m_TierCompletionCoinsAnimationRoot;
  engine::Handle<engine::GameObject> m_TierCompletionStarsAnimationRoot;
  engine::Handle<engine::GameObject> m_OfflineOverlay;
  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  const engine::Time* m_Time = nullptr;

  void InitParticipant(PiggyRaceParticipantViewAnimated& view, std::int32_t tierIndex,
                       const PiggyRaceParticipant& participant, float tierWidth) override;
  void AnimateTierCompletion() override;
  void Update() override;
  void SetStarsVisibility(bool visible);
  void SetOfflineOverlay(bool isOffline);
  bool IsPlayerBackgroundActive() const { return m_IsPlayerBackgroundActive; }
  int Bursts() const { return m_Bursts; }

 private:
  engine::Handle<PiggyRaceParticipantViewAnimated> m_PlayerParticipant;
  bool m_IsPlayerBackgroundActive = false;
  bool m_BackgroundChosen = false;
  int m_Bursts = 0;
};

class PiggyRaceStatusPopup : public foundation::UIScreen<> {
 public:
  struct PiggyRaceTier {
    explicit PiggyRaceTier(std::int32_t tierIndex) : TierIndex(tierIndex) {}
    std::int32_t TierIndex;
    std::vector<const PiggyRaceParticipant*> Participants;
  };

  // One participant and its markers, one per bar that shows it.
  class PiggyRaceMultiTierParticipantView {
   public:
    explicit PiggyRaceMultiTierParticipantView(const PiggyRaceParticipant& participant) : Participant(&participant) {}
    void AddView(PiggyRaceParticipantViewAnimated& view) { m_Views.emplace_back(&view); }
    bool IsAnimating() const;
    // The slide's progress of the marker on the bar it is crossing now (else the first marker's).
    float GetViewProgress() const;
    int CompareTo(const PiggyRaceMultiTierParticipantView& other) const;
    void SetPosition(std::int32_t position);
    const PiggyRaceParticipant* Participant;

   private:
    std::vector<engine::Handle<PiggyRaceParticipantViewAnimated>> m_Views;
  };

  static constexpr float kTierWidth = 640.0f;
  static constexpr float kTierHeight = 150.0f;
  foundation::LocalizedRemainingTime::FormatStyle m_TimerFormat =
      foundation::LocalizedRemainingTime::FormatStyle::TwoFromDayToSecond;
  engine::audio::SoundEvent m_PiggyRaceScreenCloseEvent{"PiggyRace_ScreenClose"};
  engine::audio::SoundEvent m_PiggyRaceScreenOpenEvent{"PiggyRace_ScreenOpen"};

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;
  void OnDestroyed() override;
  void LateUpdate() override;
  void Update() override;

  // Ends in the first frame in which the popup is closed.
  engine::Routine WaitWhilePopupIsOpened();

  const std::vector<engine::Handle<PiggyRaceStatusPopupTierProgressElement>>& TierElements() const {
    return m_TierElements;
  }
  const std::vector<PiggyRaceMultiTierParticipantView>& ParticipantViews() const { return m_ParticipantViews; }
  PiggyRaceBowl* Bowl() const { return m_Bowl.Get(); }
  engine::ui::Button* InfoButton() const { return m_InfoButton.Get(); }
  engine::ui::Button* CloseButton() const;
  bool IsOfflineShown() const;
  bool IsSortingPositions() const { return m_ShouldSortPosition; }
  std::string TimerText() const;

 private:
  void SetupParticipants();
  void SortPositions();
  void OpenResults();

  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  foundation::UIFrame* m_UiFrame = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  const engine::Time* m_Time = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;

  engine::Handle<PiggyRaceBowl> m_Bowl;
  engine::Handle<engine::ui::Text> m_Timer;
  engine::Handle<engine::GameObject> m_TiersRoot;
  engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
  engine::Handle<engine::ui::Button> m_InfoButton;
  std::vector<engine::Handle<engine::ui::Button>> m_CloseButtons;
  engine::Handle<engine::GameObject> m_OfflineIndicator;
  std::vector<engine::Handle<PiggyRaceStatusPopupTierProgressElement>> m_TierElements;
  std::vector<PiggyRaceMultiTierParticipantView> m_ParticipantViews;
  // The participants the markers show, kept for the popup's life.
  std::vector<PiggyRaceParticipant> m_Participants;
  std::unique_ptr<foundation::LocalizedTimer> m_LocalizedTimer;
  bool m_ShouldSortPosition = false;
};

}  // namespace events
