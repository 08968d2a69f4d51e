/*
 * Builds the season track's objects in code and draws them from the numbers of an
 * ISeasonTrackSource. The Build methods only create children and keep handles to them; Init or
 * Create binds the source afterwards, and until then refreshes do nothing. Each creation of the
 * track destroys the old steps and lays out new ones for a target tier, which may lag behind the
 * source; AnimateProgress then plays a coroutine from that state up to the source's present one.
 * Claims and star collections go out through the source, and the slot or machine redraws itself
 * from what the source then reports.
 */
#include "season/season_reward_track_screen.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_emitter.h"

namespace season {

namespace build = engine::ui::build;

namespace {

// Step positions, content height and scroll offsets all use this one value, so they stay in
// agreement when it changes.
constexpr float kStepSpacing = SeasonRewardStep::kSpacing;
// Needed again after building: resizing the fill bar sets width and height together.
constexpr float kBarWidth = 24.0f;
// The height also limits scrolling: the content can move up by its own height less 1170.
constexpr engine::Vector2 kTrackViewSize{1080, 1170};

// Scroll content grows down from its top: its children are placed from there.
void TopAnchored(engine::GameObject& object) {
  // With both anchors at the top centre, a negative y is a distance below the content's top and
  // stays right when Create changes the content's height.
  if (auto* rect = object.GetComponent<engine::ui::RectTransform>()) rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
}

// A step's three markers lie at the same spot; RefreshIndicator leaves exactly one of them active.
engine::GameObject& Marker(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                           engine::Color color) {
  engine::ui::Image& image = build::Panel(parent, name, {90, 90}, position);
  image.SetColor(color);
  return image.GetGameObject();
}

}  // namespace

// ---- Slot ----

SeasonRewardSlot& SeasonRewardSlot::Build(engine::GameObject& parent, const std::string& name,
                                          engine::Vector2 position) {
  engine::GameObject& root = build::Rect(parent, name, {300, 200}, position);
  auto& slot = root.AddComponent<SeasonRewardSlot>();
  slot.m_RewardBg = engine::Handle<engine::ui::Image>(&build::Panel(root, "RewardBg", {300, 200}, {0, 0}));
  slot.m_Amount = engine::Handle<engine::ui::Text>(&build::Label(root, "Amount", "", {0, 40}, 40));
  slot.m_Check = engine::Handle<engine::GameObject>(&build::Label(root, "Check", "OK", {110, 70}, 36).GetGameObject());
  engine::ui::Button& collect = build::LabelledButton(root, "CollectButton", "CLAIM", {0, -50}, {220, 80});
  slot.m_CollectButton = engine::Handle<engine::ui::Button>(&collect);
  return slot;
}

// The slot copies the config but keeps only the address of the source, which must therefore
// outlive it. Calling this again rebinds the slot to another tier.
void SeasonRewardSlot::Init(std::int32_t tier, const SeasonRewardConfig& config, ISeasonTrackSource& source,
                            bool interactive) {
  m_SeasonsManager = &source;
  m_Tier = tier;
  m_Config = config;
  m_HasConfig = true;
  m_Interactive = interactive;
  if (engine::ui::Text* amount = m_Amount.Get()) {
    // A tier may have no reward on this side; its amount is then blank, and Refresh hides its
    // check and button too.
    amount->SetText(m_Config.m_Reward ? std::to_string(m_Config.m_Reward->Amount()) : "");
  }
  Refresh();
}

// Derives the whole look from the source, so it can be called at any time after Init. With the
// current tier at 5, an unclaimed reward of tier 4 or 5 is claimable, while one of tier 6 keeps
// the unreached background and no button.
void SeasonRewardSlot::Refresh() {
  if (!m_HasConfig || !m_SeasonsManager) return;
  const bool claimed = m_SeasonsManager->IsRewardClaimed(m_Tier, m_Config.m_Premium);
  const bool hasReward = m_Config.m_Reward != nullptr;
  const bool reached = m_SeasonsManager->CurrentRewardTier() >= m_Tier;
  m_Claimable = hasReward && reached && !claimed;
  if (engine::GameObject* check = m_Check.Get()) check->SetActive(hasReward && claimed);
  if (engine::ui::Image* bg = m_RewardBg.Get()) bg->SetColor(reached ? kRewardsBgReached : kRewardsBgUnreached);
  engine::ui::Button* button = m_CollectButton.Get();
  if (!button) return;
  // The listener is removed before it may be added again below. Without this, every refresh would
  // add one more, and a single press would run the claim several times.
  button->onClick.Clear();
  button->SetInteractable(false);
  // A display-only track shows the looks and never claims.
  button->GetGameObject().SetActive(m_Interactive && m_Claimable);
  if (!m_Interactive || !m_Claimable) return;
  button->onClick.Add([this] { ClaimReward(); });
  button->SetInteractable(true);
}

// The source is asked again at the press, because the state seen by the last Refresh may have
// changed since. A refusal leaves the slot as it is.
void SeasonRewardSlot::ClaimReward() {
  if (!m_HasConfig || !m_SeasonsManager || !m_SeasonsManager->CanBeClaimed(m_Tier, m_Config)) return;
  m_SeasonsManager->ClaimReward(m_Tier, m_Config);
  if (m_RewardsEmitter && m_Config.m_Reward) {
    // Sent only after the claim has been made; without an emitter the claim goes through all the
    // same.
    m_RewardsEmitter->EmitParticles(*m_Config.m_Reward, GetTransform().Position(), nullptr, nullptr);
  }
  // Reads the claimed state back from the source instead of assuming it, so the check mark appears
  // only if the source recorded the claim.
  Refresh();
}

// ---- Step ----

SeasonRewardStep& SeasonRewardStep::Build(engine::GameObject& parent, const std::string& name,
                                          engine::Vector2 position) {
  // The root is one spacing tall, with the markers in its middle. The bar is set half a spacing
  // lower, which is halfway to the next step's middle.
  engine::GameObject& root = build::Rect(parent, name, {SeasonRewardStep::kWidth, kStepSpacing}, position);
  auto& step = root.AddComponent<SeasonRewardStep>();
  step.m_FillBg = engine::Handle<engine::GameObject>(
      &build::Panel(root, "FillBg", {kBarWidth, kMaxHeight}, {0, -kStepSpacing / 2}).GetGameObject());
  // Starts with no height; SetFillProportion is what makes it grow.
  engine::ui::Image& bar = build::Panel(root, "FillBar", {kBarWidth, 0}, {0, -kStepSpacing / 2});
  bar.SetColor({0.3f, 0.9f, 0.3f, 1.0f});
  step.m_FillBar = engine::Handle<engine::GameObject>(&bar.GetGameObject());
  step.m_OffElement = Marker(root, "Off", {0, 0}, {0.3f, 0.3f, 0.3f, 1.0f});
  step.m_OnElement = Marker(root, "On", {0, 0}, {0.3f, 0.9f, 0.3f, 1.0f});
  step.m_CurrentElement = Marker(root, "Current", {0, 0}, {1.0f, 0.85f, 0.2f, 1.0f});
  step.m_StepNumber = engine::Handle<engine::ui::Text>(&build::Label(root, "StepNumber", "", {0, 0}, 40));
  step.m_Reward = engine::Handle<SeasonRewardSlot>(&SeasonRewardSlot::Build(root, "Reward", {-300, 0}));
  step.m_PremiumReward =
      engine::Handle<SeasonRewardSlot>(&SeasonRewardSlot::Build(root, "PremiumReward", {300, 0}));
  return step;
}

void SeasonRewardStep::Init(std::int32_t targetTier, std::int32_t targetPoints,
                            const SeasonStepConfig* stepConfig, ISeasonTrackSource& source, bool interactive,
                            bool barVisible, game::IRewardsEmitter* rewardsEmitter) {
  m_SeasonsManager = &source;
  // Tier() reads this pointer, so it has to be set before the number, the indicator and the slots
  // below. It is kept, not copied: the config list it points into must stay in place while the
  // step lives.
  m_StepConfig = stepConfig;
  m_BarVisible = barVisible;
  if (engine::ui::Text* number = m_StepNumber.Get()) number->SetText(std::to_string(Tier()));
  RefreshIndicator(targetTier);
  for (SeasonRewardSlot* slot : {m_Reward.Get(), m_PremiumReward.Get()}) {
    if (slot) slot->GetGameObject().SetActive(stepConfig != nullptr);
  }
  for (SeasonRewardSlot* slot : {m_Reward.Get(), m_PremiumReward.Get()}) {
    if (slot) slot->SetRewardsEmitter(rewardsEmitter);
  }
  if (stepConfig) {
    if (SeasonRewardSlot* slot = m_Reward.Get()) slot->Init(Tier(), stepConfig->m_RewardConfig, source, interactive);
    if (SeasonRewardSlot* slot = m_PremiumReward.Get()) {
      slot->Init(Tier(), stepConfig->m_PremiumRewardConfig, source, interactive);
    }
  }
  const std::int32_t tier = Tier();
  // Only the step at the target needs the points. The others are full or empty whatever their
  // points are.
  if (tier == targetTier) m_CurrentPoints = targetPoints;
  if (engine::GameObject* bg = m_FillBg.Get()) bg->SetActive(barVisible);
  if (engine::GameObject* bar = m_FillBar.Get()) bar->SetActive(barVisible);
  // The namespace is spelled out because the member FillProportion hides the free function here.
  // At target tier 3 with 40 points and a cost of 100 for tier 4, step 3 gets 0.4, step 2 gets 1
  // and step 4 gets 0.
  SetFillProportion(season::FillProportion(tier, targetTier, m_CurrentPoints, source.GetSeasonPointsForTier(tier + 1)));
}

// Uses the source's tier of this moment, not the target the step was built with; this is how the
// unlock animation brings an old look up to date.
void SeasonRewardStep::RefreshIndicator() {
  if (m_SeasonsManager) RefreshIndicator(m_SeasonsManager->CurrentRewardTier());
}

void SeasonRewardStep::RefreshIndicator(std::int32_t targetTier) {
  const std::int32_t tier = Tier();
  m_Indicator = IndicatorFor(tier, targetTier);
  if (engine::GameObject* off = m_OffElement.Get()) off->SetActive(m_Indicator == StepIndicator::Off);
  if (engine::GameObject* on = m_OnElement.Get()) on->SetActive(m_Indicator == StepIndicator::On);
  if (engine::GameObject* current = m_CurrentElement.Get()) current->SetActive(m_Indicator == StepIndicator::Current);
  // The current step counts as reached: only steps above the target take the pending colour.
  if (engine::ui::Text* number = m_StepNumber.Get()) number->SetColor(targetTier < tier ? kPendingColor : kReachedColor);
}

// The proportion is remembered even if the bar object is gone, since the animation reads it back
// as its starting point. It is not clamped here, so callers pass 0 to 1; 0.4 gives a height of 80.
void SeasonRewardStep::SetFillProportion(float proportion) {
  m_FillProportion = proportion;
  engine::GameObject* bar = m_FillBar.Get();
  if (!bar) return;
  if (auto* rect = bar->GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta({kBarWidth, kMaxHeight * proportion});
}

// Passing the step's own tier as the target always selects the branch that divides the points,
// whatever the season's current tier is. Nothing on screen changes.
float SeasonRewardStep::ProportionAt(std::int32_t points) const {
  if (!m_SeasonsManager) return 0.0f;
  return season::FillProportion(Tier(), Tier(), points, m_SeasonsManager->GetSeasonPointsForTier(Tier() + 1));
}

// Reads the height actually set on the bar, unlike FillProportion(), which returns the remembered
// value.
float SeasonRewardStep::BarHeight() const {
  engine::GameObject* bar = m_FillBar.Get();
  auto* rect = bar ? bar->GetComponent<engine::ui::RectTransform>() : nullptr;
  return rect ? rect->SizeDelta().y : 0.0f;
}

// ---- Star machine ----

SeasonsStarMachine& SeasonsStarMachine::Build(engine::GameObject& parent, const std::string& name,
                                              engine::Vector2 position) {
  engine::ui::Image& panel = build::Panel(parent, name, {1000, kHeight - 20}, position);
  panel.SetColor({0.2f, 0.15f, 0.35f, 1.0f});
  engine::GameObject& root = panel.GetGameObject();
  auto& machine = root.AddComponent<SeasonsStarMachine>();
  // The locked and unlocked labels share one place, and UpdateStarsMachine shows one of them at a
  // time.
  machine.m_LockedState = engine::Handle<engine::GameObject>(
      &build::Label(root, "LockedState", "STAR MACHINE (reach the last tier)", {0, 100}, 40).GetGameObject());
  machine.m_UnlockedState =
      engine::Handle<engine::GameObject>(&build::Label(root, "UnlockedState", "STAR MACHINE", {0, 100}, 48).GetGameObject());
  build::Panel(root, "ProgressBg", {600, 36}, {-150, 20}).SetColor({0.1f, 0.1f, 0.15f, 1.0f});
  engine::ui::Image& fill = build::Panel(root, "ProgressFill", {600, 36}, {-150, 20});
  fill.SetColor({1.0f, 0.85f, 0.2f, 1.0f});
  // As a filled image the bar takes a proportion directly, where the steps' bars are resized
  // instead.
  fill.SetType(engine::ui::Image::Type::Filled);
  fill.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  fill.SetFillAmount(0);
  machine.m_ProgressFill = engine::Handle<engine::ui::Image>(&fill);
  machine.m_ProgressText = engine::Handle<engine::ui::Text>(&build::Label(root, "ProgressText", "", {-150, -30}, 32));
  machine.m_RewardAmount = engine::Handle<engine::ui::Text>(&build::Label(root, "RewardAmount", "", {360, 30}, 48));
  engine::ui::Image& star = build::Panel(root, "StarIcon", {56, 56}, {270, 30});
  star.SetSprite("star");
  star.SetColor({1.0f, 0.85f, 0.2f, 1.0f});
  machine.m_StarIcon = engine::Handle<engine::GameObject>(&star.GetGameObject());
  machine.m_CollectEffect =
      engine::Handle<engine::GameObject>(&build::Label(root, "CollectEffect", "READY!", {330, 90}, 36).GetGameObject());
  engine::ui::Button& collect = build::LabelledButton(root, "CollectStarsButton", "COLLECT", {330, -70}, {260, 100});
  // Added once for the machine's lifetime: updates only switch the button on and off, and Collect
  // does its own checks.
  collect.onClick.Add([&machine] { machine.Collect(); });
  machine.m_RewardButton = engine::Handle<engine::ui::Button>(&collect);
  return machine;
}

// Runs at each creation of the track, because a machine may be kept from one to the next and has
// to take over the new interactive flag and emitter.
void SeasonsStarMachine::Init(ISeasonTrackSource& source, bool interactive, game::IRewardsEmitter* rewardsEmitter) {
  m_SeasonsManager = &source;
  m_Interactive = interactive;
  m_RewardsEmitter = rewardsEmitter;
  UpdateStarsMachine();
}

// This number is both the next tier and the stars it pays: with tier 30 reached, the target is 31
// and so is the reward.
std::int32_t SeasonsStarMachine::TargetTier() const {
  return m_SeasonsManager ? m_SeasonsManager->CurrentReachedTier() + 1 : 0;
}

// With a last regular tier of 30, reaching 29 gives a target of 30 and the machine stays locked;
// reaching 30 gives 31 and unlocks it.
bool SeasonsStarMachine::IsUnlocked() const {
  return m_SeasonsManager && m_SeasonsManager->MaxRewardTier() < TargetTier();
}

// While the machine is locked the player's points still count toward a regular tier, so the bar
// stays empty.
float SeasonsStarMachine::BarProportion() const {
  if (!IsUnlocked()) return 0.0f;
  const std::int32_t need = m_SeasonsManager->NextTierSeasonPoints();
  if (need <= 0) return 0.0f;
  return std::clamp(static_cast<float>(m_SeasonsManager->PlayerSeasonPoints()) / static_cast<float>(need), 0.0f, 1.0f);
}

// Compares the whole numbers rather than the proportion, so rounding plays no part. A need of 0 or
// less is never full, which keeps a source without stars tiers from offering a collection.
bool SeasonsStarMachine::IsFull() const {
  return IsUnlocked() && m_SeasonsManager->NextTierSeasonPoints() > 0 &&
         m_SeasonsManager->PlayerSeasonPoints() >= m_SeasonsManager->NextTierSeasonPoints();
}

void SeasonsStarMachine::UpdateStarsMachine() {
  if (!m_SeasonsManager) return;
  // Stored as well as shown: Collect later asks for this same number, so the player gets the
  // amount on display.
  m_Reward = TargetTier();
  const bool unlocked = IsUnlocked();
  const bool full = IsFull();
  if (engine::ui::Text* amount = m_RewardAmount.Get()) amount->SetText(std::to_string(m_Reward));
  if (engine::GameObject* locked = m_LockedState.Get()) locked->SetActive(!unlocked);
  if (engine::GameObject* open = m_UnlockedState.Get()) open->SetActive(unlocked);
  if (engine::ui::Image* fill = m_ProgressFill.Get()) fill->SetFillAmount(BarProportion());
  if (engine::ui::Text* text = m_ProgressText.Get()) {
    // The text is not capped as the bar is: 130 points toward 100 read "130/100" beside a full
    // bar.
    text->SetText(unlocked ? std::to_string(m_SeasonsManager->PlayerSeasonPoints()) + "/" +
                                 std::to_string(m_SeasonsManager->NextTierSeasonPoints())
                           : "");
  }
  if (engine::GameObject* effect = m_CollectEffect.Get()) effect->SetActive(full);
  if (engine::ui::Button* button = m_RewardButton.Get()) {
    // A display-only track shows the machine and never collects.
    button->GetGameObject().SetActive(m_Interactive);
    button->SetInteractable(m_Interactive && full);
  }
}

void SeasonsStarMachine::Collect() {
  // The press and the bar are checked again: a second press in the same frame, or one on a
  // machine left showing after the points were spent, collects nothing.
  if (!m_SeasonsManager || !m_Interactive || !IsFull()) return;
  // Copied because the update at the end replaces m_Reward with the next tier's amount, which the
  // particles must not show.
  const std::int32_t stars = m_Reward;
  // Granted by the collection itself: the particles only show the stars on their way.
  if (!m_SeasonsManager->CollectStarsTier(stars)) return;
  if (m_RewardsEmitter) {
    m_RewardsEmitter->EmitParticles(game::StarsRewardConfig(stars), StarIconPosition(), nullptr, nullptr);
  }
  // Run after the source has taken the collection, so the bar, the amount and the button all move
  // on to the next stars tier together.
  UpdateStarsMachine();
}

engine::Vector3 SeasonsStarMachine::StarIconPosition() const {
  // If the icon is gone, the machine's own position serves as the starting point.
  if (const engine::GameObject* star = m_StarIcon.Get()) return star->GetTransform().Position();
  return GetTransform().Position();
}

// ---- Track ----

SeasonRewardProgress& SeasonRewardProgress::Build(engine::GameObject& parent, ISeasonTrackSource& source) {
  // Between the screen's tabs and its claim button, which stands above the navigation bar.
  engine::GameObject& root = build::Rect(parent, "RewardTrack", kTrackViewSize, {0, 105});
  auto& progress = root.AddComponent<SeasonRewardProgress>();
  // Kept by address and read at each creation and refresh, so the source has to outlive the track.
  // No steps exist until one of the two create methods is called.
  progress.m_SeasonsManager = &source;
  engine::ui::ScrollRect& scroll = build::ScrollList(root, "Scroll", "Content", kTrackViewSize, {0, 0});
  scroll.horizontal = false;
  scroll.movementType = engine::ui::ScrollRect::MovementType::Clamped;
  // The steps out of the view are neither drawn nor pressed; a drag anywhere on it scrolls.
  scroll.GetGameObject().AddComponent<engine::ui::RectMask2D>();
  scroll.GetGameObject().AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0});
  progress.m_Scroll = engine::Handle<engine::ui::ScrollRect>(&scroll);
  engine::GameObject& content = scroll.Content()->GetGameObject();
  progress.m_Content = engine::Handle<engine::GameObject>(&content);
  // The marker rides on the current step; between two buildings it waits off the content.
  progress.m_ProgressIndicator = engine::Handle<engine::GameObject>(
      &build::Label(root, "ProgressIndicator", ">", {-80, 0}, 60).GetGameObject());
  // Stays hidden until SetProgressIndicator puts it on a step.
  progress.m_ProgressIndicator.Get()->SetActive(false);
  progress.m_Celebration = engine::Handle<engine::GameObject>(
      &build::Label(root, "Celebration", "SEASON COMPLETE!", {0, kTrackViewSize.y / 2 - 60}, 64).GetGameObject());
  // Creating the steps does not touch the celebration; it changes only through RefreshCelebration,
  // which the caller or the unlock animation runs.
  progress.m_Celebration.Get()->SetActive(false);
  return progress;
}

