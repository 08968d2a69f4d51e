/*
 * Runs the duel event on the device. On start the manager registers the screens and two sequences
 * that play before the main menu, then has its server part create the war in the shared record if
 * there is none. From the war's state the refresh sequence puts either the home button or the duel
 * widget on the main menu; joining swaps the first for the second. Both widgets compare stored
 * times with the manager's clock every frame. Initialize has to run before a join can place the
 * widget.
 */
#include "events/duel/mob_wars_manager.h"

#include <chrono>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_layer.h"
#include "foundation/ui/ui_settings.h"

namespace events {

namespace build = engine::ui::build;

namespace {

// Before the frame initialises the screens go in as a layer description; afterwards they are added
// one by one to the live popup layer, and nothing is added if that layer does not exist.
void AddScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry screens;
  using foundation::ScreenEntry;
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.Screens = {ScreenEntry(screens.Register<MobWarsInfoScreen>("MobWarsInfoScreen")),
                    ScreenEntry(screens.Register<MobWarsJoinScreen>("MobWarsJoinScreen")),
                    ScreenEntry(screens.Register<MobWarsMainScreen>("MobWarsMainScreen")),
                    ScreenEntry(screens.Register<MobWarsResultsScreen>("MobWarsResultsScreen"))};
  if (!frame.IsInitialized()) {
    frame.AddLayerInfos({popups});
    return;
  }
  if (foundation::UILayer* layer = frame.GetLayerById(popups.LayerId)) {
    for (const auto& screen : popups.Screens) frame.AddScreenInfo(layer, screen);
  }
}

std::string SecondsText(std::chrono::microseconds left) {
  // Rounded up, so the countdown never reads zero while time is left. 3725.2 s becomes 3726 and
  // shows "1h 2m 6s".
  const auto s = std::chrono::ceil<std::chrono::seconds>(left).count();
  return std::to_string(s / 3600) + "h " + std::to_string(s / 60 % 60) + "m " + std::to_string(s % 60) + "s";
}

}  // namespace

// ---- server stand-in and manager ----

void MobWarsServerManager::SyncState(const std::function<void()>& onStatusReceived) {
  // An existing war is kept, whatever its state. A new one takes its offsets from the WarState
  // defaults, both counted from now: it starts after 20 s and ends after 300 s, so it is open for
  // about 280 s.
  if (!m_Data.WarState_) {
    WarState war;
    war.State = EEventState::WaitingForStart;
    war.StarTime = m_Clock.Now() + std::chrono::seconds(war.SecondsToStart);
    war.EndTime = m_Clock.Now() + std::chrono::seconds(war.SecondsToEnd);
    m_Data.WarState_ = war;
    engine::log::Info("Duel: a war opens in {} s", war.SecondsToStart);
  }
  // Runs before SyncState returns, whether or not a war was created.
  if (onStatusReceived) onStatusReceived();
}

void MobWarsServerManager::Join(ETeam team) {
  if (!m_Data.WarState_) return;
  m_Data.WarState_->State = EEventState::Joined;
  m_Data.Team = team;
}

// The server part gets the same record and clock, so what it changes is what the manager later
// saves. The frame, the sequence manager and the menu callback may each be empty.
MobWarsManager::MobWarsManager(bool featureEnabled, MobWarsData& data, foundation::IDateTimeProvider& clock,
                               foundation::UIFrame* frame, game::IMainMenuSequenceManager* sequences,
                               RefreshWidgetSequenceTrigger::MainMenuRoot mainMenu)
    : m_FeatureEnabled(featureEnabled),
      m_Data(data),
      m_Clock(clock),
      m_Frame(frame),
      m_Sequences(sequences),
      m_MainMenu(std::move(mainMenu)),
      m_Server(data, clock) {}

