/*
 * Builds the season screen's object tree and keeps it in step with a SeasonPass, which holds the
 * points, tiers and missions. Build wires buttons to the screen's methods and leaves the root
 * hidden; OnEnable then resets the per-showing state and opens the rewards tab. Update polls the
 * pass and calls Refresh when the points or reached tier differ from those last drawn. Refresh
 * rewrites texts, mission rows and buttons. Claiming missions is a coroutine that spans many
 * frames, so m_ClaimRunning and m_VideoRequested hold back rows and buttons that would disturb it.
 */
#include "season/season_screen.h"

#include <algorithm>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/adverts/i_advertising.h"
#include "game/rewards/i_rewards_emitter.h"
#include "season/mission.h"
#include "season/mission_screen.h"
#include "season/season_pre_season_screen.h"
#include "season/season_reward_track_screen.h"
#include "season/season_visual_selectors.h"
#include "season/seasons_manager.h"

namespace season {

namespace build = engine::ui::build;

namespace {

// The position in this array is also the index into kTypeNames and the per-container member
// arrays. Widget, SkipMission and ClaimSequence get the same index by casting the enum, so the
// enum values must be 0, 1 and 2 in this order.
constexpr SeasonMissionsContainerType kTypes[] = {SeasonMissionsContainerType::Daily,
                                                  SeasonMissionsContainerType::Weekly,
                                                  SeasonMissionsContainerType::Seasonal};
// Parallel to kTypes. The names are shown as section headers and also prefix object names, such as
// "DailyClaimButton" or "WeeklyMission0".
constexpr const char* kTypeNames[] = {"Daily", "Weekly", "Seasonal"};
// The missions tab: its view between the tabs and the navigation bar, and the list's rows.
constexpr engine::Vector2 kMissionsViewSize{1080, 1290};
constexpr float kMissionsHeaderHeight = 80.0f;
// Height of the strip below each container's rows that holds its claim, video and, for daily,
// bonus buttons. LayoutMissions reserves it even when the container has no missions.
constexpr float kMissionsActionsHeight = 110.0f;
constexpr float kMissionsSpacing = 12.0f;

// The track's view of the pass.
class PassTrackSource final : public ISeasonTrackSource {
 public:
  // Keeps a reference, not a copy, so the pass must outlive this source and the reward track that
  // reads through it.
  explicit PassTrackSource(SeasonPass& pass) : m_Pass(pass) {}
  std::int32_t CurrentRewardTier() const override { return m_Pass.CurrentRewardTier(); }
  std::int32_t CurrentReachedTier() const override { return m_Pass.CurrentReachedTier(); }
  std::int32_t MaxRewardTier() const override { return m_Pass.MaxRewardTier(); }
  std::int32_t PlayerSeasonPoints() const override { return m_Pass.PlayerSeasonPoints(); }
  std::int32_t GetSeasonPointsForTier(std::int32_t tier) const override {
    const SeasonConfig* season = m_Pass.CurrentSeason();
    // With no current season every tier costs 0 points, so callers get a number instead of having
    // to handle a missing config.
    return season ? season->GetSeasonPoints(tier) : 0;
  }
  std::int32_t NextTierSeasonPoints() const override { return m_Pass.NextTierSeasonPoints(); }
  bool CollectStarsTier(std::int32_t stars) override { return m_Pass.CollectStarsTier(stars); }
  const SeasonRewardListConfig& RewardListConfig() const override { return m_Pass.RewardListConfig(); }
  bool IsRewardClaimed(std::int32_t tier, bool premium) const override {
    return m_Pass.IsRewardClaimed(tier, premium);
  }
  bool CanBeClaimed(std::int32_t tier, const SeasonRewardConfig& config) const override {
    return m_Pass.CanBeClaimed(tier, config);
  }
  void ClaimReward(std::int32_t tier, const SeasonRewardConfig& config) override {
    m_Pass.ClaimReward(tier, config);
  }

