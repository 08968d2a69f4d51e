#pragma once
// The duel event, a prototype of a team event run entirely on the device: a war opens 20 s
// after the player first meets it (with the feature on), the player joins the red or the blue
// team, starts a matchmaking and is given a fixed rival. No score, reward or result is computed.
// Off by its remote switch (the default), it adds nothing at all.
//
// Main menu: until the player joins, a home button counts down to the start (pressing it opens
// the info screen before the start, the join screen after); once joined, the duel widget shows
// the player and, one frame after a matchmaking, the rival.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "events/duel/mob_wars_data.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/ui/ui_screen.h"
#include "game/rewards/i_sequence_trigger.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class UIFrame;
}

namespace events {

struct MobWarsRemoteConfig {
  static constexpr const char* kItemName = "MobWarsRemoteConfig";
  bool FeatureEnabled = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(MobWarsRemoteConfig, FeatureEnabled)
};

// The local stand-in of the duel's server.
class MobWarsServerManager {
 public:
  MobWarsServerManager(MobWarsData& data, foundation::IDateTimeProvider& clock) : m_Data(data), m_Clock(clock) {}
  // Creates the war the first time (starting 20 s from now, ending 300 s from now), then answers.
  void SyncState(const std::function<void()>& onStatusReceived);
  void Join(ETeam team);

 private:
  MobWarsData& m_Data;
  foundation::IDateTimeProvider& m_Clock;
};

class MobWarsManager;

// Puts the home button or the duel widget on the main menu, by the war's state.
class RefreshWidgetSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  using MainMenuRoot = std::function<engine::GameObject*()>;
  RefreshWidgetSequenceTrigger(MobWarsManager& manager, MainMenuRoot mainMenu)
      : m_Manager(manager), m_MainMenu(std::move(mainMenu)) {}
  bool ShouldShowHomeScreen() const override { return false; }
  bool ShouldTriggerSequence() const override { return true; }
  engine::Routine TriggerSequence() override;
  // Applies the war state now: the home button while waiting or not joined, the widget once joined.
  void Refresh();
  void AddHomeButton();
  void AddDuelWidget();
  engine::GameObject* HomeButtonObject() const { return m_HomeButton.Get(); }
  engine::GameObject* DuelWidgetObject() const { return m_DuelWidget.Get(); }

 private:
  MobWarsManager& m_Manager;
  MainMenuRoot m_MainMenu;
  engine::Handle<engine::GameObject> m_HomeButton;
  engine::Handle<engine::GameObject> m_DuelWidget;
};

// Opens the results screen before the main menu once a war is finished.
class ShowCompletedWarPopupSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  ShowCompletedWarPopupSequenceTrigger(MobWarsManager& manager, foundation::UIFrame* frame)
      : m_Manager(manager), m_Frame(frame) {}
  bool ShouldShowHomeScreen() const override { return false; }
  bool ShouldTriggerSequence() const override;
  engine::Routine TriggerSequence() override;

 private:
  MobWarsManager& m_Manager;
  foundation::UIFrame* m_Frame;
};

class MobWarsManager final : public engine::di::IInitializable {
 public:
  static constexpr const char* kRivalName = "Rival";

  MobWarsManager(bool featureEnabled, MobWarsData& data, foundation::IDateTimeProvider& clock,
                 foundation::UIFrame* frame, game::IMainMenuSequenceManager* sequences,
                 RefreshWidgetSequenceTrigger::MainMenuRoot mainMenu);

  void Initialize() override;
  bool IsFeatureEnabled() const { return m_FeatureEnabled; }
  const IMobWarsData& Data() const { return m_Data; }
  const std::optional<WarState>& GetWarState() const { return m_Data.WarState_; }
  ETeam Team() const { return m_Data.Team; }
  foundation::IDateTimeProvider& Clock() const { return m_Clock; }
  foundation::UIFrame* Frame() const { return m_Frame; }
  RefreshWidgetSequenceTrigger* RefreshTrigger() const { return m_Refresh.get(); }

  void Join(ETeam team);
  void SetRival();
  void StartMatchMaking();
  void RefreshByServer();

 private:
  bool m_FeatureEnabled;
  MobWarsData& m_Data;
  foundation::IDateTimeProvider& m_Clock;
  foundation::UIFrame* m_Frame;
  game::IMainMenuSequenceManager* m_Sequences;
  RefreshWidgetSequenceTrigger::MainMenuRoot m_MainMenu;
  MobWarsServerManager m_Server;
  std::unique_ptr<RefreshWidgetSequenceTrigger> m_Refresh;
  std::unique_ptr<ShowCompletedWarPopupSequenceTrigger> m_Completed;
};

// The main menu's button while the war waits: a countdown to its start.
class MobWarsHomeButton final : public engine::Component {
 public:
  MobWarsManager* m_Manager = nullptr;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnButtonPressed();
  engine::ui::Button* Button() const { return m_Button.Get(); }
  std::string TimerText() const;

 private:
  void ShowTime();
  engine::Handle<engine::ui::Button> m_Button;
  engine::Handle<engine::ui::Text> m_Timer;
};

// The main menu's widget once joined: the player, the matchmaking and the rival.
class DuelWidget final : public engine::Component {
 public:
  MobWarsManager* m_Manager = nullptr;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void StartMatchmaking();
  bool IsRivalShown() const;
  std::string RivalText() const;
  engine::ui::Button* MatchmakingButton() const { return m_MatchmakingButton.Get(); }

 private:
  void UpdateVisibility();
  engine::Handle<engine::ui::Button> m_MainButton;
  engine::Handle<engine::ui::Button> m_MatchmakingButton;
  engine::Handle<engine::GameObject> m_Matchmaking;
  engine::Handle<engine::GameObject> m_Rival;
  engine::Handle<engine::ui::Text> m_RivalName;
  bool m_CountingDown = false;
};

class MobWarsInfoScreen final : public foundation::UIScreen<> {
 public:
  void OnCreated() override;
};
class MobWarsMainScreen final : public foundation::UIScreen<> {
 public:
  void OnCreated() override;
};
class MobWarsResultsScreen final : public foundation::UIScreen<> {
 public:
  void OnCreated() override;
};
class MobWarsJoinScreen final : public foundation::UIScreen<> {
 public:
  MobWarsManager* m_Manager = nullptr;
  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  engine::ui::Button* RedButton() const { return m_Red.Get(); }
  engine::ui::Button* BlueButton() const { return m_Blue.Get(); }

 private:
  engine::Handle<engine::ui::Button> m_Red;
  engine::Handle<engine::ui::Button> m_Blue;
};

}  // namespace events
