/*
 * Runs the end-of-level screen: a caption sequence, a bar filled by collected resources, and coins
 * flying to the counter. OnOpening resets the state, subscribes to the reward and resource events
 * and starts one of two timed routines, which end by calling OnSequenceEnds. Meanwhile the
 * resource handler adds up amounts, and Update passes them to the collector. Hide waits for coins
 * still in flight, then unsubscribes, closes the screen and calls back.
 */
#include "level/results/end_level_sequence_screen.h"

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_frame.h"
#include "game/progress/i_progression_manager.h"
#include "game/rewards/i_reward_config.h"
#include "home/i_diorama_progress.h"
#include "level/hud/game_screen.h"
#include "level/hud/hud_widgets.h"
#include "level/rewards/i_end_level_sequence_rewards_collector.h"
#include "level/states/i_level_rewards.h"

namespace level {

namespace {

constexpr float kBarWidth = 800.0f;

const char* MarkerText(const game::IRewardConfig& config) {
  switch (config.RewardType()) {
    case game::ERewardConfigType::Coins: return "Coins";
    case game::ERewardConfigType::Shields: return "Shield";
    case game::ERewardConfigType::CardsPack: return "Pack";
    default: return "Reward";
  }
}

}  // namespace

void EndLevelSequenceScreen::Inject(engine::di::Container& container) {
  // After SetServices the container is not asked at all, so services passed as null stay null; the
  // other methods check for that.
  if (m_ServicesSet) return;
  m_Collector = &container.Resolve<IEndLevelSequenceRewardsCollector>();
  m_GameplayRewards = &container.Resolve<ILevelRewards>();
  m_Resources = &container.Resolve<home::IDioramaResourceCollection>();
  m_Progression = &container.Resolve<game::IProgressionManager>();
  m_Frame = &container.Resolve<foundation::UIFrame>();
}

void EndLevelSequenceScreen::SetServices(IEndLevelSequenceRewardsCollector* collector,
                                         ILevelRewards* rewards,
                                         home::IDioramaResourceCollection* resources,
                                         game::IProgressionManager* progression,
                                         EarnedCoinsDisplay* coinDisplay) {
  m_ServicesSet = true;
  m_Collector = collector;
  m_GameplayRewards = rewards;
  m_Resources = resources;
  m_Progression = progression;
  m_CoinDisplay = coinDisplay;
}

void EndLevelSequenceScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  m_Caption = &engine::ui::build::Label(root, "Caption", "", {0, 500}, 72);
  engine::ui::build::Panel(root, "BarBack", {kBarWidth, 40}, {0, 400}).SetColor({0.1f, 0.1f, 0.1f, 0.8f});
  m_Bar = &engine::ui::build::Panel(root, "BarFill", {kBarWidth, 40}, {0, 400});
  m_Bar->SetColor({0.95f, 0.7f, 0.2f, 1});
  m_Bar->SetFillAmount(0.0f);
}

void EndLevelSequenceScreen::MakeMarkers() {
  // The rewards may differ from those the old markers were made for, so the row is rebuilt from
  // scratch.
  for (engine::GameObject* marker : m_Markers) engine::Destroy(marker);
  m_Markers.clear();
  if (!m_Collector) return;
  for (const CollectableReward& reward : m_Collector->Rewards()) {
    // Gets no marker, so m_Markers can be shorter than the reward list; ShowCoinsFeedback skips
    // the same entries to keep its index in step.
    if (!reward.RewardConfig) continue;
    // Progress 0 to 1 maps to -400 to 400 along the bar: 0.25 gives -400 + 200 = -200.
    const float x = -kBarWidth / 2 + kBarWidth * reward.CollectionProgress;
    m_Markers.push_back(
        &engine::ui::build::Label(GetGameObject(), "Reward", MarkerText(*reward.RewardConfig), {x, 340}, 32)
             .GetGameObject());
  }
}

void EndLevelSequenceScreen::OnOpening() {
  if (!m_CoinDisplay && m_Frame) {
    if (GameScreen* hud = m_Frame->GetScreen<GameScreen>()) m_CoinDisplay = hud->GetEarnedCoinsDisplay();
  }
  m_RewardsBeingCollected = 0;
  m_ResourcesToUpdate = 0;
  m_BarFills = 0;
  m_BarFill = 0.0f;
  m_SequenceEnded = false;
  // Taken once at opening; HideRoutine uses it to decide whether to wait for reward animations.
  m_HasRewards = m_Collector && !m_Collector->Rewards().empty();
  if (m_Bar) m_Bar->SetFillAmount(0.0f);
  MakeMarkers();
  // Drops subscriptions left from an earlier opening, so that one event is not handled twice.
  Unsubscribe();
  m_Subscribed = true;
  if (m_GameplayRewards) {
    m_CoinsToken = m_GameplayRewards->OnEarnedCoinsWithFeedback.Add(
        [this](int coins) { ShowCoinsFeedback(coins); });
  }
  if (m_Resources) {
    // Just adds up the amount; the collector and the bar are moved in Update.
    m_ResourcesToken = m_Resources->onResourceCollected.Add([this](const home::OnResourceCollectedEvent& e) {
      // A shielded base offers no rewards: its resources move no bar.
      if (m_Collector && !m_Collector->Rewards().empty()) m_ResourcesToUpdate += e.Amount;
    });
  }
  // Without Properties the rewards routine runs.
  if (Properties && Properties->Protected) {
    StartCoroutine(ShieldedRoutine());
  } else {
    StartCoroutine(RewardsRoutine());
  }
}

