#pragma once
// The piggy race's result screen: the participants ranked with their prize shares and prizes,
// the pot, and a claim button (final results) or a close button (preliminary results, or the
// offline state of a server race). Its layer destroys it on close, so every opening builds the
// list from the race's current results.
//
// The claim: in a race on the device, the prize flies into the counters and the race grants it
// afterwards (ClaimEvent after the claim-out animation); in a server race the button sends the
// end request, stays disabled while it runs, and the flight follows the server's confirmation
// (the race granted the prize first). A reply that does not confirm the end enables it again; a
// failed request switches the screen to the offline state.
//
// Before the main menu, PiggyRaceShowRaceResultMainMenuSequenceTrigger opens the final results
// whenever a reward waits, and waits until the screen closed.
//
// Log lines (Info): "Piggy race result: position P, C coins, S stars" when the claim's flight
// starts, "Piggy race result: the end request is sent" for a server claim.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/piggy_race_data.h"
#include "foundation/ui/ui_screen.h"
#include "game/rewards/i_sequence_trigger.h"

namespace engine {
class Time;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace engine::ui
namespace foundation {
class CounterFlight;
class ILocalization;
class UIFrame;
class UiClips;
}  // namespace foundation

namespace events {

class IChampionsLeagueManager;
class PiggyRaceBowl;

// The share of a prize as the rows write it: "{0}%" of share × 100 as a general number
// (0.10 → "10%", 0.015 → "1.5%").
std::string FormatPrizeShare(float share);
// The wait after the coins of a claim: 2 s, or with stars the larger of the wait between stars
// and coins plus 2 s and one 60th of a second per star.
float WaitAfterCoins(std::int32_t stars, float timeBetweenStarsAndCoins);
// Whether the bound race manager is the real one (not the switched-off race).
bool IsRealPiggyRaceManager(const IPiggyRaceEventManager* manager);

class PiggyRaceShowRaceResultMainMenuSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  PiggyRaceShowRaceResultMainMenuSequenceTrigger(foundation::UIFrame& uiFrame, IPiggyRaceEventManager& manager)
      : m_UiFrame(uiFrame), m_PiggyRaceManager(manager) {}
  bool ShouldShowHomeScreen() const override { return false; }
  bool ShouldTriggerSequence() const override { return m_PiggyRaceManager.ExistNonClaimedReward(); }
  engine::Routine TriggerSequence() override;

 private:
  foundation::UIFrame& m_UiFrame;
  IPiggyRaceEventManager& m_PiggyRaceManager;
};

class PiggyRaceResultScreenProperties : public foundation::IScreenProperties {
 public:
  PiggyRaceResultScreenProperties(bool showAsEventFinished, std::function<void()> onScreenClosed)
      : ShowAsEventFinished(showAsEventFinished), OnScreenClosed(std::move(onScreenClosed)) {}
  bool ShowAsEventFinished;
  std::function<void()> OnScreenClosed;
};

// A counter the prize flies into: the amount flies from m_From (the player's row) to the
// counter, carried by `particles` particles at most (and by no more than
// CounterFlight::kMaxParticlesPerFlight), landing evenly until `duration` seconds after the
// first takes off, and the counter counts each particle's share as it lands. A batch arriving
// during a count joins it; a counter hidden meanwhile lands what is still flying at once.
class PiggyRacePrizeCounter : public engine::Component {
 public:
  // Seconds a particle flies at most (a shorter flight's particles fly its whole time).
  static constexpr float kFlightSeconds = 0.6f;

  engine::Handle<engine::ui::Text> m_Label;
  // Where the prize takes off from; none: from the counter itself.
  engine::Handle<engine::Transform> m_From;
  std::string m_Sprite = "coin";

  void Awake() override;
  void ReceiveParticles(std::int32_t amount, std::int32_t particles, float duration);
  // Landed so far, and still flying.
  std::int32_t Received() const { return m_Received; }
  std::int32_t Pending() const { return m_Pending; }
  foundation::CounterFlight* Flight() const { return m_Flight.Get(); }

 private:
  void Land(std::int32_t amount);

  std::int32_t m_Received = 0;
  std::int32_t m_Pending = 0;
  engine::Handle<foundation::CounterFlight> m_Flight;
};

class PiggyRaceResultElement : public engine::Component {
 public:
  engine::Handle<engine::ui::Image> m_Background;
  std::string m_PlayerBackground = "PiggyRaceRowPlayer";
  std::string m_OthersBackground = "PiggyRaceRowOthers";
  engine::Handle<engine::ui::Text> m_PositionLabel;
  engine::Handle<engine::ui::Image> m_PlayerProfileAvatar;
  engine::Handle<engine::ui::Text> m_PrizeShareLabel;
  engine::Handle<engine::ui::Text> m_PrizeLabel;
  engine::Handle<engine::GameObject> m_CoinsIconTransform;
  engine::Handle<engine::GameObject> m_StarsPrizeRoot;
  engine::Handle<engine::ui::Text> m_StarsPrizeLabel;
  engine::Handle<engine::GameObject> m_StarsIconTransform;
  engine::Handle<engine::ui::Text> m_ParticipantNameLabel;
  engine::Handle<engine::ui::Text> m_PrizeShareBackendLabel;
  engine::Handle<engine::GameObject> m_ControlUserInfo;
  engine::Handle<engine::GameObject> m_BackendUserInfo;