void MobWarsManager::Initialize() {
  // When disabled, m_Refresh stays null, which Join checks for.
  if (!m_FeatureEnabled) return;
  if (m_Frame) AddScreens(*m_Frame);
  m_Refresh = std::make_unique<RefreshWidgetSequenceTrigger>(*this, m_MainMenu);
  m_Completed = std::make_unique<ShowCompletedWarPopupSequenceTrigger>(*this, m_Frame);
  if (m_Sequences) {
    // The sequence manager gets raw pointers while this object keeps ownership, so it must stay
    // alive as long as the sequences may be played.
    m_Sequences->AddPreMainMenuSequence(m_Completed.get());
    m_Sequences->AddPreMainMenuSequence(m_Refresh.get());
  }
  m_Server.SyncState([this] { RefreshByServer(); });
}

void MobWarsManager::RefreshByServer() { m_Data.Save(); }

void MobWarsManager::Join(ETeam team) {
  m_Server.Join(team);
  engine::log::Info("Duel: joined the {} team", team == ETeam::Red ? "red" : "blue");
  // Swaps the widgets at once instead of waiting for the next refresh sequence.
  if (m_Refresh) m_Refresh->AddDuelWidget();
  m_Data.Save();
}

void MobWarsManager::StartMatchMaking() {
  // The target time is the present moment, so the duel widget finds the countdown over at its next
  // update.
  m_Data.MatchMakingTime_ = m_Clock.Now();
  m_Data.Save();
}

void MobWarsManager::SetRival() {
  // The rival is fixed data made up on the device; saving it keeps the same rival for later
  // sessions.
  m_Data.CurrentRival_ = MobWarsRival{"0", kRivalName, "AvatarsGenericMale_2", "ES"};
  m_Data.Save();
}

// ---- presentations ----

engine::Routine RefreshWidgetSequenceTrigger::TriggerSequence() {
  Refresh();
  co_yield nullptr;
}

// WaitingForStart and NoJoined lead to the home button, Joined to the duel widget. NoEvent and
// Finished leave the menu as it is.
void RefreshWidgetSequenceTrigger::Refresh() {
  const auto& war = m_Manager.GetWarState();
  if (!war) return;
  if (war->State == EEventState::WaitingForStart || war->State == EEventState::NoJoined) AddHomeButton();
  if (war->State == EEventState::Joined) AddDuelWidget();
}

void RefreshWidgetSequenceTrigger::AddHomeButton() {
  // The button and the widget exclude each other, so the other one goes first, even when no menu
  // is there to hold the new one.
  if (engine::GameObject* widget = m_DuelWidget.Get()) engine::Destroy(*widget);
  m_DuelWidget = {};
  engine::GameObject* parent = m_MainMenu ? m_MainMenu() : nullptr;
  // Keeps repeated refreshes from stacking a second button.
  if (m_HomeButton.Get() || !parent) return;
  engine::GameObject& go = build::Rect(*parent, "MobWarsHomeButton", {300, 160}, {-360, 500});
  // The manager is assigned only after AddComponent returns, so callbacks that run inside it still
  // see null; the widgets' null checks cover that.
  go.AddComponent<MobWarsHomeButton>().m_Manager = &m_Manager;
  m_HomeButton = engine::Handle<engine::GameObject>(&go);
}

// Mirror of AddHomeButton, called both by Refresh and directly by the manager's Join.
void RefreshWidgetSequenceTrigger::AddDuelWidget() {
  if (engine::GameObject* button = m_HomeButton.Get()) engine::Destroy(*button);
  m_HomeButton = {};
  engine::GameObject* parent = m_MainMenu ? m_MainMenu() : nullptr;
  if (m_DuelWidget.Get() || !parent) return;
  engine::GameObject& go = build::Rect(*parent, "DuelWidget", {500, 220}, {-300, 500});
  go.AddComponent<DuelWidget>().m_Manager = &m_Manager;
  m_DuelWidget = engine::Handle<engine::GameObject>(&go);
}

bool ShowCompletedWarPopupSequenceTrigger::ShouldTriggerSequence() const {
  const auto& war = m_Manager.GetWarState();
  return war && war->State == EEventState::Finished;
}

// Holds the sequence until the player has closed the results screen; without a frame it ends at
// once.
engine::Routine ShowCompletedWarPopupSequenceTrigger::TriggerSequence() {
  if (!m_Frame) co_return;
  m_Frame->Open<MobWarsResultsScreen>();
  // Copied so that the wait condition captures the frame pointer rather than this object.
  foundation::UIFrame* frame = m_Frame;
  co_await engine::WaitWhile{[frame] { return frame->IsVisible<MobWarsResultsScreen>(); }};
}

