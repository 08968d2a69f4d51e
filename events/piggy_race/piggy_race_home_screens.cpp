/*
 * Drives the race's entry points: the home widget, the launch screen with its strip of passing
 * rivals, the rules screen and the on-screen countdown. The event manager decides whether the race
 * is simulated here or run by the server. A simulated race picks its state from the clock, while a
 * server race asks for a sync and picks it from the cached status when the reply event arrives.
 * Widget and launch screen hold one state at a time, and entering it rewrites texts, timer or
 * buttons. Joining leads from the launch screen through the rules on the first occasion, and
 * subscriptions made on showing are removed on hiding.
 */
#include "events/piggy_race/piggy_race_home_screens.h"

#include <cmath>
#include <cstdio>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "events/piggy_race/piggy_race_result_screen.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_clips.h"
#include "foundation/ui/ui_frame.h"
#include "online/i_player_profile_manager.h"

namespace events {

namespace build = engine::ui::build;

namespace {

// Masks the hash to 31 bits so the result is a non-negative int. std::hash may give other values
// in another build or library, so the number is good for comparing inside one run and not for
// saving.
int TriggerHash(const char* name) { return static_cast<int>(std::hash<std::string>{}(name) & 0x7fffffff); }

std::string TextOf(const engine::Handle<engine::ui::Text>& handle) {
  const engine::ui::Text* text = handle.Get();
  return text ? text->GetText() : "";
}

void SetText(const engine::Handle<engine::ui::Text>& handle, std::string text) {
  if (engine::ui::Text* label = handle.Get()) label->SetText(std::move(text));
}

// Draws 32 random hex digits and puts hyphens before digits 8, 12, 16 and 20, which gives the
// usual 8-4-4-4-12 grouping and 36 characters. The digits are purely random, with no version or
// variant bits set.
std::string RandomGuid(std::mt19937& random) {
  std::uniform_int_distribution<int> hex(0, 15);
  std::string guid;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) guid += '-';
    guid += "0123456789abcdef"[hex(random)];
  }
  return guid;
}

// Gives no value both when there is no backend and when nothing has been cached yet. The
// SyncComplete methods treat that as a reason to leave the screen in its present state.
std::optional<PiggyRaceStatus> CachedStatus(const IPiggyRaceBackendManager* backend) {
  if (!backend || !backend->PiggyRaceCachedData()) return std::nullopt;
  return backend->PiggyRaceCachedData()->Status;
}

// A negative wait is raised to zero, so a countdown built from it never starts with a negative
// span.
foundation::TimeSpanTicks Seconds(std::int32_t seconds) {
  return std::chrono::duration_cast<foundation::TimeSpanTicks>(std::chrono::seconds(std::max(0, seconds)));
}

}  // namespace

// Without a localization service the key itself is returned, so a label still shows something.
// Just the first {0} is replaced; a text without one comes back unchanged and arg0 is dropped.
std::string TranslateWith(foundation::ILocalization* localization, const std::string& key, const std::string& arg0) {
  if (!localization) return key;
  std::string text = localization->GetTranslation(key, std::nullopt, true);
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg0);
  return text;
}

// Turns a fraction into percent text. With an empty format, seven significant digits hide the
// float's rounding error: 0.35f becomes 34.9999994 as a double and prints as 35. With a format,
// the number goes into the first {0:N1}, or failing that the first {0}; a format with neither is
// returned as it stands.
std::string FormatInfoShare(float share, const std::string& format) {
  const double percent = static_cast<double>(share) * 100.0;
  if (format.empty()) {
    char plain[32];
    std::snprintf(plain, sizeof plain, "%.7g", percent);
    return plain;
  }
  // N1: one decimal, thousands grouped with commas.
  char fixed[48];
  std::snprintf(fixed, sizeof fixed, "%.1f", percent);
  std::string number = fixed;
  const std::size_t point = number.find('.');
  const std::size_t digitsStart = number[0] == '-' ? 1 : 0;
  // Walks left from the decimal point in steps of three. For 1234.5 the point is at 4, so a comma
  // goes in at 1 and gives 1,234.5. The strict comparison with digitsStart prevents a leading
  // comma: for -123.4 the candidate position is 1, just after the sign, and nothing is inserted.
  for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(point) - 3; at > static_cast<std::ptrdiff_t>(digitsStart); at -= 3) {
    number.insert(static_cast<std::size_t>(at), ",");
  }
  std::string text = format;
  if (const auto at = text.find("{0:N1}"); at != std::string::npos) {
    text.replace(at, 6, number);
  } else if (const auto at0 = text.find("{0}"); at0 != std::string::npos) {
    text.replace(at0, 3, number);
  }
  return text;
}

// ---- home widget ----

const int PiggyRaceHomeScreenWidget::RaceStarted = TriggerHash("RaceStarted");

