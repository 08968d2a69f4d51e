/*
 * Puts two season presentations in front of the main menu: the summary of a finished season with
 * unclaimed rewards, and the popup for a new season. SeasonPresentations owns both triggers and
 * registers them; each one asks the SeasonPass whether it is due and opens its screen through the
 * UIFrame. AddSeasonScreens enters those screens in the frame's popup layer.
 */
#include "season/season_presentations.h"

#include <memory>
#include <string>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_frame.h"
#include "game/progress/i_progression_manager.h"
#include "season/post_season_screens.h"
#include "season/seasons_manager.h"

namespace season {

namespace build = engine::ui::build;

bool SeasonsShowSummaryMainMenuSequenceTrigger::ShouldTriggerSequence() const {
  return m_SeasonsManager.ExistNonClaimedReward();
}

engine::Routine SeasonsShowSummaryMainMenuSequenceTrigger::TriggerSequence() {
  if (!m_UiFrame) co_return;
  // Shared by the routine and the close handler, so the flag stays valid for whichever of them
  // lives longer.
  auto open = std::make_shared<bool>(true);
  // Subscribed before opening, so that even a close during Open is noticed.
  const engine::EventToken token = m_UiFrame->AddEventForScreen<PostSeasonsScreen>(
      foundation::OnScreenEvent::Closed, [open] { *open = false; });
  // A screen that did not open will never report a close; clearing the flag keeps the loop from
  // waiting forever.
  if (!m_UiFrame->Open<PostSeasonsScreen>()) *open = false;
  while (*open) co_yield nullptr;
  m_UiFrame->RemoveEventForScreen<PostSeasonsScreen>(foundation::OnScreenEvent::Closed, token);
}

bool ShowNewSeasonPopupSequenceTrigger::ShouldTriggerSequence() const {
  // Without a progression manager the level counts as 0.
  const int level = m_ProgressionManager ? m_ProgressionManager->Level() : 0;
  return m_SeasonsManager.ShouldShowInfoPopup() && level > MinPlayerLevelToShow - 1;
}

// Unlike the summary, this does not wait for the popup to close; it yields once and ends.
engine::Routine ShowNewSeasonPopupSequenceTrigger::TriggerSequence() {
  if (m_UiFrame) m_UiFrame->Open<SeasonInfoPopup>();
  co_yield nullptr;
}

void SeasonInfoPopup::Inject(engine::di::Container& c) { m_SeasonsManager = &c.Resolve<SeasonPass>(); }

void SeasonInfoPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  // A transform that is already there keeps its size.
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({900, 900});
  }
  build::Panel(root, "Background", {900, 900}, {0, 0}).SetColor({0.12f, 0.2f, 0.3f, 1});
  m_Title = engine::Handle<engine::ui::Text>(&build::Label(root, "Title", "A new season", {0, 300}, 60));
  engine::ui::Button& close = build::LabelledButton(root, "CloseButton", "OK", {0, -300}, {300, 120});
  close.onClick.Add([this] { UI_Close(); });
}

void SeasonInfoPopup::OnOpening() {
  // Reported on opening, so it counts however the popup is later closed.
  if (m_SeasonsManager) m_SeasonsManager->SeasonShown();
}

SeasonPresentations::SeasonPresentations(game::IMainMenuSequenceManager* sequences,
                                         foundation::UIFrame* uiFrame, SeasonPass& seasonsManager,
                                         const game::IProgressionManager* progression)
    : m_Summary(uiFrame, seasonsManager), m_NewSeason(uiFrame, seasonsManager, progression) {
  if (!sequences) return;
  // The sequences receive pointers to members, so this object must stay in place while they may
  // still run.
  sequences->AddPreMainMenuSequence(&m_Summary);
  sequences->AddPreMainMenuSequence(&m_NewSeason);
}

void AddSeasonScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry registry;
  using foundation::ScreenEntry;
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  // The season's rules close with the back key as with their OK.
  auto info = ScreenEntry(registry.Register<SeasonInfoPopup>("SeasonInfoPopup"));
  info->CloseWithEscape = true;
  popups.Screens = {ScreenEntry(registry.Register<PostSeasonsScreen>("PostSeasonsScreen")),
                    ScreenEntry(registry.Register<PostSeasonRewardSPopUp>("PostSeasonRewardSPopUp")), info};
  frame.AddLayerInfos({popups});
}

}  // namespace season
