// The scripted player in the server's piggy race, as a person takes part: at home, once per run,
// it opens the race's launch screen with the home widget's button while the race invites, and
// presses join once the screen shows the race open (else closes it); the rules that the first
// join shows are closed. A result that waits opens its screen on the way home: its claim is
// pressed, and the screen closes itself after the prize flew. The status popup that a construction
// run opens is watched until the player's marker has climbed, then closed.
// After every answer of the server that moved the player's place in the race, the standing the
// game shows is reported. Each screen of the race holds the flow while it is open.

#include <memory>
#include <utility>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/event.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "events/piggy_race/piggy_race_home_screens.h"
#include "events/piggy_race/piggy_race_result_screen.h"
#include "events/piggy_race/piggy_race_status_popup.h"
#include "foundation/ui/ui_frame.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"

namespace autoplay {

namespace {

template <class T>
T* OpenScreen(const foundation::UIFrame& frame) {
  T* screen = frame.GetScreen<T>();
  return screen && frame.IsOpen<T>() && screen->GetState() == foundation::ScreenState::Opened ? screen : nullptr;
}

class PiggyRaceStep final : public Step {
 public:
  ~PiggyRaceStep() override {
    if (m_Race && m_SyncToken) m_Race->OnSyncComplete.Remove(m_SyncToken);
  }

  void Inject(engine::di::Container& container) override {
    m_Race = container.TryResolve<events::IPiggyRaceEventManager>();
    m_Backend = container.TryResolve<events::IPiggyRaceBackendManager>();
    if (!m_Race || !m_Backend) return;
    // Only read: the standing a person sees once the game heard from the server.
    m_SyncToken = m_Race->OnSyncComplete.Add([this] { m_Synced = true; });
  }

  bool Update(const Context& run) override {
    // The switched-off race answers these four false and refuses every other read; a race run
    // on the device (no server) is taken part in as the server's.
    if (!m_Race || !(m_Race->UseBackend() || m_Race->ExistNonJoinedEvent() || m_Race->IsPlayerOnEvent() ||
                     m_Race->ExistNonClaimedReward()) ||
        !m_Race->IsInitialized()) {
      return false;
    }
    if (m_Synced) {
      m_Synced = false;
      ReportStanding();
    }
    if (auto* result = OpenScreen<events::PiggyRaceResultScreen>(run.frame)) return OnResult(run, *result);
    if (auto* rules = OpenScreen<events::PiggyRaceInfoScreen>(run.frame)) {
      if (Looked() && run.hand.Tap(rules->CloseButton())) engine::log::Info("Autoplay: closed the piggy race's rules");
      return true;
    }
    if (auto* launch = OpenScreen<events::PiggyRaceLaunchScreen>(run.frame)) return OnLaunch(run, *launch);
    if (auto* status = OpenScreen<events::PiggyRaceStatusPopup>(run.frame)) {
      // The step never opens it: the base's construction run does when the player's tier moved.
      // The player watches their own climb and the pot filling before closing it.
      if (Looked() && !IsPlayerClimbing(*status) && run.hand.Tap(status->CloseButton())) {
        engine::log::Info("Autoplay: the piggy race's status popup showed the player in tier {} after a construction "
                          "run ({} tier bursts); closed",
                          m_Race->PlayerTierIndex() + 1, Bursts(*status));
      }
      return true;
    }
    m_Looked = 0;
    if (!run.atHome || m_Opened || !m_Race->ExistNonJoinedEvent() || m_Race->IsPendingPeriod()) return false;
    engine::GameObject* button = HomeWidgetButton(run.frame);
    if (!run.hand.Tap(button)) return false;
    m_Opened = true;
    engine::log::Info("Autoplay: the piggy race's launch screen opened from its home widget");
    return true;
  }

 private:
  // Half a second to read a screen before a press.
  static constexpr int kLookFrames = 30;
  // Five seconds for the launch screen to hear from the server before it is closed.
  static constexpr int kJoinWaitFrames = 300;

  bool Looked() { return ++m_Looked > kLookFrames; }

  bool OnLaunch(const Context& run, events::PiggyRaceLaunchScreen& launch) {
    ++m_Looked;
    if (launch.CurrentState() == events::PiggyRaceLaunchScreen::State::Join && m_Looked > kLookFrames &&
        run.hand.Tap(launch.JoinButton())) {
      engine::log::Info("Autoplay: joining the piggy race");
      m_Looked = 0;
      return true;
    }
    if (m_Looked > kJoinWaitFrames && run.hand.Tap(launch.CloseButton())) {
      engine::log::Info("Autoplay: the piggy race did not open to a join; its launch screen closed");
      m_Looked = 0;
    }
    return true;
  }

  bool OnResult(const Context& run, events::PiggyRaceResultScreen& result) {
    if (result.IsClaiming() || !Looked()) return true;
    if (run.hand.Tap(result.ClaimButton())) {
      const auto* race = m_Backend && m_Backend->PiggyRaceCachedData() ? &*m_Backend->PiggyRaceCachedData() : nullptr;
      engine::log::Info("Autoplay: claiming the result of piggy race {}", race ? race->RaceId : 0);
      m_Looked = 0;
    } else if (run.hand.Tap(result.CloseButton())) {
      engine::log::Info("Autoplay: closed the piggy race's result");
      m_Looked = 0;
    }
    return true;
  }

  // The player's marker still slides (the rivals follow it for seconds more).
  static bool IsPlayerClimbing(const events::PiggyRaceStatusPopup& status) {
    for (const auto& view : status.ParticipantViews()) {
      if (view.Participant && view.Participant->IsPlayer && view.IsAnimating()) return true;
    }
    return false;
  }

  static int Bursts(const events::PiggyRaceStatusPopup& status) {
    int bursts = 0;
    for (const auto& bar : status.TierElements()) {
      if (const auto* b = bar.Get()) bursts += b->Bursts();
    }
    return bursts;
  }

  static engine::GameObject* HomeWidgetButton(const foundation::UIFrame& frame) {
    const auto* menu = frame.GetScreen<home::MainMenuScreen>();
    const home::HomeScreen* home = menu ? menu->GetHomeScreen() : nullptr;
    engine::GameObject* widget = home ? home->GetGameObject().FindInChildren("PiggyRaceHomeScreenWidget") : nullptr;
    return widget ? widget->FindInChildren("Button") : nullptr;
  }

  void ReportStanding() {
    if (!m_Backend) return;
    const auto& race = m_Backend->PiggyRaceCachedData();
    if (!race || !race->Player) return;
    const std::pair<int, int> seen{race->Player->PositionInRanking, race->Player->Points};
    if (seen == m_Reported) return;
    m_Reported = seen;
    engine::log::Info("Autoplay: piggy race {} standing: position {} of {} with {} bricks", race->RaceId,
                      race->Player->PositionInRanking, race->OrderedPlayers.size(), race->Player->Points);
  }

  events::IPiggyRaceEventManager* m_Race = nullptr;
  events::IPiggyRaceBackendManager* m_Backend = nullptr;
  engine::EventToken m_SyncToken = 0;
  bool m_Synced = false;
  bool m_Opened = false;
  int m_Looked = 0;
  std::pair<int, int> m_Reported{-1, -1};
};

}  // namespace

std::unique_ptr<Step> MakePiggyRaceStep() { return std::make_unique<PiggyRaceStep>(); }

}  // namespace autoplay