// The order of the test matters: UseBackend is asked only after the manager is known to be real,
// so callers may use this without a check of their own.
bool PiggyRaceHomeScreenWidget::ServerRace() const { return m_ManagerIsReal && m_EventManager->UseBackend(); }

void PiggyRaceHomeScreenWidget::Awake() {
  if (m_Localization) m_LocalizedTimer = std::make_unique<foundation::LocalizedTimer>(*m_Localization);
  if (engine::ui::Button* button = m_Button.Get()) {
    // The callback holds a handle instead of this, and looks it up on each click, so a click that
    // arrives after the widget is gone does nothing. The other callbacks in these classes follow
    // the same pattern.
    engine::Handle<PiggyRaceHomeScreenWidget> self(this);
    button->onClick.Add([self] {
      auto* widget = self.Get();
      if (!widget || !widget->m_UiFrame) return;
      engine::log::Info("Piggy race: the home widget opens the launch screen");
      widget->m_UiFrame->Open<PiggyRaceLaunchScreen>();
    });
  }
}

void PiggyRaceHomeScreenWidget::OnEnable() {
  // m_Subscribed makes a repeated enable harmless: a second set of handlers would overwrite the
  // tokens, and OnDisable could then no longer remove the first set.
  if (!m_ManagerIsReal || !m_EventManager->IsInitialized() || m_Subscribed) return;
  engine::Handle<PiggyRaceHomeScreenWidget> self(this);
  m_JoinedToken = m_EventManager->OnPlayerJoinedEvent.Add([self] {
    if (auto* widget = self.Get()) widget->Hide();
  });
  m_Subscribed = true;
  // A simulated race needs just the joined event, since its state follows from the clock. The
  // three sync events below matter to a server race alone.
  if (!ServerRace()) return;
  m_EventManager->TrySyncRace();
  m_MatchmakingToken = m_EventManager->OnMatchmaking.Add([self] {
    if (auto* widget = self.Get()) widget->PendingState();
  });
  m_SyncFailToken = m_EventManager->OnSyncFail.Add([self] {
    if (auto* widget = self.Get()) widget->OfflineState();
  });
  m_SyncCompleteToken = m_EventManager->OnSyncComplete.Add([self] {
    if (auto* widget = self.Get()) widget->SyncComplete();
  });
  m_ServerSubscribed = true;
  // Until the first sync reply arrives, the label shows the same text as the matchmaking wait.
  SetText(m_StartsInLabel, TranslateWith(m_Localization, LessThanKey));
}

void PiggyRaceHomeScreenWidget::OnDisable() {
  if (m_Subscribed && m_EventManager) {
    m_EventManager->OnPlayerJoinedEvent.Remove(m_JoinedToken);
    // Relies on the flag stored at subscription time rather than asking ServerRace again, whose
    // answer might differ by now. The server tokens are valid only if OnEnable got as far as
    // adding those handlers.
    if (m_ServerSubscribed) {
      m_EventManager->OnMatchmaking.Remove(m_MatchmakingToken);
      m_EventManager->OnSyncFail.Remove(m_SyncFailToken);
      m_EventManager->OnSyncComplete.Remove(m_SyncCompleteToken);
    }
  }
  m_Subscribed = m_ServerSubscribed = false;
  if (m_LocalizedTimer) m_LocalizedTimer->Dispose();
  EventHomeScreenWidget::OnDisable();
}

void PiggyRaceHomeScreenWidget::OnDestroy() {
  if (engine::ui::Button* button = m_Button.Get()) button->onClick.Clear();
}

// The timer has no clock of its own; it advances by the frame time passed here. Without a time
// service the countdown stands still and its finish callback is not reached from here.
void PiggyRaceHomeScreenWidget::Update() {
  if (m_LocalizedTimer && m_Time) m_LocalizedTimer->Update(m_Time->DeltaTime());
}

// The lost connection is tested first, because a server race cannot be joined offline whatever the
// clock says. A connected server race gets a state from the clock for now, and SyncComplete
// corrects it when the reply comes.
void PiggyRaceHomeScreenWidget::ShowInternal() {
  if (!m_ManagerIsReal) return;
  m_EventManager->TrackEventImpression();
  if (ServerRace() && !m_EventManager->IsConnected()) {
    OfflineState();
  } else if (m_EventManager->IsAnticipationPeriod()) {
    AnticipationState();
  } else {
    JoinState();
  }
}

// Both the wait for the start and the matchmaking wait run through this one timer and label; they
// differ in span and in what happens at the end. Does nothing when there is no localization, as
// Awake then made no timer.
void PiggyRaceHomeScreenWidget::StartTimer(foundation::TimeSpanTicks span, std::function<void()> onFinished) {
  if (!m_LocalizedTimer) return;
  engine::Handle<PiggyRaceHomeScreenWidget> self(this);
  m_LocalizedTimer->Init(
      span,
      [self] {
        if (auto* w = self.Get()) SetText(w->m_AnticipationTimeLabel, w->m_LocalizedTimer->GetLocalizedTime());
      },
      std::move(onFinished), m_AnticipationTimeFormat);
  // Writes the label once right away, so the old text does not stay visible until the timer's
  // first callback.
  SetText(m_AnticipationTimeLabel, m_LocalizedTimer->GetLocalizedTime());
}

