/*
 * Builds the race's result list and runs the claim, from the button press to the closed screen.
 * BuildList fills the rows once at creation; each opening then picks one of three paths: a local
 * claim, a claim confirmed by the server, or an offline state that can only be closed. Both claim
 * paths meet in ClaimAndClose, which plays AnimatePrize: stars and coins fly from the player's row
 * to their counters, the counters shrink away, the claim callback runs and the screen closes.
 * Closing calls OnScreenClosed, which is what lets the main-menu routine go on.
 */
#include "events/piggy_race/piggy_race_result_screen.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/routine/task.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "events/piggy_race/null_piggy_race_manager.h"
#include "events/piggy_race/piggy_race_bowl.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/ui/number_abbreviation.h"
#include "foundation/ui/ui_clips.h"
#include "foundation/ui/ui_frame.h"

namespace events {

namespace build = engine::ui::build;

namespace {

// The mask clears the sign bit, so the result is never negative. std::hash may differ between
// standard libraries, so these values are good for comparing within one run and not for storing.
int TriggerHash(const char* name) { return static_cast<int>(std::hash<std::string>{}(name) & 0x7fffffff); }

}  // namespace

// AnimatePrize records these in m_LastTrigger to mark the phase it has reached; the clips
// themselves are started by clip name.
const int PiggyRaceResultScreen::ClaimIn = TriggerHash("ClaimIn");
const int PiggyRaceResultScreen::ClaimOut = TriggerHash("ClaimOut");

// Turns a fraction into a percentage: 0.5 gives "50%" and 0.125 gives "12.5%".
std::string FormatPrizeShare(float share) {
  // A general number: up to 7 significant digits of a single-precision value, no trailing zeros.
  std::ostringstream text;
  // The classic locale keeps the decimal separator a point whatever the global locale is.
  text.imbue(std::locale::classic());
  text.precision(7);
  text << static_cast<float>(share * 100.0f);
  return text.str() + "%";
}

// Seconds to wait once the coins have taken off. The star count runs for stars / 60 seconds, so a
// large prize stretches the wait. With a gap of 0.5, 60 stars give max(2.5, 1.0) = 2.5 and 300
// stars give max(2.5, 5.0) = 5.0; without stars it is a flat 2.
float WaitAfterCoins(std::int32_t stars, float timeBetweenStarsAndCoins) {
  if (stars <= 0) return 2.0f;
  return std::max(timeBetweenStarsAndCoins + 2.0f, static_cast<float>(stars) * (1.0f / 60.0f));
}

// False for a null pointer as well as for the null-object manager, so a true result also means
// that the pointer can be dereferenced.
bool IsRealPiggyRaceManager(const IPiggyRaceEventManager* manager) {
  return manager && !dynamic_cast<const NullPiggyRaceManager*>(manager);
}

// ---- main-menu presentation ----

engine::Routine PiggyRaceShowRaceResultMainMenuSequenceTrigger::TriggerSequence() {
  // Shared between this routine and the close callback, so the flag stays valid whichever of the
  // two is destroyed first.
  auto open = std::make_shared<bool>(true);
  engine::log::Info("Piggy race: a reward waits; the result screen opens");
  auto* screen = m_UiFrame.Open<PiggyRaceResultScreen>(
      std::make_shared<PiggyRaceResultScreenProperties>(true, [open] { *open = false; }));
  // Without a screen nothing would ever clear the flag, so the routine ends here instead of
  // waiting forever.
  if (!screen) {
    engine::log::Error("Piggy race: the result screen is not registered with the screens");
    co_return;
  }
  while (*open) co_yield nullptr;
}

// ---- prize counter ----

void PiggyRacePrizeCounter::Awake() {
  // A repeated Awake keeps the first flight and does not add a second child.
  if (m_Flight.Get()) return;
  // The flight rides on a child, so the counter's own clips leave its particles alone.
  auto& flight = build::Rect(GetGameObject(), "PrizeFlight", {0, 0}, {0, 0}).AddComponent<foundation::CounterFlight>();
  flight.m_Sprite = m_Sprite;
  flight.m_Target = &GetTransform();
  m_Flight = engine::Handle<foundation::CounterFlight>(&flight);
}

// Promises `amount` to the counter and lets particles deliver it piece by piece. Whatever is on
// its way is held in m_Pending, so flights may overlap without losing count.
void PiggyRacePrizeCounter::ReceiveParticles(std::int32_t amount, std::int32_t particles, float duration) {
  if (amount <= 0) return;
  m_Pending += amount;
  foundation::CounterFlight* flight = m_Flight.Get();
  // A counter that has no flight or is not active takes the whole amount at once: the total is
  // still right, only the motion is missing.
  if (!flight || !IsActiveAndEnabled()) {
    Land(amount);
    return;
  }
  // The last particle lands `duration` after the first takes off, as the count always took.
  const int carried = foundation::CounterFlight::ParticlesFor(amount, particles);
  const float seconds = std::max(0.0f, duration);
  // Copied again because m_Sprite can be set after Awake, as OnCreated does for the star counter.
  flight->m_Sprite = m_Sprite;
  flight->m_FlightSeconds = std::min(kFlightSeconds, seconds);
  // Spreads the take-offs over the time left after one flight. If a flight took 0.5 s, a duration
  // of 1.5 s with 11 particles would give (1.5 - 0.5) / 10 = 0.1 s between them: the last leaves
  // at 1.0 and lands at 1.5. A single particle has no interval, and the test also avoids dividing
  // by zero.
  flight->m_TakeOffInterval = carried > 1 ? (seconds - flight->m_FlightSeconds) / static_cast<float>(carried - 1) : 0.0f;
  engine::Transform* from = m_From.Get();
  // Without a source object the particles start at the counter itself.
  const engine::Vector2 start = engine::ui::EnsureRectTransform(from ? from->GetGameObject() : GetGameObject()).WorldPosition();
  // Each flight adds what landed since its last report.
  auto reported = std::make_shared<int>(0);
  // The callback runs after this method has returned, when the counter may already be gone, so it
  // goes through a handle. `landed` is the flight's running total: reports of 3 and then 7 credit
  // 3 and then 4.
  engine::Handle<PiggyRacePrizeCounter> self(this);
  flight->Fly(
      {start.x, start.y, 0.0f}, amount,
      [self, reported](int landed) {
        if (PiggyRacePrizeCounter* counter = self.Get()) counter->Land(landed - *reported);
        *reported = landed;
      },
      {}, carried);
}

// Moves an amount from pending to received. The clamp keeps the label from showing more than
// ReceiveParticles was promised, even if a flight reports too much.
void PiggyRacePrizeCounter::Land(std::int32_t amount) {
  amount = std::min(amount, m_Pending);
  m_Pending -= amount;
  m_Received += amount;
  if (engine::ui::Text* label = m_Label.Get()) label->SetText("+" + std::to_string(m_Received));
}

// ---- one row ----

void PiggyRaceResultElement::Init(const PiggyRaceParticipantWithPrize& row, bool showName) {
  const PiggyRaceParticipant& participant = row.Participant;
  m_Position = participant.CurrentProgress.Position;
  m_IsPlayer = participant.IsPlayer;
  if (engine::ui::Text* label = m_PositionLabel.Get()) label->SetText(std::to_string(m_Position));
  if (engine::ui::Image* avatar = m_PlayerProfileAvatar.Get()) {
    const auto& profile = participant.UserProfile;
    // Avatar comes first and AvatarId is used when it is empty; a participant without a profile
    // gets an empty sprite name.
    avatar->SetSprite(profile ? (profile->Avatar.empty() ? profile->AvatarId : profile->Avatar) : std::string());
  }
  if (engine::GameObject* backend = m_BackendUserInfo.Get()) backend->SetActive(showName);
  if (engine::GameObject* control = m_ControlUserInfo.Get()) control->SetActive(!showName);
  const std::string share = FormatPrizeShare(row.PrizeShare);
  if (showName) {
    if (engine::ui::Text* name = m_ParticipantNameLabel.Get()) {
      name->SetText(participant.UserProfile ? participant.UserProfile->Name : std::string());
    }
    if (engine::ui::Text* label = m_PrizeShareBackendLabel.Get()) label->SetText(share);
  } else if (engine::ui::Text* label = m_PrizeShareLabel.Get()) {
    label->SetText(share);
  }
  m_CoinsPrize = row.CoinsPrizeAmount;
  if (engine::ui::Text* prize = m_PrizeLabel.Get()) prize->SetText(foundation::NumberAbbreviation::Abbreviate(m_CoinsPrize, 1));
  m_StarsPrize = row.StarsPrizeAmount;
  if (engine::GameObject* stars = m_StarsPrizeRoot.Get()) stars->SetActive(m_StarsPrize != 0);
  // With no stars the label keeps its old text, which does not show because its root has just been
  // switched off.
  if (engine::ui::Text* stars = m_StarsPrizeLabel.Get(); stars && m_StarsPrize != 0) stars->SetText(std::to_string(m_StarsPrize));
  if (engine::ui::Image* background = m_Background.Get()) {
    background->SetSprite(m_IsPlayer ? m_PlayerBackground : m_OthersBackground);
    background->SetColor(m_IsPlayer ? engine::Color{0.95f, 0.75f, 0.2f, 1} : engine::Color{0.2f, 0.25f, 0.4f, 1});
  }
}

// Gives the zero vector when the row has no icon, so a caller can't tell that from an icon at the
// origin.
engine::Vector3 PiggyRaceResultElement::CoinsPosition() const {
  const engine::GameObject* icon = m_CoinsIconTransform.Get();
  return icon ? icon->GetTransform().Position() : engine::Vector3{};
}

engine::Vector3 PiggyRaceResultElement::StarsPosition() const {
  const engine::GameObject* icon = m_StarsIconTransform.Get();
  return icon ? icon->GetTransform().Position() : engine::Vector3{};
}

// Puts the row's visible texts into one string, such as "2 Pig 25% 1.2K 30*" with a name or "2 25%
// 1.2K" without name and stars. A label hidden by itself or by a parent adds nothing, but its
// separating space stays.
std::string PiggyRaceResultElement::RowText() const {
  auto text = [](const engine::Handle<engine::ui::Text>& h) {
    const engine::ui::Text* t = h.Get();
    return t && t->GetGameObject().ActiveInHierarchy() ? t->GetText() : std::string();
  };
  const engine::GameObject* backend = m_BackendUserInfo.Get();
  const bool named = backend && backend->ActiveSelf();
  std::string row = text(m_PositionLabel);
  if (named) row += " " + text(m_ParticipantNameLabel);
  row += " " + (named ? text(m_PrizeShareBackendLabel) : text(m_PrizeShareLabel)) + " " + text(m_PrizeLabel);
  const engine::GameObject* stars = m_StarsPrizeRoot.Get();
  if (stars && stars->ActiveSelf()) row += " " + text(m_StarsPrizeLabel) + "*";
  return row;
}

namespace {

// Builds a row's objects with empty texts and no final place: Init must fill it and choose between
// the two overlapping info groups, and BuildList sets its position. The row is 10 units lower than
// kRowHeight, which leaves a gap between neighbours.
PiggyRaceResultElement& MakeRow(engine::GameObject& parent, float width) {
  engine::GameObject& go = build::Rect(parent, "ResultElement", {width, PiggyRaceResultScreen::kRowHeight - 10}, {0, 0});
  auto& row = go.AddComponent<PiggyRaceResultElement>();
  auto& background = build::Panel(go, "Background", {width, PiggyRaceResultScreen::kRowHeight - 10}, {0, 0});
  row.m_Background = engine::Handle<engine::ui::Image>(&background);
  row.m_PositionLabel = engine::Handle<engine::ui::Text>(&build::Label(go, "Position", "", {-380, 0}, 48));
  row.m_PlayerProfileAvatar = engine::Handle<engine::ui::Image>(&build::Panel(go, "Avatar", {90, 90}, {-280, 0}));
  engine::GameObject& control = build::Rect(go, "ControlUserInfo", {300, 100}, {-80, 0});
  row.m_PrizeShareLabel = engine::Handle<engine::ui::Text>(&build::Label(control, "PrizeShare", "", {0, 0}, 44));
  row.m_ControlUserInfo = engine::Handle<engine::GameObject>(&control);
  engine::GameObject& backend = build::Rect(go, "BackendUserInfo", {300, 100}, {-80, 0});
  row.m_ParticipantNameLabel = engine::Handle<engine::ui::Text>(&build::Label(backend, "Name", "", {0, 20}, 36));
  row.m_PrizeShareBackendLabel = engine::Handle<engine::ui::Text>(&build::Label(backend, "PrizeShare", "", {0, -25}, 32));
  row.m_BackendUserInfo = engine::Handle<engine::GameObject>(&backend);
  engine::GameObject& coins = build::Rect(go, "CoinsIcon", {50, 50}, {130, 0});
  coins.AddComponent<engine::ui::Image>().SetColor({1.0f, 0.82f, 0.2f, 1});
  row.m_CoinsIconTransform = engine::Handle<engine::GameObject>(&coins);
  row.m_PrizeLabel = engine::Handle<engine::ui::Text>(&build::Label(go, "Prize", "", {220, 0}, 44));
  engine::GameObject& stars = build::Rect(go, "StarsPrize", {140, 100}, {360, 0});
  engine::GameObject& starIcon = build::Rect(stars, "StarsIcon", {40, 40}, {-40, 0});
  starIcon.AddComponent<engine::ui::Image>().SetColor({1.0f, 1.0f, 0.5f, 1});
  row.m_StarsIconTransform = engine::Handle<engine::GameObject>(&starIcon);
  row.m_StarsPrizeLabel = engine::Handle<engine::ui::Text>(&build::Label(stars, "Stars", "", {30, 0}, 40));
  row.m_StarsPrizeRoot = engine::Handle<engine::GameObject>(&stars);
  return row;
}

}  // namespace

// ---- screen ----

void PiggyRaceResultScreen::Inject(engine::di::Container& c) {
  UIScreen::Inject(c);
  m_PiggyRaceManager = &c.Resolve<IPiggyRaceEventManager>();
  // The leagues' progress follows the result only where the leagues are installed.
  m_ChampionsLeagueManager = c.TryResolve<IChampionsLeagueManager>();
  m_Time = c.TryResolve<engine::Time>();
  m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
}

void PiggyRaceResultScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {1000, 1700}, {0, 0}).SetColor({0.12f, 0.1f, 0.2f, 1});
  build::Label(root, "Title", "Piggy race", {0, 780}, 64);
  PiggyRaceBowl& bowl = MakeBowl(root, {0, 540});
  bowl.m_Time = m_Time;
  bowl.m_Sounds.audio = m_Audio;
  m_Bowl = engine::Handle<PiggyRaceBowl>(&bowl);
  auto& preliminary = build::Label(root, "PreliminaryResults", "Preliminary results", {0, 340}, 40);
  m_PreliminaryResultsLabel = engine::Handle<engine::GameObject>(&preliminary.GetGameObject());
  auto& scroll = build::ScrollList(root, "ScrollView", "Content", {940, 900}, {0, -160});
  scroll.horizontal = false;
  // Rows scrolled out of the view are not drawn over the rest of the screen.
  scroll.GetGameObject().AddComponent<engine::ui::RectMask2D>();
  m_ScrollRect = engine::Handle<engine::ui::ScrollRect>(&scroll);
  m_ResultsRoot = engine::Handle<engine::GameObject>(&scroll.Content()->GetGameObject());
  // Claim and Close share one spot, so no more than one of them should be active; ShowButtons and
  // ShowOfflineState see to that.
  m_ClaimButton = engine::Handle<engine::ui::Button>(&build::LabelledButton(root, "ClaimButton", "Claim", {0, -720}, {420, 140}));
  m_CloseButton = engine::Handle<engine::ui::Button>(&build::LabelledButton(root, "CloseButton", "Close", {0, -720}, {420, 140}));
  engine::GameObject& coins = build::Rect(root, "CoinCounter", {260, 80}, {-300, 880});
  auto& coinCounter = coins.AddComponent<PiggyRacePrizeCounter>();
  coinCounter.m_Label = engine::Handle<engine::ui::Text>(&build::Label(coins, "Coins", "", {0, 0}, 44));
  m_AnimatedCurrencyDisplay = engine::Handle<PiggyRacePrizeCounter>(&coinCounter);
  engine::GameObject& stars = build::Rect(root, "StarCounter", {260, 80}, {300, 880});
  auto& starCounter = stars.AddComponent<PiggyRacePrizeCounter>();
  starCounter.m_Label = engine::Handle<engine::ui::Text>(&build::Label(stars, "Stars", "", {0, 0}, 44));
  starCounter.m_Sprite = "star";
  m_CollectStarsDisplay = engine::Handle<PiggyRacePrizeCounter>(&starCounter);
  // The counters pop in as the prize is claimed and shrink away at the claim-out, whose end
  // moves the presentation on.
  for (engine::GameObject* counter : {&coins, &stars}) {
    auto& clips = counter->AddComponent<foundation::UiClips>();
    clips.AddClip(kClaimInClip, 0.35f, foundation::UiClips::Motion::PopIn);
    // The duration is read here once. Changing m_ClaimOutDuration later alters only the fallback
    // wait in AnimatePrize, not this clip.
    clips.AddClip(kClaimOutClip, m_ClaimOutDuration, foundation::UiClips::Motion::PopOut);
    (counter == &coins ? m_CoinClips : m_StarClips) = engine::Handle<foundation::UiClips>(&clips);
  }
  // Hidden until AnimatePrize switches them on.
  coins.SetActive(false);
  stars.SetActive(false);
  auto& offline = build::Label(root, "OfflineIndicator", "Offline", {0, -600}, 44);
  m_offlineIndicator = engine::Handle<engine::GameObject>(&offline.GetGameObject());
  offline.GetGameObject().SetActive(false);
  // Comes last because it fills the bowl and the list content created above.
  BuildList();
}