// ---- home button and duel widget ----

void MobWarsHomeButton::Awake() {
  engine::GameObject& root = GetGameObject();
  auto& button = build::LabelledButton(root, "Button", "Duel", {0, 20}, {280, 110});
  m_Button = engine::Handle<engine::ui::Button>(&button);
  m_Timer = engine::Handle<engine::ui::Text>(&build::Label(root, "Timer", "", {0, -60}, 36));
  button.onClick.Add([this] { OnButtonPressed(); });
}

void MobWarsHomeButton::OnEnable() { ShowTime(); }
void MobWarsHomeButton::Update() { ShowTime(); }

// Counts down to the war's start; from the exact start time on it reads "Started!!".
void MobWarsHomeButton::ShowTime() {
  if (!m_Manager || !m_Manager->GetWarState()) return;
  const auto left = m_Manager->GetWarState()->StarTime - m_Manager->Clock().Now();
  const std::string text = left > std::chrono::microseconds::zero()
                               ? SecondsText(std::chrono::duration_cast<std::chrono::microseconds>(left))
                               : "Started!!";
  // Called every frame, but the text changes about once a second, so the label is only set when it
  // differs.
  if (engine::ui::Text* timer = m_Timer.Get(); timer && timer->GetText() != text) timer->SetText(text);
}

std::string MobWarsHomeButton::TimerText() const {
  const engine::ui::Text* timer = m_Timer.Get();
  return timer ? timer->GetText() : "";
}

void MobWarsHomeButton::OnButtonPressed() {
  if (!m_Manager || !m_Manager->GetWarState() || !m_Manager->Frame()) return;
  // Same boundary as ShowTime: the info screen opens while the countdown runs, the join screen
  // once the label says started.
  if (m_Manager->GetWarState()->StarTime > m_Manager->Clock().Now()) {
    m_Manager->Frame()->Open<MobWarsInfoScreen>();
  } else {
    m_Manager->Frame()->Open<MobWarsJoinScreen>();
  }
}

void DuelWidget::Awake() {
  engine::GameObject& root = GetGameObject();
  auto& main = build::LabelledButton(root, "MainButton", "Duel", {-130, 40}, {220, 110});
  m_MainButton = engine::Handle<engine::ui::Button>(&main);
  // The manager is looked up on the press, because it may not be set yet while Awake runs.
  main.onClick.Add([this] {
    if (m_Manager && m_Manager->Frame()) m_Manager->Frame()->Open<MobWarsMainScreen>();
  });
  engine::GameObject& matchmaking = build::Rect(root, "Matchmaking", {240, 200}, {120, 0});
  auto& start = build::LabelledButton(matchmaking, "MatchmakingButton", "Find", {0, 0}, {220, 110});
  m_MatchmakingButton = engine::Handle<engine::ui::Button>(&start);
  start.onClick.Add([this] { StartMatchmaking(); });
  m_Matchmaking = engine::Handle<engine::GameObject>(&matchmaking);
  // Sits at the same place as the matchmaking group; UpdateVisibility shows one of the two.
  engine::GameObject& rival = build::Rect(root, "Rival", {240, 200}, {120, 0});
  m_RivalName = engine::Handle<engine::ui::Text>(&build::Label(rival, "Name", "", {0, 0}, 36));
  m_Rival = engine::Handle<engine::GameObject>(&rival);
}

void DuelWidget::OnEnable() {
  m_CountingDown = true;  // the stored matchmaking time lies in the past: the rival comes next frame
  // With no manager assigned yet this shows the matchmaking group; the first full Update corrects
  // it.
  UpdateVisibility();
}

void DuelWidget::Update() {
  if (!m_CountingDown || !m_Manager) return;
  // A difference of exactly zero counts as over.
  if (m_Manager->Data().MatchMakingTime() - m_Manager->Clock().Now() > std::chrono::microseconds::zero()) return;
  // Cleared so that the part below runs once per countdown, not every frame.
  m_CountingDown = false;
  // A rival already in the record is kept.
  if (!m_Manager->Data().CurrentRival()) m_Manager->SetRival();
  UpdateVisibility();
}