void PiggyRaceHomeScreenWidget::AnticipationState() {
  m_State = State::Anticipation;
  if (engine::ui::Image* image = m_PiggyImage.Get()) image->SetSprite(m_PiggyIconAnticipationTime);
  SetText(m_StartsInLabel, TranslateWith(m_Localization, RaceStartsInKey));
  engine::Handle<PiggyRaceHomeScreenWidget> self(this);
  // The change to the join state at the end of the countdown is local: it needs no sync and no new
  // call to ShowInternal.
  StartTimer(foundation::ToTimerTicks(m_EventManager->AnticipationTime()), [self] {
    if (auto* w = self.Get()) w->JoinState();
  });
}

void PiggyRaceHomeScreenWidget::JoinState() {
  m_State = State::Join;
  if (foundation::UiClips* clips = m_Clips.Get()) clips->Play(kRaceStartedClip);
  if (engine::ui::Image* image = m_PiggyImage.Get()) image->SetSprite(m_PiggyIconJoinRace);
  SetText(m_StartsInLabel, TranslateWith(m_Localization, RaceStartedKey));
  SetText(m_AnticipationTimeLabel, "");
}

void PiggyRaceHomeScreenWidget::OfflineState() {
  m_State = State::Offline;
  // The running countdown is dropped here, because its callback writes to the same time label that
  // is cleared below.
  if (m_LocalizedTimer) m_LocalizedTimer->Dispose();
  SetText(m_StartsInLabel, TranslateWith(m_Localization, OfflineKey));
  SetText(m_AnticipationTimeLabel, "");
}

void PiggyRaceHomeScreenWidget::PendingState() {
  m_State = State::Pending;
  if (engine::GameObject* timer = m_TimerObject.Get()) timer->SetActive(true);
  if (engine::GameObject* pending = m_PendingObject.Get()) pending->SetActive(false);
  engine::Handle<PiggyRaceHomeScreenWidget> self(this);
  // When the wait runs out the widget does not choose the next state itself. It tells the manager,
  // and the following sync event brings the new state. The launch screen's pending state differs:
  // it moves on to PendingOverState.
  StartTimer(Seconds(m_EventManager->PendingMaxTime()), [self] {
    auto* w = self.Get();
    if (!w) return;
    engine::log::Info("Piggy race: the matchmaking wait is over; the race is asked again");
    w->m_EventManager->PendingMatchmakingIsOver();
  });
  SetText(m_StartsInLabel, TranslateWith(m_Localization, LessThanKey));
}

// The local clock goes before the server's status: during the anticipation period the countdown is
// shown whatever status is cached. After that the status decides. A finished race, or no cached
// data, leaves the widget as it was.
void PiggyRaceHomeScreenWidget::SyncComplete() {
  if (m_EventManager->IsAnticipationPeriod()) {
    AnticipationState();
    return;
  }
  const std::optional<PiggyRaceStatus> status = CachedStatus(m_Backend);
  if (!status) return;
  switch (*status) {
    case PiggyRaceStatus::NO_EVENT:
    case PiggyRaceStatus::EVENT_NOT_STARTED:
      AnticipationState();
      break;
    case PiggyRaceStatus::MATCHMAKING:
      PendingState();
      break;
    case PiggyRaceStatus::RUNNING_WITHOUT_PLAYER:
      JoinState();
      break;
    case PiggyRaceStatus::RUNNING_WITH_PLAYER:
      // The player is already in the race, so the invitation goes away, just as it does on the
      // joined event.
      m_State = State::Hidden;
      Hide();
      break;
    case PiggyRaceStatus::FINISHED:
      break;
  }
}

std::string PiggyRaceHomeScreenWidget::StartsInText() const { return TextOf(m_StartsInLabel); }
std::string PiggyRaceHomeScreenWidget::TimeText() const { return TextOf(m_AnticipationTimeLabel); }

// ---- carousel ----

RivalUiCarousel::RivalUiCarousel(std::vector<PiggyRaceParticipant> rivals, std::vector<Card> rivalUis,
                                 float carouselSpeed, float spacing)
    : m_RivalUis(std::move(rivalUis)), m_Rivals(std::move(rivals)), m_CarouselSpeed(carouselSpeed) {
  // Lays the cards in a row from x = 0. With a width of 160 and a spacing of 20 they stand at 0,
  // 180, 360 and so on. m_ElementSize keeps the last measured step, so the cards are expected to
  // be equally wide.
  float x = 0.0f;
  for (Card& card : m_RivalUis) {
    Refresh(card);
    engine::ui::RectTransform* rect = card.rect.Get();
    if (!rect) continue;
    rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
    m_ElementSize = rect->SizeDelta().x + spacing;
    x += m_ElementSize;
  }
}