 private:
  SeasonPass& m_Pass;
};

}  // namespace

std::unique_ptr<ISeasonTrackSource> MakeSeasonTrackSource(SeasonPass& pass) {
  return std::make_unique<PassTrackSource>(pass);
}

// Decides what a container's buttons offer. One finished, unclaimed mission is enough for Claim,
// and it wins over everything else. Bonus needs every mission claimed and a caller that allows
// bonus rounds. For example, claimed + unfinished gives None, claimed + finished gives Claim, and
// claimed + claimed gives Bonus for daily but None for weekly.
EButtonState MissionsButtonState(const std::vector<std::unique_ptr<IMission>>& missions,
                                 bool canRequestBonusMissions) {
  // Starts false for an empty list, so a container without missions gives None rather than
  // counting as fully claimed.
  bool allClaimed = !missions.empty();
  for (const auto& m : missions) {
    if (m->IsComplete() && !m->IsClaimed()) return EButtonState::Claim;
    allClaimed &= m->IsClaimed();
  }
  return canRequestBonusMissions && allClaimed ? EButtonState::Bonus : EButtonState::None;
}

SeasonScreen::SeasonScreen() = default;
SeasonScreen::~SeasonScreen() = default;

// Shorthand for callers that have only adverts to pass: the other dependencies keep their defaults
// and the full overload does the work.
SeasonScreen& SeasonScreen::Build(engine::GameObject& parent, SeasonPass& pass,
                                  foundation::IAdvertising* advertising) {
  SeasonScreenDependencies dependencies;
  dependencies.advertising = advertising;
  return Build(parent, pass, dependencies);
}

// Creates the whole hierarchy once and stores handles to the parts that change later. The button
// callbacks capture the screen by reference and the background selector captures the pass the same
// way, so the pass has to live as long as the screen.
SeasonScreen& SeasonScreen::Build(engine::GameObject& parent, SeasonPass& pass,
                                  const SeasonScreenDependencies& dependencies) {
  engine::GameObject& root = build::Rect(parent, "SeasonScreen", {1080, 1920}, {0, 0});
  engine::ui::Image& background = build::Panel(root, "Background", {1080, 1920}, {0, 0});
  background.SetColor({0.1f, 0.08f, 0.2f, 0.95f});
  background.GetGameObject().AddComponent<SeasonsSpriteSelector>().Init(
      [&pass] { return pass.VisualConfig(); }, SeasonsSpriteSelector::SpriteType::SeasonPassBackground);
  auto& screen = root.AddComponent<SeasonScreen>();
  screen.m_Pass = &pass;
  screen.m_Advertising = dependencies.advertising;
  screen.m_RewardsEmitter = dependencies.rewardsEmitter;
  screen.m_Audio = dependencies.audio;
  screen.m_CallToAction = dependencies.callToAction;
  // Must be set before SeasonRewardProgress::Build below, which is handed the dereferenced
  // pointer. The screen owns the source.
  screen.m_TrackSource = MakeSeasonTrackSource(pass);
  build::Label(root, "Title", "Season", {0, 800}, 72);
  screen.m_TierText = engine::Handle<engine::ui::Text>(&build::Label(root, "Tier", "", {0, 700}, 44));
  screen.m_Timer = engine::Handle<engine::ui::Text>(&build::Label(root, "Timer", "", {380, 800}, 36));
  screen.m_EarlyAccessIndicator = engine::Handle<engine::GameObject>(
      &build::Label(root, "EarlyAccessIndicator", "EARLY ACCESS", {-380, 800}, 36).GetGameObject());
  // The stars counter is optional. Its holder is created only when a factory was supplied, and the
  // factory receives that holder as the parent to build in.
  if (dependencies.makeStarsCounter) {
    engine::GameObject& header = build::Rect(root, "StarsCounterPlace", {220, 80}, {-420, 700});
    screen.m_StarsCounter = engine::Handle<engine::GameObject>(dependencies.makeStarsCounter(header));
  }
  engine::ui::Button& rewardsTab = build::LabelledButton(root, "RewardsTab", "REWARDS", {-270, 600}, {480, 110});
  rewardsTab.onClick.Add([&screen] { screen.SelectTab(Tab::Rewards); });
  screen.m_RewardsNotification =
      engine::Handle<engine::ui::Text>(&build::Label(rewardsTab.GetGameObject(), "Notification", "", {220, 50}, 36));
  engine::ui::Button& missionsTab = build::LabelledButton(root, "MissionsTab", "MISSIONS", {270, 600}, {480, 110});
  missionsTab.onClick.Add([&screen] { screen.SelectTab(Tab::Missions); });

  engine::GameObject& rewardsContent = build::Rect(root, "RewardsContent", {1080, 1500}, {0, -150});
  screen.m_RewardsContent = engine::Handle<engine::GameObject>(&rewardsContent);
  screen.m_Progress = engine::Handle<SeasonRewardProgress>(&SeasonRewardProgress::Build(rewardsContent, *screen.m_TrackSource));
  screen.m_Progress.Get()->SetRewardsEmitter(dependencies.rewardsEmitter);
  // Centred 150 below the root's centre. The scroll view inside is centred at 690 - 1290 / 2 = 45,
  // so it spans 690 to -600 here and 540 to -750 in the root. Its top edge thus lies just under
  // the tabs, whose lower edge is at 600 - 55 = 545.
  engine::GameObject& missionsContent = build::Rect(root, "MissionsContent", {1080, 1500}, {0, -150});
  screen.m_MissionsContent = engine::Handle<engine::GameObject>(&missionsContent);
  // From under the tabs to the navigation bar; every container's missions scroll through it.
  engine::ui::ScrollRect& scroll = build::ScrollList(missionsContent, "MissionsScroll", "MissionsList",
                                                     kMissionsViewSize, {0, 690 - kMissionsViewSize.y / 2});
  scroll.horizontal = false;
  scroll.movementType = engine::ui::ScrollRect::MovementType::Clamped;
  scroll.GetGameObject().AddComponent<engine::ui::RectMask2D>();
  // A drag anywhere on the list scrolls it.
  scroll.GetGameObject().AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0});
  screen.m_MissionsScroll = engine::Handle<engine::ui::ScrollRect>(&scroll);
  engine::GameObject& list = scroll.Content()->GetGameObject();
  screen.m_MissionsList = engine::Handle<engine::GameObject>(&list);
  // Anchors an object to the top centre of the list, so that the offsets LayoutMissions writes
  // count down from the list's top edge and stay right when the list's height changes.
  auto topAnchored = [](engine::GameObject& object) -> engine::GameObject& {
    if (auto* rect = object.GetComponent<engine::ui::RectTransform>()) rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    return object;
  };
  // Creates a header strip and an actions strip per container. Both start at position 0 with no
  // height; LayoutMissions moves them to their places. Mission rows are not built here but by
  // WidgetAt when first needed.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string name = kTypeNames[i];
    const SeasonMissionsContainerType type = kTypes[i];
    screen.m_MissionsText[i] = engine::Handle<engine::ui::Text>(
        &build::Label(topAnchored(build::Rect(list, name + "Header", {1080, 0}, {0, 0})), name + "Missions", name,
                      {-300, 0}, 38));
    // The strip is reached as the label's parent. LayoutMissions finds it the same way, so the
    // label must stay a direct child of its strip; the same goes for the claim button and the
    // actions strip.
    engine::GameObject& header = *screen.m_MissionsText[i].Get()->GetGameObject().Parent();
    screen.m_RotationTimers[i] =
        engine::Handle<engine::ui::Text>(&build::Label(header, name + "RotationTimer", "", {200, 0}, 32));
    engine::GameObject& actions = topAnchored(build::Rect(list, name + "Actions", {1080, 0}, {0, 0}));
    engine::ui::Button& claim =
        build::LabelledButton(actions, name + "ClaimButton", "CLAIM", {380, 0}, {240, 80});
    // The type is captured by value because the loop variable is gone by the time the button is
    // pressed.
    claim.onClick.Add([&screen, type] { screen.ClaimMissions(type, false); });
    screen.m_ClaimButtons[i] = engine::Handle<engine::ui::Button>(&claim);
    engine::ui::Button& claimRv =
        build::LabelledButton(actions, name + "ClaimRvButton", "x2 VIDEO", {60, 0}, {360, 80});
    claimRv.onClick.Add([&screen, type] { screen.ClaimMissionsWithVideo(type); });
    screen.m_ClaimRvButtons[i] = engine::Handle<engine::ui::Button>(&claimRv);
    if (type == SeasonMissionsContainerType::Daily) {
      engine::ui::Button& bonus =
          build::LabelledButton(actions, "BonusButton", "NEXT ROUND", {-330, 0}, {240, 80});
      bonus.onClick.Add([&screen] { screen.RequestBonusMissions(); });
      screen.m_BonusButton = engine::Handle<engine::ui::Button>(&bonus);
    }
  }
  // Above the navigation bar, which is drawn in front of its screens.
  engine::ui::Button& rewards = build::LabelledButton(root, "RewardsButton", "CLAIM ALL", {0, -690}, {520, 110});
  rewards.onClick.Add([&screen] { screen.ClaimTierRewards(); });
  screen.m_RewardsButton = engine::Handle<engine::ui::Button>(&rewards);
  // Hidden until SetActive(true). OnEnable does the rest of the setup and returns at once if
  // m_Pass has not been set.
  root.SetActive(false);
  return screen;
}

