/*
 * Supplies what a test of the race's screens needs: a race manager that answers from plain fields
 * and counts commands, a maker of participants, and a holder that wires loop, UI, container, texts
 * and audio together. A test builds the holder, binds a race to it, opens screens through the
 * frame and lets time pass with the stepping method. The stub's fields can change between steps,
 * so a screen that reads the manager again sees the new answers on a later frame.
 */
#pragma once
// The piggy race's screens in the game's screen framework, on a fixed frame step: a frame loop,
// the UI frame with a screens and a popup layer, the race's screens registered, the audio
// stand-in, a sheet with the race's texts. The race is either the real one over the hand-set
// clock (RaceFixture) or a stub whose every answer the test sets.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"
#include "events/piggy_race/piggy_race_ui.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_installer.h"
#include "foundation/ui/ui_settings.h"
#include "piggy_race_fixture.h"
#include "support/layered_ui_frame.h"

namespace events::test_support {

// A race manager whose answers are fields.
struct StubRace final : IPiggyRaceEventManager {
  // By default the event is in none of its phases, yet the race is connected, initialized and
  // already presented, so a test sets just the flags its case is about.
  bool anticipation = false, pending = false, nonJoined = false, inEvent = false, reward = false;
  bool backend = false, connected = true, initialized = true, presented = true;
  // A negative time until the start means the start has passed, here by one hour, with five hours
  // left to run.
  TimeSpan remaining = std::chrono::hours(5), untilStart = std::chrono::hours(-1);
  std::vector<PiggyRaceParticipant> participants;
  std::vector<PiggyRaceParticipantWithPrize> result;
  std::vector<std::int32_t> coinsForTier{100, 200, 300, 400, 500, 600};
  std::vector<std::int32_t> starsForTier{10, 20, 30, 40, 50, 60};
  std::int32_t previousPot = 0, currentPot = 1000, expected = 2000, pendingMax = 30;
  // TrySyncRace and PendingMatchmakingIsOver share syncs, so a test that must tell them apart
  // cannot do it by this counter.
  int syncs = 0, ends = 0, joins = 0, claims = 0, shownMarks = 0, updates = 0, finishes = 0;

  void Initialize() override {}
  void Tick() override {}
  void Dispose() override {}
  bool IsAnticipationPeriod() const override { return anticipation; }
  bool IsPendingPeriod() const override { return pending; }
  TimeSpan AnticipationTime() const override { return untilStart; }
  TimeSpan RemainingTime() const override { return remaining; }
  bool ExistNonJoinedEvent() const override { return nonJoined; }
  bool IsPlayerOnEvent() const override { return inEvent; }
  bool ExistNonClaimedReward() const override { return reward; }
  // Raises the joined event inside the call but leaves inEvent as it was; a test that wants the
  // player in the race afterwards sets that field itself.
  void JoinEvent() override {
    ++joins;
    OnPlayerJoinedEvent.Invoke();
  }
  void ClaimEvent() override { ++claims; }
  bool HasEventBeenPresented() const override { return presented; }
  bool IsInitialized() const override { return initialized; }
  // Unlike the other commands, this one changes a later answer: HasEventBeenPresented is true from
  // here on.
  void OnEventPresented() override { presented = true; }
  const std::vector<PiggyRaceParticipant>& OtherParticipants() const override { return participants; }
  // Returns a copy of the same list OtherParticipants exposes by reference, so a player row put
  // there shows up in both.
  std::vector<PiggyRaceParticipant> Participants() const override { return participants; }
  std::int32_t CurrentRacePrize() const override { return currentPot; }
  std::int32_t PreviousRacePrize() const override { return previousPot; }
  std::int32_t ExpectedPrize() const override { return expected; }
  std::int32_t CurrentStarsPrize() const override { return 0; }
  std::int32_t PreviousStarsPrize() const override { return 0; }
  std::int32_t ExpectedStarsPrize() const override { return 0; }
  std::vector<PiggyRaceParticipantWithPrize> RaceResult() override { return result; }
  // The tier of the first row marked as the player, or 0 when the list has no such row.
  std::int32_t PlayerTierIndex() const override {
    for (const auto& p : participants) {
      if (p.IsPlayer) return p.CurrentProgress.TierIndex;
    }
    return 0;
  }
  bool HasPlayerProgressedTier() const override { return false; }
  float SlotsPerTierInverse() const override { return 0.1f; }
  bool UseBackend() const override { return backend; }
  bool IsDataAvailable() const override { return true; }
  void UpdateParticipants() override { ++updates; }
  void MarkProgressAnimationAsShown() override { ++shownMarks; }
  // at() throws for a tier outside the table: 0 gives 100 and 5 gives 600, while 6 throws, and so
  // does -1, which the cast turns into a huge index.
  std::int32_t GetCoinsAddedForTier(std::int32_t t) const override { return coinsForTier.at(static_cast<std::size_t>(t)); }
  std::int32_t GetStarsAddedForTier(std::int32_t t) const override { return starsForTier.at(static_cast<std::size_t>(t)); }
  // The list is cut or padded with zeros to the asked length: 2 gives 0.1 and 0.08, 5 gives the
  // three shares and two zeros.
  std::vector<float> GetPrizeShareForPositions(std::int32_t count) const override {
    std::vector<float> shares{0.1f, 0.08f, 12.3456f};
    shares.resize(static_cast<std::size_t>(count), 0.0f);
    return shares;
  }
  void TrackEventImpression() override {}
  void TrackLaunchScreenClosed() override {}
  void FinishRace() override { ++finishes; }
  std::int32_t PendingMaxTime() const override { return pendingMax; }
  bool IsConnected() const override { return connected; }
  void TrySyncRace() override { ++syncs; }
  void TryEndRace() override { ++ends; }
  void TryJoinRace() override {}
  void PendingMatchmakingIsOver() override { ++syncs; }
};

// A participant of the stub race: from (tier, progress) last shown to (tier, progress) now.
inline PiggyRaceParticipant Runner(bool isPlayer, std::int32_t position, std::int32_t fromTier, float fromProgress,
                                   std::int32_t toTier, float toProgress) {
  SerializedPiggyRaceParticipant saved;
  saved.IsPlayer = isPlayer;
  saved.Position = position;
  saved.TierIndex = toTier;
  saved.TierProgress = toProgress;
  // The cast drops the fraction, with a tier taken as 100 bricks: progress 0.5 becomes 50.
  saved.SpentBricksInTier = static_cast<std::int32_t>(toProgress * 100.0f);
  game::UserProfile profile;
  profile.Name = isPlayer ? "Me" : "Rival " + std::to_string(position);
  profile.AvatarId = "AvatarsMale_1";
  PiggyRaceParticipant p(saved, profile);
  p.PreviousProgress.TierIndex = fromTier;
  p.PreviousProgress.TierProgress = fromProgress;
  // Both states carry the same position, so a runner made here never shows a change of rank.
  p.PreviousProgress.Position = position;
  return p;
}

// The screen framework around a race manager the test binds.
class RaceScreens {
 public:
  static constexpr float kStep = 1.0f / 30.0f;

