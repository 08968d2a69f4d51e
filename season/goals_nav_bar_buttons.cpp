/*
 * Puts badges on the two goals buttons of the navigation bar and supplies the bar with their
 * features. GoalsNavBarFeatures owns one entry per button; when the bar calls an entry's
 * AttachButton, it adds the matching component to the button object and hands it the view and
 * managers through Init. From then on the manager's events drive the badge until OnDestroy removes
 * the handlers. Both entries ask the seasons manager the same question and answer it in opposite
 * ways, so one of the two is visible at a time.
 */
#include "season/goals_nav_bar_buttons.h"

#include "engine/scene/game_object.h"
#include "foundation/localization/i_localization.h"
#include "game/screens/i_nav_bar_screen.h"
#include "season/i_mission_manager.h"
#include "season/i_seasons_manager.h"
#include "season/mission.h"

namespace season {

namespace {

// Localization is optional; without it the badge falls back to the English word.
std::string NewText(foundation::ILocalization* localization) {
  return localization ? localization->GetTranslation(kNotificationNewKey) : std::string("New");
}

}  // namespace

// Call this once per component: a second call would overwrite the tokens, and the first handlers
// could no longer be removed. The handlers capture this and use m_View, so the view must stay
// alive as long as they are registered. The badge text is fetched here and kept, not looked up
// again for each badge.
void MissionNavBarButton::Init(home::INavBarButtonView& view, IMissionManager& missionManager,
                               const ISeasonsManager& seasonsManager,
                               foundation::ILocalization* localization) {
  m_View = &view;
  m_MissionManager = &missionManager;
  m_SeasonsManager = &seasonsManager;
  m_NewText = NewText(localization);
  m_NewToken = missionManager.OnNewMissionsAvailable.Add(
      [this] { m_View->SetNotification(m_NewText, kNewNotificationPriority); });
  m_ClaimToken = missionManager.OnMissionsClaimAvailable.Add(
      [this] { m_View->SetNotification("!", kClaimableNotificationPriority); });
}

// Before Init there is no seasons manager and the button counts as hidden.
bool MissionNavBarButton::IsVisible() const {
  return m_SeasonsManager && !m_SeasonsManager->IsFeatureEnabled();
}

void MissionNavBarButton::OnEnable() {
  // The bar's own enable handling (selection, visibility) has run: its component comes first.
  if (!m_View || !IsVisible() || !GetGameObject().ActiveInHierarchy()) return;
  StartCoroutine(ShowClaimableLater());
}

engine::Routine MissionNavBarButton::ShowClaimableLater() {
  // The missions may still be loading when the bar comes back; three frames let them settle.
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame{};
  // The claim event reaches only a button that is already listening. Asking the manager directly
  // also finds missions that became claimable earlier.
  if (m_MissionManager->IsClaimableMissionsAvailable()) {
    m_View->SetNotification("!", kClaimableNotificationPriority);
  }
}

// Runs from the destructor as well, so it may come twice. Clearing m_MissionManager makes the
// second run return at once, and a component that never had Init returns the same way.
void MissionNavBarButton::OnDestroy() {
  if (!m_MissionManager) return;
  m_MissionManager->OnNewMissionsAvailable.Remove(m_NewToken);
  m_MissionManager->OnMissionsClaimAvailable.Remove(m_ClaimToken);
  m_MissionManager = nullptr;
}

// As with the missions button, this runs once per component. Joining a season and drawing new
// missions share one badge, while a completed mission has its own.
void SeasonsNavBarButton::Init(home::INavBarButtonView& view, ISeasonsManager& seasonsManager,
                               foundation::ILocalization* localization) {
  m_View = &view;
  m_SeasonsManager = &seasonsManager;
  m_NewText = NewText(localization);
  m_JoinedToken = seasonsManager.OnSeasonJoined.Add([this] { ShowNew(); });
  m_RotatedToken = seasonsManager.OnSeasonMissionsRotated.Add([this] { ShowNew(); });
  m_CompletedToken = seasonsManager.OnSeasonMissionCompleted.Add([this] { ShowCompleted(); });
}

bool SeasonsNavBarButton::IsVisible() const {
  return m_SeasonsManager && m_SeasonsManager->IsFeatureEnabled();
}

// The icon is read again at each enable, so a button that comes back after a season change shows
// the current one. An enable that arrives before Init finds no view and does nothing.
void SeasonsNavBarButton::OnEnable() {
  if (m_View && IsVisible()) m_View->SetIcon(m_SeasonsManager->CurrentSeasonSmallIcon());
}

// A selected button gets no badge.
void SeasonsNavBarButton::ShowNew() {
  if (m_View->IsSelected()) return;
  // With "!" showing, 0 < 1 holds and the "new" badge is dropped. At equal priority, 0 < 0 fails
  // and the badge is set again. Returning here also keeps m_BadgeSprite in step with the badge on
  // the bar.
  if (kNewNotificationPriority < m_View->CurrentNotificationPriority()) return;
  m_View->SetNotification(m_NewText, kNewNotificationPriority);
  m_BadgeSprite = m_NewSprite;
}

void SeasonsNavBarButton::ShowCompleted() {
  if (m_View->IsSelected()) return;
  // No priority check is needed: of the two badges this one ranks higher, so it may replace a
  // "new".
  m_View->SetNotification("!", kClaimableNotificationPriority);
  m_BadgeSprite = m_CompletedSprite;
}

void SeasonsNavBarButton::OnDestroy() {
  if (!m_SeasonsManager) return;
  m_SeasonsManager->OnSeasonJoined.Remove(m_JoinedToken);
  m_SeasonsManager->OnSeasonMissionsRotated.Remove(m_RotatedToken);
  m_SeasonsManager->OnSeasonMissionCompleted.Remove(m_CompletedToken);
  m_SeasonsManager = nullptr;
}

// The bar's entry for the daily missions. It keeps references to both managers, which must outlive
// it, while localization, dot events and the screen builder may be absent.
class GoalsNavBarFeatures::MissionsEntry final : public home::INavBarFeature {
 public:
  MissionsEntry(IMissionManager& missions, ISeasonsManager& seasons,
                foundation::ILocalization* localization, game::IHomeDotEvents* dotEvents,
                ScreenBuilder screen)
      : m_Missions(missions),
        m_Seasons(seasons),
        m_Localization(localization),
        m_DotEvents(dotEvents),
        m_Screen(std::move(screen)) {}
  game::ENavBarButton ButtonType() const override { return game::ENavBarButton::Missions; }
  std::string ButtonLabel() const override { return "Missions"; }
  bool IsVisible() const override { return !m_Seasons.IsFeatureEnabled(); }
  game::INavBarScreen* CreateScreen(engine::GameObject& parent) override {
    // Calling an empty std::function would throw, so a missing builder gives a null screen
    // instead.
    return m_Screen ? m_Screen(parent) : nullptr;
  }
  void AttachButton(engine::GameObject& button, home::INavBarButtonView& view) override {
    button.AddComponent<MissionNavBarButton>().Init(view, m_Missions, m_Seasons, m_Localization);
  }
  void OnScreenShown() override {
    if (m_DotEvents) m_DotEvents->DoEvent("Panel", "scene", "task");
  }