// Returns null for an index with no row built yet. A row hidden because its container got shorter
// is still returned.
MissionWidget* SeasonScreen::Widget(SeasonMissionsContainerType type, std::size_t index) const {
  const auto& widgets = m_MissionWidgets[static_cast<std::size_t>(type)];
  return index < widgets.size() ? widgets[index].Get() : nullptr;
}

engine::ui::Button* SeasonScreen::SkipButton(SeasonMissionsContainerType type, std::size_t index) const {
  MissionWidget* widget = Widget(type, index);
  return widget ? widget->SkipButton() : nullptr;
}

// Returns the row at an index, building the missing ones up to it. With 2 rows built and index 4,
// rows 2, 3 and 4 are created. Rows are kept and reused, so callbacks are added once per row and
// don't pile up on refresh.
MissionWidget& SeasonScreen::WidgetAt(std::size_t container, std::size_t index) {
  auto& widgets = m_MissionWidgets[container];
  while (widgets.size() <= index) {
    const std::size_t at = widgets.size();
    MissionWidget& widget =
        MissionWidget::Build(*m_MissionsList.Get(), std::string(kTypeNames[container]) + "Mission" + std::to_string(at), 0);
    if (auto* rect = widget.GetGameObject().GetComponent<engine::ui::RectTransform>()) {
      rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    }
    widget.SetAudio(m_Audio);
    widget.SetCallToAction(m_CallToAction);
    const SeasonMissionsContainerType type = kTypes[container];
    // A negative index would turn into a huge std::size_t here and be turned away by the range
    // check in SkipMission.
    widget.OnSkipMission.Add([this, type](int i) { SkipMission(type, static_cast<std::size_t>(i)); });
    widgets.emplace_back(&widget);
  }
  return *widgets[index].Get();
}