void SeasonRewardProgress::CreateRewardProgress(bool interactive, std::int32_t targetTier,
                                                std::int32_t targetPoints) {
  Create(interactive, targetTier, targetPoints, false);
}

void SeasonRewardProgress::CreateRewardProgressWithStarMachine(bool interactive, std::int32_t targetTier,
                                                               std::int32_t targetPoints) {
  Create(interactive, targetTier, targetPoints, true);
}

// Rebuilds the steps from the source's config, while targetTier and targetPoints decide how far
// they look filled. For an unlock the caller passes the old progress here and then calls
// AnimateProgress.
void SeasonRewardProgress::Create(bool interactive, std::int32_t targetTier, std::int32_t targetPoints,
                                  bool withStarMachine) {
  engine::GameObject* content = m_Content.Get();
  if (!content || !m_SeasonsManager) return;
  // An animation of the old steps ends with them.
  StopAllCoroutines();
  // The stopped routine never gets to its last line, where it would have cleared the flag itself.
  m_Animating = false;
  if (engine::GameObject* marker = m_ProgressIndicator.Get()) {
    // The marker is a child of the step it stands on and would be destroyed with it in the loop
    // below, so it moves back to the track first.
    marker->GetTransform().SetParent(&GetTransform(), false);
    marker->SetActive(false);
  }
  // Gone at once, not at the frame's end: the content's children are the track's panels.
  engine::SceneManager& scenes = GetGameObject().Manager();
  for (SeasonRewardStep* step : m_Steps) scenes.DestroyImmediate(&step->GetGameObject());
  // The list and m_IndicatedStep hold plain pointers, which dangle once the steps are destroyed;
  // both are reset before anything can read them.
  m_Steps.clear();
  m_IndicatedStep = nullptr;
  const std::vector<SeasonStepConfig>& configs = m_SeasonsManager->RewardListConfig().m_SeasonSteps;
  // A season without tiers has no stars tiers either.
  const bool machineShown = withStarMachine && !configs.empty();
  // A machine left from an earlier creation is removed only when this one shows none; otherwise it
  // is reused further down.
  if (SeasonsStarMachine* machine = m_StarsMachine.Get(); machine && !machineShown) {
    scenes.DestroyImmediate(&machine->GetGameObject());
    m_StarsMachine = {};
  }
  const auto add = [&](const SeasonStepConfig* config, bool barVisible) {
    // The list's size before the push is the new step's index, and half a spacing more gives its
    // middle: index 0 lies at -125, index 2 at -625.
    const float y = -kStepSpacing * (static_cast<float>(m_Steps.size()) + 0.5f);
    SeasonRewardStep& step = SeasonRewardStep::Build(*content, "Step" + std::to_string(m_Steps.size()), {0, y});
    TopAnchored(step.GetGameObject());
    step.Init(targetTier, targetPoints, config, *m_SeasonsManager, interactive, barVisible, m_RewardsEmitter);
    m_Steps.push_back(&step);
  };
  // The start step takes index 0, which puts the first config at index 1. Other methods use a tier
  // as an index into m_Steps, so the configs have to run 1, 2, 3 and so on without gaps.
  add(nullptr, true);
  // Without the machine the last step's bar leads nowhere and is hidden.
  for (std::size_t i = 0; i < configs.size(); ++i) add(&configs[i], machineShown || i + 1 < configs.size());
  // The start step is counted in: 30 tiers make 31 steps and 7750 units, or 8070 with the machine.
  const float stepsHeight = kStepSpacing * static_cast<float>(m_Steps.size());
  float height = stepsHeight;
  if (machineShown) {
    if (!m_StarsMachine.Get()) {
      SeasonsStarMachine& machine = SeasonsStarMachine::Build(*content, "StarsMachine", {0, 0});
      TopAnchored(machine.GetGameObject());
      m_StarsMachine = engine::Handle<SeasonsStarMachine>(&machine);
    }
    SeasonsStarMachine* machine = m_StarsMachine.Get();
    if (auto* rect = machine->GetGameObject().GetComponent<engine::ui::RectTransform>()) {
      // Its middle lies half its height below the last step; after 7750 units of steps that is
      // -7910. It is set each time because the number of tiers may differ.
      rect->SetAnchoredPosition({0, -stepsHeight - SeasonsStarMachine::kHeight / 2});
    }
    // A reused machine is older than the steps just added and would come before them among the
    // content's children.
    machine->GetTransform().SetAsLastSibling();
    machine->Init(*m_SeasonsManager, interactive, m_RewardsEmitter);
    height += SeasonsStarMachine::kHeight;
  }
  // Has to come before the scroll below, which reads this height back to find its limit.
  if (auto* rect = content->GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta({kTrackViewSize.x, height});
  if (SeasonRewardStep* current = GetCurrentStep()) SetProgressIndicator(*current);
  // The track as last seen: the unlock scrolls on from there.
  ScrollToTier(targetTier);
}

void SeasonRewardProgress::ScrollToCurrent() {
  if (m_SeasonsManager) ScrollToTier(m_SeasonsManager->CurrentRewardTier());
}

// Puts the tier's step one spacing below the top of the view, so the step before it stays visible:
// tier 5 gives 4 × 250 = 1000. The move is immediate. Does nothing before the first creation.
void SeasonRewardProgress::ScrollToTier(std::int32_t tier) {
  engine::GameObject* content = m_Content.Get();
  auto* rect = content ? content->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rect || !m_SeasonsManager || m_Steps.empty()) return;
  const float height = rect->SizeDelta().y;
  const std::int32_t last = static_cast<std::int32_t>(m_Steps.size()) - 1;
  // The step a step below the view's top; past the last tier, the machine at the bottom.
  float offset = tier >= last && tier >= m_SeasonsManager->MaxRewardTier()
                     ? height
                     : kStepSpacing * static_cast<float>(std::clamp(tier, 0, last) - 1);
  // Tier 0 asks for -250 and is held at 0, and the machine's request for the full height ends at
  // the bottom, 6900 for a content of 8070. Content shorter than the view does not scroll at all.
  offset = std::clamp(offset, 0.0f, std::max(height - kTrackViewSize.y, 0.0f));
  // Speed left over from a drag would otherwise carry the content away from the position set next.
  if (engine::ui::ScrollRect* scroll = m_Scroll.Get()) scroll->StopMovement();
  rect->SetAnchoredPosition({0, offset});
}