 private:
  IMissionManager& m_Missions;
  ISeasonsManager& m_Seasons;
  foundation::ILocalization* m_Localization;
  game::IHomeDotEvents* m_DotEvents;
  ScreenBuilder m_Screen;
};

// The season pass counterpart of MissionsEntry. It reports no dot event when its screen is shown.
class GoalsNavBarFeatures::SeasonEntry final : public home::INavBarFeature {
 public:
  SeasonEntry(ISeasonsManager& seasons, foundation::ILocalization* localization,
              ScreenBuilder screen)
      : m_Seasons(seasons), m_Localization(localization), m_Screen(std::move(screen)) {}
  game::ENavBarButton ButtonType() const override { return game::ENavBarButton::SeasonScreen; }
  std::string ButtonLabel() const override { return "Season"; }
  bool IsVisible() const override { return m_Seasons.IsFeatureEnabled(); }
  game::INavBarScreen* CreateScreen(engine::GameObject& parent) override {
    return m_Screen ? m_Screen(parent) : nullptr;
  }
  void AttachButton(engine::GameObject& button, home::INavBarButtonView& view) override {
    button.AddComponent<SeasonsNavBarButton>().Init(view, m_Seasons, m_Localization);
  }
  void OnScreenShown() override {}

 private:
  ISeasonsManager& m_Seasons;
  foundation::ILocalization* m_Localization;
  ScreenBuilder m_Screen;
};

GoalsNavBarFeatures::GoalsNavBarFeatures(IMissionManager& missionManager,
                                         ISeasonsManager& seasonsManager,
                                         foundation::ILocalization* localization,
                                         game::IHomeDotEvents* dotEvents,
                                         ScreenBuilder missionScreen, ScreenBuilder seasonScreen)
    : m_Missions(std::make_unique<MissionsEntry>(missionManager, seasonsManager, localization,
                                                 dotEvents, std::move(missionScreen))),
      m_Season(std::make_unique<SeasonEntry>(seasonsManager, localization,
                                             std::move(seasonScreen))) {}

// Defined here because the header only declares the two entry classes, and unique_ptr needs the
// complete types to delete them.
GoalsNavBarFeatures::~GoalsNavBarFeatures() = default;

// Hands out both entries whatever their visibility, so the caller has to ask IsVisible. The
// pointers stay owned by this object and are valid no longer than it is.
std::vector<home::INavBarFeature*> GoalsNavBarFeatures::NavBarFeatures() {
  return {m_Missions.get(), m_Season.get()};
}

}  // namespace season