// Appends to m_Rows and to the scroll content without clearing either, so a second call on the
// same screen would lay a second set of rows over the first.
void PiggyRaceResultScreen::BuildList() {
  IPiggyRaceEventManager* manager = m_PiggyRaceManager;
  if (!IsRealPiggyRaceManager(manager)) {
    engine::log::Warning("Piggy race: the result screen has no race to show");
    return;
  }
  if (PiggyRaceBowl* bowl = m_Bowl.Get()) {
    bowl->Init(manager->CurrentRacePrize(), manager->CurrentStarsPrize(), manager->ExpectedPrize(), manager->UseBackend(),
               {});
  }
  std::vector<PiggyRaceParticipantWithPrize> rows = manager->RaceResult();
  // Best position first. The sort is stable, so participants with equal positions keep the order
  // the manager gave.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.Participant.CurrentProgress.Position < b.Participant.CurrentProgress.Position;
  });
  engine::GameObject* content = m_ResultsRoot.Get();
  if (!content) return;
  auto* contentRect = content->GetComponent<engine::ui::RectTransform>();
  // The content is as tall as all its rows together, which sets how far the list can scroll.
  contentRect->SetSizeDelta({contentRect->SizeDelta().x, kRowHeight * static_cast<float>(rows.size())});
  const bool showName = manager->UseBackend();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    PiggyRaceResultElement& row = MakeRow(*content, 920);
    auto* rect = row.GetGameObject().GetComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // Measured down from the top edge to the row's centre: with a row height of 100 the rows would
    // sit at -50, -150, -250.
    rect->SetAnchoredPosition({0, -kRowHeight * (static_cast<float>(i) + 0.5f)});
    row.Init(rows[i], showName);
    m_Rows.emplace_back(&row);
    // If no row is the player's, the handle stays empty and AnimatePrize runs with zero coins and
    // stars.
    if (rows[i].Participant.IsPlayer) m_PlayerResultElement = engine::Handle<PiggyRaceResultElement>(&row);
  }
}

