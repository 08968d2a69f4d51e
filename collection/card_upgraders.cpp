/*
 * Drives paying for a card's next level and showing that payment. Init binds a card, and Refresh
 * picks the button state and the price owed. A click or a watched video enters SpendOnLevelUp,
 * which books the payment at once and then starts a coroutine that sends coin particles, counts
 * the shown price down as they land and ends in the level-up. The flag
 * m_IsAnimatingLevelUpSpending ties these steps together: while it is set, new payments and button
 * refreshes are refused, and coins landing after it clears are ignored. The grid cell and the
 * detail popup differ mainly in the progress display they supply.
 */
#include "collection/card_upgraders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "collection/armory_data.h"
#include "collection/card_controller.h"
#include "collection/card_data.h"
#include "collection/card_progress_effect.h"
#include "collection/i_armory_manager.h"
#include "collection/i_card_progress_display.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/haptics/haptics.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/int_pattern.h"
#include "foundation/ui/animator_trigger.h"
#include "game/economy/i_card_data.h"
#include "game/economy/i_spend_currency_display.h"
#include "foundation/adverts/i_advertising.h"

namespace collection {

namespace {

// A handle that is unset or whose object is gone yields null and is skipped, so a prefab may leave
// out optional parts.
void Show(const engine::Handle<engine::GameObject>& object, bool visible) {
  if (engine::GameObject* go = object.Get()) go->SetActive(visible);
}

void SetText(const engine::Handle<engine::ui::Text>& text, const std::string& value) {
  if (engine::ui::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

// With the cap on at 10000, a card owing 14000 gets 10000 and still owes 4000, while one owing
// 6000 is paid in full.
int RvPaymentAmount(int currentPrice, const CardUpgradeRvCapConfiguration& cap) {
  if (!cap.Enabled) return currentPrice;
  if (cap.CoinCap <= 0) {
    engine::log::Warning("CardUpgradeRvCapConfiguration has a coin cap of {}: no cap is applied",
                         cap.CoinCap);
    return currentPrice;
  }
  return std::min(currentPrice, cap.CoinCap);
}

// ---- ArmoryCoinCounter ----

ArmoryCoinCounter::ArmoryCoinCounter(game::ISpendCurrencyDisplay* display) { SetDisplay(display); }

// The counter and its display sit in one widget tree and may go in either order: the display's
// callback checks that the relay still lives instead of the relay reaching into the display.
ArmoryCoinCounter::~ArmoryCoinCounter() = default;

// A display holds a single callback, so the old one is cleared before moving to another. Passing
// null detaches the relay.
void ArmoryCoinCounter::SetDisplay(game::ISpendCurrencyDisplay* display) {
  if (m_Display && m_Display != display) m_Display->OnCurrencyChanged = nullptr;
  m_Display = display;
  if (!m_Display) return;
  // The callback holds the flag weakly: a shared copy would keep it alive and the check below
  // would pass even after the relay is destroyed.
  std::weak_ptr<bool> alive = m_Alive;
  m_Display->OnCurrencyChanged = [this, alive](int coins) {
    if (alive.lock()) OnCurrencyChanged.Invoke(coins);
  };
}

// ---- CardUpgradeButton ----

void CardUpgradeButton::Inject(engine::di::Container& c) {
  // A service set before injection is kept; the same holds for the other Inject methods here.
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
}

void CardUpgradeButton::Awake() {
  if (engine::ui::Button* b = m_UpgradeButton.Get()) {
    m_UpgradeToken = b->onClick.Add([this] { OnUpgradeButtonClicked(); });
  }
  if (engine::ui::Button* b = m_SpecialOfferButton.Get()) {
    m_OfferToken = b->onClick.Add([this] { OnSpecialOfferButtonClicked(); });
  }
}

// The click handlers capture this, so they have to leave the buttons before the component goes.
void CardUpgradeButton::OnDestroy() {
  if (engine::ui::Button* b = m_UpgradeButton.Get()) b->onClick.Remove(m_UpgradeToken);
  if (engine::ui::Button* b = m_SpecialOfferButton.Get()) b->onClick.Remove(m_OfferToken);
}

// Switches to one state's content and resets the video content and the overlay.
// DisableUpgradeButton therefore has to come after this call, as in RefreshUpgradeButton, or its
// effect is lost.
void CardUpgradeButton::SetContentVisibility(State state) {
  m_State = state;
  Show(m_LevelMaxContent, state == State::MaxLevel);
  Show(m_LockedContent, state == State::Locked);
  Show(m_UpgradeContent, state == State::Upgradeable);
  if (AmountOfCardsProgressController* p = m_CardProgressContent.Get()) {
    p->SetActive(state == State::StakingCards);
  }
  Show(m_SpecialOfferContent, state == State::LockedByPurchase);
  if (engine::ui::Button* b = m_UpgradeButton.Get()) {
    b->SetInteractable(state == State::Upgradeable);
  }
  Show(m_UpgradeWithRvContent, false);
  Show(m_DisableUpgradeOverlay, false);
}

void CardUpgradeButton::SetUpgradeable(int price) {
  SetContentVisibility(State::Upgradeable);
  UpdatePrice(price);
}

void CardUpgradeButton::SetStackProgress(int cardsAmount, int requiredCardsToLevelUp) {
  SetContentVisibility(State::StakingCards);
  if (AmountOfCardsProgressController* p = m_CardProgressContent.Get()) {
    p->SetProgress(cardsAmount, requiredCardsToLevelUp);
  }
}

void CardUpgradeButton::SetLocked(const game::UnlockCondition& unlockCondition) {
  // This condition type must be split off before the text is looked up, because
  // GetKeyForUnlockCondition throws for it.
  if (unlockCondition.GetUnlockConditionType() == game::UnlockConditionType::IAP) {
    SetContentVisibility(State::LockedByPurchase);
    return;
  }
  SetContentVisibility(State::Locked);
  SetText(m_UnlockConditionText, GetUnlockConditionText(unlockCondition, m_Localization));
}

// Writes both labels, since either the plain or the video content may be the visible one. Only
// text changes here; the amount itself is kept by the upgrader.
void CardUpgradeButton::UpdatePrice(int price) {
  SetText(m_PriceLabel, std::to_string(price));
  SetText(m_PriceRVLabel, std::to_string(price));
}

// Adjusts the look within the current state and leaves m_State alone. The overlay and the video
// content are independent: a running payment uses the overlay without the video, a short balance
// uses both.
void CardUpgradeButton::DisableUpgradeButton(bool isDisabled, bool showRv) {
  Show(m_UpgradeContent, !showRv);
  Show(m_UpgradeWithRvContent, showRv);
  Show(m_DisableUpgradeOverlay, isDisabled);
  if (engine::ui::Button* b = m_UpgradeButton.Get()) b->SetInteractable(!isDisabled);
}

std::string CardUpgradeButton::GetKeyForUnlockCondition(game::UnlockConditionType type) {
  if (type != game::UnlockConditionType::UnlockDioramaSection) {
    throw std::out_of_range("unlockConditionType");
  }
  return ArmoryUpgradeLockedKey;
}

std::string CardUpgradeButton::GetUnlockConditionText(const game::UnlockCondition& condition,
                                                      foundation::ILocalization* localization) {
  const std::string key = GetKeyForUnlockCondition(condition.GetUnlockConditionType());
  // Without a localization service the key itself serves as the pattern.
  const std::string pattern = localization ? localization->GetTranslation(key) : key;
  // Integer division groups unlock values in fives and counts the groups from 1: 0 to 4 give 1, 5
  // to 9 give 2, and 12 gives 3.
  return foundation::FormatIntPattern(pattern, {condition.UnlockValue() / 5 + 1});
}

void CardUpgradeButton::OnSpecialOfferButtonClicked() {
  if (m_OpenSpecialOffer) m_OpenSpecialOffer();
}

// ---- CardUpgraderBase ----

const int CardUpgraderBase::LevelUp = engine::anim::StringToHash(CardUpgraderBase::LevelUpName);
const int CardUpgraderBase::Spend = engine::anim::StringToHash(CardUpgraderBase::SpendName);

void CardUpgraderBase::Inject(engine::di::Container& c) {
  if (!m_Audio) m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
  if (!m_Haptics) m_Haptics = c.TryResolve<engine::haptics::Haptics>();
  if (!m_RemoteConfig) m_RemoteConfig = c.TryResolve<foundation::IRemoteConfigReader>();
}

void CardUpgraderBase::Awake() {
  // The rate is a public field that can be set directly, so it is passed through the setter to be
  // clamped and to derive the cooldown from it.
  SetAmountOfParticlesPerSecond(m_AmountOfParticlesPerSecond);
  if (CardUpgradeButton* button = m_CardUpgradeButton.Get()) {
    m_BuyToken = button->OnBuyButtonClicked.Add([this] { OnBuyButtonClicked(); });
  }
}

// The lower bound avoids a division by zero: a rate of 0 becomes 1 with a cooldown of one second,
// and 108 gives about 0.0093 seconds.
void CardUpgraderBase::SetAmountOfParticlesPerSecond(int particlesPerSecond) {
  m_AmountOfParticlesPerSecond = std::max(1, particlesPerSecond);
  m_CoinsCooldown = 1.0f / static_cast<float>(m_AmountOfParticlesPerSecond);
}

void CardUpgraderBase::OnDisable() {
  // The routine stops with the object: the payment is already made, so the presentation is
  // finished here and the next showing starts from a fresh state.
  if (!m_IsAnimatingLevelUpSpending) return;
  // Clearing the flag below also makes OnCoinArrived drop the particles still flying, so they
  // cannot lower the price that is set here to its final value.
  StopCoroutine(m_Presentation);
  m_ParticlesInFlight = 0;
  m_CurrentPrice = m_PaymentTarget;
  m_IsAnimatingLevelUpSpending = false;
  m_CardVibrationElapsed = -1.0f;
  // The level-up callback (the stars) is owed to the next showing: the services it reaches may
  // be going away with the scene now.
  if (m_PaymentCompletesLevel) m_LevelUpOwed = true;
  m_PaymentCompletesLevel = false;
}

void CardUpgraderBase::OnDestroy() {
  if (CardUpgradeButton* button = m_CardUpgradeButton.Get()) {
    button->OnBuyButtonClicked.Remove(m_BuyToken);
  }
  // The counter is held by plain pointer, so the one given to Init must still exist at this point.
  if (m_SpendCurrencyDisplay) m_SpendCurrencyDisplay->OnCurrencyChanged.Remove(m_CurrencyToken);
  m_SpendCurrencyDisplay = nullptr;
}

void CardUpgraderBase::Update() {
  const float dt = GetTime().DeltaTime();
  m_HapticTimeCounter += dt;
  // A negative value means no vibration is running. Each landing coin sets it to 0.1, so the Spend
  // animation stops about a tenth of a second after the last coin.
  if (m_CardVibrationElapsed >= 0.0f) {
    m_CardVibrationElapsed -= dt;
    if (m_CardVibrationElapsed < 0.0f) {
      if (foundation::AnimatorTrigger* t = m_AnimatorTrigger.Get()) t->SetBool(Spend, false);
    }
  }
}

// Stores the addresses of the card, the manager and the counter without owning them, so they must
// outlive their use here. Nothing is drawn yet: the button takes its state from the next Refresh.
void CardUpgraderBase::Init(const game::ICardData& card, IArmoryManager& armoryManager,
                            std::function<void()> onCardLevelUp,
                            ArmoryCoinCounter& spendCurrencyDisplay,
                            engine::Vector3 rvCoinsStartPosition) {
  m_CardData = &card;
  m_ArmoryManager = &armoryManager;
  m_OnCardLevelUp = std::move(onCardLevelUp);
  m_RvCoinsStartPosition = rvCoinsStartPosition;
  // A popup initialises its upgrader at every opening: one subscription at a time.
  if (m_SpendCurrencyDisplay) m_SpendCurrencyDisplay->OnCurrencyChanged.Remove(m_CurrencyToken);
  m_SpendCurrencyDisplay = &spendCurrencyDisplay;
  m_CurrencyToken =
      spendCurrencyDisplay.OnCurrencyChanged.Add([this](int coins) { OnCurrencyChanged(coins); });
}

void CardUpgraderBase::Refresh() {
  if (m_LevelUpOwed) {
    // Cleared before the callbacks run, so a Refresh made from inside one of them does not report
    // the same level-up twice.
    m_LevelUpOwed = false;
    if (ICardProgressDisplay* progress = CardProgressDisplay()) progress->UpdateLevel();
    if (m_OnCardLevelUp) m_OnCardLevelUp();
  }
  RefreshUpgradeButton();
  // Starts the counter at the full interval so that the first coin of the next payment is felt
  // immediately.
  m_HapticTimeCounter = m_TimeBetweenHaptics;
}

bool CardUpgraderBase::IsUnlocked() const { return m_CardData && m_CardData->IsUnlocked(); }
bool CardUpgraderBase::IsMaxed() const { return m_CardData && m_CardData->IsMaxLevel(); }

// Where the coins fly to: the assigned target, else this component's own rectangle, else the
// origin.
engine::Vector3 CardUpgraderBase::CoinsTarget() const {
  const engine::ui::RectTransform* rect = m_CoinsTarget.Get();
  if (!rect) rect = GetComponent<engine::ui::RectTransform>();
  if (!rect) return {};
  const engine::Vector2 p = rect->WorldPosition();
  return {p.x, p.y, 0.0f};
}

// The order of the branches matters: a locked card is shown as locked whatever its level, and a
// maxed one is never offered an upgrade.
void CardUpgraderBase::RefreshUpgradeButton() {
  CardUpgradeButton* button = m_CardUpgradeButton.Get();
  if (!m_CardData || !m_ArmoryManager || !button) return;
  // While a payment is presented its own end refreshes the button; refreshing now would
  // replace the price the arriving coins count down.
  if (m_IsAnimatingLevelUpSpending) return;
  const game::ICardData& card = *m_CardData;
  if (!card.IsUnlocked()) {
    button->SetLocked(card.GetUnlockCondition());
  } else if (card.IsMaxLevel()) {
    button->SetMaxed();
  } else if (m_ArmoryManager->IsCardUpgradeable(card)) {
    m_CurrentPrice = std::max(0, card.CurrentPrice());
    button->SetUpgradeable(m_CurrentPrice);
    // The namespace is needed because the member function CoinsPerParticle hides the free function
    // of the same name.
    m_CoinsPerParticle = collection::CoinsPerParticle(
        card.GetPriceForCurrentLevel(), m_AmountOfParticlesPerSecond, m_SecondsToUpgradeFullCard);
    const game::ISpendCurrencyDisplay* display =
        m_SpendCurrencyDisplay ? m_SpendCurrencyDisplay->Display() : nullptr;
    // Without a display the balance counts as 0, so a price above 0 gets the overlay and the
    // video. With 250 coins left, a price of 300 is blocked and 250 is not; a price of 0 is never
    // blocked.
    const int remaining = display ? display->RemainingCoins() : 0;
    button->DisableUpgradeButton(remaining < m_CurrentPrice, remaining < m_CurrentPrice);
  } else {
    const ArmoryDeck* deck = m_ArmoryManager->GetDeck(card.Type());
    // A missing deck or a negative count is shown as no duplicates held.
    const int held = deck ? std::max(0, deck->GetNumberOfCards(card)) : 0;
    button->SetStackProgress(held, card.RequiredCardsToLevelUp());
  }
}

// Whether the coins suffice was decided earlier, when RefreshUpgradeButton or OnCurrencyChanged
// set the button's interactable state.
void CardUpgraderBase::OnBuyButtonClicked() {
  if (m_IsAnimatingLevelUpSpending || !m_SpendCurrencyDisplay) return;
  const game::ISpendCurrencyDisplay* display = m_SpendCurrencyDisplay->Display();
  SpendOnLevelUp(m_CurrentPrice, display ? display->CoinIconPosition() : engine::Vector3{}, true);
}

// Pays without taking coins, which the last argument tells every later step. With no remote config
// the default item applies; its cap is disabled, so the video pays the whole price.
void CardUpgraderBase::UpgradeWithRv() {
  if (m_IsAnimatingLevelUpSpending) return;
  const CardUpgradeRvCapConfiguration cap =
      m_RemoteConfig ? m_RemoteConfig->GetItemOrDefault<CardUpgradeRvCapConfiguration>()
                     : CardUpgradeRvCapConfiguration{};
  SpendOnLevelUp(RvPaymentAmount(m_CurrentPrice, cap), m_RvCoinsStartPosition, false);
}

// Only ever blocks the button, for instance after another card sharing the counter was paid.
// Enabling it again is left to RefreshUpgradeButton.
void CardUpgraderBase::OnCurrencyChanged(int currentCurrency) {
  if (!m_CardData || m_IsAnimatingLevelUpSpending) return;
  if (currentCurrency < m_CurrentPrice && m_CardData->IsUnlocked() && !m_CardData->IsMaxLevel()) {
    if (CardUpgradeButton* button = m_CardUpgradeButton.Get()) {
      button->DisableUpgradeButton(true, true);
    }
  }
}

void CardUpgraderBase::Haptic(const char* pattern) {
  if (m_Haptics) m_Haptics->PlayPattern(pattern);
}

// Books the payment first and presents it second, so an interrupted animation cannot lose it. The
// level is complete when nothing remains: 14000 owed and 10000 paid leaves a target of 4000 and no
// level-up.
void CardUpgraderBase::SpendOnLevelUp(int amountToSpend, engine::Vector3 coinsStartPosition,
                                      bool shouldSpendCoins) {
  if (!m_CardData || !m_ArmoryManager) return;
  amountToSpend = std::max(0, amountToSpend);
  Haptic("Success");
  game::ISpendCurrencyDisplay* display =
      m_SpendCurrencyDisplay ? m_SpendCurrencyDisplay->Display() : nullptr;
  if (shouldSpendCoins && display) display->CommitCoins(amountToSpend);
  // Set before the manager is called: if that call leads to a Refresh, m_CurrentPrice must stay
  // the price before the payment, because the target is computed from it below.
  m_IsAnimatingLevelUpSpending = true;
  // Comes after the commit, whose currency callback may have switched the button to the video
  // content; this puts the plain content back for the countdown.
  if (CardUpgradeButton* button = m_CardUpgradeButton.Get()) button->DisableUpgradeButton(true, false);
  m_ArmoryManager->SpendOnCardLevel(*m_CardData, amountToSpend, shouldSpendCoins);
  m_PaymentTarget = std::max(0, m_CurrentPrice - amountToSpend);
  m_PaymentCompletesLevel = m_PaymentTarget <= 0;
  if (!GetGameObject().ActiveInHierarchy()) {
    // Nothing can be presented: the payment ends now.
    m_CurrentPrice = m_PaymentTarget;
    if (m_PaymentCompletesLevel) {
      FinishLevelUp();
    } else {
      // The flag has to fall first, since RefreshUpgradeButton returns early while it is set.
      m_IsAnimatingLevelUpSpending = false;
      RefreshUpgradeButton();
    }
    return;
  }
  m_Presentation = StartCoroutine(AnimateCardLevelUp(amountToSpend, coinsStartPosition,
                                                     shouldSpendCoins));
}

// Sends the coins over several frames, waits for them to land, then either refreshes the button
// after a partial payment or plays the level-up. The amount is a by-value parameter kept in the
// coroutine, so UpdateSpending can reduce it by reference from frame to frame.
engine::Routine CardUpgraderBase::AnimateCardLevelUp(int amount, engine::Vector3 start,
                                                     bool shouldSpendCoins) {
  m_IsAnimatingLevelUpSpending = true;
  while (amount > 0) {
    UpdateSpending(amount, start, shouldSpendCoins);
    co_await engine::NextFrame{};
  }
  // Every particle sent lowers the shown price when it lands; one that never lands (the
  // counter clamped the spend, no particle system) is given up after the timeout.
  float waited = 0.0f;
  while (m_ParticlesInFlight > 0 && waited < kArrivalTimeout) {
    co_await engine::NextFrame{};
    waited += GetTime().DeltaTime();
  }
  if (m_ParticlesInFlight > 0) {
    engine::log::Warning("Card {}: {} coin particles never arrived; the payment ends without them",
                         m_CardData ? m_CardData->Id() : -1, m_ParticlesInFlight);
  }
  m_ParticlesInFlight = 0;
  // Sets the exact result whatever number of coins landed, so lost particles cannot leave a wrong
  // price.
  m_CurrentPrice = m_PaymentTarget;
  if (!m_PaymentCompletesLevel) {
    m_IsAnimatingLevelUpSpending = false;
    RefreshUpgradeButton();
    co_return;
  }
  // OnCoinArrived does not write the label once the price reaches 0, so the final zero is shown
  // here.
  ShowPrice(0);
  if (ICardProgressDisplay* progress = CardProgressDisplay()) progress->HideProgress();
  if (m_Audio && !m_LevelUpSound.empty()) m_Audio->PostEvent(m_LevelUpSound, GetGameObject().Name());
  Haptic("HeavyImpact");
  foundation::AnimatorTrigger* trigger = m_AnimatorTrigger.Get();
  // A cell without an animator has no clip to wait for.
  if (trigger && trigger->GetComponent<engine::anim::Animator>()) {
    co_await trigger->TriggerAnimation(LevelUp);
  }
  // The flag stays set while the clip plays. If the widget is disabled during it, this line is not
  // reached and OnDisable records the level-up as owed.
  FinishLevelUp();
}

// The flag is cleared before the refresh, which would otherwise return early, and the callback
// comes last so that it finds the upgrader ready for another payment.
void CardUpgraderBase::FinishLevelUp() {
  if (ICardProgressDisplay* progress = CardProgressDisplay()) progress->UpdateLevel();
  m_IsAnimatingLevelUpSpending = false;
  RefreshUpgradeButton();
  if (m_OnCardLevelUp) m_OnCardLevelUp();
}

// Emits as many particles as the frame time covers, independent of the frame rate. Starting from 0
// at 108 a second, a 0.05 second frame sends six, and the small time left over delays the next
// one.
void CardUpgraderBase::UpdateSpending(int& remaining, engine::Vector3 start, bool shouldSpendCoins) {
  m_ElapsedTimeBetweenParticles -= GetTime().DeltaTime();
  game::ISpendCurrencyDisplay* display =
      m_SpendCurrencyDisplay ? m_SpendCurrencyDisplay->Display() : nullptr;
  while (m_ElapsedTimeBetweenParticles < 0.0f && remaining > 0) {
    // The last particle carries the rest: 1000 coins at 300 each go as 300, 300, 300 and 100. The
    // minimum of 1 guarantees that the loop makes progress.
    const int coins = std::min(remaining, std::max(1, m_CoinsPerParticle));
    remaining -= coins;
    m_ElapsedTimeBetweenParticles += m_CoinsCooldown;
    // With no display there is nothing to fly, so the coins count as landed at once.
    if (!display) {
      OnCoinArrived(coins);
      continue;
    }
    // Counted before the emission, so that a callback made during the call already finds the
    // particle in the count.
    ++m_ParticlesInFlight;
    // The particle may land after this component is destroyed; the handle then yields null, where
    // a captured this would dangle.
    engine::Handle<CardUpgraderBase> self(this);
    display->EmitSpending(start, CoinsTarget(), 1, coins, shouldSpendCoins, shouldSpendCoins,
                          [self, coins] {
                            if (CardUpgraderBase* u = self.Get()) u->OnCoinArrived(coins);
                          });
  }
}

void CardUpgraderBase::OnCoinArrived(int coins) {
  if (!m_IsAnimatingLevelUpSpending) return;  // a late particle of a payment already ended
  if (m_ParticlesInFlight > 0) --m_ParticlesInFlight;
  // The animator is switched on only by the first coin of a run; later ones just renew the time
  // below.
  if (m_CardVibrationElapsed < 0.0f) {
    if (foundation::AnimatorTrigger* t = m_AnimatorTrigger.Get()) t->SetBool(Spend, true);
  }
  m_CardVibrationElapsed = 0.1f;
  // Coins can land far more often than a device should pulse: with the default 0.1 second
  // interval, at most about ten pulses a second are played.
  if (m_HapticTimeCounter >= m_TimeBetweenHaptics) {
    Haptic("LightImpact");
    m_HapticTimeCounter = 0.0f;
  }
  m_CurrentPrice -= coins;
  // The coin that brings the price to 0 skips this, because the coroutine hides the bar and shows
  // the zero itself.
  if (m_CurrentPrice > 0 && m_CardData) {
    const int levelPrice = m_CardData->LevelPrice();
    // The bar shows the paid share of the level: with a level price of 200 and 50 still owed it
    // stands at 0.75. A level price of 0 counts as full, which avoids the division.
    const float progress =
        levelPrice > 0 ? 1.0f - static_cast<float>(m_CurrentPrice) / static_cast<float>(levelPrice)
                       : 1.0f;
    if (ICardProgressDisplay* display = CardProgressDisplay()) display->RefreshProgress(progress, true);
    ShowPrice(m_CurrentPrice);
  }
}

void CardUpgraderBase::ShowPrice(int price) {
  if (CardUpgradeButton* button = m_CardUpgradeButton.Get()) button->UpdatePrice(price);
}

// ---- ArmoryCardUpgrader ----

void ArmoryCardUpgrader::Awake() {
  CardUpgraderBase::Awake();
  Show(m_UpgradeCardNotification, false);
  if (CardController* cell = m_CardController.Get()) cell->OnCardClicked = [this] { OnCardClicked(); };
}

// Hiding the mark here makes it last for one showing, until PresentNewCard is called again.
void ArmoryCardUpgrader::OnDisable() {
  CardUpgraderBase::OnDisable();
  Show(m_NewCardNotification, false);
}

void ArmoryCardUpgrader::OnDestroy() {
  // The cell's callback captures this, so it is removed before the upgrader goes away.
  if (CardController* cell = m_CardController.Get()) cell->OnCardClicked = nullptr;
  CardUpgraderBase::OnDestroy();
}

void ArmoryCardUpgrader::Init(const game::ICardData& card, IArmoryManager& armoryManager,
                              std::function<void()> onCardLevelUp,
                              ArmoryCoinCounter& spendCurrencyDisplay,
                              engine::Vector3 rvCoinsStartPosition,
                              std::function<void(const game::ICardData&)> onCardClicked) {
  m_OnCardClicked = std::move(onCardClicked);
  CardUpgraderBase::Init(card, armoryManager, std::move(onCardLevelUp), spendCurrencyDisplay,
                         rvCoinsStartPosition);
}

void ArmoryCardUpgrader::Refresh() {
  if (m_CardData && m_ArmoryManager) {
    if (CardController* cell = m_CardController.Get()) {
      // A cell presenting a payment keeps its bar where the coins have filled it.
      if (!IsAnimatingLevelUpSpending()) {
        cell->InitArmory(*m_CardData, m_ArmoryManager->IsCardSelected(*m_CardData),
                         m_CardData->IsUnlocked());
      }
    }
  }
  // Runs after the cell is set up, so that an owed level-up is applied on top of the current card
  // data.
  CardUpgraderBase::Refresh();
}

void ArmoryCardUpgrader::PresentNewCard() { Show(m_NewCardNotification, true); }

void ArmoryCardUpgrader::OnCardClicked() {
  if (m_OnCardClicked && m_CardData) m_OnCardClicked(*m_CardData);
}

// May be null when the cell is unset or gone, which is why the base class checks the result at
// each use.
ICardProgressDisplay* ArmoryCardUpgrader::CardProgressDisplay() { return m_CardController.Get(); }

// ---- ArmoryCardDetailCardUpgrader ----

class ArmoryCardDetailCardUpgrader::ProgressDisplay final : public ICardProgressDisplay {
 public:
  // Holds its owner by reference, which is sound because the owner keeps this object in m_Display.
  explicit ProgressDisplay(ArmoryCardDetailCardUpgrader& owner) : m_Owner(owner) {}
  void RefreshProgress(float progress, bool emitParticles) override {
    if (CardProgressEffect* e = m_Owner.m_CardProgressEffect.Get()) {
      e->UpdateProgress(progress, emitParticles);
    }
  }
  void HideProgress() override {
    if (CardProgressEffect* e = m_Owner.m_CardProgressEffect.Get()) e->Hide();
  }
  // The popup redraws the level itself, so the request is passed on to the callback given to Init.
  void UpdateLevel() override {
    if (m_Owner.m_OnUpdateLevelRequested) m_Owner.m_OnUpdateLevelRequested();
  }

 private:
  ArmoryCardDetailCardUpgrader& m_Owner;
};

void ArmoryCardDetailCardUpgrader::Init(const game::ICardData& card, IArmoryManager& armoryManager,
                                        std::function<void()> onCardLevelUp,
                                        ArmoryCoinCounter& spendCurrencyDisplay,
                                        engine::Vector3 rvCoinsStartPosition,
                                        std::function<void()> onUpdateLevelRequested) {
  m_OnUpdateLevelRequested = std::move(onUpdateLevelRequested);
  CardUpgraderBase::Init(card, armoryManager, std::move(onCardLevelUp), spendCurrencyDisplay,
                         rvCoinsStartPosition);
  // Used below without a null check, because this class's CardProgressDisplay creates the display
  // on first use and never returns null.
  ICardProgressDisplay* display = CardProgressDisplay();
  if (card.IsMaxLevel() || !card.IsUnlocked()) {
    display->HideProgress();
  } else {
    // No particles here: the bar is only placed at its starting position, and no coin has landed.
    display->RefreshProgress(card.Progress(), false);
  }
}

ICardProgressDisplay* ArmoryCardDetailCardUpgrader::CardProgressDisplay() {
  if (!m_Display) m_Display = std::make_unique<ProgressDisplay>(*this);
  return m_Display.get();
}

// ---- ArmoryButtonUpgradeRv ----

void ArmoryButtonUpgradeRv::Inject(engine::di::Container& c) {
  if (!m_Advertising) m_Advertising = c.TryResolve<foundation::IAdvertising>();
}

void ArmoryButtonUpgradeRv::Awake() {
  // A button assigned beforehand wins; otherwise the one on the same object is used.
  if (!m_Button) m_Button = engine::Handle<engine::ui::Button>(GetComponent<engine::ui::Button>());
  if (engine::ui::Button* b = m_Button.Get()) m_ClickToken = b->onClick.Add([this] { OnClicked(); });
}

void ArmoryButtonUpgradeRv::OnDestroy() {
  if (engine::ui::Button* b = m_Button.Get()) b->onClick.Remove(m_ClickToken);
}

void ArmoryButtonUpgradeRv::OnClicked() {
  if (!m_Advertising) {
    engine::log::Warning("No advertising service: the card cannot be paid with a video");
    return;
  }
  // A video can outlast the widget, so the callback holds a handle and does nothing if the widget
  // is gone or the video was not watched.
  engine::Handle<ArmoryButtonUpgradeRv> self(this);
  m_Advertising->ShowRewardedVideo(kPlacement, [self](bool watched) {
    if (ArmoryButtonUpgradeRv* button = self.Get(); button && watched) button->OnWatchedVideo();
  });
}

void ArmoryButtonUpgradeRv::OnWatchedVideo() {
  if (m_CardUpgrader) m_CardUpgrader->UpgradeWithRv();
}

}  // namespace collection