  // The texts, clock and audio are bound before the frame is built, and the frame itself is bound
  // before the screens are registered. No race is bound here.
  RaceScreens() : ui(loop.Scenes()) {
    ui.Attach(loop);
    for (const char* key : {"PiggyRaceStartIn", "PiggyRaceStarted", "PiggyRace_LessThan", "PiggyRace_Offline",
                            "PiggyRaceLaunchTitle1", "PiggyRaceLaunchTitle2", "PiggyRaceLaunchTitle3",
                            "PiggyRaceLaunchStart", "OK_Button", "PiggyRace_PendingScreen"}) {
      // Each text shows its own key and its first argument, so a check on a label proves both
      // which key was used and what was put into it.
      localization.Set(key, std::string("[") + key + "]{0}");
    }
    // The :00 parts ask for two digits: 1 hour, 2 minutes and 3 seconds read 1:02:03.
    localization.Set("RemainingTime_HoursMinutesSeconds", "{0}:{1:00}:{2:00}");
    localization.Set("RemainingTime_MinutesSeconds", "{0}:{1:00}");
    localization.Set("RemainingTime_DaysHoursMinutes", "{0}d {1}h {2}m");
    localization.Set("RemainingTime_DaysHours", "{0}d {1}h");
    localization.Set("RemainingTime_HoursMinutes", "{0}h {1}m");
    localization.Set("RemainingTime_WeeksDaysHoursKey", "{0}w {1}d {2}h");
    container.BindInstance<engine::Time>(loop.GetTime());
    container.BindInstance<foundation::ILocalization>(localization);
    container.BindInstance<engine::audio::AudioMiddleware>(audio);
    frame = &::test_support::BuildLayeredFrame(loop, ui, container, {foundation::ELayerId::Screens, foundation::ELayerId::Popups});
    frame->Initialize();
    container.BindInstance<foundation::UIFrame>(*frame);
    RegisterPiggyRaceScreens(*frame);
  }
  // The interface is abstract and cannot be copied, so the container refers to the caller's race,
  // which has to outlive its use by the screens.
  void Bind(IPiggyRaceEventManager& race) { container.BindInstance<IPiggyRaceEventManager>(race); }
  // Rounds to whole frames, since the float division can land just under one: 1 second is 30
  // frames, 0.02 is 1 and 0.01 is none.
  void Step(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) loop.Frame(kStep);
  }
  template <class T>
  T* Screen() const {
    return frame->GetScreen<T>();
  }
  template <class T>
  bool IsOpen() const {
    return frame->IsOpen<T>();
  }

  // Declared before ui because ui is constructed from its scenes; members are destroyed in
  // reverse, so the loop also goes last.
  engine::FrameLoop loop;
  engine::ui::UISystem ui;
  engine::di::Container container;
  foundation::InMemoryLocalization localization;
  engine::audio::AudioMiddleware audio;
  foundation::UIFrame* frame = nullptr;
};

}  // namespace events::test_support