bool PiggyRaceResultScreen::ServerSubscriptionsAllowed() const {
  return IsRealPiggyRaceManager(m_PiggyRaceManager) && m_PiggyRaceManager->IsInitialized() &&
         m_PiggyRaceManager->UseBackend();
}

// Resets what an earlier opening left behind, then chooses the path. A race without a backend is
// claimed locally. With a backend but no connection only the offline state is set up: LocalOpening
// is skipped, and with it the scrolling and the opening sound.
void PiggyRaceResultScreen::OnOpening() {
  m_Offline = false;
  m_EndRequestInFlight = false;
  if (engine::GameObject* offline = m_offlineIndicator.Get()) offline->SetActive(false);
  if (!IsRealPiggyRaceManager(m_PiggyRaceManager) || !m_PiggyRaceManager->UseBackend()) {
    LocalOpening();
    return;
  }
  if (!m_PiggyRaceManager->IsConnected()) {
    ShowOfflineState();
    return;
  }
  // The subscriptions outlast a closing and are removed in OnDestroyed; the flag stops a second
  // opening from adding them twice, which would handle every reply twice.
  if (ServerSubscriptionsAllowed() && !m_Subscribed) {
    engine::Handle<PiggyRaceResultScreen> self(this);
    m_EndCompleteToken = m_PiggyRaceManager->OnRaceEndComplete.Add([self] {
      if (auto* s = self.Get()) s->OnRaceEnded();
    });
    m_EndFailToken = m_PiggyRaceManager->OnRaceEndFail.Add([self] {
      if (auto* s = self.Get()) s->ShowOfflineState();
    });
    m_EndNotConfirmedToken = m_PiggyRaceManager->OnRaceEndNotConfirmed.Add([self] {
      if (auto* s = self.Get()) s->OnEndNotConfirmed();
    });
    m_Subscribed = true;
  }
  LocalOpening();
  // Must follow LocalOpening, which installs the local claim. This call replaces that handler; in
  // the reverse order the button would claim without asking the server.
  WireServerClaim();
}