SeasonRewardStep* SeasonRewardProgress::GetCurrentStep() const {
  if (m_Steps.empty() || !m_SeasonsManager) return nullptr;
  // A tier past the track (stars tiers) points at the last step.
  const std::int32_t tier = m_SeasonsManager->CurrentRewardTier();
  // A negative tier is caught before the cast, which would turn it into a huge index and select
  // the last step instead of the first.
  const std::size_t index = tier < 0 ? 0u : static_cast<std::size_t>(tier);
  // With 31 steps, a tier of 34 gives index 30.
  return m_Steps[index < m_Steps.size() ? index : m_Steps.size() - 1];
}

// The marker becomes a child of the step, so it scrolls along with it without further updates.
// Create has to take it off again before destroying that step.
void SeasonRewardProgress::SetProgressIndicator(const SeasonRewardStep& step) {
  m_IndicatedStep = &step;
  engine::GameObject* marker = m_ProgressIndicator.Get();
  if (!marker) return;
  marker->GetTransform().SetParent(&step.GetTransform(), false);
  marker->SetActive(true);
  if (auto* rect = marker->GetComponent<engine::ui::RectTransform>()) {
    // Anchors and position are set anew after the change of parent, so the marker sits 80 units
    // left of the step's middle wherever it was before.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition({-80, 0});
  }
}