// Deals the next rival to the card and moves the shared index on, wrapping at the end: three
// rivals over five cards give 0, 1, 2, 0, 1. An empty list returns early, which also keeps the
// modulo from dividing by zero. A rival without a profile uses up its turn but leaves the old
// picture.
void RivalUiCarousel::Refresh(Card& card) {
  if (m_Rivals.empty()) return;
  const PiggyRaceParticipant& rival = m_Rivals[static_cast<std::size_t>(m_RivalIndex)];
  if (engine::ui::Image* avatar = card.avatar.Get(); avatar && rival.UserProfile) avatar->SetSprite(rival.UserProfile->Avatar);
  m_RivalIndex = (m_RivalIndex + 1) % static_cast<std::int32_t>(m_Rivals.size());
}

void RivalUiCarousel::Update(float dt) {
  // The speed counts cards per second, not units: a step size of 180, a speed of 0.5 and a frame
  // of 0.1 seconds move the row by 9 units.
  const float step = m_ElementSize * m_CarouselSpeed * dt;
  for (Card& card : m_RivalUis) {
    engine::ui::RectTransform* rect = card.rect.Get();
    if (!rect) continue;
    engine::Vector2 at = rect->AnchoredPosition();
    at.x -= step;
    if (at.x < -m_ElementSize) {
      // Moves the card by the length of the whole row instead of setting a fixed position, so the
      // overshoot is kept and the gaps stay even. With five cards and a step of 180, a card at
      // -183 lands at 717. It takes its next rival at the same moment.
      at.x += m_ElementSize * static_cast<float>(m_RivalUis.size());
      Refresh(card);
    }
    rect->SetAnchoredPosition(at);
  }
}

// ---- launch screen ----

void PiggyRaceLaunchScreen::Inject(engine::di::Container& c) {
  UIScreen::Inject(c);
  m_PiggyRaceManager = &c.Resolve<IPiggyRaceEventManager>();
  m_UiFrame = c.TryResolve<foundation::UIFrame>();
  m_PlayerProfileManager = c.TryResolve<online::IPlayerProfileManager>();
  m_Backend = c.TryResolve<IPiggyRaceBackendManager>();
  m_Localization = c.TryResolve<foundation::ILocalization>();
  m_Time = c.TryResolve<engine::Time>();
  m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
}

void PiggyRaceLaunchScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {1000, 1500}, {0, 0}).SetColor({0.14f, 0.1f, 0.24f, 1});
  m_TitleLabel = engine::Handle<engine::ui::Text>(&build::Label(root, "Title", "", {0, 620}, 60));
  m_SubTitleLabel = engine::Handle<engine::ui::Text>(&build::Label(root, "SubTitle", "", {0, 520}, 44));
  engine::GameObject& player = build::Rect(root, "PlayerProfile", {300, 300}, {0, 250});
  m_PlayerAvatar = engine::Handle<engine::ui::Image>(&build::Panel(player, "Avatar", {200, 200}, {0, 30}));
  m_PlayerName = engine::Handle<engine::ui::Text>(&build::Label(player, "Name", "", {0, -110}, 40));
  engine::GameObject& carousel = build::Rect(root, "RivalsCarousel", {900, 200}, {0, -120});
  for (int i = 0; i < m_CarouselCards; ++i) {
    engine::GameObject& card = build::Rect(carousel, "Rival" + std::to_string(i), {160, 160}, {0, 0});
    auto* rect = card.GetComponent<engine::ui::RectTransform>();
    // Anchoring to the left edge makes x count from that edge, which is what RivalUiCarousel
    // assumes when it starts the row at zero and wraps cards at negative x.
    rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    auto& avatar = build::Panel(card, "Avatar", {160, 160}, {0, 0});
    avatar.SetColor({0.6f, 0.65f, 0.8f, 1});
    m_RivalsCarousel.push_back({engine::Handle<engine::ui::RectTransform>(rect), engine::Handle<engine::ui::Image>(&avatar)});
  }
  auto& join = build::LabelledButton(root, "JoinButton", "", {0, -450}, {480, 150});
  m_JoinButton = engine::Handle<engine::ui::Button>(&join);
  // The button's caption sits in a child object named Label. It is kept apart from the button
  // because the states change the caption and the action separately.
  if (engine::GameObject* label = join.GetGameObject().FindInChildren("Label")) {
    m_JoinButtonLabel = engine::Handle<engine::ui::Text>(label->GetComponent<engine::ui::Text>());
  }
  m_CloseButton = engine::Handle<engine::ui::Button>(&build::LabelledButton(root, "CloseButton", "X", {420, 660}, {120, 120}));
  auto& offline = build::Label(root, "OfflineIndicator", "Offline", {0, -300}, 44);
  m_OfflineIndicator = engine::Handle<engine::GameObject>(&offline.GetGameObject());
  auto& loading = build::Panel(root, "LoadingOverlay", {1000, 1500}, {0, 0});
  loading.SetColor({0, 0, 0, 0.4f});
  build::Label(loading.GetGameObject(), "Text", "Loading...", {0, 0}, 56);
  m_LoadingOverlay = engine::Handle<engine::GameObject>(&loading.GetGameObject());
  loading.GetGameObject().SetActive(false);
  if (m_Localization) m_LocalizedTimer = std::make_unique<foundation::LocalizedTimer>(*m_Localization);
}