// Without Properties the race counts as unfinished, so Close is shown. Claim is made pressable
// again because an earlier claim may have switched it off.
void PiggyRaceResultScreen::ShowButtons() {
  const bool finished = Properties && Properties->ShowAsEventFinished;
  if (engine::ui::Button* claim = m_ClaimButton.Get()) {
    claim->GetGameObject().SetActive(finished);
    claim->SetInteractable(true);
  }
  if (engine::ui::Button* close = m_CloseButton.Get()) close->GetGameObject().SetActive(!finished);
}

void PiggyRaceResultScreen::LocalOpening() {
  // The player's row at the top of the view.
  if (engine::ui::ScrollRect* scroll = m_ScrollRect.Get(); scroll && !m_Rows.empty()) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
      // Without a player row the index stays 0 and the list opens at its top.
      if (m_Rows[i].Get() == m_PlayerResultElement.Get()) index = i;
    }
    const float rows = static_cast<float>(m_Rows.size());
    // 900 is the height OnCreated gives the scroll view; the two must change together.
    const float visible = 900.0f / kRowHeight;
    // A normalized position of 1 is the top and 0 the bottom. If 9 rows fit and there are 19,
    // index 5 gives 1 - 5 / 10 = 0.5, while index 15 is capped and gives 0. A list that fits stays
    // at 1, which also avoids dividing by zero or a negative number.
    const float top = rows > visible ? 1.0f - std::min(1.0f, static_cast<float>(index) / (rows - visible)) : 1.0f;
    scroll->SetNormalizedPosition({0.0f, top});
  }
  ShowButtons();
  engine::Handle<PiggyRaceResultScreen> self(this);
  if (engine::ui::Button* claim = m_ClaimButton.Get()) {
    // Each opening wires the button anew; without clearing, the handlers would pile up.
    claim->onClick.Clear();
    claim->onClick.Add([self] {
      auto* s = self.Get();
      if (!s || !IsRealPiggyRaceManager(s->m_PiggyRaceManager)) return;
      IPiggyRaceEventManager* manager = s->m_PiggyRaceManager;
      // ClaimEvent is passed on as the callback, so it runs after the counters have gone and not
      // at the press.
      s->ClaimAndClose([manager] { manager->ClaimEvent(); });
    });
  }
  if (engine::ui::Button* close = m_CloseButton.Get()) {
    close->onClick.Clear();
    close->onClick.Add([self] {
      if (auto* s = self.Get()) s->UI_Close();
    });
  }
  if (engine::GameObject* label = m_PreliminaryResultsLabel.Get()) {
    label->SetActive(!(Properties && Properties->ShowAsEventFinished));
  }
  Post(m_PiggyRaceScreenOpenEvent);
}

