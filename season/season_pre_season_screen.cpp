/*
 * Fills the season place of the bar before a season and changes it to the season screen when the
 * player joins. SeasonsScreenSelector picks one of two screens from IPreSeasonState and keeps that
 * choice until it is hidden or a join is reported. PreSeasonsScreen reads the same state every
 * frame for its countdown and its early-access button, whose click asks the state to join. On the
 * join event the selector drops its choice and picks again. The time formatters share one helper
 * and treat negative input as zero.
 */
#include "season/season_pre_season_screen.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "season/season_screen.h"
#include "season/seasons_manager.h"

namespace season {

namespace build = engine::ui::build;

namespace {

constexpr const char* kPlainDescription = "Join early and start climbing the tiers now";

// The pass answers from its life cycle: the time to the announced season's start and its join.
class PassPreSeasonState final : public IPreSeasonState {
 public:
  // The pass is held by reference and not owned, so it must outlive this adapter and the selector
  // that keeps it.
  explicit PassPreSeasonState(SeasonPass& pass) : m_Pass(pass) {}
  bool IsPlayerOnEvent() const override { return m_Pass.IsPlayerInSeason(); }
  bool ExistNonClaimedReward() const override { return m_Pass.ExistNonClaimedReward(); }
  std::int64_t AnticipationSeconds() const override { return m_Pass.AnticipationSeconds(); }
  bool CanJoinEarly() const override { return m_Pass.CanJoinEarly(); }
  void JoinEvent() override { m_Pass.JoinEarly(); }
  void TrackAnticipationScreen() override { m_Pass.TrackAnticipationScreen(); }
  std::string SeasonNameKey() const override { return m_Pass.VisualConfig().m_SeasonKey; }
  // Hands out the pass's own event, so a token from Add here still fits a later Remove.
  engine::Event<void()>& OnPlayerJoinedEvent() override { return m_Pass.OnSeasonJoined; }