// Binds a container's missions to its rows by position. When animated is false, NoAnimatedRefresh
// follows Init, for cases where the row's mission may have been exchanged and a transition from
// the old one would make no sense. Callers must run LayoutMissions afterwards if the number of
// visible rows may have changed.
void SeasonScreen::RefreshMissions(std::size_t container, bool animated) {
  SeasonMissions* missions = m_Pass ? m_Pass->GetMissions(kTypes[container]) : nullptr;
  // Without a pass, a container or a list the count is 0, and the loop at the end then hides every
  // row already built.
  const std::size_t count = missions && m_MissionsList.Get() ? missions->Missions().size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    IMission& mission = *missions->Missions()[i];
    MissionWidget& widget = WidgetAt(container, i);
    // The row may have been hidden by an earlier, shorter list, so it is switched on before being
    // set up.
    widget.GetGameObject().SetActive(true);
    // A season-points reward shows the season's own small icon.
    const MissionBase* base = dynamic_cast<const MissionBase*>(&mission);
    const bool seasonPoints =
        mission.Reward() && mission.Reward()->RewardType() == game::ERewardConfigType::SeasonPoints;
    // A mission that isn't a MissionBase has no visual settings, so it gets an empty icon name
    // unless its reward is season points.
    const std::string icon =
        seasonPoints ? m_Pass->CurrentSeasonSmallIcon() : (base ? base->VisualSettings().m_RewardIcon : std::string());
    widget.Init(mission, static_cast<int>(i), icon);
    if (!animated) widget.NoAnimatedRefresh(mission);
  }
  // Surplus rows are hidden, not destroyed, so that WidgetAt can hand them out again when the list
  // grows.
  for (std::size_t i = count; i < m_MissionWidgets[container].size(); ++i) {
    if (MissionWidget* widget = m_MissionWidgets[container][i].Get()) widget->GetGameObject().SetActive(false);
  }
}

// Stacks header, visible rows and actions strip for each container, with y as the running distance
// from the list's top, then sizes the list to the total. Three containers without missions come to
// 3 * (80 + 110) = 570.
void SeasonScreen::LayoutMissions() {
  engine::GameObject* list = m_MissionsList.Get();
  if (!list) return;
  auto place = [](engine::GameObject* object, float top, float height) {
    auto* rect = object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
    // Positions refer to an object's centre and y points up: a header at top 0 with height 80 goes
    // to -40.
    if (rect) rect->SetAnchoredPosition({0, -top - height / 2});
  };
  float y = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (engine::ui::Text* header = m_MissionsText[i].Get()) place(header->GetGameObject().Parent(), y, kMissionsHeaderHeight);
    y += kMissionsHeaderHeight;
    for (const auto& handle : m_MissionWidgets[i]) {
      MissionWidget* widget = handle.Get();
      // Hidden rows take up no space. ActiveSelf is used rather than ActiveInHierarchy because
      // layout also runs while the missions tab is switched off, when no row is active in the
      // hierarchy.
      if (!widget || !widget->GetGameObject().ActiveSelf()) continue;
      place(&widget->GetGameObject(), y, MissionWidget::kHeight);
      y += MissionWidget::kHeight + kMissionsSpacing;
    }
    if (engine::ui::Button* claim = m_ClaimButtons[i].Get()) place(claim->GetGameObject().Parent(), y, kMissionsActionsHeight);
    y += kMissionsActionsHeight;
  }
  if (auto* rect = list->GetComponent<engine::ui::RectTransform>()) {
    rect->SetSizeDelta({kMissionsViewSize.x, y});
    // A list that got shorter keeps its end in the view.
    const float room = std::max(y - kMissionsViewSize.y, 0.0f);
    // With a list 1500 high the furthest scroll is 1500 - 1290 = 210, so an offset of 400 is
    // pulled back to 210. A list shorter than the view has room 0 and returns to the top.
    if (rect->AnchoredPosition().y > room) rect->SetAnchoredPosition({0, room});
  }
}

