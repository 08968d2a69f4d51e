#pragma once
// Card upgraders: the widget that pays a card's next level. The collection takes the payment at
// once (IArmoryManager::SpendOnCardLevel); the upgrader only presents it afterwards, as coin
// particles flying from the coin counter into the card and a level-up at the end.
//
// Button states, in the order they are decided:
//
//   card locked, condition IAP           -> LockedByPurchase (the special offer)
//   card locked, any other condition     -> Locked with the condition's text
//   card at its maximum level            -> MaxLevel
//   enough duplicates (IsCardUpgradeable)-> Upgradeable with the coins still owed; when the
//                                           counter's remaining coins do not cover them, the
//                                           overlay and the rewarded-video way to pay
//   otherwise                            -> StakingCards, the duplicates held / required
//
// A payment always ends: every particle carries at least one coin, a price of 0 completes at
// once, and the presentation stops waiting for particles that never arrive (a counter that
// clamped the spend) after kArrivalTimeout. A presentation cut short by the widget being disabled
// ends there; the level-up callback it owed is raised by the next Refresh.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/economy/card_type.h"
#include "game/economy/unlock_condition.h"

namespace engine {
class GameObject;
}
namespace engine::audio {
class AudioMiddleware;
}
namespace engine::haptics {
class Haptics;
}
namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace foundation {
class AnimatorTrigger;
class ILocalization;
class IRemoteConfigReader;
}  // namespace foundation
namespace game {
class ICardData;
class ISpendCurrencyDisplay;
}  // namespace game

namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace collection {

class AmountOfCardsProgressController;
class CardController;
class CardProgressEffect;
class IArmoryManager;
class ICardProgressDisplay;

// The remote item that caps what one rewarded video pays towards a card.
struct CardUpgradeRvCapConfiguration {
  static constexpr const char* kItemName = "CardUpgradeRvCapConfiguration";
  bool Enabled = false;
  int CoinCap = 10000;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(CardUpgradeRvCapConfiguration, Enabled, CoinCap)
};

// What one watched video pays on a card owing `currentPrice`: the whole price, or the cap when
// the item is on. A cap of 0 or less is a broken item: it switches the cap off rather than make
// videos pay nothing.
int RvPaymentAmount(int currentPrice, const CardUpgradeRvCapConfiguration& cap);

// The screen's coin counter shared by its upgraders: the counter reports one callback, every
// upgrader listens here. The relay removes itself from the counter when destroyed.
class ArmoryCoinCounter {
 public:
  explicit ArmoryCoinCounter(game::ISpendCurrencyDisplay* display = nullptr);
  ~ArmoryCoinCounter();
  ArmoryCoinCounter(const ArmoryCoinCounter&) = delete;
  ArmoryCoinCounter& operator=(const ArmoryCoinCounter&) = delete;

  void SetDisplay(game::ISpendCurrencyDisplay* display);
  game::ISpendCurrencyDisplay* Display() const { return m_Display; }
  // The remaining coins after each commit or spend.
  engine::Event<void(int)> OnCurrencyChanged;

 private:
  game::ISpendCurrencyDisplay* m_Display = nullptr;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class CardUpgradeButton : public engine::Component {
 public:
  static constexpr const char* ArmoryUpgradeLockedKey = "ArmoryUpgradeLocked";
  enum class State { Locked = 0, LockedByPurchase = 1, MaxLevel = 2, Upgradeable = 3, StakingCards = 4 };

  engine::Handle<engine::GameObject> m_LockedContent;
  engine::Handle<engine::ui::Text> m_UnlockConditionText;
  engine::Handle<engine::GameObject> m_UpgradeContent;
  engine::Handle<engine::ui::Button> m_UpgradeButton;
  engine::Handle<engine::ui::Text> m_PriceLabel;
  engine::Handle<engine::GameObject> m_DisableUpgradeOverlay;
  engine::Handle<engine::ui::Text> m_PriceRVLabel;
  engine::Handle<engine::GameObject> m_UpgradeWithRvContent;
  engine::Handle<engine::GameObject> m_LevelMaxContent;
  engine::Handle<AmountOfCardsProgressController> m_CardProgressContent;
  engine::Handle<engine::GameObject> m_SpecialOfferContent;
  engine::Handle<engine::ui::Button> m_SpecialOfferButton;
  foundation::ILocalization* m_Localization = nullptr;
  // Opens the armory's special offer (closing the popups first); empty: the button does nothing.
  std::function<void()> m_OpenSpecialOffer;

  engine::Event<void()> OnBuyButtonClicked;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;

  void SetContentVisibility(State state);
  void SetUpgradeable(int price);
  void SetMaxed() { SetContentVisibility(State::MaxLevel); }
  void SetStackProgress(int cardsAmount, int requiredCardsToLevelUp);
  void SetLocked(const game::UnlockCondition& unlockCondition);
  void UpdatePrice(int price);
  void DisableUpgradeButton(bool isDisabled, bool showRv);
  State CurrentState() const { return m_State; }

  // The condition's text; a condition type without one throws std::out_of_range.
  static std::string GetUnlockConditionText(const game::UnlockCondition& condition,
                                            foundation::ILocalization* localization);
  static std::string GetKeyForUnlockCondition(game::UnlockConditionType type);

  void OnUpgradeButtonClicked() { OnBuyButtonClicked.Invoke(); }
  void OnSpecialOfferButtonClicked();

 private:
  State m_State = State::Locked;
  engine::EventToken m_UpgradeToken = 0;
  engine::EventToken m_OfferToken = 0;
};

class CardUpgraderBase : public engine::Component {
 public:
  static constexpr const char* LevelUpName = "LevelUp";
  static constexpr const char* SpendName = "Spend";
  // After the last coin left, how long the presentation waits for particles still in flight.
  static constexpr float kArrivalTimeout = 1.0f;
  static const int LevelUp;
  static const int Spend;

  engine::Handle<CardUpgradeButton> m_CardUpgradeButton;
  engine::Handle<foundation::AnimatorTrigger> m_AnimatorTrigger;
  engine::Handle<engine::ui::RectTransform> m_CoinsTarget;
  std::string m_LevelUpSound = "Play_Card_LevelUp";
  int m_AmountOfParticlesPerSecond = 108;
  float m_SecondsToUpgradeFullCard = 1.0f;
  float m_TimeBetweenHaptics = 0.1f;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void Init(const game::ICardData& card, IArmoryManager& armoryManager,
            std::function<void()> onCardLevelUp, ArmoryCoinCounter& spendCurrencyDisplay,
            engine::Vector3 rvCoinsStartPosition);
  virtual void Refresh();
  void OnBuyButtonClicked();
  void UpgradeWithRv();
  void OnCurrencyChanged(int currentCurrency);
  // Changes the emission rate (at least one particle a second).
  void SetAmountOfParticlesPerSecond(int particlesPerSecond);

  bool IsUnlocked() const;
  bool IsMaxed() const;
  engine::Vector3 CoinsTarget() const;
  const game::ICardData* CardData() const { return m_CardData; }
  bool IsAnimatingLevelUpSpending() const { return m_IsAnimatingLevelUpSpending; }
  int CurrentPrice() const { return m_CurrentPrice; }
  int CoinsPerParticle() const { return m_CoinsPerParticle; }
  int ParticlesInFlight() const { return m_ParticlesInFlight; }

  // Stand-ins a test or a screen without those services gives.
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  engine::haptics::Haptics* m_Haptics = nullptr;
  foundation::IRemoteConfigReader* m_RemoteConfig = nullptr;

 protected:
  virtual ICardProgressDisplay* CardProgressDisplay() = 0;
  void RefreshUpgradeButton();

  IArmoryManager* m_ArmoryManager = nullptr;
  const game::ICardData* m_CardData = nullptr;

 private:
  void SpendOnLevelUp(int amountToSpend, engine::Vector3 coinsStartPosition, bool shouldSpendCoins);
  engine::Routine AnimateCardLevelUp(int amount, engine::Vector3 start, bool shouldSpendCoins);
  void UpdateSpending(int& remaining, engine::Vector3 start, bool shouldSpendCoins);
  void OnCoinArrived(int coins);
  void ShowPrice(int price);
  void FinishLevelUp();
  void Haptic(const char* pattern);

  int m_CoinsPerParticle = 1;
  bool m_IsAnimatingLevelUpSpending = false;
  std::function<void()> m_OnCardLevelUp;
  ArmoryCoinCounter* m_SpendCurrencyDisplay = nullptr;
  engine::EventToken m_CurrencyToken = 0;
  engine::EventToken m_BuyToken = 0;
  int m_CurrentPrice = 0;
  int m_PaymentTarget = 0;
  bool m_PaymentCompletesLevel = false;
  bool m_LevelUpOwed = false;
  int m_ParticlesInFlight = 0;
  float m_ElapsedTimeBetweenParticles = 0.0f;
  float m_CoinsCooldown = 1.0f / 108.0f;
  float m_CardVibrationElapsed = -1.0f;
  float m_HapticTimeCounter = 0.0f;
  engine::Vector3 m_RvCoinsStartPosition{};
  engine::RoutineHandle m_Presentation;
};

// One cell of the armory grid.
class ArmoryCardUpgrader final : public CardUpgraderBase {
 public:
  engine::Handle<CardController> m_CardController;
  engine::Handle<engine::GameObject> m_NewCardNotification;
  engine::Handle<engine::GameObject> m_UpgradeCardNotification;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Init(const game::ICardData& card, IArmoryManager& armoryManager,
            std::function<void()> onCardLevelUp, ArmoryCoinCounter& spendCurrencyDisplay,
            engine::Vector3 rvCoinsStartPosition,
            std::function<void(const game::ICardData&)> onCardClicked);
  void Refresh() override;
  void PresentNewCard();
  void OnCardClicked();

 protected:
  ICardProgressDisplay* CardProgressDisplay() override;

 private:
  std::function<void(const game::ICardData&)> m_OnCardClicked;
};

// The upgrade area of the card detail popup; it is its own progress display.
class ArmoryCardDetailCardUpgrader final : public CardUpgraderBase {
 public:
  engine::Handle<CardProgressEffect> m_CardProgressEffect;

  void Init(const game::ICardData& card, IArmoryManager& armoryManager,
            std::function<void()> onCardLevelUp, ArmoryCoinCounter& spendCurrencyDisplay,
            engine::Vector3 rvCoinsStartPosition, std::function<void()> onUpdateLevelRequested);

 protected:
  ICardProgressDisplay* CardProgressDisplay() override;

 private:
  class ProgressDisplay;
  std::function<void()> m_OnUpdateLevelRequested;
  std::unique_ptr<ICardProgressDisplay> m_Display;
};

// The rewarded-video way to pay inside an upgrade button: a watched video pays the card.
class ArmoryButtonUpgradeRv : public engine::Component {
 public:
  static constexpr const char* kPlacement = "ArmoryCardUpgrade";

  engine::Handle<engine::ui::Button> m_Button;
  CardUpgraderBase* m_CardUpgrader = nullptr;
  foundation::IAdvertising* m_Advertising = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;
  void OnClicked();
  void OnWatchedVideo();

 private:
  engine::EventToken m_ClickToken = 0;
};

}  // namespace collection
