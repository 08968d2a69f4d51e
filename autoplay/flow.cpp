#include "autoplay/flow.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <typeindex>

#include <fmt/format.h>

#include "autoplay/hand.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pressable_query.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_layer.h"
#include "foundation/ui/ui_types.h"
#include "game/economy/i_currency_manager.h"
#include "game/progress/i_diorama_progress_data.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/progress/i_progression_manager.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "level/results/result_screens.h"
#include "online/match_widgets.h"

namespace autoplay {

namespace {

const char* PhaseText(game::GamePhase phase) {
  switch (phase) {
    case game::GamePhase::NONE: return "NONE";
    case game::GamePhase::MAIN_MENU: return "MAIN_MENU";
    case game::GamePhase::GAME: return "GAME";
    case game::GamePhase::SUCCESS: return "SUCCESS";
    case game::GamePhase::FAILURE: return "FAILURE";
    case game::GamePhase::MATCHMAKING: return "MATCHMAKING";
    case game::GamePhase::PRE_FAILURE: return "PRE_FAILURE";
  }
  return "?";
}

// The frames between two looks of the stuck watch while the hand is idle (a look reads every
// canvas).
constexpr int kLookEveryFrames = 30;
// The frames a look at the screen is kept while the hand does nothing.
constexpr int kForgetEveryFrames = 6;

}  // namespace

foundation::UIScreenBase* TopScreen(const foundation::UIFrame& frame,
                                    std::vector<foundation::UILayer*>& layers,
                                    std::vector<foundation::UIScreenBase*>& visible) {
  frame.GetAllLayers(layers);
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    (*layer)->GetVisibleScreens(visible);
    if (visible.empty()) continue;
    return *std::max_element(
        visible.begin(), visible.end(), [](foundation::UIScreenBase* a, foundation::UIScreenBase* b) {
          return a->GetGameObject().GetTransform().GetSiblingIndex() <
                 b->GetGameObject().GetTransform().GetSiblingIndex();
        });
  }
  return nullptr;
}

std::string TopScreenName(const foundation::UIFrame& frame) {
  std::vector<foundation::UILayer*> layers;
  std::vector<foundation::UIScreenBase*> visible;
  const foundation::UIScreenBase* top = TopScreen(frame, layers, visible);
  return top ? foundation::ScreenTypeName(top->ScreenType()) : "none";
}

Flow::Flow() : m_Steps(MakeAutoplaySteps()) {}
Flow::~Flow() = default;

void Flow::Inject(engine::di::Container& c) {
  m_Events = c.TryResolve<game::IGameEventsDispatcher>();
  m_Progression = c.TryResolve<game::IProgressionManager>();
  m_Coins = c.TryResolve<game::ICurrencyManager>();
  m_Base = c.TryResolve<game::IDioramaProgressData>();
  m_Frame = c.TryResolve<foundation::UIFrame>();
  for (const auto& step : m_Steps) step->Inject(c);
  if (!m_Events) return;
  m_Phases.push_back(m_Events->CurrentPhase());
  m_PhaseToken = m_Events->OnGamePhaseChanged.Add([this](game::GamePhase phase) {
    if (m_Phases.empty()) Remember();
    if (m_Phases.back() != phase) m_Phases.push_back(phase);
    if (phase == game::GamePhase::MAIN_MENU && m_LevelPlayed) Report();
    if (phase == game::GamePhase::GAME) m_LevelPlayed = true;
    if (phase == game::GamePhase::SUCCESS || phase == game::GamePhase::FAILURE) ++m_LevelsPlayed;
  });
}

void Flow::OnDestroy() {
  if (m_Events) m_Events->OnGamePhaseChanged.Remove(m_PhaseToken);
}

