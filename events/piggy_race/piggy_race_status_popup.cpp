/*
 * Shows a running piggy race: a prize bowl, a countdown, and a scrolling stack of tier bars on
 * which markers travel from each participant's previous progress to the current one. OnCreated
 * builds the fixed parts, and OnOpening reads the race manager, fills them and has
 * SetupParticipants build one bar per tier. A participant who crossed tiers has a marker in every
 * bar from the old tier to the new one; a multi-tier view ties these together so that LateUpdate
 * can rank participants while the markers move. The bars play coin and star bursts of their own
 * and hand coins and stars to the bowl through a callback. Callbacks hold handles, not raw
 * pointers, because they can run after their target is gone.
 */
#include "events/piggy_race/piggy_race_status_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "events/champions_league/champions_league_screens.h"
#include "events/piggy_race/piggy_race_home_screens.h"
#include "events/piggy_race/piggy_race_result_screen.h"
#include "events/piggy_race/piggy_race_view_templates.h"
#include "foundation/localization/i_localization.h"
#include "foundation/timed_events/event_screen_widgets.h"
#include "foundation/ui/number_abbreviation.h"
#include "foundation/ui/ui_clips.h"
#include "foundation/ui/ui_frame.h"

namespace events {

namespace build = engine::ui::build;

namespace {

// The burst's clips: it pops in, then fades away where it stands.
constexpr float kBurstInSeconds = 0.3f;
// Play runs the two clips back to back, so a burst lives about 0.3 + 0.5 = 0.8 seconds.
constexpr float kBurstOutSeconds = 0.5f;

}  // namespace

// ---- burst ----

void PiggyRaceTierCompletionCoinAnimation::Init(std::int32_t amount) {
  // Needs m_AmountLabel, m_AmountFormat and m_Clips set beforehand, since the text is written and
  // the animation started right here.
  std::string text = foundation::NumberAbbreviation::Abbreviate(amount, 1);
  if (!m_AmountFormat.empty()) {
    std::string format = m_AmountFormat;
    // Only the first "{0}" is replaced; a format without it is shown as it stands, without the
    // amount. With "+{0}" and the text "50" the label reads "+50".
    if (const auto at = format.find("{0}"); at != std::string::npos) format.replace(at, 3, text);
    text = format;
  }
  if (engine::ui::Text* label = m_AmountLabel.Get()) label->SetText(text);
  // Without clips, or under an inactive parent, there is nothing to play, so the burst removes
  // itself at once instead of staying in the scene. Star bursts of a race on the device end here,
  // because SetStarsVisibility(false) switched their root off.
  if (!m_Clips.Get() || !GetGameObject().ActiveInHierarchy()) {
    OnAnimationFinished();
    return;
  }
  StartCoroutine(Play());
}

engine::Routine PiggyRaceTierCompletionCoinAnimation::Play() {
  // The handle is resolved again for each clip, because the component can disappear while the
  // routine waits.
  if (foundation::UiClips* clips = m_Clips.Get()) co_await clips->Play(kBurstInClip);
  if (foundation::UiClips* clips = m_Clips.Get()) co_await clips->Play(kBurstOutClip);
  OnAnimationFinished();
}

std::string PiggyRaceTierCompletionCoinAnimation::Text() const {
  const engine::ui::Text* label = m_AmountLabel.Get();
  return label ? label->GetText() : "";
}

// Destroys the whole burst object, this component included, so callers do nothing with it
// afterwards.
void PiggyRaceTierCompletionCoinAnimation::OnAnimationFinished() { engine::Destroy(GetGameObject()); }

// ---- tier bar of the popup ----

void PiggyRaceStatusPopupTierProgressElement::InitParticipant(PiggyRaceParticipantViewAnimated& view,
                                                              std::int32_t tierIndex,
                                                              const PiggyRaceParticipant& participant,
                                                              float tierWidth) {
  // Set only on bars that hold a marker of the player. Update and SetOfflineOverlay use it to tell
  // those bars from the others.
  if (participant.IsPlayer) m_PlayerParticipant = engine::Handle<PiggyRaceParticipantViewAnimated>(&view);
  PiggyRaceTierProgressElement::InitParticipant(view, tierIndex, participant, tierWidth);
  const bool real = IsRealPiggyRaceManager(m_PiggyRaceManager);
  // Progress snaps to the race's slots: with 20 slots per tier the step would be 0.05. Without a
  // real race the step falls back to a tenth of a tier.
  view.QuantizeParticipantProgressFactor(real ? m_PiggyRaceManager->SlotsPerTierInverse() : 0.1f);
  // The player moves at once; rivals one after another by position.
  const float delay = participant.IsPlayer ? 0.0f : static_cast<float>(participant.CurrentProgress.Position) * 0.1f;
  // The rival at position 3 starts after 0.3 seconds. The callback comes later still, so it looks
  // the bar up through a handle and does nothing once the bar is gone.
  engine::Handle<PiggyRaceStatusPopupTierProgressElement> self(this);
  view.Animate(1.5f, delay, [self] {
    if (auto* bar = self.Get()) bar->AnimateTierCompletion();
  });
}

void PiggyRaceStatusPopupTierProgressElement::AnimateTierCompletion() {
  // Builds a burst object under the given root, or nothing if the root is gone. Init comes last
  // because it reads the label and clips and may destroy the object immediately; nothing may use
  // it after that call.
  auto burst = [this](engine::GameObject* root, std::int32_t amount, const char* name) {
    if (!root) return;
    engine::GameObject& go = build::Rect(*root, name, {200, 80}, {0, 0});
    auto& animation = go.AddComponent<PiggyRaceTierCompletionCoinAnimation>();
    animation.m_AmountLabel = engine::Handle<engine::ui::Text>(&build::Label(go, "Amount", "", {0, 0}, 44));
    auto& clips = go.AddComponent<foundation::UiClips>();
    clips.AddClip(PiggyRaceTierCompletionCoinAnimation::kBurstInClip, kBurstInSeconds, foundation::UiClips::Motion::PopIn);
    clips.AddClip(PiggyRaceTierCompletionCoinAnimation::kBurstOutClip, kBurstOutSeconds, foundation::UiClips::Motion::FadeOut);
    animation.m_Clips = engine::Handle<foundation::UiClips>(&clips);
    animation.Init(amount);
  };
  // Counts completions, not burst objects: one call adds 1 although it can make both a coin and a
  // star burst.
  ++m_Bursts;
  burst(m_TierCompletionCoinsAnimationRoot.Get(), TierPrize(), "CoinsBurst");
  burst(m_TierCompletionStarsAnimationRoot.Get(), StarsPrize(), "StarsBurst");
  PiggyRaceTierProgressElement::AnimateTierCompletion();
}

// Highlights the bar the player's marker is passing through. The whole part of the global progress
// is the tier, so 2.4 lights tier 2, and reaching 3.0 moves the highlight to tier 3. Bars without
// a player marker keep the background they were built with.
void PiggyRaceStatusPopupTierProgressElement::Update() {
  PiggyRaceParticipantViewAnimated* player = m_PlayerParticipant.Get();
  if (!player) return;
  const bool here = static_cast<std::int32_t>(std::floor(player->CalculateGlobalAnimationProgress())) == TierIndex();
  // Sprite and colour are written only on a change. m_BackgroundChosen forces the first write,
  // which would otherwise be skipped if the initial flag already matched.
  if (m_BackgroundChosen && here == m_IsPlayerBackgroundActive) return;
  m_BackgroundChosen = true;
  m_IsPlayerBackgroundActive = here;
  if (engine::ui::Image* background = m_BackgroundImage.Get()) {
    background->SetSprite(here ? m_PlayerTierBackground : m_OtherTierBackground);
    background->SetColor(here ? engine::Color{0.35f, 0.28f, 0.12f, 1} : engine::Color{0.18f, 0.2f, 0.32f, 1});
  }
}

void PiggyRaceStatusPopupTierProgressElement::SetStarsVisibility(bool visible) {
  if (engine::GameObject* root = m_TierCompletionStarsAnimationRoot.Get()) root->SetActive(visible);
}

// Must run after the bar's Init, because the overlay's place depends on the children present and
// on whether the player's marker is known.
void PiggyRaceStatusPopupTierProgressElement::SetOfflineOverlay(bool isOffline) {
  engine::GameObject* overlay = m_OfflineOverlay.Get();
  if (!overlay) return;
  overlay->SetActive(isOffline);
  engine::ui::RectTransform* bar = m_ProgressRectTransform.Get();
  if (m_PlayerParticipant.Get() && bar && bar->GetGameObject().ChildCount() >= 2) {
    // Leaves exactly one child after the overlay, which is then drawn above the shade: with 5
    // children, the overlay included, it goes to index 3 and one stays at index 4. Bars without
    // the player take the other branch, where the overlay covers everything.
    overlay->GetTransform().SetSiblingIndex(bar->GetGameObject().ChildCount() - 2);
  } else {
    overlay->GetTransform().SetAsLastSibling();
  }
}

// ---- multi-tier views ----

bool PiggyRaceStatusPopup::PiggyRaceMultiTierParticipantView::IsAnimating() const {
  // Markers that no longer exist count as still, so a participant with none left does not keep the
  // sorting going.
  return std::any_of(m_Views.begin(), m_Views.end(), [](const auto& h) {
    const PiggyRaceParticipantViewAnimated* view = h.Get();
    return view && view->IsAnimating();
  });
}

// Markers of one participant in different bars can report different progress, so the one whose own
// tier contains its progress wins. With markers in tiers 1 to 3 and a progress of 2.6, the marker
// in tier 2 decides. If none matches, the first live marker is used, and with no live marker the
// result is 0.
float PiggyRaceStatusPopup::PiggyRaceMultiTierParticipantView::GetViewProgress() const {
  float progress = 0.0f;
  bool first = true;
  for (const auto& handle : m_Views) {
    const PiggyRaceParticipantViewAnimated* view = handle.Get();
    if (!view) continue;
    const float global = view->CalculateGlobalAnimationProgress();
    if (first || view->TierIndex() == static_cast<std::int32_t>(std::floor(global))) progress = global;
    first = false;
  }
  return progress;
}

// Orders by the progress shown on screen, not by the final result, so ranks change as markers
// overtake each other. Equal progress falls back to the participants' own order.
int PiggyRaceStatusPopup::PiggyRaceMultiTierParticipantView::CompareTo(const PiggyRaceMultiTierParticipantView& other) const {
  const float a = GetViewProgress();
  const float b = other.GetViewProgress();
  if (a != b) return a < b ? -1 : 1;
  return Participant->CompareTo(*other.Participant);
}

void PiggyRaceStatusPopup::PiggyRaceMultiTierParticipantView::SetPosition(std::int32_t position) {
  for (const auto& handle : m_Views) {
    if (PiggyRaceParticipantViewAnimated* view = handle.Get()) view->SetPositionLabel(position);
  }
}

// ---- popup ----

void PiggyRaceStatusPopup::Inject(engine::di::Container& c) {
  UIScreen::Inject(c);
  // The race manager is required. The services fetched with TryResolve may be null, so the code
  // below checks them before calling them.
  m_PiggyRaceManager = &c.Resolve<IPiggyRaceEventManager>();
  m_UiFrame = c.TryResolve<foundation::UIFrame>();
  m_Localization = c.TryResolve<foundation::ILocalization>();
  m_Time = c.TryResolve<engine::Time>();
  m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
}

// Builds only what does not depend on the race; the tier bars are added on opening, when the
// number of tiers is known.
void PiggyRaceStatusPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {1000, 1700}, {0, 0}).SetColor({0.1f, 0.12f, 0.22f, 1});
  PiggyRaceBowl& bowl = MakeBowl(root, {0, 560});
  bowl.m_Time = m_Time;
  bowl.m_Sounds.audio = m_Audio;
  m_Bowl = engine::Handle<PiggyRaceBowl>(&bowl);
  m_Timer = engine::Handle<engine::ui::Text>(&build::Label(root, "Timer", "", {0, 800}, 44));
  auto& scroll = build::ScrollList(root, "ScrollView", "Tiers", {940, 1000}, {0, -190});
  scroll.horizontal = false;
  // Rows scrolled out of the view are not drawn over the rest of the screen.
  scroll.GetGameObject().AddComponent<engine::ui::RectMask2D>();
  m_ScrollRect = engine::Handle<engine::ui::ScrollRect>(&scroll);
  m_TiersRoot = engine::Handle<engine::GameObject>(&scroll.Content()->GetGameObject());
  auto& info = build::LabelledButton(root, "InfoButton", "i", {420, 800}, {110, 110});
  m_InfoButton = engine::Handle<engine::ui::Button>(&info);
  auto& close = build::LabelledButton(root, "CloseButton", "Close", {0, -770}, {420, 130});
  m_CloseButtons.emplace_back(&close);
  auto& offline = build::Label(root, "OfflineIndicator", "Offline", {0, 330}, 44);
  // Stays hidden in a race on the device; OnOpening switches it by the connection in a server
  // race.
  m_OfflineIndicator = engine::Handle<engine::GameObject>(&offline.GetGameObject());
  offline.GetGameObject().SetActive(false);
  engine::Handle<PiggyRaceStatusPopup> self(this);
  info.onClick.Add([self] {
    if (auto* s = self.Get(); s && s->m_UiFrame) s->m_UiFrame->Open<PiggyRaceInfoScreen>();
  });
  for (const auto& button : m_CloseButtons) {
    button->onClick.Add([self] {
      if (auto* s = self.Get()) s->UI_Close();
    });
  }
  // Without localization there is no timer object, and the timer label stays empty.
  if (m_Localization) m_LocalizedTimer = std::make_unique<foundation::LocalizedTimer>(*m_Localization);
}