// Makes the press ask the server to end the race; the prize animation starts only when
// OnRaceEndComplete arrives. The handler uses the manager unchecked, so this is to be called only
// after OnOpening has found a real one.
void PiggyRaceResultScreen::WireServerClaim() {
  ShowButtons();
  engine::ui::Button* claim = m_ClaimButton.Get();
  if (!claim) return;
  claim->onClick.Clear();
  engine::Handle<PiggyRaceResultScreen> self(this);
  claim->onClick.Add([self] {
    auto* s = self.Get();
    // One end request at a time: the button stays off until its reply.
    if (!s || s->m_EndRequestInFlight || s->m_Offline) return;
    // Set before TryEndRace, so that a reply arriving during that call finds the request marked.
    // Set afterwards, the flag would stay on and block further presses.
    s->m_EndRequestInFlight = true;
    if (engine::ui::Button* button = s->m_ClaimButton.Get()) button->SetInteractable(false);
    engine::log::Info("Piggy race result: the end request is sent");
    s->m_PiggyRaceManager->TryEndRace();
  });
}

void PiggyRaceResultScreen::OnEndNotConfirmed() {
  // Ignores a reply when no request is open or the screen has gone offline, so a late one can't
  // switch the button on again during the claim animation.
  if (!m_EndRequestInFlight || m_Offline) return;
  m_EndRequestInFlight = false;
  engine::log::Info("Piggy race result: the server has not confirmed the end; the claim can be pressed again");
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->SetInteractable(true);
}

