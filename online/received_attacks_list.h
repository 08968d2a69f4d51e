#pragma once
// The list of attacks received on the base, with server PvP on: robberies first, then repelled
// attacks, newest first in each group, one TruePvpReceivedAttackCell per attack. Each cell offers
// to attack the attacker back for coins: a revenge after a robbery (league + 1) x 700 coins, x3
// rewards; a counter-attack after a repelled attack (league + 1) x 500 coins, x2 (remote
// defaults).
//
// Paying: the price is computed again at the press, and the balance must cover it before the
// attack is asked for. A price that grew while the list was open (the league changed) refuses
// the press: nothing starts and no coin is spent. An attack the server dropped meanwhile opens
// the internet-required notice and keeps the coins. The coins are taken once the level has been
// started.
//
// ReceivedAttacksHomeScreenWidget is the home screen's entry to the list.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "online/i_true_pvp_manager.h"
#include "online/received_attack_screens.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class IEconomyTracking;
class ILocalization;
class UIFrame;
}  // namespace foundation
namespace game {
class ICurrencyManager;
}  // namespace game

namespace online {

class RivalUI;

// Shown when an attack back cannot start because its attack is gone (the composition root
// binds the game's internet-required popup; none only logs).
struct InternetRequiredNotice {
  std::function<void()> Show;
};

// The answer to a received attack: a revenge after a robbery, else a counter-attack.
TruePvpAttackType AttackBackType(const ReceivedAttackData& attack);

class TruePvpReceivedAttackCell : public engine::Component {
 public:
  static constexpr const char* ResourcesCounterFormat = "<sprite index=0> {0}";
  static constexpr const char* RewardMultiplierFormat = "x{0}";
  static constexpr const char* StoleBricksTranslatorKey = "AttackedPopup_StoleBricks";
  static constexpr const char* BrokeShieldTranslatorKey = "AttackedPopup_BrokeSHield";
  static constexpr const char* FailedTranslatorKey = "AttackedPopup_Failed";

  void Inject(engine::di::Container& container) override;
  void Build();
  void Init(const ReceivedAttackData& attackData, bool isNew);
  int GetAttackCost() const;
  void OnAttackButtonClick();
  // The attacker's avatar tapped: its tooltip (the attacker's profile, without an attack).
  void OnRivalTapped();
  // Shows whether the balance covers the price now.
  void RefreshAffordability();

  engine::Handle<RivalUI> m_RivalUI;
  engine::Handle<engine::ui::Button> m_RivalButton;
  engine::Handle<engine::ui::Button> m_AttackButton;
  engine::Handle<engine::GameObject> m_AttackButtonDisableState;
  engine::Handle<engine::ui::Text> m_AttackCostText;
  engine::Handle<engine::ui::Text> m_MultiplierText;
  engine::Handle<engine::ui::Text> m_InfoText;
  engine::Handle<engine::GameObject> m_NewBadge;

  foundation::UIFrame* m_UIFrame = nullptr;
  game::ICurrencyManager* m_CurrencyManager = nullptr;
  ITruePvpManager* m_TruePvpManager = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  foundation::IEconomyTracking* m_EconomyTracking = nullptr;
  const InternetRequiredNotice* m_InternetRequired = nullptr;
  PlayerNameMapping m_Names;

  const ReceivedAttackData& AttackData() const { return m_AttackData; }

 private:
  ReceivedAttackData m_AttackData;
};

struct TruePvpReceivedAttacksPopupProperties : foundation::IScreenProperties {
  std::vector<ReceivedAttackData> AllReceivedAttacks;
  // Attacks to badge as new; none: no badge.
  std::optional<std::vector<ReceivedAttackData>> NewReceivedAttacks;
  std::function<void()> OnClosedCallback;
};

class TruePvpReceivedAttacksPopup : public foundation::UIScreen<TruePvpReceivedAttacksPopupProperties> {
 public:
  static constexpr const char* kAttackedHeader = "AttackedHeader";
  static constexpr const char* kDefendedHeader = "DefendedHeader";

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosed() override;
  void ClearItems();
  bool IsNew(const ReceivedAttackData& attack) const;

  engine::GameObject* ContentRoot() const { return m_ContentRoot.Get(); }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }
  // The cells shown now, in list order.
  std::vector<TruePvpReceivedAttackCell*> Cells() const;

 private:
  engine::di::Container* m_Instantiator = nullptr;
  engine::Handle<engine::GameObject> m_ContentRoot;
  engine::Handle<engine::ui::Button> m_CloseButton;
};

// The home screen's entry to the list: shown while server PvP is on and an attack received is
// still to answer; its buttons open the list.
class ReceivedAttacksHomeScreenWidget : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  void Update() override;
  void OnDestroy() override;

  bool IsVisible() const;
  void Refresh();
  void OnClicked();
  void OnReceivedAttacksDataUpdated() { Refresh(); }

  ITruePvpManager* m_TruePvpManager = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;
  std::vector<engine::Handle<engine::ui::Button>> m_Buttons;

 private:
  bool m_Started = false;
  engine::EventToken m_DataToken = 0;
};

}  // namespace online