bool PiggyRaceLaunchScreen::SubscriptionsAllowed() const {
  return IsRealPiggyRaceManager(m_PiggyRaceManager) && m_PiggyRaceManager->IsInitialized() &&
         m_PiggyRaceManager->UseBackend();
}

// Clears before adding, so a button carries one action at a time however many states the screen
// has passed through; otherwise a press could both close and join. An empty function leaves a
// button that does nothing.
void PiggyRaceLaunchScreen::SetButton(engine::ui::Button* button, std::function<void()> action) {
  if (!button) return;
  button->onClick.Clear();
  if (action) button->onClick.Add(std::move(action));
}

void PiggyRaceLaunchScreen::OnOpening() {
  if (engine::GameObject* offline = m_OfflineIndicator.Get()) offline->SetActive(false);
  // Gives both buttons a closing action before anything else is decided, so the player can leave
  // even when there is no race to show or a sync reply is still awaited.
  SafeButtons();
  if (!IsRealPiggyRaceManager(m_PiggyRaceManager)) {
    engine::log::Warning("Piggy race: the launch screen has no race to show");
    return;
  }
  if (m_PiggyRaceManager->UseBackend()) {
    ServerOpening();
  } else {
    SimulatedOpening();
  }
}

void PiggyRaceLaunchScreen::SafeButtons() {
  m_State = State::Safe;
  engine::Handle<PiggyRaceLaunchScreen> self(this);
  auto close = [self] {
    if (auto* s = self.Get()) s->CloseAction();
  };
  SetButton(m_JoinButton.Get(), close);
  SetButton(m_CloseButton.Get(), close);
  if (engine::ui::Button* b = m_CloseButton.Get()) b->GetGameObject().SetActive(true);
  if (engine::ui::Button* b = m_JoinButton.Get()) b->GetGameObject().SetActive(true);
}

void PiggyRaceLaunchScreen::SimulatedOpening() {
  if (m_PiggyRaceManager->IsAnticipationPeriod()) {
    AnticipationState();
  } else {
    JoinState();
  }
  SetUpProfiles();
  if (m_Audio) m_Audio->PostEvent(m_PiggyRaceScreenOpenEvent.name, GetGameObject().Name());
}

void PiggyRaceLaunchScreen::ServerOpening() {
  if (m_PiggyRaceManager->IsConnected()) {
    m_PiggyRaceManager->TrySyncRace();
    // The handlers stay until OnClosing removes them, and m_Subscribed keeps a second opening from
    // adding them twice. The loading overlay below stays up until one of these two handlers takes
    // it down.
    if (SubscriptionsAllowed() && !m_Subscribed) {
      engine::Handle<PiggyRaceLaunchScreen> self(this);
      m_SyncFailToken = m_PiggyRaceManager->OnSyncFail.Add([self] {
        if (auto* s = self.Get()) s->SyncFailed();
      });
      m_SyncCompleteToken = m_PiggyRaceManager->OnSyncComplete.Add([self] {
        if (auto* s = self.Get()) s->SyncComplete();
      });
      m_Subscribed = true;
    }
    if (engine::GameObject* loading = m_LoadingOverlay.Get()) loading->SetActive(true);
  } else {
    OfflineState();
  }
  if (m_Audio) m_Audio->PostEvent(m_PiggyRaceScreenOpenEvent.name, GetGameObject().Name());
  SetUpProfiles();
}

void PiggyRaceLaunchScreen::SyncFailed() {
  if (engine::GameObject* loading = m_LoadingOverlay.Get()) loading->SetActive(false);
  OfflineState();
}

// Follows the same order as the home widget, clock first and then cached status. The overlay comes
// down before any early return, so a reply without usable data does not leave the screen covered.
// A player already in the race gets buttons that just close.
void PiggyRaceLaunchScreen::SyncComplete() {
  if (engine::GameObject* loading = m_LoadingOverlay.Get()) loading->SetActive(false);
  if (m_PiggyRaceManager->IsAnticipationPeriod()) {
    AnticipationState();
    return;
  }
  const std::optional<PiggyRaceStatus> status = CachedStatus(m_Backend);
  if (!status) return;
  switch (*status) {
    case PiggyRaceStatus::NO_EVENT:
    case PiggyRaceStatus::EVENT_NOT_STARTED:
      AnticipationState();
      break;
    case PiggyRaceStatus::MATCHMAKING:
      PendingState();
      break;
    case PiggyRaceStatus::RUNNING_WITHOUT_PLAYER:
      JoinState();
      break;
    case PiggyRaceStatus::RUNNING_WITH_PLAYER:
      SafeButtons();
      break;
    case PiggyRaceStatus::FINISHED:
      break;
  }
}