// Reached from an opening without a connection or from a failed end request. Claim gives way to
// Close, and m_Offline stays set until the next opening.
void PiggyRaceResultScreen::ShowOfflineState() {
  m_Offline = true;
  m_EndRequestInFlight = false;
  engine::log::Info("Piggy race result: offline, the reward keeps waiting");
  if (engine::GameObject* offline = m_offlineIndicator.Get()) offline->SetActive(true);
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->GetGameObject().SetActive(false);
  if (engine::ui::Button* close = m_CloseButton.Get()) {
    // Wired here too, because an opening that goes straight to the offline state never passes
    // through LocalOpening.
    close->onClick.Clear();
    close->GetGameObject().SetActive(true);
    engine::Handle<PiggyRaceResultScreen> self(this);
    close->onClick.Add([self] {
      if (auto* s = self.Get()) s->UI_Close();
    });
  }
}

void PiggyRaceResultScreen::OnRaceEnded() {
  m_EndRequestInFlight = false;
  // The callback is empty: on the server path only the animation and the closing are left to do,
  // and ClaimEvent is not called.
  ClaimAndClose({});
}

void PiggyRaceResultScreen::ClaimAndClose(std::function<void()> onClaimAnimationFinished) {
  // A call made while a claim is running is dropped together with its callback, so the prize is
  // not animated twice.
  if (m_Claim.IsRunning()) return;
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->SetInteractable(false);
  m_Claim = StartCoroutine(AnimatePrize(std::move(onClaimAnimationFinished)));
}