  void Init(const PiggyRaceParticipantWithPrize& participant, bool showName);
  std::int32_t CoinsPrize() const { return m_CoinsPrize; }
  std::int32_t StarsPrize() const { return m_StarsPrize; }
  std::int32_t Position() const { return m_Position; }
  bool IsPlayer() const { return m_IsPlayer; }
  engine::Vector3 CoinsPosition() const;
  engine::Vector3 StarsPosition() const;
  // "position name share prize stars" as shown, for tests and the log.
  std::string RowText() const;

 private:
  std::int32_t m_CoinsPrize = 0;
  std::int32_t m_StarsPrize = 0;
  std::int32_t m_Position = 0;
  bool m_IsPlayer = false;
};

class PiggyRaceResultScreen : public foundation::UIScreen<PiggyRaceResultScreenProperties> {
 public:
  static const int ClaimIn;
  static const int ClaimOut;
  // The counters' clips of the claim.
  static constexpr const char* kClaimInClip = "ClaimIn";
  static constexpr const char* kClaimOutClip = "ClaimOut";
  static constexpr float kRowHeight = 130.0f;

  float m_TimeBetweenStarsAndCoins = 0.5f;
  // The coins fly as at most this many particles, over this long (within the wait after them).
  int m_CoinParticles = 30;
  float m_CoinFlightDuration = 1.5f;
  // Length of the claim-out clip.
  float m_ClaimOutDuration = 0.5f;
  engine::audio::SoundEvent m_PiggyRaceScreenCloseEvent{"PiggyRace_ScreenClose"};
  engine::audio::SoundEvent m_PiggyRaceScreenOpenEvent{"PiggyRace_ScreenOpen"};

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;
  void OnClosed() override;
  void OnDestroyed() override;

  engine::ui::Button* ClaimButton() const { return m_ClaimButton.Get(); }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }
  bool IsOfflineShown() const;
  bool IsPreliminaryLabelShown() const;
  bool IsClaiming() const { return m_Claim.IsRunning(); }
  bool IsStarWidgetShown() const;
  bool IsCoinCounterShown() const;
  const std::vector<engine::Handle<PiggyRaceResultElement>>& Rows() const { return m_Rows; }
  PiggyRaceResultElement* PlayerRow() const { return m_PlayerResultElement.Get(); }
  PiggyRacePrizeCounter* CoinCounter() const { return m_AnimatedCurrencyDisplay.Get(); }
  PiggyRacePrizeCounter* StarCounter() const { return m_CollectStarsDisplay.Get(); }
  foundation::UiClips* CoinClips() const { return m_CoinClips.Get(); }
  PiggyRaceBowl* Bowl() const { return m_Bowl.Get(); }
  // The last animator trigger set (ClaimIn or ClaimOut), 0 before.
  int LastTrigger() const { return m_LastTrigger; }

 private:
  void BuildList();
  void LocalOpening();
  void ShowButtons();
  void WireServerClaim();
  void ShowOfflineState();
  void OnRaceEnded();
  void OnEndNotConfirmed();
  void ClaimAndClose(std::function<void()> onClaimAnimationFinished);
  engine::Routine AnimatePrize(std::function<void()> onAnimationFinished);
  bool ServerSubscriptionsAllowed() const;
  void Post(const engine::audio::SoundEvent& event) const;

  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  IChampionsLeagueManager* m_ChampionsLeagueManager = nullptr;
  const engine::Time* m_Time = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;

  engine::Handle<PiggyRaceBowl> m_Bowl;
  engine::Handle<engine::GameObject> m_ResultsRoot;
  engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
  engine::Handle<engine::GameObject> m_PreliminaryResultsLabel;
  engine::Handle<engine::ui::Button> m_ClaimButton;
  engine::Handle<engine::ui::Button> m_CloseButton;
  engine::Handle<PiggyRacePrizeCounter> m_AnimatedCurrencyDisplay;
  engine::Handle<PiggyRacePrizeCounter> m_CollectStarsDisplay;
  engine::Handle<foundation::UiClips> m_CoinClips;
  engine::Handle<foundation::UiClips> m_StarClips;
  engine::Handle<engine::GameObject> m_offlineIndicator;
  engine::Handle<PiggyRaceResultElement> m_PlayerResultElement;
  std::vector<engine::Handle<PiggyRaceResultElement>> m_Rows;
  engine::RoutineHandle m_Claim;
  engine::EventToken m_EndCompleteToken = 0;
  engine::EventToken m_EndFailToken = 0;
  engine::EventToken m_EndNotConfirmedToken = 0;
  bool m_Subscribed = false;
  bool m_Offline = false;
  bool m_EndRequestInFlight = false;
  int m_LastTrigger = 0;
};

}  // namespace events