engine::ui::Button* PiggyRaceStatusPopup::CloseButton() const {
  return m_CloseButtons.empty() ? nullptr : m_CloseButtons.front().Get();
}

bool PiggyRaceStatusPopup::IsOfflineShown() const {
  const engine::GameObject* offline = m_OfflineIndicator.Get();
  return offline && offline->ActiveSelf();
}

std::string PiggyRaceStatusPopup::TimerText() const {
  const engine::ui::Text* timer = m_Timer.Get();
  return timer ? timer->GetText() : "";
}

void PiggyRaceStatusPopup::OnOpening() {
  IPiggyRaceEventManager* manager = m_PiggyRaceManager;
  // With the switched-off race the popup stops here: no bars, no countdown and no opening sound.
  if (!IsRealPiggyRaceManager(manager)) {
    engine::log::Warning("Piggy race: the status popup has no race to show");
    return;
  }
  const bool server = manager->UseBackend();
  if (!server) {
    // A race on the device brings its participants up to date here, so this has to precede the
    // prize reads and the copy of the list below.
    manager->UpdateParticipants();
  } else if (engine::GameObject* offline = m_OfflineIndicator.Get()) {
    offline->SetActive(!manager->IsConnected());
  }
  engine::Handle<PiggyRaceStatusPopup> self(this);
  if (PiggyRaceBowl* bowl = m_Bowl.Get()) {
    bowl->Init(manager->PreviousRacePrize(), manager->PreviousStarsPrize(), manager->ExpectedPrize(), server, [self] {
      if (auto* s = self.Get()) s->OpenResults();
    });
  }
  if (m_LocalizedTimer) {
    m_LocalizedTimer->Init(
        foundation::ToTimerTicks(manager->RemainingTime()),
        [self] {
          auto* s = self.Get();
          if (s && s->m_Timer.Get()) s->m_Timer->SetText(s->m_LocalizedTimer->GetLocalizedTime());
        },
        [self] {
          auto* s = self.Get();
          if (s && s->m_Timer.Get()) s->m_Timer->SetText(s->m_LocalizedTimer->GetLocalizedTime(foundation::TimeSpanTicks::zero()));
        },
        m_TimerFormat);
    // Writes the time at once, so the label is not blank until the timer first calls back.
    if (engine::ui::Text* timer = m_Timer.Get()) timer->SetText(m_LocalizedTimer->GetLocalizedTime());
  }
  // Tiers, markers and multi-tier views refer to elements of this list by address, so it must not
  // be refilled or resized while they are in use.
  m_Participants = manager->Participants();
  SetupParticipants();
  // The player's bar in the middle of the view (bars stand highest first).
  if (engine::ui::ScrollRect* scroll = m_ScrollRect.Get(); scroll && !m_TierElements.empty()) {
    // Position 1 is the top of the list and 0 the bottom. With 5 bars and the player in tier 1,
    // fromTop is 5 - 1 - 1 = 3 and the position 1 - 3/4 = 0.25. The clamp keeps a tier outside the
    // list on its nearest bar, and a single bar uses 1 to avoid dividing by zero.
    const float bars = static_cast<float>(m_TierElements.size());
    const float fromTop = bars - 1.0f - static_cast<float>(std::clamp<std::int32_t>(
                                            manager->PlayerTierIndex(), 0, static_cast<std::int32_t>(bars) - 1));
    scroll->SetNormalizedPosition({0.0f, bars > 1.0f ? 1.0f - fromTop / (bars - 1.0f) : 1.0f});
  }
  // Comes after the bowl and the bars have read the previous prizes and progress, which the
  // animations start from.
  manager->MarkProgressAnimationAsShown();
  engine::log::Info("Piggy race: the status popup shows {} tiers, the player in tier {}", m_TierElements.size(),
                    manager->PlayerTierIndex() + 1);
  if (m_Audio) m_Audio->PostEvent(m_PiggyRaceScreenOpenEvent.name, GetGameObject().Name());
}