// Works in both directions, and the test is for equality: a reached tier beyond the last regular
// one turns the celebration off.
void SeasonRewardProgress::RefreshCelebration() {
  if (engine::GameObject* celebration = m_Celebration.Get(); celebration && m_SeasonsManager) {
    celebration->SetActive(ShowsCelebration(m_SeasonsManager->CurrentReachedTier(), m_SeasonsManager->MaxRewardTier()));
  }
}

void SeasonRewardProgress::AnimateProgress(std::int32_t fromTier, std::int32_t fromPoints,
                                           UnlockSettings settings) {
  // An inactive object runs no coroutine; the track then keeps the state it was created with.
  if (!GetGameObject().ActiveInHierarchy()) return;
  // Ends a run still in progress, so that two routines never move the same bars.
  StopAllCoroutines();
  StartCoroutine(ProgressRoutine(fromTier, fromPoints, settings));
}

engine::Routine SeasonRewardProgress::Fill(SeasonRewardStep& step, float from, float to, float seconds) {
  // A tween is never given a length of 0 or less.
  seconds = std::max(seconds, kMinStepSeconds);
  // The step may be destroyed while the routine is suspended, leaving the reference dangling. The
  // handle is therefore asked again after each frame, and an empty one ends the fill.
  engine::Handle<SeasonRewardStep> alive(&step);
  for (float elapsed = 0.0f; elapsed < seconds;) {
    co_yield nullptr;
    SeasonRewardStep* s = alive.Get();
    if (!s) co_return;
    elapsed += s->GetTime().DeltaTime();
    // The cap at 1 makes the last frame land on the end value, however far its time overshoots.
    s->SetFillProportion(from + (to - from) * std::min(elapsed / seconds, 1.0f));
  }
}