void PiggyRaceLaunchScreen::OfflineState() {
  m_State = State::Offline;
  const bool connected = m_PiggyRaceManager->IsConnected();
  if (engine::GameObject* offline = m_OfflineIndicator.Get()) offline->SetActive(true);
  engine::Handle<PiggyRaceLaunchScreen> self(this);
  SetButton(m_CloseButton.Get(), [self] {
    if (auto* s = self.Get()) s->CloseAction();
  });
  if (engine::ui::Button* b = m_CloseButton.Get()) b->GetGameObject().SetActive(!connected);
  SetButton(m_JoinButton.Get(), {});
  if (engine::ui::Button* b = m_JoinButton.Get()) b->GetGameObject().SetActive(connected);
  engine::log::Info("Piggy race: the launch screen is offline");
}

// Here the subtitle doubles as the countdown label, which is why the states that start a timer set
// the title but no subtitle.
void PiggyRaceLaunchScreen::StartTimer(foundation::TimeSpanTicks span, std::function<void()> onFinished) {
  if (!m_LocalizedTimer) return;
  engine::Handle<PiggyRaceLaunchScreen> self(this);
  m_LocalizedTimer->Init(
      span,
      [self] {
        if (auto* s = self.Get()) SetText(s->m_SubTitleLabel, s->m_LocalizedTimer->GetLocalizedTime());
      },
      std::move(onFinished), m_TimerFormat);
  SetText(m_SubTitleLabel, m_LocalizedTimer->GetLocalizedTime());
}

void PiggyRaceLaunchScreen::AnticipationState() {
  m_State = State::Anticipation;
  SetText(m_TitleLabel, TranslateWith(m_Localization, "PiggyRaceLaunchTitle3"));
  SetText(m_JoinButtonLabel, TranslateWith(m_Localization, "OK_Button"));
  engine::Handle<PiggyRaceLaunchScreen> self(this);
  SetButton(m_JoinButton.Get(), [self] {
    if (auto* s = self.Get()) s->CloseAction();
  });
  // The main button already closes the screen in this state, so the separate close button is
  // hidden. JoinState must show it again, because there the main button joins instead.
  if (engine::ui::Button* b = m_CloseButton.Get()) b->GetGameObject().SetActive(false);
  StartTimer(foundation::ToTimerTicks(m_PiggyRaceManager->AnticipationTime()), [self] {
    if (auto* s = self.Get()) s->JoinState();
  });
  engine::log::Info("Piggy race: the launch screen counts down to the start");
}

void PiggyRaceLaunchScreen::JoinState() {
  m_State = State::Join;
  SetText(m_TitleLabel, TranslateWith(m_Localization, "PiggyRaceLaunchTitle1"));
  SetText(m_SubTitleLabel, TranslateWith(m_Localization, "PiggyRaceLaunchTitle2"));
  SetText(m_JoinButtonLabel, TranslateWith(m_Localization, "PiggyRaceLaunchStart"));
  engine::Handle<PiggyRaceLaunchScreen> self(this);
  SetButton(m_JoinButton.Get(), [self] {
    if (auto* s = self.Get()) s->JoinAction();
  });
  SetButton(m_CloseButton.Get(), [self] {
    if (auto* s = self.Get()) s->CloseAction();
  });
  if (engine::ui::Button* b = m_CloseButton.Get()) b->GetGameObject().SetActive(true);
  engine::log::Info("Piggy race: the launch screen shows the join state");
}

void PiggyRaceLaunchScreen::PendingState() {
  m_State = State::Pending;
  SetText(m_TitleLabel, TranslateWith(m_Localization, "PiggyRace_PendingScreen"));
  SetText(m_JoinButtonLabel, TranslateWith(m_Localization, "OK_Button"));
  engine::Handle<PiggyRaceLaunchScreen> self(this);
  SetButton(m_JoinButton.Get(), [self] {
    if (auto* s = self.Get()) s->CloseAction();
  });
  if (engine::ui::Button* b = m_CloseButton.Get()) b->GetGameObject().SetActive(false);
  StartTimer(Seconds(m_PiggyRaceManager->PendingMaxTime()), [self] {
    if (auto* s = self.Get()) s->PendingOverState();
  });
}

void PiggyRaceLaunchScreen::PendingOverState() {
  m_State = State::PendingOver;
  SetText(m_TitleLabel, TranslateWith(m_Localization, "PiggyRaceLaunchTitle1"));
  SetText(m_SubTitleLabel, TranslateWith(m_Localization, "PiggyRaceLaunchTitle2"));
  SetText(m_JoinButtonLabel, TranslateWith(m_Localization, "PiggyRaceLaunchStart"));
  // The countdown wrote to the subtitle set just above, so the timer is disposed once the wait is
  // over.
  if (m_LocalizedTimer) m_LocalizedTimer->Dispose();
  engine::Handle<PiggyRaceLaunchScreen> self(this);
  SetButton(m_JoinButton.Get(), [self] {
    if (auto* s = self.Get()) s->CloseAction();
  });
  if (engine::ui::Button* b = m_CloseButton.Get()) b->GetGameObject().SetActive(false);
}

