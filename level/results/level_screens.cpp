/*
 * Opens and closes the level's screens through a UI frame that is looked up again on each call.
 * When a result, failure or end-sequence screen cannot open, its callback runs at once in place of
 * the player's press; a missing game screen is only logged, because its callback belongs to the
 * home button. The end-sequence screen is also remembered in a handle, which the hide call uses to
 * find it.
 */
#include "level/results/level_screens.h"

#include "engine/log/log.h"
#include "foundation/ui/ui_frame.h"
#include "level/hud/game_screen.h"
#include "level/results/end_level_sequence_screen.h"
#include "level/results/result_screens.h"

namespace level {

namespace {

void NotShown(const char* screen) {
  engine::log::Error("{} cannot be opened: the level goes on without it", screen);
}

}  // namespace

LevelScreens::LevelScreens(foundation::UIFrame* frame, std::function<bool()> isBonusLevel,
                           std::function<GameScreenRounds()> rounds)
    : m_Frame(frame), m_IsBonusLevel(std::move(isBonusLevel)), m_Rounds(std::move(rounds)) {}

// Returns null both for a destroyed frame and for one not yet initialized, so callers need a
// single test.
foundation::UIFrame* LevelScreens::Frame() const {
  foundation::UIFrame* frame = m_Frame.Get();
  return frame && frame->IsInitialized() ? frame : nullptr;
}

void LevelScreens::OpenGameScreen(std::function<void()> onHomeButtonPressed) {
  foundation::UIFrame* frame = Frame();
  // The bonus flag is settled once, at opening, while m_Rounds is passed on as a function.
  const bool bonus = m_IsBonusLevel && m_IsBonusLevel();
  if (!frame || !frame->Open<GameScreen>(
                    std::make_shared<GameScreenProperties>(std::move(onHomeButtonPressed), bonus,
                                                           m_Rounds))) {
    NotShown("GameScreen");
  }
}

void LevelScreens::CloseGameScreen() {
  if (foundation::UIFrame* frame = Frame()) frame->TryClose<GameScreen>();
}

void LevelScreens::OpenFailureScreen(std::function<void()> onContinue) {
  foundation::UIFrame* frame = Frame();
  // Passes a copy of onContinue, since the fallback below still needs it.
  if (frame && frame->Open<FailureScreen>(std::make_shared<FailureScreenProperties>(onContinue))) {
    return;
  }
  NotShown("FailureScreen");
  if (onContinue) onContinue();
}

void LevelScreens::OpenEndLevelSequenceScreen(bool baseProtected,
                                              std::function<void()> onSequenceEnds) {
  foundation::UIFrame* frame = Frame();
  EndLevelSequenceScreen* screen =
      frame ? frame->Open<EndLevelSequenceScreen>(
                  std::make_shared<EndLevelSequencePropperties>(baseProtected, onSequenceEnds))
            : nullptr;
  // Stored even when null: a failed opening then makes the later hide call finish at once.
  m_EndSequence = screen;
  if (screen) return;
  NotShown("EndLevelSequenceScreen");
  if (onSequenceEnds) onSequenceEnds();
}

// Exactly one path takes onHidden: an Opened screen receives it, and in every other state, or with
// the screen gone, it runs immediately.
void LevelScreens::HideEndLevelSequenceScreen(std::function<void()> onHidden) {
  if (EndLevelSequenceScreen* screen = m_EndSequence.Get();
      screen && screen->GetState() == foundation::ScreenState::Opened) {
    screen->Hide(std::move(onHidden));
    return;
  }
  if (onHidden) onHidden();
}

void LevelScreens::OpenSuccessScreen(LevelResultScreenProperties properties) {
  foundation::UIFrame* frame = Frame();
  // Copied before the properties are moved into the holder; the fallback cannot read it from them
  // afterwards.
  std::function<void()> onHome = properties.OnHomeButtonPressed;
  if (frame && frame->Open<SuccessScreen>(
                   std::make_shared<ResultScreenPropertiesHolder>(std::move(properties)))) {
    return;
  }
  NotShown("SuccessScreen");
  if (onHome) onHome();
}

void LevelScreens::OpenLoseScreen(LevelResultScreenProperties properties) {
  foundation::UIFrame* frame = Frame();
  std::function<void()> onHome = properties.OnHomeButtonPressed;
  if (frame && frame->Open<LoseScreen>(
                   std::make_shared<ResultScreenPropertiesHolder>(std::move(properties)))) {
    return;
  }
  NotShown("LoseScreen");
  if (onHome) onHome();
}

}  // namespace level