void SeasonScreen::SetActive(bool isActive) { GetGameObject().SetActive(isActive); }

// Runs at each showing, so whatever depends on the previous one is reset here before anything is
// drawn.
void SeasonScreen::OnEnable() {
  if (!m_Pass) return;
  // A claim sequence that did not reach its end would leave this set, and every later claim and
  // skip would be refused.
  m_ClaimRunning = false;
  // Differs from any real countdown, so the next Update writes all three timers. Being negative,
  // it also keeps that first reading from being taken for a rotation.
  m_ShownRotationSeconds.fill(-2);
  m_Pass->SeasonShown();
  m_Pass->TrackImpression();
  if (engine::GameObject* early = m_EarlyAccessIndicator.Get()) early->SetActive(m_Pass->IsEarlyAccess());
  // Forces WriteTimer to write the text even if the remaining time is the same as at the last
  // showing.
  m_ShownSeconds = -1;
  WriteTimer();
  SelectTab(Tab::Rewards);
}

void SeasonScreen::Update() {
  if (!m_Pass) return;
  // The start may pass while the screen shows: the early access ends with it.
  if (engine::GameObject* early = m_EarlyAccessIndicator.Get()) {
    const bool isEarly = m_Pass->IsEarlyAccess();
    if (early->ActiveSelf() != isEarly) early->SetActive(isEarly);
  }
  WriteTimer();
  WriteRotationTimers();
  // A stars tier collected at the reward track's machine spends the points the header shows.
  if (m_Pass->PlayerSeasonPoints() != m_ShownPoints || m_Pass->CurrentReachedTier() != m_ShownReachedTier) Refresh();
}

// Writes a timer only when its second changes. A negative value means no countdown and hides the
// text.
void SeasonScreen::WriteRotationTimers() {
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int64_t left = m_Pass->SecondsToMissionsRotation(kTypes[i]);
    if (left == m_ShownRotationSeconds[i]) continue;
    // Has to be worked out before the stored value is overwritten. Going from 5 to 4 is the normal
    // countdown; going from 0 to 86399 is a rotation; going from -2 to 3600 is just the first
    // reading after OnEnable.
    const bool rotated = left > m_ShownRotationSeconds[i] && m_ShownRotationSeconds[i] >= 0;
    m_ShownRotationSeconds[i] = left;
    if (engine::ui::Text* timer = m_RotationTimers[i].Get()) {
      timer->GetGameObject().SetActive(left >= 0);
      if (left >= 0) timer->SetText("New in " + FormatTwoFromDayToSecond(left));
    }
    // The countdown starting over is a rotation: the rows show the new missions.
    if (rotated) Refresh();
  }
}

// Uses m_Pass unchecked: OnEnable and Update test it before calling.
void SeasonScreen::WriteTimer() {
  const std::int64_t left = m_Pass->RemainingSeconds();
  if (left == m_ShownSeconds) return;
  m_ShownSeconds = left;
  if (engine::ui::Text* timer = m_Timer.Get()) timer->SetText(FormatThreeFromWeekToSecond(left));
}

// Shows one tab's content and hides the other's. Opening the rewards tab also replays the progress
// made since the track was last shown: last seen at tier 3 and now at 5, the track is built at 3
// and animated from there.
void SeasonScreen::SelectTab(Tab tab) {
  m_CurrentTab = tab;
  if (engine::GameObject* content = m_RewardsContent.Get()) content->SetActive(tab == Tab::Rewards);
  if (engine::GameObject* content = m_MissionsContent.Get()) content->SetActive(tab == Tab::Missions);
  if (tab == Tab::Rewards && m_Pass) {
    if (SeasonRewardProgress* progress = m_Progress.Get()) {
      const std::int32_t tier = m_Pass->CurrentRewardTier();
      // First showing: nothing to replay. A tier below the one last seen is a new season.
      if (m_LastShownTier < 0) {
        // Start and end of the replay are made equal, so the track appears in its current state.
        m_LastShownTier = tier;
        m_LastShownPoints = m_Pass->PlayerSeasonPoints();
      } else if (tier < m_LastShownTier) {
        // Replays the new season's progress from the beginning instead of running backwards from
        // the old tier.
        m_LastShownTier = 0;
        m_LastShownPoints = 0;
      }
      // Builds the track at the old state, so it must come before AnimateProgress, which starts
      // from that same tier and points.
      progress->CreateRewardProgressWithStarMachine(true, m_LastShownTier, m_LastShownPoints);
      // With tiers to unlock, the celebration waits for the unlock to end.
      if (tier == m_LastShownTier) {
        progress->RefreshCelebration();
      } else if (engine::GameObject* celebration = progress->Celebration()) {
        celebration->SetActive(false);
      }
      progress->AnimateProgress(m_LastShownTier, m_LastShownPoints, {});
      // Stored only after the old values have been passed on; otherwise there would be nothing
      // left to animate.
      m_LastShownTier = tier;
      m_LastShownPoints = m_Pass->PlayerSeasonPoints();
    }
  }
  Refresh();
}

