#pragma once
// The screens that end a level. FailureScreen follows the slow motion after the line was
// crossed and leads on with its continue button. SuccessScreen and LoseScreen show what the
// level earned (the reward rows of an IRewardsList found in the screen's tree, when it has
// one), the kind of battle, and the way home; the success screen also offers the minigame that
// multiplies the rewards.

#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "foundation/ui/ui_screen.h"
#include "level/states/i_level_screens.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class CounterFlight;
}
namespace home {
class IRewardsList;
}
namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace level {

class IDailyRvLimitManager;
class ISkipetOverlayFactory;
struct GameScreenWidgets;
class ILevelChannelEvents;
class RewardedEndMinigameController;

enum class ResultScreenKind { Success, Lose };

// Which rows, title and card a result screen shows.
struct ResultScreenRows {
  bool Resources = true;
  bool Shields = false;
  bool BoosterPacks = false;
  bool OpponentCard = false;
  // "Standard", "Revenge", "CounterAttack" or "DirectAttack".
  const char* Title = "Standard";
};

ResultScreenRows RowsFor(ResultScreenKind kind, const LevelResultScreenProperties& properties);

struct ResultScreenPropertiesHolder : public foundation::IScreenProperties {
  explicit ResultScreenPropertiesHolder(LevelResultScreenProperties properties)
      : Result(std::move(properties)) {}
  LevelResultScreenProperties Result;
};

// What both result screens share: the rows, the title, the home button and the show routine's
// steps that do not depend on the kind.
class ResultScreenBase : public foundation::UIScreen<ResultScreenPropertiesHolder> {
 public:
  // Seconds each step of the show takes when no animation reports its end.
  float m_StepSeconds = 0.4f;

  // The home button's action: the properties' home callback, then the screen closes.
  void Close();
  // The screen is fully shown: the level may be deleted.
  void OnPresented();

  engine::ui::Button* HomeButton() const { return m_HomeButton; }
  // The opponent's card (null: not composed); shown with an attack's result.
  engine::GameObject* OpponentCard() const { return m_OpponentCard; }
  const ResultScreenRows& Rows() const { return m_Rows; }
  bool IsShowDone() const { return m_ShowDone; }
  const std::string& TitleText() const;
  // The rewards line with every amount at `share` of what was earned (1: the whole amounts).
  std::string SummaryText(float share) const;
  const std::string& ShownSummary() const;
  // The coins' and the bricks' flights into the rewards line.
  foundation::CounterFlight* CoinFlight() const { return m_CoinFlight; }
  foundation::CounterFlight* BrickFlight() const { return m_BrickFlight; }
  void Inject(engine::di::Container& container) override;

 protected:
  void OnCreated() override;
  virtual ResultScreenKind Kind() const = 0;
  // Applies the rows and title; routine steps below use them.
  void SetupRows();
  engine::Routine ShowRows();
  // The rewards line with the coins and bricks landed so far and the other amounts at `share`.
  std::string SummaryText(int coins, int bricks, float share) const;
  void ShowSummary();
  // The channel hears which result panel is shown and that the game is over.
  void ReportPanel(const char* scene, const char* gameAction);

  home::IRewardsList* m_Rewards = nullptr;
  engine::ui::Button* m_HomeButton = nullptr;
  engine::ui::Text* m_Title = nullptr;
  engine::ui::Text* m_Summary = nullptr;
  foundation::CounterFlight* m_CoinFlight = nullptr;
  foundation::CounterFlight* m_BrickFlight = nullptr;
  int m_ShownCoins = 0;
  int m_ShownBricks = 0;
  float m_RollShare = 0.0f;
  ResultScreenRows m_Rows;
  bool m_ShowDone = false;
  bool m_Presented = false;
  ILevelChannelEvents* m_Channel = nullptr;
  const GameScreenWidgets* m_Widgets = nullptr;
  // The opponent's card, shown with an attack's result (none: not composed).
  engine::GameObject* m_OpponentCard = nullptr;
};

class SuccessScreen final : public ResultScreenBase {
 public:
  // A bonus level waits this much more before the minigame is offered.
  float m_NumbersDelay = 0.6f;

  void Inject(engine::di::Container& container) override;
  void OnWatchedMinigameRV(float multiplier);
  RewardedEndMinigameController* Minigame() const { return m_Minigame; }

 protected:
  ResultScreenKind Kind() const override { return ResultScreenKind::Success; }
  void OnCreated() override;
  void OnOpening() override;

 private:
  engine::Routine ShowRoutine();
  // The minigame's dial: a card per segment around the hub and the arrow that swings over them.
  void BuildDialFace(engine::GameObject& dial);

  RewardedEndMinigameController* m_Minigame = nullptr;
  foundation::IAdvertising* m_Adverts = nullptr;
  IDailyRvLimitManager* m_DailyLimit = nullptr;
  ISkipetOverlayFactory* m_Tickets = nullptr;
};

class LoseScreen final : public ResultScreenBase {
 protected:
  ResultScreenKind Kind() const override { return ResultScreenKind::Lose; }
  void OnOpening() override;

 private:
  engine::Routine ShowRoutine();
};

struct FailureScreenProperties : public foundation::IScreenProperties {
  explicit FailureScreenProperties(std::function<void()> continueButtonCallback)
      : Continue(std::move(continueButtonCallback)) {}
  std::function<void()> Continue;
};

class FailureScreen final : public foundation::UIScreen<FailureScreenProperties> {
 public:
  // The continue button: the screen closes itself, then the properties' Continue runs.
  void OnContinue();
  engine::ui::Button* ContinueButton() const { return m_ContinueButton; }

 protected:
  void OnCreated() override;

 private:
  engine::ui::Button* m_ContinueButton = nullptr;
};

}  // namespace level