void PiggyRaceLaunchScreen::JoinAction() {
  // Checked again at the press, since the connection may have dropped while the join state was on
  // screen. Without it a server race is not joined and the screen turns to its offline state.
  if (m_PiggyRaceManager->UseBackend() && !m_PiggyRaceManager->IsConnected()) {
    OfflineState();
    return;
  }
  engine::log::Info("Piggy race: the player joins the race");
  m_PiggyRaceManager->JoinEvent();
  if (m_PiggyRaceManager->HasEventBeenPresented() || !m_UiFrame) {
    UI_Close();
    return;
  }
  // The first join shows the rules; closing them closes this screen too.
  engine::Handle<PiggyRaceLaunchScreen> self(this);
  foundation::UIFrame* frame = m_UiFrame;
  // The handler must remove itself, but its token exists only after AddEventForScreen returns. The
  // shared integer solves this: the lambda holds a copy of the pointer and reads the value later,
  // when the rules close.
  auto token = std::make_shared<engine::EventToken>(0);
  *token = frame->AddEventForScreen<PiggyRaceInfoScreen>(foundation::OnScreenEvent::Closed, [self, frame, token] {
    // Removed first so that a later closing of the rules, opened from elsewhere, does not run this
    // handler again. The state check then closes the launch screen only if it is still open.
    frame->RemoveEventForScreen<PiggyRaceInfoScreen>(foundation::OnScreenEvent::Closed, *token);
    auto* s = self.Get();
    if (s && s->GetState() == foundation::ScreenState::Opened) s->UI_Close();
  });
  frame->Open<PiggyRaceInfoScreen>();
}

// The closing is reported from here, so it counts presses that leave the screen. JoinAction calls
// UI_Close directly and is not reported as a closing.
void PiggyRaceLaunchScreen::CloseAction() {
  if (IsRealPiggyRaceManager(m_PiggyRaceManager)) m_PiggyRaceManager->TrackLaunchScreenClosed();
  UI_Close();
}

void PiggyRaceLaunchScreen::SetUpProfiles() {
  if (m_PlayerProfileManager) {
    const game::UserProfile& player = m_PlayerProfileManager->PlayerProfile();
    SetText(m_PlayerName, player.Name);
    if (engine::ui::Image* avatar = m_PlayerAvatar.Get()) avatar->SetSprite(player.Avatar.empty() ? player.AvatarId : player.Avatar);
  }
  // The passing rivals are placeholders made up at each opening, not the race's participants.
  // There is one for each card, and the card's index ends the avatar name, so card 2 gets
  // AvatarsFemale_2 or AvatarsMale_2 and no two cards look alike.
  std::vector<PiggyRaceParticipant> rivals;
  m_PlaceholderAvatars.clear();
  std::bernoulli_distribution female(0.5);
  for (std::size_t i = 0; i < m_RivalsCarousel.size(); ++i) {
    SerializedPiggyRaceParticipant saved;
    saved.UserId = RandomGuid(m_Random);
    game::UserProfile profile;
    profile.UserId = saved.UserId;
    profile.AvatarId = (female(m_Random) ? "AvatarsFemale_" : "AvatarsMale_") + std::to_string(i);
    profile.Avatar = profile.AvatarId;
    m_PlaceholderAvatars.push_back(profile.AvatarId);
    rivals.emplace_back(saved, profile);
  }
  m_Carousel.reset();
  if (!rivals.empty()) {
    // The card handles are copied, not moved, because the next opening builds a new carousel from
    // the same cards. Its constructor also puts them back at their starting places.
    m_Carousel = std::make_unique<RivalUiCarousel>(std::move(rivals), m_RivalsCarousel, m_CarouselSpeed, m_SpacingBetweenRivals);
  }
}

void PiggyRaceLaunchScreen::Update() {
  // Without a time service the step is zero, so the countdown and the carousel both stand still.
  const float dt = m_Time ? m_Time->DeltaTime() : 0.0f;
  if (m_LocalizedTimer) m_LocalizedTimer->Update(dt);
  if (m_Carousel) m_Carousel->Update(dt);
}

void PiggyRaceLaunchScreen::OnClosing() {
  if (m_Audio) m_Audio->PostEvent(m_PiggyRaceScreenCloseEvent.name, GetGameObject().Name());
  if (m_Subscribed && m_PiggyRaceManager) {
    m_PiggyRaceManager->OnSyncFail.Remove(m_SyncFailToken);
    m_PiggyRaceManager->OnSyncComplete.Remove(m_SyncCompleteToken);
    m_Subscribed = false;
  }
}