SeasonRewardProgress* SeasonScreen::RewardTrack() const { return m_Progress.Get(); }

// The badge calls the player to the rewards tab, so it is empty while that tab is open. Otherwise
// it counts the pending rewards, plus one if the points already cover the next tier: 2 pending
// with 120 of 100 points shows 3.
void SeasonScreen::RefreshNotification() {
  engine::ui::Text* badge = m_RewardsNotification.Get();
  if (!badge || !m_Pass) return;
  int count = 0;
  if (m_CurrentTab != Tab::Rewards) {
    count = m_Pass->GetPendingRewards();
    if (m_Pass->PlayerSeasonPoints() >= m_Pass->NextTierSeasonPoints()) ++count;
  }
  badge->SetText(count > 0 ? std::to_string(count) : "");
  badge->GetGameObject().SetActive(count > 0);
}

// Redraws everything that depends on the pass except the timers and the reward track.
void SeasonScreen::Refresh() {
  if (!m_Pass) return;
  // Update compares the pass with these two values; if they weren't stored here, it would call
  // Refresh every frame.
  m_ShownPoints = m_Pass->PlayerSeasonPoints();
  m_ShownReachedTier = m_Pass->CurrentReachedTier();
  if (engine::ui::Text* tier = m_TierText.Get()) {
    tier->SetText("Tier " + std::to_string(m_Pass->CurrentRewardTier()) + "/" +
                  std::to_string(m_Pass->MaxRewardTier()) + "  " +
                  std::to_string(m_Pass->PlayerSeasonPoints()) + "/" +
                  std::to_string(m_Pass->NextTierSeasonPoints()) + " points");
  }
  // A claim in progress walks the rows as they were: they are set up again at its end.
  if (!m_ClaimRunning) {
    for (std::size_t i = 0; i < 3; ++i) RefreshMissions(i, true);
    // Comes after all rows are refreshed, since the layout depends on which of them are visible.
    LayoutMissions();
  }
  RefreshButtons();
}

// Sets which buttons show and which can be pressed, without touching rows or layout. ClaimSequence
// can therefore call it in mid-claim. Callers must have checked m_Pass.
void SeasonScreen::RefreshButtons() {
  const bool videoOffered = m_Advertising && m_Advertising->IsRewardedVideoAvailable();
  for (std::size_t i = 0; i < 3; ++i) {
    SeasonMissions* missions = m_Pass->GetMissions(kTypes[i]);
    const std::size_t count = missions ? missions->Missions().size() : 0;
    // Bounded by both sizes: during a claim the rows aren't rebuilt, so a rotation can leave more
    // missions than rows.
    for (std::size_t row = 0; row < count && row < m_MissionWidgets[i].size(); ++row) {
      const IMission& m = *missions->Missions()[row];
      MissionWidget* widget = m_MissionWidgets[i][row].Get();
      engine::ui::Button* skip = widget ? widget->SkipButton() : nullptr;
      if (!skip) continue;
      // A claim in progress walks the list: nothing is replaced under it.
      skip->GetGameObject().SetActive(m.CanBeSkipped() && !m.IsClaimed());
      skip->SetInteractable(m.CanBeSkipped() && !m.IsClaimed() && !m_ClaimRunning && !m_VideoRequested);
    }
    EButtonState state = EButtonState::None;
    if (missions) {
      // Only the daily container offers bonus rounds: the daily rotation clears them.
      state = MissionsButtonState(missions->Missions(), kTypes[i] == SeasonMissionsContainerType::Daily);
    }
    // The plain claim button stays visible and is only greyed out while there is nothing to claim,
    // a claim is running or a video was requested.
    const bool canClaim = state == EButtonState::Claim && !m_ClaimRunning && !m_VideoRequested;
    if (engine::ui::Button* claim = m_ClaimButtons[i].Get()) claim->SetInteractable(canClaim);
    if (engine::ui::Button* claimRv = m_ClaimRvButtons[i].Get()) {
      // Shown whenever there are missions to claim and adverts exist at all, but pressable only if
      // a video is ready, so the offer stays visible while none is.
      claimRv->GetGameObject().SetActive(m_Advertising != nullptr && state == EButtonState::Claim);
      claimRv->SetInteractable(canClaim && videoOffered);
    }
    if (kTypes[i] == SeasonMissionsContainerType::Daily) {
      if (engine::ui::Button* bonus = m_BonusButton.Get()) {
        bonus->GetGameObject().SetActive(state == EButtonState::Bonus && !m_ClaimRunning);
        bonus->SetInteractable(state == EButtonState::Bonus && !m_ClaimRunning);
      }
    }
  }
  if (engine::ui::Button* rewards = m_RewardsButton.Get()) {
    // The tiers' claim belongs to the rewards tab; on the missions tab it would hide their rows.
    rewards->GetGameObject().SetActive(m_CurrentTab == Tab::Rewards);
    rewards->SetInteractable(m_Pass->GetPendingRewards() > 0);
  }
  RefreshNotification();
}