void PiggyRaceStatusPopup::SetupParticipants() {
  // Tier 0 is there from the start, so one bar is shown even without participants. Negative tier
  // indexes are treated as 0.
  std::vector<PiggyRaceTier> tiers{PiggyRaceTier(0)};
  for (const PiggyRaceParticipant& p : m_Participants) {
    const std::int32_t current = std::max(0, p.CurrentProgress.TierIndex);
    while (static_cast<std::int32_t>(tiers.size()) <= current) tiers.emplace_back(static_cast<std::int32_t>(tiers.size()));
    // The participant joins each tier from the previous to the current one, so a marker can cross
    // every bar on the way. Going from tier 1 to 3 adds it to tiers 1, 2 and 3, and the list has
    // grown to at least 4 tiers by then.
    for (std::int32_t t = std::max(0, p.PreviousProgress.TierIndex); t <= current; ++t) {
      tiers[static_cast<std::size_t>(t)].Participants.push_back(&p);
    }
  }
  engine::GameObject* root = m_TiersRoot.Get();
  if (!root) return;
  auto* rootRect = root->GetComponent<engine::ui::RectTransform>();
  // The content is as tall as its bars together, which gives the scroll view its range; the width
  // is kept.
  rootRect->SetSizeDelta({rootRect->SizeDelta().x, kTierHeight * static_cast<float>(tiers.size())});
  const bool server = m_PiggyRaceManager->UseBackend();
  const auto highest = static_cast<std::int32_t>(tiers.size()) - 1;
  engine::Handle<PiggyRaceStatusPopup> self(this);
  for (const PiggyRaceTier& tier : tiers) {
    auto& bar = MakeTierBar<PiggyRaceStatusPopupTierProgressElement>(*root, "Tier" + std::to_string(tier.TierIndex),
                                                                     kTierWidth, kTierHeight - 10, 3);
    // Tiers are built in ascending order, so moving each new bar to the front leaves the highest
    // tier as the first child, matching the order on screen.
    bar.GetTransform().SetAsFirstSibling();
    // Highest tiers above: tier t stands (highest - t) rows from the top.
    if (auto* rect = bar.GetGameObject().GetComponent<engine::ui::RectTransform>()) {
      rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
      // The extra half row places the middle of the bar: with highest tier 4, tier 4 sits 0.5 rows
      // below the top edge and tier 1 sits 3.5 rows below.
      rect->SetAnchoredPosition({0, -kTierHeight * (static_cast<float>(highest - tier.TierIndex) + 0.5f)});
    }
    bar.m_BackgroundImage = engine::Handle<engine::ui::Image>(bar.GetGameObject().FindInChildren("Background")->GetComponent<engine::ui::Image>());
    bar.m_TierCompletionCoinsAnimationRoot = engine::Handle<engine::GameObject>(&build::Rect(bar.GetGameObject(), "CoinsBursts", {200, 80}, {380, 30}));
    bar.m_TierCompletionStarsAnimationRoot = engine::Handle<engine::GameObject>(&build::Rect(bar.GetGameObject(), "StarsBursts", {200, 80}, {380, -30}));
    auto& overlay = build::Panel(bar.m_ProgressRectTransform->GetGameObject(), "OfflineOverlay", {kTierWidth, 60}, {0, 0});
    overlay.SetColor({0, 0, 0, 0.5f});
    overlay.GetGameObject().SetActive(false);
    bar.m_OfflineOverlay = engine::Handle<engine::GameObject>(&overlay.GetGameObject());
    // The manager, clock and marker factory have to be in place before bar.Init, because setting
    // up the participants uses them.
    bar.m_PiggyRaceManager = m_PiggyRaceManager;
    bar.m_Time = m_Time;
    for (const auto& icon : bar.m_PiggyRaceTierIcons) {
      if (PiggyRaceTierIcon* i = icon.Get()) i->m_Time = m_Time;
    }
    const engine::Time* time = m_Time;
    PiggyRaceSounds sounds{m_Audio};
    // Captures its own copies of the clock pointer and the sounds, so making a marker does not go
    // through the popup.
    bar.m_MakeMarker = [time, sounds](engine::GameObject& parent, bool isPlayer) {
      auto* marker = MakeAnimatedMarker(parent, isPlayer);
      marker->m_Time = time;
      marker->m_Sounds = sounds;
      return marker;
    };
    // Star bursts are shown only in a server race.
    bar.SetStarsVisibility(server);
    m_TierElements.emplace_back(&bar);
    bar.Init(tier.TierIndex, highest, m_PiggyRaceManager->GetCoinsAddedForTier(tier.TierIndex),
             m_PiggyRaceManager->GetStarsAddedForTier(tier.TierIndex), tier.Participants,
             [self](std::int32_t coins, std::int32_t stars) {
               auto* s = self.Get();
               if (!s || !IsRealPiggyRaceManager(s->m_PiggyRaceManager)) return;
               if (PiggyRaceBowl* bowl = s->m_Bowl.Get()) bowl->SpawnCoins(coins, stars, s->m_PiggyRaceManager->UseBackend());
             });
    // Groups the new markers by participant, matched by address. A participant already met in a
    // lower tier gets another marker in the same entry, so it is ranked once.
    for (const auto& handle : bar.ParticipantViews()) {
      PiggyRaceParticipantViewAnimated* marker = handle.Get();
      if (!marker || !marker->Participant()) continue;
      auto it = std::find_if(m_ParticipantViews.begin(), m_ParticipantViews.end(),
                             [marker](const auto& v) { return v.Participant == marker->Participant(); });
      if (it == m_ParticipantViews.end()) {
        m_ParticipantViews.emplace_back(*marker->Participant());
        // Adding an entry can move the vector's storage, so the iterator is taken anew.
        it = std::prev(m_ParticipantViews.end());
      }
      it->AddView(*marker);
    }
    // Follows bar.Init, since the overlay is placed relative to the children and the player's
    // marker that exist by now.
    if (server) bar.SetOfflineOverlay(!m_PiggyRaceManager->IsConnected());
  }
  // The ranking is left to LateUpdate, which repeats it each frame while a marker moves.
  m_ShouldSortPosition = true;
}

