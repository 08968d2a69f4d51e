/*
 * Builds one card per power-up definition and turns a press on a card into a used power-up. The
 * screen creates its cards once, refreshes them on each opening with their buttons off, and waits
 * for ActivateButtons. A press reaches UpdatePowerUpCardSelection, which spends an owned power-up
 * or asks the card for a ticket or a rewarded video; success uses a free power-up, and both
 * success and failure close the screen. Ads can answer late, so their callbacks hold handles and
 * check them first. PowerUpsSelectorLink drives the screen from the level through the UI frame.
 */
#include "collection/power_up_selector_screen.h"

#include "collection/skipets_screens.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"

namespace collection {

using engine::ui::build::Label;
using engine::ui::build::LabelledButton;
using engine::ui::build::Rect;

void PowerUpCard::Inject(engine::di::Container& c) {
  m_Localization = c.TryResolve<foundation::ILocalization>();
  m_Adverts = c.TryResolve<foundation::IAdvertising>();
}

// Runs at creation and again on each opening, so it resets what is shown but binds the button and
// the overlay only once. Injection must come first, or the name shows as its raw key.
void PowerUpCard::Init(EPowerUpType type, const std::string& nameKey, const std::string& icon, int amount,
                       std::function<void(PowerUpCard&)> onClickCallback) {
  m_Type = type;
  m_OnClickCallback = std::move(onClickCallback);
  m_Selected = false;
  (void)icon;
  if (engine::ui::Text* name = m_PowerUpName.Get()) {
    name->SetText(m_Localization ? m_Localization->GetTranslation(nameKey, std::nullopt, false) : nameKey);
  }
  if (engine::ui::Text* label = m_Amount.Get()) label->SetText(std::to_string(amount));
  // Counter and video button share one spot on the card, so exactly one is shown: an amount of 2
  // shows the counter, 0 shows the video button.
  if (engine::GameObject* counter = m_Counter.Get()) counter->SetActive(amount > 0);
  if (engine::GameObject* rv = m_RvButton.Get()) rv->SetActive(amount <= 0);
  if (engine::ui::Button* button = m_Button.Get()) {
    // The press stays blocked until Activate, also on a card that was active in an earlier
    // opening.
    button->SetInteractable(false);
    // Without this flag each opening would add another listener, and one press would run OnClick
    // several times.
    if (!m_Bound) {
      m_Bound = true;
      button->onClick.Add([this] { OnClick(); });
    }
  }
  if (engine::GameObject* rv = m_RvButton.Get(); rv && !m_Overlay.Get()) {
    if (auto* overlay = rv->GetComponentInChildren<SkipetOverlay>(true)) {
      m_Overlay = engine::Handle<SkipetOverlay>(overlay);
      // The callback reads m_OnVideoSuccess when it fires, so one binding serves later presses
      // with different answers.
      overlay->Init("PowerUp", [this] {
        // Moved out and cleared before the call, so one answer cannot be delivered twice, even if
        // it leads back into this card.
        VideoAnswer success = std::move(m_OnVideoSuccess);
        m_OnVideoSuccess = nullptr;
        if (success) success();
      });
    }
  }
}

void PowerUpCard::Activate() {
  if (engine::ui::Button* button = m_Button.Get()) button->SetInteractable(true);
}

// A card without a button counts as not interactable, so OnClick ignores it.
bool PowerUpCard::IsInteractable() const {
  const engine::ui::Button* button = m_Button.Get();
  return button && button->Interactable();
}

std::string PowerUpCard::AmountText() const {
  const engine::ui::Text* t = m_Amount.Get();
  return t ? t->GetText() : std::string();
}

bool PowerUpCard::CounterShown() const {
  const engine::GameObject* o = m_Counter.Get();
  return o && o->ActiveSelf();
}

bool PowerUpCard::RvButtonShown() const {
  const engine::GameObject* o = m_RvButton.Get();
  return o && o->ActiveSelf();
}

void PowerUpCard::OnClick() {
  if (!IsInteractable()) return;
  m_Selected = true;
  if (m_OnClickCallback) m_OnClickCallback(*this);
}

void PowerUpCard::ClickRvButton(VideoAnswer onSuccess, VideoAnswer onFailure) {
  // Stored before UseSkipets, so the overlay's callback finds it even if it comes during that
  // call.
  m_OnVideoSuccess = onSuccess;
  if (SkipetOverlay* overlay = m_Overlay.Get(); overlay && overlay->UseSkipets()) return;
  // The overlay did not take the press, so its answer is dropped; from here the video callback
  // holds its own copies.
  m_OnVideoSuccess = nullptr;
  // With no adverts service or no video ready, the failure answer is given at once.
  if (!m_Adverts || !m_Adverts->IsRewardedVideoAvailable()) {
    if (onFailure) onFailure();
    return;
  }
  engine::Handle<PowerUpCard> self(this);
  m_Adverts->ShowRewardedVideo("PowerUp", [self, onSuccess, onFailure](bool watched) {
    // If the card is gone when the video ends, neither answer is delivered.
    if (!self.Get()) return;
    if (watched && onSuccess) onSuccess();
    if (!watched && onFailure) onFailure();
  });
}

void PowerUpsSelectorScreen::Inject(engine::di::Container& c) {
  m_Instantiator = &c;
  m_PowerUpsManager = c.TryResolve<IPowerUpsManager>();
  m_Adverts = c.TryResolve<foundation::IAdvertising>();
}

void PowerUpsSelectorScreen::OnCreated() {
  m_CloseWhenOpened = false;
  engine::GameObject& root = GetGameObject();
  engine::GameObject& cards = Rect(root, "Cards", {1080, 500}, {0, -500});
  // Steps of 270 put four cards at -405, -135, 135 and 405, centred in the row with gaps of 20
  // between cards 250 wide. Another number of definitions needs another start value.
  float x = -405.0f;
  for (const PowerUpCarDefinition& definition : m_PowerUpsDefinitions) {
    const int amount = m_PowerUpsManager ? m_PowerUpsManager->GetPowerUpAmount(definition.Type()) : 0;
    engine::GameObject& object = Rect(cards, "PowerUpCard", {250, 400}, {x, 0});
    x += 270.0f;
    object.AddComponent<engine::ui::Image>().SetSprite(definition.Icon());
    auto& card = object.AddComponent<PowerUpCard>();
    card.m_Button = engine::Handle<engine::ui::Button>(&object.AddComponent<engine::ui::Button>());
    card.m_PowerUpName = engine::Handle<engine::ui::Text>(&Label(object, "Name", "", {0, 150}, 36));
    engine::GameObject& counter = Rect(object, "Counter", {100, 60}, {0, -120});
    card.m_Counter = engine::Handle<engine::GameObject>(&counter);
    card.m_Amount = engine::Handle<engine::ui::Text>(&Label(counter, "Amount", "", {0, 0}, 40));
    engine::GameObject& rv = LabelledButton(object, "RvButton", "Video", {0, -120}, {200, 80}).GetGameObject();
    card.m_RvButton = engine::Handle<engine::GameObject>(&rv);
    if (m_Instantiator) {
      // The overlay is created before the card's Init, which looks for it under the video button;
      // injection also comes before Init, which needs the localization.
      SkipetOverlayFactory(*m_Instantiator).CreateOverlay(rv);
      m_Instantiator->InjectGameObject(object);
    }
    card.Init(definition.Type(), definition.Key(), definition.Icon(), amount,
              [this](PowerUpCard& picked) { UpdatePowerUpCardSelection(picked); });
    m_PowerUpCards.push_back(engine::Handle<PowerUpCard>(&card));
  }
}

void PowerUpsSelectorScreen::OnOpening() {
  // The counts of now: the screen outlives its openings.
  for (std::size_t i = 0; i < m_PowerUpCards.size() && i < m_PowerUpsDefinitions.size(); ++i) {
    PowerUpCard* card = m_PowerUpCards[i].Get();
    if (!card) continue;
    const PowerUpCarDefinition& definition = m_PowerUpsDefinitions[i];
    card->Init(definition.Type(), definition.Key(), definition.Icon(),
               m_PowerUpsManager ? m_PowerUpsManager->GetPowerUpAmount(definition.Type()) : 0,
               [this](PowerUpCard& picked) { UpdatePowerUpCardSelection(picked); });
  }
  // Once per opening (the frame also wakes the screen once when it builds it).
  if (m_Adverts) m_Adverts->ShowInterstitial("PowerUpsSelectorScreen");
}

void PowerUpsSelectorScreen::OnOpened() {
  if (m_CloseWhenOpened) {
    // Cleared before closing, so a Dismiss made during this opening does not close the next one as
    // well.
    m_CloseWhenOpened = false;
    UI_Close();
  }
}

PowerUpCard* PowerUpsSelectorScreen::Card(EPowerUpType type) const {
  for (const auto& handle : m_PowerUpCards) {
    if (PowerUpCard* card = handle.Get(); card && card->Type() == type) return card;
  }
  return nullptr;
}

void PowerUpsSelectorScreen::ActivateButtons() {
  for (const auto& handle : m_PowerUpCards) {
    if (PowerUpCard* card = handle.Get()) card->Activate();
  }
}

// A dismissal that comes before the screen is fully open is remembered, and OnOpened carries it
// out.
void PowerUpsSelectorScreen::Dismiss() {
  if (GetState() == foundation::ScreenState::Opened) {
    UI_Close();
  } else {
    m_CloseWhenOpened = true;
  }
}

void PowerUpsSelectorScreen::UpdatePowerUpCardSelection(PowerUpCard& card) {
  // Remembered because the success answer carries no card; UsePowerUpAndClose reads it from here.
  m_SelectedCard = engine::Handle<PowerUpCard>(&card);
  // Asks the manager for the current amount instead of trusting the number on the card: with 1
  // left it is spent and the screen closes, with 0 the ticket or video path follows.
  if (m_PowerUpsManager && m_PowerUpsManager->GetPowerUpAmount(card.Type()) > 0) {
    m_PowerUpsManager->UseOwnedPowerUp(card.Type());
    UI_Close();
    return;
  }
  // The answer may come after the screen is destroyed, so the lambdas capture a handle and not
  // this.
  engine::Handle<PowerUpsSelectorScreen> self(this);
  card.ClickRvButton(
      [self] {
        if (PowerUpsSelectorScreen* screen = self.Get()) screen->UsePowerUpAndClose();
      },
      [self] {
        if (PowerUpsSelectorScreen* screen = self.Get()) screen->UI_Close();
      });
}

// Closes the screen even when the card or the manager is gone; in that case no power-up is used.
void PowerUpsSelectorScreen::UsePowerUpAndClose() {
  if (PowerUpCard* card = m_SelectedCard.Get(); card && m_PowerUpsManager) {
    m_PowerUpsManager->UseFreePowerUp(card->Type());
  }
  UI_Close();
}

PowerUpsSelectorLink::PowerUpsSelectorLink(foundation::UIFrame* frame, const IPowerUpsManager* powerUps)
    : m_Frame(frame), m_PowerUpsManager(powerUps) {}

void PowerUpsSelectorLink::Open() {
  // While a power-up is in use, the request is dropped and not queued.
  if (m_PowerUpsManager && m_PowerUpsManager->CurrentState() == IPowerUpsManager::State::Using) return;
  if (foundation::UIFrame* frame = m_Frame.Get(); frame && frame->Open<PowerUpsSelectorScreen>()) {
    engine::log::Info("Power-ups offered on the selector");
  }
}

// Returns false when the selector is not open, which tells the caller that no button was enabled.
bool PowerUpsSelectorLink::ActivateButtons() {
  foundation::UIFrame* frame = m_Frame.Get();
  auto* screen = frame && frame->IsOpen<PowerUpsSelectorScreen>() ? frame->GetScreen<PowerUpsSelectorScreen>() : nullptr;
  if (!screen) return false;
  screen->ActivateButtons();
  return true;
}

// Goes through the frame and not through Dismiss, so no pending close is recorded on the screen.
void PowerUpsSelectorLink::Close() {
  if (foundation::UIFrame* frame = m_Frame.Get()) frame->TryClose<PowerUpsSelectorScreen>();
}

}  // namespace collection
