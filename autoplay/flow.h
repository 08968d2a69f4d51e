#pragma once
// The scripted run around the levels: from the home screen it presses play once the home screen
// has been looked at, on the failure screen continue, on a result screen home, each by tapping
// the button where it shows; the features' steps (autoplay/step.h) take their turns before it.
// It prints what the run did to the saved state (phases, level counter, coins, base progress).
//
// The stuck rule: when the hand has done nothing and nothing on the screen changed (the top
// screen, what is pressable, the game phase) for 20 s of game time, and no step is busy, the
// run is stuck: one line `Autoplay: stuck on <top screen>: pressable [<names>]` is logged and
// OnStuck is called (the program quits with a failure). A person would be stuck there too.
//
//   Flow& flow = go.AddComponent<Flow>();
//   flow.SetHand(hand);                       // the run's one hand (shared with the level player)
//   flow.AddStep(std::make_unique<MyStep>()); // after the built-in steps
//   flow.OnStuck = [&] { exitCode = 3; loop.RequestQuit(); };

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/step.h"
#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/game_phase.h"

namespace foundation {
class UIFrame;
class UILayer;
class UIScreenBase;
}
namespace level {
class ResultScreenBase;
}
namespace game {
class ICurrencyManager;
class IDioramaProgressData;
}  // namespace game

namespace game {
class IGameEventsDispatcher;
class IProgressionManager;
}  // namespace game

namespace autoplay {

class Hand;

// The name of the topmost open screen or popup of the frame ("none" when none is open).
std::string TopScreenName(const foundation::UIFrame& frame);
// The topmost open screen or popup (null when none is open); the lists are scratch storage.
foundation::UIScreenBase* TopScreen(const foundation::UIFrame& frame,
                                    std::vector<foundation::UILayer*>& layers,
                                    std::vector<foundation::UIScreenBase*>& visible);

class Flow final : public engine::Component {
 public:
  // Two seconds at the fixed step.
  static constexpr int kHomeLookFrames = 120;
  // Twenty seconds: more than any step's visit takes.
  static constexpr int kMaxStepHoldFrames = 1200;
  static constexpr std::chrono::seconds kMaxStepHoldTime{20};
  // Game seconds with nothing done and nothing changed before the run is stuck.
  static constexpr float kStuckSeconds = 20.0f;

  Flow();
  ~Flow() override;

  void SetHand(Hand& hand) { m_Hand = &hand; }
  void AddStep(std::unique_ptr<Step> step) { m_Steps.push_back(std::move(step)); }

  void Inject(engine::di::Container& c) override;
  void OnDestroy() override;
  void Update() override;

  // Whether play is pressed again back home after a level (a run of a set number of frames
  // plays one level only: it would end the next one before its outcome).
  bool m_PlayAgainAfterLevel = true;
  // Asked instead of pressing play: true ends the run at home (its levels are played).
  std::function<bool()> m_EndsAtHome;
  // Called once when the run is stuck.
  std::function<void()> OnStuck;
  bool IsStuck() const { return m_Stuck; }

 private:
  bool RunSteps(const Context& run);
  bool PressResultButtons(const foundation::UIFrame& frame);
  // What a person reads on a result screen of an attack: the opponent's card and its level.
  void ReportOpponentCard(const level::ResultScreenBase& screen, const char* name);
  void WatchForStuck(const foundation::UIFrame& frame, bool stepBusy);
  std::string Saved() const;
  void Remember();
  void Report();

  Hand* m_Hand = nullptr;
  game::IGameEventsDispatcher* m_Events = nullptr;
  game::IProgressionManager* m_Progression = nullptr;
  game::ICurrencyManager* m_Coins = nullptr;
  game::IDioramaProgressData* m_Base = nullptr;
  engine::Handle<foundation::UIFrame> m_Frame;
  engine::EventToken m_PhaseToken = 0;
  std::vector<std::unique_ptr<Step>> m_Steps;
  std::size_t m_HoldingStep = static_cast<std::size_t>(-1);
  int m_HoldingFrames = 0;
  std::chrono::steady_clock::time_point m_HoldingSince;
  std::size_t m_GivenUpStep = static_cast<std::size_t>(-1);
  int m_GivenUpAt = -1;
  std::vector<game::GamePhase> m_Phases;
  int m_LevelsPlayed = 0;
  int m_StartLevel = 0;
  int m_StartCoins = 0;
  bool m_Remembered = false;
  bool m_LevelPlayed = false;
  int m_HomeShownFrames = 0;
  bool m_EndedAtHome = false;
  // The stuck rule's watch: what the screen showed when it was last looked at, since when.
  long m_LastActions = -1;
  // A hash of the top screen, the pressable names and the phase: compared, never shown.
  std::optional<std::size_t> m_LastSeen;
  std::vector<foundation::UILayer*> m_Layers;
  std::vector<foundation::UIScreenBase*> m_Visible;
  float m_Unchanged = 0.0f;
  int m_LookCountdown = 0;
  int m_FramesSinceForget = 0;
  bool m_Stuck = false;
};

}  // namespace autoplay