// Plays the claim in a fixed order. With 60 stars and a gap of 0.5 s the stars leave at 0, the
// coins at 0.5 and the claim-out starts at 3.0. `row` is used only before the first wait; the
// counters are fetched from their handles again after each wait, as they may have been destroyed
// meanwhile.
engine::Routine PiggyRaceResultScreen::AnimatePrize(std::function<void()> onAnimationFinished) {
  PiggyRaceResultElement* row = m_PlayerResultElement.Get();
  const std::int32_t stars = row ? row->StarsPrize() : 0;
  const std::int32_t coins = row ? row->CoinsPrize() : 0;
  engine::log::Info("Piggy race result: position {}, {} coins, {} stars", row ? row->Position() : 0, coins, stars);
  // The counters must be active before ReceiveParticles, which otherwise credits the amount at
  // once without a flight. The star counter stays hidden when there are no stars.
  if (PiggyRacePrizeCounter* starCounter = m_CollectStarsDisplay.Get()) starCounter->GetGameObject().SetActive(stars > 0);
  if (PiggyRacePrizeCounter* coinCounter = m_AnimatedCurrencyDisplay.Get()) coinCounter->GetGameObject().SetActive(true);
  // The prize takes off from the player's own row.
  const auto from = [](const engine::Handle<engine::GameObject>& object) {
    engine::GameObject* o = object.Get();
    return engine::Handle<engine::Transform>(o ? &o->GetTransform() : nullptr);
  };
  if (PiggyRacePrizeCounter* starCounter = m_CollectStarsDisplay.Get(); starCounter && row) {
    starCounter->m_From = from(row->m_StarsPrizeRoot);
  }
  if (PiggyRacePrizeCounter* coinCounter = m_AnimatedCurrencyDisplay.Get(); coinCounter && row) {
    coinCounter->m_From = from(row->m_CoinsIconTransform);
  }
  m_LastTrigger = ClaimIn;
  for (foundation::UiClips* clips : {m_CoinClips.Get(), m_StarClips.Get()}) {
    if (clips && clips->GetGameObject().ActiveInHierarchy()) clips->Play(kClaimInClip);
  }
  const float waitAfterCoins = WaitAfterCoins(stars, m_TimeBetweenStarsAndCoins);
  if (stars > 0) {
    // One particle for each star, at sixty stars a second; WaitAfterCoins relies on the same rate.
    if (PiggyRacePrizeCounter* starCounter = m_CollectStarsDisplay.Get()) starCounter->ReceiveParticles(stars, stars, static_cast<float>(stars) / 60.0f);
    co_await engine::WaitForSeconds{m_TimeBetweenStarsAndCoins};
  }
  if (PiggyRacePrizeCounter* coinCounter = m_AnimatedCurrencyDisplay.Get()) coinCounter->ReceiveParticles(coins, m_CoinParticles, m_CoinFlightDuration);
  co_await engine::WaitForSeconds{waitAfterCoins};
  m_LastTrigger = ClaimOut;
  if (foundation::UiClips* stars = m_StarClips.Get(); stars && stars->GetGameObject().ActiveInHierarchy()) {
    stars->Play(kClaimOutClip);
  }
  if (foundation::UiClips* coins = m_CoinClips.Get()) {
    // Only the coin clip is awaited; the star clip was started just before with the same duration.
    // Without coin clips the plain wait keeps the timing.
    co_await coins->Play(kClaimOutClip);
  } else {
    co_await engine::WaitForSeconds{m_ClaimOutDuration};
  }
  if (PiggyRacePrizeCounter* starCounter = m_CollectStarsDisplay.Get()) starCounter->GetGameObject().SetActive(false);
  if (PiggyRacePrizeCounter* coinCounter = m_AnimatedCurrencyDisplay.Get()) coinCounter->GetGameObject().SetActive(false);
  // Runs before the leagues are asked to show progress, so a local claim has already been made by
  // then.
  if (onAnimationFinished) onAnimationFinished();
  if (m_ChampionsLeagueManager) {
    engine::Task<void> progress = m_ChampionsLeagueManager->TryShowProgress();
    co_await progress;
  }
  engine::log::Info("Piggy race result: claimed");
  // Last step: closing leads to OnClosed, whose callback ends the wait in TriggerSequence.
  UI_Close();
}