bool Flow::RunSteps(const Context& run) {
  // The steps take turns: a busy one holds the later ones and the presses below, so two
  // features never drive the screens at once.
  for (std::size_t i = 0; i < m_Steps.size(); ++i) {
    // A step that holds too long (its screen never came) is passed over until the next level.
    if (m_GivenUpStep == i && m_GivenUpAt == m_LevelsPlayed) continue;
    if (!m_Steps[i]->Update(run)) continue;
    if (m_HoldingStep != i || m_HoldingFrames == 0) {
      m_HoldingFrames = 0;
      m_HoldingSince = std::chrono::steady_clock::now();
    }
    m_HoldingStep = i;
    // Frames and the clock both: a headless run's frames fly while a step waits on a server.
    if (++m_HoldingFrames > kMaxStepHoldFrames &&
        std::chrono::steady_clock::now() - m_HoldingSince > kMaxStepHoldTime) {
      engine::log::Warning(
          "Autoplay: step {} held the run for {} frames; passed over until the next level", i,
          m_HoldingFrames);
      m_GivenUpStep = i;
      m_GivenUpAt = m_LevelsPlayed;
      m_HoldingFrames = 0;
    }
    return true;
  }
  m_HoldingFrames = 0;
  return false;
}

void Flow::Update() {
  if (!m_Remembered) Remember();
  foundation::UIFrame* frame = m_Frame.Get();
  if (!frame || !frame->IsInitialized() || !m_Hand || m_Stuck) return;
  // A look at the screen is kept for a few frames (reading every canvas is dear): a tap the
  // hand makes forgets it at once, and a screen that changed is seen a tenth of a second later.
  if (++m_FramesSinceForget >= kForgetEveryFrames) {
    m_FramesSinceForget = 0;
    m_Hand->Forget();
  }
  auto* menu = frame->GetScreen<home::MainMenuScreen>();
  const bool atHome = menu && frame->IsOpen<home::MainMenuScreen>() && menu->GetHomeScreen() &&
                      menu->GetHomeScreen()->m_PlayButtonSelector;
  const Context run{*frame, *m_Hand, m_LevelsPlayed, atHome};
  const bool held = RunSteps(run);
  WatchForStuck(*frame, held);
  if (held) {
    m_HomeShownFrames = 0;
    return;
  }
  // Play from the home screen once its entry sequence has shown it and the player has looked
  // at it for a moment (a first-time player is taken straight into a level); the button takes
  // one press per visit.
  if (atHome && (!m_LevelPlayed || m_PlayAgainAfterLevel)) {
    home::PlayButtonSelector& selector = *menu->GetHomeScreen()->m_PlayButtonSelector.Get();
    engine::ui::Button* play = selector.ActivePlayButton();
    if (!play || !selector.IsButtonEnabled()) {
      m_HomeShownFrames = 0;
    } else if (++m_HomeShownFrames > kHomeLookFrames) {
      // Looked at once the time is up (reading the screen every frame is dear): a button that
      // does not show yet is looked at again after another while.
      m_HomeShownFrames = 0;
      if (!m_Hand->CanTap(play)) return;
      if (m_EndsAtHome && m_EndsAtHome()) {
        // The last level's home visit is over: the run ends here rather than leave a level
        // started and abandoned (a PvP level would count as a retreat against its opponent).
        if (!m_EndedAtHome) engine::log::Info("Autoplay: the home visit is over; the run ends at home");
        m_EndedAtHome = true;
        return;
      }
      if (m_Hand->Tap(play)) engine::log::Info("Autoplay: play pressed on the home screen");
      return;
    }
  }
  PressResultButtons(*frame);
}

bool Flow::PressResultButtons(const foundation::UIFrame& frame) {
  if (auto* failure = frame.GetScreen<level::FailureScreen>();
      failure && failure->GetState() == foundation::ScreenState::Opened &&
      m_Hand->Tap(failure->ContinueButton())) {
    engine::log::Info("Autoplay: continue pressed on the failure screen");
    return true;
  }
  auto press = [&](level::ResultScreenBase* screen, const char* name) {
    if (!screen || screen->GetState() != foundation::ScreenState::Opened || !screen->IsShowDone()) {
      return false;
    }
    if (!m_Hand->Tap(screen->HomeButton())) return false;
    ReportOpponentCard(*screen, name);
    engine::log::Info("Autoplay: home pressed on the {} screen", name);
    return true;
  };
  return press(frame.GetScreen<level::SuccessScreen>(), "success") ||
         press(frame.GetScreen<level::LoseScreen>(), "lose");
}

