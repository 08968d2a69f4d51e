#pragma once
// The bubble next to a tapped avatar in a rival list: the price of a direct attack on that
// player (paid only when the payment goes through), or the time until that player may be
// attacked again, and the way to the player's full profile. The template above or below the
// avatar is chosen by the avatar's height on screen (exactly half is below).

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/localized_remaining_time.h"
#include "foundation/ui/localized_timer.h"
#include "foundation/ui/ui_screen.h"
#include "online/opponent_profile_screen.h"
#include "online/rpc/zyr_pvp_records.h"

namespace online {

struct OpponentTooltipScreenProperties final : foundation::IScreenProperties {
  OpponentTooltipScreenProperties(rpc::ZyrPlayerData playerData, engine::Vector2 anchor, bool showAttackButton)
      : PlayerData(std::move(playerData)), AnchorPosition(anchor), ShowAttackButton(showAttackButton) {}
  rpc::ZyrPlayerData PlayerData;
  // The tapped avatar's position in screen pixels.
  engine::Vector2 AnchorPosition;
  bool ShowAttackButton = false;
};

class OpponentTooltip : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> m_CoinText;
  engine::Handle<engine::ui::Button> m_AttackWithCoinButton;
  engine::Handle<engine::ui::Button> m_ProfileButton;
  engine::Handle<engine::GameObject> m_AttackButtonBlocker;
  engine::Handle<engine::GameObject> m_CooldownButton;
  engine::Handle<engine::ui::Text> m_Timer;
  foundation::LocalizedRemainingTime::FormatStyle m_TimerFormat =
      foundation::LocalizedRemainingTime::FormatStyle::ThreeFromWeekToSecond;
  game::ICurrencyManager* m_CurrencyManager = nullptr;
  ITruePvpManager* m_TruePvpManager = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;
  foundation::IEconomyTracking* m_EconomyTracking = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  ProfileAnimator m_Animator;

  void Inject(engine::di::Container& container) override;
  void Update() override;
  void OnDestroy() override;

  void OnOpening(const rpc::ZyrPlayerData& playerData, bool showAttackButton);
  void OnClosing();
  void RefreshRemainingTime();
  void OnTimerFinished();
  void OnAttackWithCoinButtonClick();
  void OnProfileButtonClick();
  void ShowProfilePopup();
  void OnProfilePopupClosed();
  const foundation::LocalizedTimer* Timer() const { return m_LocalizedTimer.get(); }

 private:
  void Refresh();
  void Unbind();

  std::unique_ptr<foundation::LocalizedTimer> m_LocalizedTimer;
  rpc::ZyrPlayerData m_PlayerData;
  bool m_ShowAttackButton = false;
  std::vector<std::function<void()>> m_Listeners;
  engine::EventToken m_ProfileClosedToken = 0;
  bool m_WaitingForProfile = false;
  bool m_ReopenProfile = false;
};

class OpponentTooltipScreen : public foundation::UIScreen<OpponentTooltipScreenProperties> {
 public:
  // The frame's height in pixels, for the choice of template (0: the canvas's reference height).
  float m_ScreenHeight = 0.0f;
  OpponentTooltip* Tooltip() const { return m_Tooltip.Get(); }
  // True when the last bubble came from the template above the avatar.
  bool UsedTopTemplate() const { return m_UsedTop; }
  void Inject(engine::di::Container& container) override;

 protected:
  void OnOpening() override;
  void OnClosing() override;
  void OnClosed() override;

 private:
  engine::di::Container* m_Container = nullptr;
  engine::Handle<OpponentTooltip> m_Tooltip;
  bool m_UsedTop = false;
};

// A tap on another player's avatar in a rival list, with server PvP on: the loading screen
// while the server is asked for that player's data, then the bubble at the avatar. No answer
// (offline, an unknown player) is logged and opens nothing.
void OpenOpponentTooltip(foundation::UIFrame& frame, ITruePvpManager& pvp, const std::string& userId,
                         engine::Vector2 anchor, bool showAttackButton);

// Builds a bubble from the template above (true) or below the anchor.
OpponentTooltip& BuildOpponentTooltip(engine::GameObject& parent, bool top);

}  // namespace online
