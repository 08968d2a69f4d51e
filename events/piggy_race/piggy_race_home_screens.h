#pragma once
// The piggy race's entry points on the home side:
//
//   PiggyRaceHomeScreenWidget  announces an occurrence, counts down to its start, invites to
//                              join, and in the server race reports matchmaking or offline;
//                              its "Button" opens the launch screen
//   PiggyRaceLaunchScreen      title, countdown, the player's card, a carousel of placeholder
//                              rivals, "JoinButton" and "CloseButton"; until the race's state is
//                              known every button closes the screen
//   PiggyRaceInfoScreen        the rules: the prize share of each listed position ("CloseButton")
//   PiggyRaceTimerUi           the race's countdown; a race on the device ends on screen when it
//                              runs out, and the final results open
//   PiggyRacePlayerInEventSelector  objects shown only while the player races
//
// Texts are translation keys of the sheet.
// Log lines (Info): "Piggy race: the player joins the race", "Piggy race: the launch screen
// shows the join state" (anticipation, pending, offline alike).

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/scene/object.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "foundation/timed_events/event_screen_widgets.h"
#include "foundation/ui/localized_timer.h"
#include "foundation/ui/ui_screen.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace foundation {
class UIFrame;
class UiClips;
}  // namespace foundation
namespace online {
class IPlayerProfileManager;
}

namespace events {

class IPiggyRaceBackendManager;

// A translated text with its {0} filled (empty when the key is missing).
std::string TranslateWith(foundation::ILocalization* localization, const std::string& key, const std::string& arg0 = {});
// "{0:N1}%" of share × 100 (one decimal, group separators); the plain number for an empty format.
std::string FormatInfoShare(float share, const std::string& format);

class PiggyRaceHomeScreenWidget : public foundation::EventHomeScreenWidget<IPiggyRaceEventManager> {
 public:
  enum class State { Hidden, Anticipation, Join, Pending, Offline };
  static const int RaceStarted;
  static constexpr const char* RaceStartsInKey = "PiggyRaceStartIn";
  static constexpr const char* RaceStartedKey = "PiggyRaceStarted";
  static constexpr const char* LessThanKey = "PiggyRace_LessThan";
  static constexpr const char* OfflineKey = "PiggyRace_Offline";

  static constexpr const char* kRaceStartedClip = "RaceStarted";
  // The widget's clips: the piggy swells as the race opens to join (none: it only changes).
  engine::Handle<foundation::UiClips> m_Clips;
  engine::Handle<engine::ui::Image> m_PiggyImage;
  std::string m_PiggyIconAnticipationTime = "PiggyIconAnticipation";
  std::string m_PiggyIconJoinRace = "PiggyIconJoin";
  engine::Handle<engine::ui::Text> m_StartsInLabel;
  engine::Handle<engine::ui::Text> m_AnticipationTimeLabel;
  foundation::LocalizedRemainingTime::FormatStyle m_AnticipationTimeFormat =
      foundation::LocalizedRemainingTime::FormatStyle::TwoFromDayToSecond;
  engine::Handle<engine::ui::Button> m_Button;
  engine::Handle<engine::GameObject> m_TimerObject;
  engine::Handle<engine::GameObject> m_PendingObject;
  engine::Handle<engine::ui::Text> m_PendingCounterLabel;
  foundation::UIFrame* m_UiFrame = nullptr;
  IPiggyRaceBackendManager* m_Backend = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  const engine::Time* m_Time = nullptr;
  bool m_ManagerIsReal = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  State CurrentState() const { return m_State; }
  std::string StartsInText() const;
  std::string TimeText() const;

 protected:
  void ShowInternal() override;

 private:
  void AnticipationState();
  void JoinState();
  void OfflineState();
  void PendingState();
  void SyncComplete();
  void StartTimer(foundation::TimeSpanTicks span, std::function<void()> onFinished);
  bool ServerRace() const;

  std::unique_ptr<foundation::LocalizedTimer> m_LocalizedTimer;
  State m_State = State::Hidden;
  engine::EventToken m_JoinedToken = 0, m_MatchmakingToken = 0, m_SyncFailToken = 0, m_SyncCompleteToken = 0;
  bool m_Subscribed = false;
  bool m_ServerSubscribed = false;
};

// Placeholder rivals scrolling left across the launch screen.
class RivalUiCarousel {
 public:
  struct Card {
    engine::Handle<engine::ui::RectTransform> rect;
    engine::Handle<engine::ui::Image> avatar;
  };
  RivalUiCarousel(std::vector<PiggyRaceParticipant> rivals, std::vector<Card> rivalUis, float carouselSpeed,
                  float spacing);
  void Update(float deltaTime);
  std::int32_t RivalIndex() const { return m_RivalIndex; }