void DuelWidget::StartMatchmaking() {
  if (!m_Manager) return;
  m_Manager->StartMatchMaking();
  // Only arms the countdown; Update picks the rival and switches the view.
  m_CountingDown = true;
}

void DuelWidget::UpdateVisibility() {
  // True only with a manager present, so the name can be read below without another check.
  const bool hasRival = m_Manager && m_Manager->Data().CurrentRival().has_value();
  if (engine::GameObject* m = m_Matchmaking.Get()) m->SetActive(!hasRival);
  if (engine::GameObject* r = m_Rival.Get()) r->SetActive(hasRival);
  if (hasRival) {
    if (engine::ui::Text* name = m_RivalName.Get()) name->SetText(m_Manager->Data().CurrentRival()->Name);
  }
}

// Reads the flag UpdateVisibility sets; false before Awake has built the group.
bool DuelWidget::IsRivalShown() const {
  const engine::GameObject* r = m_Rival.Get();
  return r && r->ActiveSelf();
}

std::string DuelWidget::RivalText() const {
  const engine::ui::Text* name = m_RivalName.Get();
  return name ? name->GetText() : "";
}

// ---- screens ----

void MobWarsInfoScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {900, 800}, {0, 0}).SetColor({0.12f, 0.14f, 0.22f, 1});
  build::Label(root, "Text", "The war starts soon", {0, 150}, 52);
  build::LabelledButton(root, "CloseButton", "Close", {0, -250}, {360, 130}).onClick.Add([this] { UI_Close(); });
}

void MobWarsMainScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {900, 1200}, {0, 0}).SetColor({0.12f, 0.14f, 0.22f, 1});
  build::Label(root, "Text", "Duel", {0, 450}, 64);
  build::LabelledButton(root, "CloseButton", "Close", {0, -450}, {360, 130}).onClick.Add([this] { UI_Close(); });
}

void MobWarsResultsScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {900, 800}, {0, 0}).SetColor({0.12f, 0.14f, 0.22f, 1});
  build::Label(root, "Text", "The war is over", {0, 150}, 52);
  // Closing ends the wait in the completed-war sequence, which lets the main menu sequence go on.
  build::LabelledButton(root, "CloseButton", "Close", {0, -250}, {360, 130}).onClick.Add([this] { UI_Close(); });
}

void MobWarsJoinScreen::Inject(engine::di::Container& c) {
  UIScreen::Inject(c);
  // The manager must be registered in the container under its concrete type.
  m_Manager = &c.Resolve<MobWarsManager>();
}

void MobWarsJoinScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {900, 900}, {0, 0}).SetColor({0.12f, 0.14f, 0.22f, 1});
  build::Label(root, "Text", "Choose your team", {0, 300}, 56);
  auto& red = build::LabelledButton(root, "RedButton", "Red", {-200, 0}, {320, 140});
  auto& blue = build::LabelledButton(root, "BlueButton", "Blue", {200, 0}, {320, 140});
  // Only red is tinted; the blue button keeps the colour LabelledButton gives it.
  red.GetGameObject().GetComponent<engine::ui::Image>()->SetColor({0.85f, 0.2f, 0.2f, 1});
  m_Red = engine::Handle<engine::ui::Button>(&red);
  m_Blue = engine::Handle<engine::ui::Button>(&blue);
  red.onClick.Add([this] {
    // Joining records the team, swaps the home button for the duel widget and saves, all before
    // the screen closes.
    if (m_Manager) m_Manager->Join(ETeam::Red);
    UI_Close();
  });
  blue.onClick.Add([this] {
    if (m_Manager) m_Manager->Join(ETeam::Blue);
    UI_Close();
  });
  // Leaves without joining: the war's state is unchanged and the home button stays for another
  // try.
  build::LabelledButton(root, "CloseButton", "Close", {0, -320}, {360, 130}).onClick.Add([this] { UI_Close(); });
}

}  // namespace events