 private:
  SeasonPass& m_Pass;
};

}  // namespace

namespace {

// The `count` largest units from the first non-zero one; the seconds always write.
template <std::size_t N>
std::string FormatThree(const std::int64_t (&parts)[N], const char* const (&units)[N], std::size_t count = 3) {
  // The search stops at the last unit, so all-zero parts still give "0s". Only leading zeros are
  // skipped: 1, 0, 0, 5 gives "1d 00h 00m".
  std::size_t first = 0;
  while (first < N - 1 && parts[first] == 0) ++first;
  std::string text;
  for (std::size_t i = first, n = 0; i < N && n < count; ++i, ++n) {
    // The first unit is written without padding, the later ones with two digits: 15005 seconds
    // split into 0, 4, 10, 5 and read "4h 10m 05s".
    text += n == 0 ? fmt::format("{}{}", parts[i], units[i]) : fmt::format(" {:02}{}", parts[i], units[i]);
  }
  return text;
}

}  // namespace

std::string FormatThreeFromDayToSecond(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int64_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
  static constexpr const char* units[] = {"d", "h", "m", "s"};
  return FormatThree(parts, units);
}

// Smaller units are cut off, not rounded: 7199 seconds read "1h 59m".
std::string FormatTwoFromDayToSecond(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int64_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
  static constexpr const char* units[] = {"d", "h", "m", "s"};
  return FormatThree(parts, units, 2);
}

std::string FormatThreeFromWeekToSecond(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // Days are taken modulo 7 because whole weeks have their own part: 792000 seconds split into 1,
  // 2, 4, 0, 0 and read "1w 02d 04h".
  const std::int64_t parts[] = {seconds / 604800, seconds / 86400 % 7, seconds / 3600 % 24,
                                seconds / 60 % 60, seconds % 60};
  static constexpr const char* units[] = {"w", "d", "h", "m", "s"};
  return FormatThree(parts, units);
}

// ---- Pre-season screen ----

PreSeasonsScreen& PreSeasonsScreen::Build(engine::GameObject& parent, IPreSeasonState& state,
                                          foundation::ILocalization* localization) {
  engine::GameObject& root = build::Rect(parent, "PreSeasonsScreen", {1080, 1920}, {0, 0});
  build::Panel(root, "Background", {1080, 1920}, {0, 0}).SetColor({0.08f, 0.08f, 0.16f, 0.95f});
  auto& screen = root.AddComponent<PreSeasonsScreen>();
  screen.m_SeasonsManager = &state;
  screen.m_Localization = localization;
  build::Label(root, "Title", "NEXT SEASON", {0, 600}, 72);
  screen.m_Timer = engine::Handle<engine::ui::Text>(&build::Label(root, "Timer", "", {0, 450}, 56));
  screen.m_EarlyAccessDescription = engine::Handle<engine::ui::Text>(
      &build::Label(root, "EarlyAccessDescription", kPlainDescription, {0, 100}, 36));
  engine::ui::Button& pass = build::LabelledButton(root, "PassButton", "EARLY ACCESS", {0, -200});
  pass.onClick.Add([&screen] {
    // Asked again at the click, because the button's visibility is only as fresh as the last
    // refresh.
    if (screen.m_SeasonsManager && screen.m_SeasonsManager->CanJoinEarly()) screen.m_SeasonsManager->JoinEvent();
  });
  screen.m_PassButton = engine::Handle<engine::ui::Button>(&pass);
  root.SetActive(false);
  return screen;
}

void PreSeasonsScreen::SetActive(bool isActive) { GetGameObject().SetActive(isActive); }

void PreSeasonsScreen::OnEnable() {
  if (!m_SeasonsManager) return;
  m_SeasonsManager->TrackAnticipationScreen();
  WriteDescription();
  RefreshPassButton();
  // The time left is clamped to 0 or more, so -1 matches no real value and forces WriteTimer to
  // write on each enabling.
  m_Shown = -1;
  WriteTimer();
}

void PreSeasonsScreen::Update() {
  // A season announced while the screen shows makes the early join available at once.
  RefreshPassButton();
  WriteTimer();
}

// Reached only from OnEnable after its null check, so m_SeasonsManager is set here.
void PreSeasonsScreen::WriteDescription() {
  engine::ui::Text* label = m_EarlyAccessDescription.Get();
  if (!label) return;
  // Looked up quietly: a sheet without these texts shows the plain one, not an error.
  std::string text = m_Localization ? m_Localization->GetTranslation(EarlyAccessDescriptionKey, std::nullopt, false)
                                    : std::string();
  if (text.empty()) {
    label->SetText(kPlainDescription);
    return;
  }
  const std::string key = m_SeasonsManager->SeasonNameKey();
  const std::string name =
      m_Localization && !key.empty() ? m_Localization->GetTranslation(key, std::nullopt, false) : std::string();
  // Replaces every "{0}". The search resumes behind the inserted name, so a name that itself holds
  // "{0}" cannot loop forever; an empty name just removes the placeholder.
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + name.size())) {
    text.replace(at, 3, name);
  }
  label->SetText(text);
}

void PreSeasonsScreen::RefreshPassButton() {
  engine::ui::Button* pass = m_PassButton.Get();
  if (!pass || !m_SeasonsManager) return;
  const bool canJoin = m_SeasonsManager->CanJoinEarly();
  // Runs every frame, so the object is touched only when the answer changes.
  if (pass->GetGameObject().ActiveSelf() != canJoin) pass->GetGameObject().SetActive(canJoin);
}

void PreSeasonsScreen::WriteTimer() {
  if (!m_SeasonsManager) return;
  const std::int64_t left = std::max<std::int64_t>(m_SeasonsManager->AnticipationSeconds(), 0);
  // The label is rewritten at most once per change of the whole second, not every frame.
  if (left == m_Shown) return;
  m_Shown = left;
  if (engine::ui::Text* timer = m_Timer.Get()) timer->SetText(FormatThreeFromDayToSecond(left));
}

// ---- Selector ----