// Shows a rewarded video and claims with a doubled reward if it was watched to the end. The
// conditions are checked again here because the button reflects the state at the last refresh, and
// a video may have gone since.
void SeasonScreen::ClaimMissionsWithVideo(SeasonMissionsContainerType type) {
  if (!m_Pass || m_ClaimRunning || m_VideoRequested) return;
  SeasonMissions* missions = m_Pass->GetMissions(type);
  if (!missions || MissionsButtonState(missions->Missions(), false) != EButtonState::Claim) return;
  if (!m_Advertising || !m_Advertising->IsRewardedVideoAvailable()) {
    engine::log::Info("Season: no rewarded video to double the missions' claim");
    return;
  }
  // Set before the video is requested: if the callback came straight away, setting it afterwards
  // would leave the flag on and the buttons blocked.
  m_VideoRequested = true;
  Refresh();
  // The video can outlast the screen, so the callback holds a handle and gives up if the screen is
  // gone, instead of capturing this.
  engine::Handle<SeasonScreen> self(this);
  m_Advertising->ShowRewardedVideo(kRewardedVideoPlacement, [self, type](bool watched) {
    SeasonScreen* screen = self.Get();
    if (!screen) return;
    // Cleared on both outcomes, and before Refresh or ClaimMissions, because RefreshButtons reads
    // it.
    screen->m_VideoRequested = false;
    // A video left before its end doubles nothing, and claims nothing: the plain claim stays
    // on offer.
    if (!watched) {
      engine::log::Info("Season: the rewarded video was not watched to its end; nothing doubled");
      screen->Refresh();
      return;
    }
    screen->ClaimMissions(type, true);
  });
}

void SeasonScreen::SkipMission(SeasonMissionsContainerType type, std::size_t index) {
  if (!m_Pass || m_ClaimRunning || m_VideoRequested) return;
  SeasonMissions* missions = m_Pass->GetMissions(type);
  if (!missions || index >= missions->Missions().size()) return;
  const IMission& mission = *missions->Missions()[index];
  if (!mission.CanBeSkipped() || mission.IsClaimed()) return;
  // Copied before the skip, which puts another mission at this index. The mission reference must
  // not be used after that call, so the log line looks the new one up through the list.
  const std::string skipped = mission.Description();
  m_Pass->SkipMission(type, static_cast<int>(index));
  engine::log::Info("Season: the {} mission '{}' skipped for '{}'", kTypeNames[static_cast<std::size_t>(type)], skipped,
                    missions->Missions()[index]->Description());
  // Only that row is set up again, with the mission now in its place.
  Refresh();
}

void SeasonScreen::ClaimMissions(SeasonMissionsContainerType type, bool rewardedVideoUsed) {
  if (!m_Pass || m_ClaimRunning) return;
  StartCoroutine(ClaimSequence(type, rewardedVideoUsed ? 2 : 1));
}