// Like the three queries below, reads the object's own active flag, so it can be true while a
// parent is hidden; a missing object counts as not shown.
bool PiggyRaceResultScreen::IsOfflineShown() const {
  const engine::GameObject* offline = m_offlineIndicator.Get();
  return offline && offline->ActiveSelf();
}

bool PiggyRaceResultScreen::IsPreliminaryLabelShown() const {
  const engine::GameObject* label = m_PreliminaryResultsLabel.Get();
  return label && label->ActiveSelf();
}

bool PiggyRaceResultScreen::IsStarWidgetShown() const {
  const PiggyRacePrizeCounter* counter = m_CollectStarsDisplay.Get();
  return counter && counter->GetGameObject().ActiveSelf();
}

bool PiggyRaceResultScreen::IsCoinCounterShown() const {
  const PiggyRacePrizeCounter* counter = m_AnimatedCurrencyDisplay.Get();
  return counter && counter->GetGameObject().ActiveSelf();
}

// Silent when there is no audio service or the event is not valid. The sound is posted under this
// screen object's name.
void PiggyRaceResultScreen::Post(const engine::audio::SoundEvent& event) const {
  if (m_Audio && event.IsValid()) m_Audio->PostEvent(event.name, GetGameObject().Name());
}

void PiggyRaceResultScreen::OnClosing() { Post(m_PiggyRaceScreenCloseEvent); }

void PiggyRaceResultScreen::OnClosed() {
  if (Properties && Properties->OnScreenClosed) {
    // Copied first: the callback may open the screen again.
    std::function<void()> closed = Properties->OnScreenClosed;
    closed();
  }
}

void PiggyRaceResultScreen::OnDestroyed() {
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->onClick.Clear();
  if (engine::ui::Button* close = m_CloseButton.Get()) close->onClick.Clear();
  // The manager may outlive the screen, so its events must let go of the handlers. The tokens are
  // meaningful only if OnOpening subscribed, which is what the flag records.
  if (m_Subscribed && m_PiggyRaceManager) {
    m_PiggyRaceManager->OnRaceEndComplete.Remove(m_EndCompleteToken);
    m_PiggyRaceManager->OnRaceEndFail.Remove(m_EndFailToken);
    m_PiggyRaceManager->OnRaceEndNotConfirmed.Remove(m_EndNotConfirmedToken);
    m_Subscribed = false;
  }
}

}  // namespace events