// The settings are taken by value because the routine goes on running after AnimateProgress has
// returned.
engine::Routine SeasonRewardProgress::ProgressRoutine(std::int32_t fromTier, std::int32_t fromPoints,
                                                      UnlockSettings settings) {
  m_Animating = true;
  // The target is read once, so a tier gained during the animation does not lengthen it.
  const std::int32_t reached = m_SeasonsManager->CurrentRewardTier();
  const std::int32_t last = static_cast<std::int32_t>(m_Steps.size()) - 1;
  std::int32_t tier = std::clamp(fromTier, 0, std::max(last, 0));
  // The number of bars to fill to the end. A stars tier past the track is cut to the last step:
  // from tier 28 to 33 with 30 as the last index, only the bars of 28 and 29 fill.
  const int n = std::min(reached, last) - tier;
  if (n > 0) {
    // Without a curve the steps share the time equally. By default each takes 250 / 500 = 0.5 s;
    // twelve of them would need 6 s, so each is cut to about 0.42 s to fit in 5 s.
    const std::vector<float> speeds =
        UnlockStepSpeeds(n, nullptr, settings.baseSpeed, settings.maxUnlockSeconds);
    for (int i = 0; i < n; ++i, ++tier) {
      SeasonRewardStep& step = *m_Steps[static_cast<std::size_t>(tier)];
      const float p0 = step.FillProportion();
      // Only the missing part of the bar takes time: starting at 0.4, a step of 0.5 s lasts 0.3 s.
      co_await Fill(step, p0, 1.0f, kStepDisplacement / speeds[static_cast<std::size_t>(i)] * (1.0f - p0));
      step.RefreshIndicator();
      // The next step always exists, because n was limited by the last index.
      m_Steps[static_cast<std::size_t>(tier + 1)]->RefreshIndicator();
      ScrollToTier(tier + 1);
      // The old points belonged to the tier just left. The new tier starts from 0, so the
      // comparison below asks whether it has gathered any points yet.
      fromPoints = 0;
    }
    if (SeasonRewardStep* current = GetCurrentStep()) SetProgressIndicator(*current);
    RefreshCelebration();
  }
  const std::int32_t points = m_SeasonsManager->PlayerSeasonPoints();
  // Skipped when the reached tier lies off the track, when the points have not changed, and at the
  // last regular tier, where further points fill the machine's bar instead of a step's.
  if (tier == reached && tier < m_SeasonsManager->MaxRewardTier() && points != fromPoints) {
    SeasonRewardStep& step = *m_Steps[static_cast<std::size_t>(tier)];
    const float from = step.FillProportion();
    const float to = step.ProportionAt(points);
    // The time follows the distance: from 0.2 to 0.6 at 0.5 s for a full bar takes 0.2 s. A lower
    // end value gives a negative time, which Fill raises to its minimum, so the bar drops almost
    // at once.
    co_await Fill(step, from, to, (to - from) * settings.barFillSeconds);
  }
  // Left until the steps have finished, so the machine does not unlock or fill ahead of the bars
  // leading to it.
  if (SeasonsStarMachine* machine = m_StarsMachine.Get()) machine->UpdateStarsMachine();
  ScrollToCurrent();
  // Cleared last, so IsAnimating() still holds while the machine and the scroll position are being
  // settled.
  m_Animating = false;
}

}  // namespace season