engine::Routine EndLevelSequenceScreen::RewardsRoutine() {
  co_await engine::WaitForSeconds{1.0f};
  if (m_Caption) m_Caption->SetText("Victory!");
  co_await engine::WaitForSeconds{m_VictorySeconds};
  if (m_Caption) m_Caption->SetText("");
  co_await engine::WaitForSeconds{m_CountDownSeconds};
  EndSequence();
}

engine::Routine EndLevelSequenceScreen::ShieldedRoutine() {
  if (m_Caption) m_Caption->SetText("The base is shielded");
  co_await engine::WaitForSeconds{m_DelayAfterInterruption};
  EndSequence();
}

void EndLevelSequenceScreen::EndSequence() {
  // Set before the callback, so code it calls already finds the sequence ended.
  m_SequenceEnded = true;
  if (Properties && Properties->OnSequenceEnds) Properties->OnSequenceEnds();
}

void EndLevelSequenceScreen::Update() {
  // Several pickups between two updates become one step: amounts 3 and 4 reach the collector as 7.
  if (m_ResourcesToUpdate <= 0 || !m_Collector) return;
  if (m_Progression && m_Progression->IsFTUE()) {
    // Dropped rather than postponed, so these resources do not move the bar later.
    m_ResourcesToUpdate = 0;
    return;
  }
  const int amount = m_ResourcesToUpdate;
  // Cleared before UpdateProgress, so an amount added during that call is kept for the next
  // update.
  m_ResourcesToUpdate = 0;
  // A true result counts as a filled bar, and the markers are made again from the collector's
  // rewards.
  if (m_Collector->UpdateProgress(amount)) {
    ++m_BarFills;
    MakeMarkers();
  }
  m_BarFill = m_Collector->Progress();
  if (m_Bar) m_Bar->SetFillAmount(m_BarFill);
}

void EndLevelSequenceScreen::ShowCoinsFeedback(int coins) {
  // Counted before the coins are sent, so that landed has something to take back even if it runs
  // at once.
  ++m_RewardsBeingCollected;
  engine::GameObject* coinMarker = nullptr;
  if (m_Collector) {
    const auto& rewards = m_Collector->Rewards();
    // Counts rewards with a config, matching the order of m_Markers. For coins, an entry without
    // config, a pack and coins, the markers are 0, 1 and 2; the search does not stop at the first
    // match, so the coins start from marker 2.
    std::size_t marker = 0;
    for (const CollectableReward& reward : rewards) {
      if (!reward.RewardConfig) continue;
      if (reward.RewardConfig->RewardType() == game::ERewardConfigType::Coins &&
          marker < m_Markers.size()) {
        coinMarker = m_Markers[marker];
      }
      ++marker;
    }
  }
  // The coins may land after the screen is gone; the handle then gives null and the count is left
  // alone.
  engine::Handle<EndLevelSequenceScreen> self(this);
  auto landed = [self] {
    if (EndLevelSequenceScreen* screen = self.Get()) --screen->m_RewardsBeingCollected;
  };
  if (!m_CoinDisplay) {
    // No counter to fly to: nothing is sent, so nothing is waited for.
    landed();
    return;
  }
  // Without a coin marker the coins start from the screen's own position.
  const engine::Vector3 origin =
      coinMarker ? coinMarker->GetTransform().Position() : GetTransform().Position();
  m_CoinDisplay->AddCoins(coins, origin, landed);
}

void EndLevelSequenceScreen::Hide(std::function<void()> onFinishCallback) {
  StartCoroutine(HideRoutine(std::move(onFinishCallback)));
}

engine::Routine EndLevelSequenceScreen::HideRoutine(std::function<void()> onFinish) {
  if (m_HasRewards) {
    co_await engine::WaitForSeconds{1.0f};
    float waited = 0.0f;
    // The time limit keeps an animation that does not report its landing from holding up the end
    // of the level.
    while (IsCollectingRewards() && waited < m_CollectTimeout) {
      co_await engine::NextFrame{};
      waited += GetTime().DeltaTime();
    }
    if (IsCollectingRewards()) {
      engine::log::Error("End-of-level sequence: {} reward animations did not end in {} s; "
                         "the sequence goes on",
                         m_RewardsBeingCollected, m_CollectTimeout);
      m_RewardsBeingCollected = 0;
    }
  }
  co_await engine::WaitForSeconds{0.5f};
  co_await engine::WaitForSeconds{m_WidgetHideSeconds};
  // Done before the markers go and the screen closes, so later events no longer reach it.
  Unsubscribe();
  for (engine::GameObject* marker : m_Markers) engine::Destroy(marker);
  m_Markers.clear();
  UI_Close();
  // Called last, when the screen has been told to close and its markers are destroyed.
  if (onFinish) onFinish();
}

void EndLevelSequenceScreen::Unsubscribe() {
  // Makes repeated calls harmless: the tokens are handed back once for each subscription made in
  // OnOpening.
  if (!m_Subscribed) return;
  m_Subscribed = false;
  if (m_GameplayRewards) m_GameplayRewards->OnEarnedCoinsWithFeedback.Remove(m_CoinsToken);
  if (m_Resources) m_Resources->onResourceCollected.Remove(m_ResourcesToken);
}

}  // namespace level