// Claims the finished missions of one container one after another, with a pause for the particles
// and the row's animation in between. The multiplier is 2 after a video and 1 otherwise.
engine::Routine SeasonScreen::ClaimSequence(SeasonMissionsContainerType type, int multiplier) {
  // Set before the first wait, so that a second press, a skip or a Refresh during the sequence
  // leaves the rows alone.
  m_ClaimRunning = true;
  RefreshButtons();
  const std::size_t container = static_cast<std::size_t>(type);
  // The missions are looked up again after every beat: the daily rotation may replace them
  // during one, and what it replaced is gone. At most the missions finished at the press are
  // claimed.
  auto nextFinished = [this, type]() -> IMission* {
    SeasonMissions* missions = m_Pass->GetMissions(type);
    if (!missions) return nullptr;
    for (const auto& m : missions->Missions()) {
      if (m->IsComplete() && !m->IsClaimed()) return m.get();
    }
    return nullptr;
  };
  // The cap is counted once, up front. With 3 finished at the press and a fourth finishing
  // meanwhile, 3 claims are made. If a rotation leaves nothing finished, nextFinished returns null
  // and the loop ends early. Each ClaimMission must mark its mission as claimed, or the same one
  // would be found again.
  std::size_t finished = 0;
  if (SeasonMissions* missions = m_Pass->GetMissions(type)) {
    for (const auto& m : missions->Missions()) {
      if (m->IsComplete() && !m->IsClaimed()) ++finished;
    }
  }
  for (std::size_t i = 0; i < finished; ++i) {
    IMission* mission = nextFinished();
    if (!mission) break;
    // The row that shows it: the rows keep the order they had at the press.
    engine::Handle<MissionWidget> row;
    // Matched by mission, not by index, as the claimed missions may be reordered under the rows.
    // On the rewards tab no row is active in the hierarchy, so the handle stays empty and the
    // claim goes on without particles or clip.
    for (const auto& handle : m_MissionWidgets[container]) {
      MissionWidget* widget = handle.Get();
      if (widget && widget->ShownMission() == mission && widget->GetGameObject().ActiveInHierarchy()) row = handle;
    }
    const game::IRewardConfig* reward = mission->Reward();
    const game::ERewardConfigType kind = reward ? reward->RewardType() : game::ERewardConfigType::None;
    // The doubled amount, say 50 * 2 = 100, is for the particles alone; the pass is given the
    // multiplier itself. Reward data is read before the claim.
    const int amount = reward ? reward->Amount() * multiplier : 0;
    // Granted, marked and stored by the pass before the beats: a kill during them loses nothing.
    m_Pass->ClaimMission(*mission, multiplier, type);
    if (m_RewardsEmitter && row.Get() && amount > 0) {
      m_RewardsEmitter->EmitParticles(kind, amount, row.Get()->ParticleStartPosition(), nullptr, nullptr);
    }
    // From here on the mission pointer may be stale and must not be used. The row is fetched from
    // its handle again for the same reason.
    co_await engine::WaitForSeconds{kGrantBeatSeconds};
    // The claim beat is the row's clip, then the rest of the beat (a timed wait for a row not
    // shown).
    if (MissionWidget* widget = row.Get()) {
      co_await widget->ClaimReward(multiplier > 1);
      // The row's clip counts towards the beat, so only the remainder is waited for, and a clip
      // longer than the beat adds no wait.
      co_await engine::WaitForSeconds{std::max(kClaimBeatSeconds - MissionWidget::kClaimClipSeconds, 0.0f)};
    } else {
      co_await engine::WaitForSeconds{kClaimBeatSeconds};
    }
  }
  // Cleared before the refreshes below: with it still set, Refresh would skip the rows and
  // RefreshButtons would keep the buttons disabled.
  m_ClaimRunning = false;
  // Every row set up at once with the missions in their new order.
  for (std::size_t c = 0; c < 3; ++c) RefreshMissions(c, false);
  LayoutMissions();
  Refresh();
}

// Starts another round of daily missions once all current ones are claimed. The state is checked
// again because the missions may have rotated since the button was last updated.
void SeasonScreen::RequestBonusMissions() {
  if (!m_Pass || m_ClaimRunning) return;
  SeasonMissions* daily = m_Pass->GetMissions(SeasonMissionsContainerType::Daily);
  if (!daily || MissionsButtonState(daily->Missions(), true) != EButtonState::Bonus) return;
  m_Pass->RequestBonusMissions(SeasonMissionsContainerType::Daily);
  engine::log::Info("Season: bonus round {} of the daily missions", m_Pass->BonusIteration() + 1);
  // The rows now stand for different missions, so they are set without animation before Refresh
  // lays them out.
  RefreshMissions(static_cast<std::size_t>(SeasonMissionsContainerType::Daily), false);
  Refresh();
}

// Claims every tier's free and premium reward in one go, then redraws.
void SeasonScreen::ClaimTierRewards() {
  if (!m_Pass) return;
  engine::ui::Button* button = m_RewardsButton.Get();
  for (const SeasonStepConfig& step : m_Pass->RewardListConfig().m_SeasonSteps) {
    for (const SeasonRewardConfig* config : {&step.m_RewardConfig, &step.m_PremiumRewardConfig}) {
      // Asked before ClaimReward, since a reward just taken can no longer be claimed. The answer
      // decides whether particles fly.
      const bool claimable = m_Pass->CanBeClaimed(step.m_Tier, *config);
      m_Pass->ClaimReward(step.m_Tier, *config);
      // Each reward taken flies from the button to its counter, as a slot's claim does.
      if (claimable && m_RewardsEmitter && button && config->m_Reward) {
        m_RewardsEmitter->EmitParticles(*config->m_Reward, button->GetTransform().Position(), nullptr, nullptr);
      }
    }
  }
  if (m_CurrentTab == Tab::Rewards) {
    // Reselecting the open tab rebuilds the track, so its slots show the new claims. SelectTab
    // ends with Refresh, hence the return.
    SelectTab(Tab::Rewards);
    return;
  }
  Refresh();
}

}  // namespace season
