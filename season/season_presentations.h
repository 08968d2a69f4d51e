#pragma once
// The season pass's two presentations of the main-menu entry: the summary of a finished season
// (every entry until its reward is claimed; the entry waits while the screen is open) and the
// new-season popup (once after a join, from level 10 on, unless the season screen came first).
// Both exist only while the season pass is on.

#include <memory>

#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "game/rewards/i_sequence_trigger.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class UIFrame;
}
namespace game {
class IProgressionManager;
}  // namespace game

namespace season {

class SeasonPass;

class SeasonsShowSummaryMainMenuSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  SeasonsShowSummaryMainMenuSequenceTrigger(foundation::UIFrame* uiFrame, SeasonPass& seasonsManager)
      : m_UiFrame(uiFrame), m_SeasonsManager(seasonsManager) {}
  bool ShouldShowHomeScreen() const override { return false; }
  bool ShouldTriggerSequence() const override;
  engine::Routine TriggerSequence() override;

 private:
  foundation::UIFrame* m_UiFrame;
  SeasonPass& m_SeasonsManager;
};

class ShowNewSeasonPopupSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  static constexpr int MinPlayerLevelToShow = 10;

  ShowNewSeasonPopupSequenceTrigger(foundation::UIFrame* uiFrame, SeasonPass& seasonsManager,
                                    const game::IProgressionManager* progressionManager)
      : m_UiFrame(uiFrame), m_SeasonsManager(seasonsManager), m_ProgressionManager(progressionManager) {}
  bool ShouldShowHomeScreen() const override { return true; }
  bool ShouldTriggerSequence() const override;
  engine::Routine TriggerSequence() override;

 private:
  foundation::UIFrame* m_UiFrame;
  SeasonPass& m_SeasonsManager;
  const game::IProgressionManager* m_ProgressionManager;
};

// The new season's announcement; showing it is what marks it shown.
class SeasonInfoPopup final : public foundation::UIScreen<> {
 public:
  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;

 private:
  SeasonPass* m_SeasonsManager = nullptr;
  engine::Handle<engine::ui::Text> m_Title;
};

// Both presentations, appended to the entry sequence when made.
class SeasonPresentations {
 public:
  SeasonPresentations(game::IMainMenuSequenceManager* sequences, foundation::UIFrame* uiFrame,
                      SeasonPass& seasonsManager, const game::IProgressionManager* progression);

  SeasonsShowSummaryMainMenuSequenceTrigger& Summary() { return m_Summary; }
  ShowNewSeasonPopupSequenceTrigger& NewSeason() { return m_NewSeason; }

 private:
  SeasonsShowSummaryMainMenuSequenceTrigger m_Summary;
  ShowNewSeasonPopupSequenceTrigger m_NewSeason;
};

// The post-season screen, its rewards popup and the new season's popup as entries of the
// frame's popup layer.
void AddSeasonScreens(foundation::UIFrame& frame);

}  // namespace season
