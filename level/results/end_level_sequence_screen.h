#pragma once
// The end-of-level sequence: the victory and countdown moments while the crowd keeps hitting the
// rival base, a progress bar that the base's resources fill, and the collect animations of the
// bar's rewards as they are paid. A shielded base cuts it short. Asked to hide, the screen
// waits for the rewards still in flight, but never longer than m_CollectTimeout (an animation
// that never reports its end is logged as an error and the level goes on).

#include <functional>
#include <vector>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "foundation/ui/ui_screen.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace foundation {
class UIFrame;
}
namespace home {
class IDioramaResourceCollection;
}

namespace game {
class IProgressionManager;
}  // namespace game

namespace level {
class EarnedCoinsDisplay;
class IEndLevelSequenceRewardsCollector;
class ILevelRewards;

struct EndLevelSequencePropperties : public foundation::IScreenProperties {
  EndLevelSequencePropperties(bool baseProtected, std::function<void()> onSequenceEnds)
      : Protected(baseProtected), OnSequenceEnds(std::move(onSequenceEnds)) {}
  bool Protected = false;
  std::function<void()> OnSequenceEnds;
};

class EndLevelSequenceScreen final : public foundation::UIScreen<EndLevelSequencePropperties> {
 public:
  float m_DelayAfterInterruption = 1.0f;
  // The victory and countdown animations, when none reports its end.
  float m_VictorySeconds = 1.0f;
  float m_CountDownSeconds = 1.0f;
  float m_WidgetHideSeconds = 0.5f;
  float m_CollectTimeout = 8.0f;

  void Inject(engine::di::Container& container) override;
  void SetServices(IEndLevelSequenceRewardsCollector* collector, ILevelRewards* rewards,
                   home::IDioramaResourceCollection* resources, game::IProgressionManager* progression,
                   EarnedCoinsDisplay* coinDisplay);
  void Update() override;

  void Hide(std::function<void()> onFinishCallback);

  bool IsCollectingRewards() const { return m_RewardsBeingCollected > 0; }
  bool HasRewards() const { return m_HasRewards; }
  bool SequenceEnded() const { return m_SequenceEnded; }
  float BarFill() const { return m_BarFill; }
  int CompletedBars() const { return m_BarFills; }

 protected:
  void OnCreated() override;
  void OnOpening() override;

 private:
  engine::Routine RewardsRoutine();
  engine::Routine ShieldedRoutine();
  engine::Routine HideRoutine(std::function<void()> onFinish);
  void EndSequence();
  void ShowCoinsFeedback(int coins);
  void Unsubscribe();
  void MakeMarkers();

  IEndLevelSequenceRewardsCollector* m_Collector = nullptr;
  ILevelRewards* m_GameplayRewards = nullptr;
  home::IDioramaResourceCollection* m_Resources = nullptr;
  game::IProgressionManager* m_Progression = nullptr;
  foundation::UIFrame* m_Frame = nullptr;
  EarnedCoinsDisplay* m_CoinDisplay = nullptr;
  bool m_ServicesSet = false;

  engine::ui::Image* m_Bar = nullptr;
  engine::ui::Text* m_Caption = nullptr;
  std::vector<engine::GameObject*> m_Markers;
  engine::EventToken m_CoinsToken = 0;
  engine::EventToken m_ResourcesToken = 0;
  bool m_Subscribed = false;
  bool m_HasRewards = false;
  bool m_SequenceEnded = false;
  int m_RewardsBeingCollected = 0;
  int m_ResourcesToUpdate = 0;
  int m_BarFills = 0;
  float m_BarFill = 0.0f;
};

}  // namespace level