void PiggyRaceStatusPopup::Update() {
  if (m_LocalizedTimer && m_Time) m_LocalizedTimer->Update(m_Time->DeltaTime());
}

void PiggyRaceStatusPopup::LateUpdate() {
  if (m_ShouldSortPosition) SortPositions();
}

// Sorts by ascending progress, so the leader comes last: with 3 participants, index 0 gets
// position 3 and index 2 gets position 1. The stable sort keeps full ties in their order, so their
// labels do not swap from frame to frame.
void PiggyRaceStatusPopup::SortPositions() {
  std::stable_sort(m_ParticipantViews.begin(), m_ParticipantViews.end(),
                   [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
  const auto count = static_cast<std::int32_t>(m_ParticipantViews.size());
  bool animating = false;
  for (std::int32_t i = 0; i < count; ++i) {
    auto& view = m_ParticipantViews[static_cast<std::size_t>(i)];
    view.SetPosition(count - i);
    animating = animating || view.IsAnimating();
  }
  // Cleared only after a pass in which nothing moved, so the labels reflect the markers' resting
  // places.
  if (!animating) m_ShouldSortPosition = false;
}

void PiggyRaceStatusPopup::OpenResults() {
  if (!m_UiFrame || !IsRealPiggyRaceManager(m_PiggyRaceManager)) return;
  // Results of a server race need the connection; offline, the error popup opens instead.
  if (m_PiggyRaceManager->UseBackend() && !m_PiggyRaceManager->IsConnected()) {
    m_UiFrame->Open<ErrorPopup>();
    return;
  }
  // False asks for the preliminary results, which have no prize to claim, and nothing needs to be
  // told when that screen closes.
  m_UiFrame->Open<PiggyRaceResultScreen>(std::make_shared<PiggyRaceResultScreenProperties>(false, nullptr));
}

void PiggyRaceStatusPopup::OnClosing() {
  if (m_Audio) m_Audio->PostEvent(m_PiggyRaceScreenCloseEvent.name, GetGameObject().Name());
}

void PiggyRaceStatusPopup::OnDestroyed() {
  if (engine::ui::Button* info = m_InfoButton.Get()) info->onClick.Clear();
  for (const auto& button : m_CloseButtons) {
    if (engine::ui::Button* b = button.Get()) b->onClick.Clear();
  }
  // Drops only the references; the bars are scene objects under the scroll content.
  m_TierElements.clear();
  if (m_LocalizedTimer) m_LocalizedTimer->Dispose();
}

// Lets another routine wait until the popup is closed. A destroyed popup counts as closed, because
// the handle then yields null, so the waiting routine cannot hang. If it is already closed, the
// routine ends without waiting a frame.
engine::Routine PiggyRaceStatusPopup::WaitWhilePopupIsOpened() {
  engine::Handle<PiggyRaceStatusPopup> self(this);
  // Checked once a frame by the routine itself: a wait object holding a capturing predicate
  // is destroyed twice by this compiler when made inside the awaited expression.
  auto open = [self] {
    const auto* s = self.Get();
    return s && s->GetState() != foundation::ScreenState::Closed;
  };
  while (open()) co_yield nullptr;
}

}  // namespace events