 private:
  void Refresh(Card& card);
  std::vector<Card> m_RivalUis;
  std::vector<PiggyRaceParticipant> m_Rivals;
  std::int32_t m_RivalIndex = 0;
  float m_CarouselSpeed;
  float m_ElementSize = 0.0f;
};

class PiggyRaceLaunchScreen : public foundation::UIScreen<> {
 public:
  enum class State { Safe, Anticipation, Join, Pending, PendingOver, Offline };
  foundation::LocalizedRemainingTime::FormatStyle m_TimerFormat =
      foundation::LocalizedRemainingTime::FormatStyle::ThreeFromDayToSecond;
  float m_CarouselSpeed = 1.0f;
  float m_SpacingBetweenRivals = 45.0f;
  int m_CarouselCards = 5;
  engine::audio::SoundEvent m_PiggyRaceScreenCloseEvent{"PiggyRace_ScreenClose"};
  engine::audio::SoundEvent m_PiggyRaceScreenOpenEvent{"PiggyRace_ScreenOpen"};

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;
  void OnDestroyed() override;
  void Update() override;

  engine::ui::Button* JoinButton() const { return m_JoinButton.Get(); }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }
  State CurrentState() const { return m_State; }
  std::string TitleText() const;
  std::string SubTitleText() const;
  std::string JoinLabelText() const;
  bool IsLoadingShown() const;
  bool IsOfflineShown() const;
  // The avatar ids of the carousel's placeholder rivals, in card order.
  const std::vector<std::string>& PlaceholderAvatars() const { return m_PlaceholderAvatars; }

 private:
  void SafeButtons();
  void SimulatedOpening();
  void ServerOpening();
  void SyncFailed();
  void SyncComplete();
  void OfflineState();
  void AnticipationState();
  void JoinState();
  void PendingState();
  void PendingOverState();
  void JoinAction();
  void CloseAction();
  void SetUpProfiles();
  void SetButton(engine::ui::Button* button, std::function<void()> action);
  void StartTimer(foundation::TimeSpanTicks span, std::function<void()> onFinished);
  bool SubscriptionsAllowed() const;

  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  foundation::UIFrame* m_UiFrame = nullptr;
  const online::IPlayerProfileManager* m_PlayerProfileManager = nullptr;
  IPiggyRaceBackendManager* m_Backend = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  const engine::Time* m_Time = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;

  engine::Handle<engine::ui::Text> m_TitleLabel;
  engine::Handle<engine::ui::Text> m_SubTitleLabel;
  engine::Handle<engine::ui::Text> m_PlayerName;
  engine::Handle<engine::ui::Image> m_PlayerAvatar;
  std::vector<RivalUiCarousel::Card> m_RivalsCarousel;
  engine::Handle<engine::ui::Text> m_JoinButtonLabel;
  engine::Handle<engine::ui::Button> m_JoinButton;
  engine::Handle<engine::ui::Button> m_CloseButton;
  engine::Handle<engine::GameObject> m_OfflineIndicator;
  engine::Handle<engine::GameObject> m_LoadingOverlay;
  std::unique_ptr<RivalUiCarousel> m_Carousel;
  std::unique_ptr<foundation::LocalizedTimer> m_LocalizedTimer;
  std::vector<std::string> m_PlaceholderAvatars;
  std::mt19937 m_Random{std::random_device{}()};
  State m_State = State::Safe;
  engine::EventToken m_SyncFailToken = 0, m_SyncCompleteToken = 0, m_InfoClosedToken = 0;
  bool m_Subscribed = false;
};

class PiggyRaceInfoScreen : public foundation::UIScreen<> {
 public:
  std::string m_PrizeShareFormat = "{0:N1}%";
  int m_ListedPositions = 5;
  engine::audio::SoundEvent m_PiggyRaceScreenCloseEvent{"PiggyRace_ScreenClose"};
  engine::audio::SoundEvent m_PiggyRaceScreenOpenEvent{"PiggyRace_ScreenOpen"};

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnOpened() override;
  void OnClosing() override;
  void OnDestroyed() override;
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }
  std::vector<std::string> ShareTexts() const;

 private:
  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  std::vector<engine::Handle<engine::ui::Text>> m_PrizeShares;
  engine::Handle<engine::ui::Button> m_CloseButton;
};

class PiggyRaceTimerUi : public foundation::EventTimerUi<IPiggyRaceEventManager> {
 public:
  foundation::UIFrame* m_UiFrame = nullptr;
  bool m_ManagerIsReal = false;

 protected:
  void OnTimerFinished() override;
};

class PiggyRacePlayerInEventSelector : public foundation::EventPlayerInEventSelector<IPiggyRaceEventManager> {};

}  // namespace events