SeasonsScreenSelector& SeasonsScreenSelector::Build(engine::GameObject& parent, IPreSeasonState& state,
                                                    game::INavBarScreen& seasonsScreen,
                                                    foundation::ILocalization* localization) {
  engine::GameObject& root = build::Rect(parent, "SeasonsScreenSelector", {1080, 1920}, {0, 0});
  // Switched off before the component is added, so the selector is not enabled until its fields
  // are set and SetActive(true) is called.
  root.SetActive(false);
  auto& selector = root.AddComponent<SeasonsScreenSelector>();
  selector.m_SeasonsManager = &state;
  selector.m_SeasonsScreen = &seasonsScreen;
  selector.m_PreSeasonsScreen =
      engine::Handle<PreSeasonsScreen>(&PreSeasonsScreen::Build(root, state, localization));
  return selector;
}

SeasonsScreenSelector& SeasonsScreenSelector::Build(engine::GameObject& parent, SeasonPass& pass,
                                                    foundation::ILocalization* localization,
                                                    const SeasonScreenDependencies& dependencies) {
  auto state = std::make_unique<PassPreSeasonState>(pass);
  IPreSeasonState& stateRef = *state;
  // Built under a holder first so the season screen can sit inside the selector's own object.
  engine::GameObject& holder = build::Rect(parent, "SeasonPlace", {1080, 1920}, {0, 0});
  SeasonScreen& seasonScreen = SeasonScreen::Build(holder, pass, dependencies);
  SeasonsScreenSelector& selector = Build(holder, stateRef, seasonScreen, localization);
  // Moving the unique_ptr does not move the state itself, so the pointers both screens took from
  // stateRef stay valid, now for as long as the selector lives.
  selector.m_OwnedState = std::move(state);
  return selector;
}

// The first call decides and later calls return the same screen, so the one asked for readiness is
// the one shown. Only clearing m_CurrentScreen allows a new decision.
game::INavBarScreen* SeasonsScreenSelector::Choose() {
  if (!m_CurrentScreen && m_SeasonsManager) {
    const bool season = m_SeasonsManager->IsPlayerOnEvent() || m_SeasonsManager->ExistNonClaimedReward();
    m_CurrentScreen = season ? m_SeasonsScreen : static_cast<game::INavBarScreen*>(m_PreSeasonsScreen.Get());
  }
  return m_CurrentScreen;
}

bool SeasonsScreenSelector::IsReadyToBeShown() const {
  // Asking for readiness may make and store the choice, hence the cast in a const method.
  auto* self = const_cast<SeasonsScreenSelector*>(this);
  game::INavBarScreen* screen = self->Choose();
  return screen && screen->IsReadyToBeShown();
}

void SeasonsScreenSelector::SetActive(bool isActive) {
  if (isActive) {
    // The selector's own object goes first: the pre-season screen is its child and cannot become
    // active under an inactive parent.
    GetGameObject().SetActive(true);
    if (game::INavBarScreen* screen = Choose()) screen->SetActive(true);
    return;
  }
  if (m_CurrentScreen) m_CurrentScreen->SetActive(false);
  // Forgotten on hiding, so the next showing decides afresh from the state at that time.
  m_CurrentScreen = nullptr;
  GetGameObject().SetActive(false);
}

void SeasonsScreenSelector::OnEnable() {
  // Token 0 means not listening, which keeps a repeated enabling from adding a second handler.
  if (m_SeasonsManager && m_JoinToken == 0) {
    m_JoinToken = m_SeasonsManager->OnPlayerJoinedEvent().Add([this] { OnPlayerJoined(); });
  }
}

void SeasonsScreenSelector::OnDisable() {
  // The handler captures this, so it has to be removed before the selector goes away.
  if (m_SeasonsManager && m_JoinToken != 0) m_SeasonsManager->OnPlayerJoinedEvent().Remove(m_JoinToken);
  m_JoinToken = 0;
}

void SeasonsScreenSelector::OnPlayerJoined() {
  // The season screen takes the place at once, without leaving it.
  if (m_CurrentScreen) m_CurrentScreen->SetActive(false);
  m_CurrentScreen = nullptr;
  // Choose now runs with an empty choice and finds the season screen, provided IsPlayerOnEvent
  // already answers true when the event is raised.
  SetActive(true);
}

}  // namespace season