void PiggyRaceLaunchScreen::OnDestroyed() {
  if (m_LocalizedTimer) m_LocalizedTimer->Dispose();
  m_Carousel.reset();
  SetButton(m_JoinButton.Get(), {});
  SetButton(m_CloseButton.Get(), {});
}

std::string PiggyRaceLaunchScreen::TitleText() const { return TextOf(m_TitleLabel); }
std::string PiggyRaceLaunchScreen::SubTitleText() const { return TextOf(m_SubTitleLabel); }
std::string PiggyRaceLaunchScreen::JoinLabelText() const { return TextOf(m_JoinButtonLabel); }

bool PiggyRaceLaunchScreen::IsLoadingShown() const {
  const engine::GameObject* loading = m_LoadingOverlay.Get();
  return loading && loading->ActiveSelf();
}

bool PiggyRaceLaunchScreen::IsOfflineShown() const {
  const engine::GameObject* offline = m_OfflineIndicator.Get();
  return offline && offline->ActiveSelf();
}

// ---- rules ----

void PiggyRaceInfoScreen::Inject(engine::di::Container& c) {
  UIScreen::Inject(c);
  m_PiggyRaceManager = &c.Resolve<IPiggyRaceEventManager>();
  m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
}

void PiggyRaceInfoScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {900, 1200}, {0, 0}).SetColor({0.12f, 0.14f, 0.24f, 1});
  build::Label(root, "Title", "Piggy race", {0, 500}, 60);
  for (int i = 0; i < m_ListedPositions; ++i) {
    // Rows go down the panel in steps of 120, at 320, 200, 80 and so on. Labels count from 1 while
    // m_PrizeShares is indexed from 0, so the share for position 1 is element 0.
    const float y = 320.0f - 120.0f * static_cast<float>(i);
    build::Label(root, "Position" + std::to_string(i + 1), std::to_string(i + 1), {-200, y}, 48);
    m_PrizeShares.emplace_back(&build::Label(root, "PrizeShare" + std::to_string(i + 1), "", {150, y}, 48));
  }
  m_CloseButton = engine::Handle<engine::ui::Button>(&build::LabelledButton(root, "CloseButton", "OK", {0, -480}, {360, 130}));
  engine::Handle<PiggyRaceInfoScreen> self(this);
  m_CloseButton->onClick.Add([self] {
    if (auto* s = self.Get()) s->UI_Close();
  });
}

void PiggyRaceInfoScreen::OnOpening() {
  if (IsRealPiggyRaceManager(m_PiggyRaceManager)) {
    const std::vector<float> shares =
        m_PiggyRaceManager->GetPrizeShareForPositions(static_cast<std::int32_t>(m_PrizeShares.size()));
    for (std::size_t i = 0; i < m_PrizeShares.size(); ++i) {
      if (engine::ui::Text* label = m_PrizeShares[i].Get()) {
        label->SetText(i < shares.size() ? FormatInfoShare(shares[i], m_PrizeShareFormat) : std::string());
      }
    }
  }
  if (m_Audio) m_Audio->PostEvent(m_PiggyRaceScreenOpenEvent.name, GetGameObject().Name());
}

// Reported once the screen has fully opened, not when it starts to open. The launch screen asks
// the manager whether the event has been presented to decide if joining should lead here.
void PiggyRaceInfoScreen::OnOpened() {
  if (IsRealPiggyRaceManager(m_PiggyRaceManager)) m_PiggyRaceManager->OnEventPresented();
}

void PiggyRaceInfoScreen::OnClosing() {
  if (m_Audio) m_Audio->PostEvent(m_PiggyRaceScreenCloseEvent.name, GetGameObject().Name());
}

void PiggyRaceInfoScreen::OnDestroyed() {
  if (engine::ui::Button* close = m_CloseButton.Get()) close->onClick.Clear();
}

std::vector<std::string> PiggyRaceInfoScreen::ShareTexts() const {
  std::vector<std::string> texts;
  for (const auto& label : m_PrizeShares) texts.push_back(TextOf(label));
  return texts;
}

// ---- countdown ----

void PiggyRaceTimerUi::OnTimerFinished() {
  EventTimerUi::OnTimerFinished();
  if (!m_ManagerIsReal || !m_EventManager) return;
  if (m_EventManager->UseBackend()) {
    m_EventManager->TrySyncRace();
    return;
  }
  if (!m_EventManager->IsPlayerOnEvent()) return;
  engine::log::Info("Piggy race: the race's time ran out on screen; the final results open");
  // The race is finished before the result screen opens, and also when there is no UI frame to
  // open it with, so the outcome does not depend on the screen.
  m_EventManager->FinishRace();
  if (m_UiFrame) {
    m_UiFrame->Open<PiggyRaceResultScreen>(std::make_shared<PiggyRaceResultScreenProperties>(true, [] {}));
  }
}

}  // namespace events
