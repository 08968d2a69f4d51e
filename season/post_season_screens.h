#pragma once
// The end of a season, opened by the season summary at the main-menu entry: the final track
// (display only) with the tier reached, opened with the current step at the top of the view,
// and one of two buttons. After a drag the track settles with a step in the middle of the view. While rewards wait, the claim
// opens the rewards popup, which lists them one by one; its closing finishes the season. With
// nothing left, the finish button finishes it at once. Finishing grants every pending reward and
// resets the season (through the pass's claim), then closes the screen.
//
//   frame.Open<PostSeasonsScreen>();   // claim -> PostSeasonRewardSPopUp -> closed -> finish

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "game/rewards/i_reward_config.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class UIFrame;
class UIScrollSnap;
}  // namespace foundation
namespace game {
class IRewardsEmitter;
}  // namespace game

namespace season {

class ISeasonTrackSource;
class SeasonPass;
class SeasonRewardProgress;

class PostSeasonsScreen final : public foundation::UIScreen<> {
 public:
  static constexpr const char* StepCountKey = "Season_Step_Count";
  // Added to the track's scroll position once the current step is snapped to the top.
  static constexpr engine::Vector2 ScrollOffset{0.0f, -50.0f};

  PostSeasonsScreen();
  ~PostSeasonsScreen() override;

  void Inject(engine::di::Container& container) override;

  // Bound to the claim button: the rewards popup lists what is left; its closing finishes.
  void ClaimAndClose();
  // Bound to the finish button: the season claimed (what is left granted), the screen closed.
  void FinishAndClose();

  engine::ui::Text* Subtitle() const { return m_Subtitle.Get(); }
  engine::ui::Button* ClaimButton() const { return m_ClaimButton.Get(); }
  engine::ui::Button* FinishButton() const { return m_FinishButton.Get(); }
  SeasonRewardProgress* Progress() const { return m_Progress.Get(); }
  // Pages the track by its steps once the player has dragged it (idle until then, so that the
  // opening position stands).
  foundation::UIScrollSnap* TrackSnap() const { return m_TrackSnap.Get(); }

 protected:
  void OnCreated() override;
  void OnOpening() override;
  void OnOpened() override;
  void OnClosed() override;

 private:
  void RefreshButtons();
  void ForgetPopupClosed();
  // The steps as the snap's panels, the current one snapped to the top of the view.
  void PlaceTrack();

  SeasonPass* m_SeasonsManager = nullptr;
  // A handle: the frame may go first when the scene is torn down.
  engine::Handle<foundation::UIFrame> m_UISystem;
  foundation::ILocalization* m_Localization = nullptr;
  std::unique_ptr<ISeasonTrackSource> m_TrackSource;
  engine::Handle<SeasonRewardProgress> m_Progress;
  engine::Handle<foundation::UIScrollSnap> m_TrackSnap;
  engine::Handle<engine::ui::Text> m_Subtitle;
  engine::Handle<engine::ui::Button> m_ClaimButton;
  engine::Handle<engine::ui::Button> m_FinishButton;
  engine::EventToken m_PopupClosedToken = 0;
  bool m_CloseWhenOpened = false;
  bool m_Claiming = false;
};

// The rewards still waiting, shown one by one: each line pops in over a clip of m_RewardsDelay
// seconds, the next following at its end. A booster pack
// among them is emitted (amount 0, for its particles) when the popup closes.
class PostSeasonRewardSPopUp final : public foundation::UIScreen<> {
 public:
  static constexpr float kDefaultRewardsDelay = 0.3f;
  static constexpr const char* kRewardInClip = "RewardIn";

  void Inject(engine::di::Container& container) override;

  // The text of each reward listed so far, in order.
  std::vector<std::string> ListedRewards() const;
  // The line listed last (null before any).
  engine::ui::Text* LastRewardLine() const { return m_Rewards.empty() ? nullptr : m_Rewards.back().Get(); }
  bool NeedsToShowCardsPak() const { return m_NeedsToShowCardsPak; }
  bool IsListing() const { return m_Listing; }
  void SetRewardsDelay(float seconds) { m_RewardsDelay = seconds; }

 protected:
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;

 private:
  struct Entry {
    game::ERewardConfigType type;
    std::string name;
    std::int32_t amount;
  };
  engine::Routine ShowRewards(std::vector<Entry> entries);
  void ClearRewards();

  float m_RewardsDelay = kDefaultRewardsDelay;
  SeasonPass* m_SeasonManager = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;
  engine::Handle<engine::GameObject> m_RewardsRoot;
  std::vector<engine::Handle<engine::ui::Text>> m_Rewards;
  bool m_NeedsToShowCardsPak = false;
  bool m_Listing = false;
};

}  // namespace season