void Flow::ReportOpponentCard(const level::ResultScreenBase& screen, const char* name) {
  const engine::GameObject* card = screen.OpponentCard();
  if (!card || !card->ActiveInHierarchy()) return;
  const auto* widget = card->GetComponent<online::OpponentCardWidget>();
  const engine::ui::Text* level = widget ? widget->m_LevelText.Get() : nullptr;
  engine::log::Info("Autoplay: the {} screen shows the opponent's card (level {})", name,
                    level && !level->GetText().empty() ? level->GetText() : "?");
}

void Flow::WatchForStuck(const foundation::UIFrame& frame, bool stepBusy) {
  const float dt = GetTime().UnscaledDeltaTime();
  if (stepBusy || m_Hand->Actions() != m_LastActions || (m_EndedAtHome)) {
    // Something is being done (or the run is over): the watch starts again.
    m_LastActions = m_Hand->Actions();
    m_LastSeen.reset();
    m_Unchanged = 0.0f;
    m_LookCountdown = 0;
    return;
  }
  m_Unchanged += dt;
  if (m_LookCountdown-- > 0 && m_Unchanged < kStuckSeconds) return;
  m_LookCountdown = kLookEveryFrames;
  // What the screen shows, as a signature: looked at every few frames, so it is built
  // without allocating; the names are written out only when the run is stuck.
  const engine::ui::PressableQuery& look = m_Hand->Look();
  const foundation::UIScreenBase* top = TopScreen(frame, m_Layers, m_Visible);
  std::size_t seen = top ? std::hash<std::type_index>{}(top->ScreenType()) : 0;
  const auto mix = [&seen](std::size_t h) {
    seen ^= h + 0x9e3779b97f4a7c15ull + (seen << 6) + (seen >> 2);
  };
  for (const engine::ui::Pressable& p : look.All()) mix(std::hash<std::string_view>{}(p.name));
  mix(look.All().size());
  mix(m_Events ? static_cast<std::size_t>(m_Events->CurrentPhase()) + 1 : 0);
  if (seen != m_LastSeen) {
    m_LastSeen = seen;
    m_Unchanged = 0.0f;
    return;
  }
  if (m_Unchanged < kStuckSeconds) return;
  m_Stuck = true;
  std::string names;
  for (const engine::ui::Pressable& p : look.All()) {
    names += (names.empty() ? "" : ", ") + p.name;
  }
  engine::log::Error("Autoplay: stuck on {}: pressable [{}]", TopScreenName(frame), names);
  if (OnStuck) OnStuck();
}

std::string Flow::Saved() const {
  return fmt::format("level {}, coins {}, base {} segment {} ({} bricks spent), {} bricks held",
                     m_Progression ? m_Progression->Level() : -1, m_Coins ? m_Coins->Coins() : -1,
                     m_Base ? m_Base->DioramaIndex() : -1, m_Base ? m_Base->DioramaSegmentIndex() : -1,
                     m_Base ? m_Base->DioramaSegmentSpentResources() : -1,
                     m_Base ? m_Base->Resources() : -1);
}

void Flow::Remember() {
  m_Remembered = true;
  m_StartLevel = m_Progression ? m_Progression->Level() : 0;
  m_StartCoins = m_Coins ? m_Coins->Coins() : 0;
  engine::log::Info("Autoplay: loaded {}", Saved());
}

void Flow::Report() {
  std::string phases;
  for (game::GamePhase phase : m_Phases) {
    phases += (phases.empty() ? "" : "→") + std::string(PhaseText(phase));
  }
  const int level = m_Progression ? m_Progression->Level() : 0;
  const int coins = m_Coins ? m_Coins->Coins() : 0;
  engine::log::Info("Autoplay: phases {}", phases);
  engine::log::Info("Autoplay: level counter {}→{}, coins {}→{} ({:+} this level)", m_StartLevel,
                    level, m_StartCoins, coins, coins - m_StartCoins);
  engine::log::Info("Autoplay: saved {}", Saved());
}

}  // namespace autoplay
