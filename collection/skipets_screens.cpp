/*
 * Lets the player spend skip tickets in place of rewarded videos and offers more when they run
 * out. An overlay on a video button spends a ticket and then runs the video's own callback, or
 * opens the ticket shop when the day's limit is reached and no ticket can be spent. Two sequence
 * triggers open the introduction and the packs popup, record them as shown and wait for an opened
 * popup to close. The popups build their contents in OnCreated from services stored by Inject, so
 * Inject has to run first.
 */
#include "collection/skipets_screens.h"

#include "collection/i_products_manager.h"
#include "collection/i_purchase_manager.h"
#include "collection/shop_screen.h"
#include "collection/skipets_manager.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "game/progress/i_progression_manager.h"
#include "platform/i_ad_display_conditions.h"

namespace collection {

using engine::ui::build::Label;
using engine::ui::build::LabelledButton;
using engine::ui::build::Panel;
using engine::ui::build::Rect;

namespace {

// Replaces each {0}. The search resumes after the inserted text, so a value that itself contains
// {0} is not expanded again and the loop ends. "Get {0}" with "5" gives "Get 5".
std::string Format(std::string text, const std::string& value) {
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size())) {
    text.replace(at, 3, value);
  }
  return text;
}

}  // namespace

// Keeps the catalogue's order, which decides the packs shown when SkipetsPacksPopup falls back to
// the first entries.
std::vector<std::shared_ptr<IShopProduct>> SkipetEntries(const IProductsManager& products) {
  std::vector<std::shared_ptr<IShopProduct>> entries;
  for (const auto& entry : products.ShopProducts()) {
    if (entry->ShopSection() == EShopSection::Skipets) entries.push_back(entry);
  }
  return entries;
}

// ---- Overlay ----

void SkipetOverlay::Inject(engine::di::Container& c) {
  SetServices(c.TryResolve<SkipetsManager>(), c.TryResolve<level::IDailyRvLimitManager>(),
              c.TryResolve<foundation::UIFrame>(), c.TryResolve<foundation::IEconomyTracking>());
  m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
  m_AdDisplayConditions = c.TryResolve<platform::IAdDisplayConditions>();
}

// The audio and advert-pacing services are not among these; the code that uses them checks for
// null.
void SkipetOverlay::SetServices(SkipetsManager* skipets, level::IDailyRvLimitManager* limit,
                                foundation::UIFrame* frame, foundation::IEconomyTracking* economy) {
  m_SkipetsManager = skipets;
  m_DailyRvLimitManager = limit;
  m_UIFrame = engine::Handle<foundation::UIFrame>(frame);
  m_Economy = economy;
}

void SkipetOverlay::Init(const std::string& type, std::function<void()> onWatchedVideoCallback) {
  m_Type = type;
  m_OnWatchedVideoCallback = std::move(onWatchedVideoCallback);
}

bool SkipetOverlay::SkipetsAvailable() const { return m_SkipetsManager && m_SkipetsManager->CanSkip(); }

bool SkipetOverlay::SkipetsRequired() const {
  return m_DailyRvLimitManager && m_DailyRvLimitManager->IsLimitReached();
}

void SkipetOverlay::CheckSkipetsPurchaseRequired() {
  // CanSkip needs the feature switched on as well as a ticket, so five tickets with the feature
  // off still give the purchase look.
  m_AnimatorAvailable = SkipetsAvailable();
  m_AnimatorPurchaseRequired = !SkipetsAvailable();
  if (engine::ui::Text* label = m_Label.Get()) {
    const int owned = m_SkipetsManager ? m_SkipetsManager->NbSkipetsOwned() : 0;
    label->SetText(m_AnimatorAvailable ? "SKIP TICKET (" + std::to_string(owned) + ")" : "GET SKIP TICKETS");
  }
}

void SkipetOverlay::OnEnable() {
  CheckAvailability();
  CheckSkipetsPurchaseRequired();
}

void SkipetOverlay::CheckAvailability() {
  // While a ticket is being spent the overlay must stay active, because the delay runs on this
  // object and the reward comes after it.
  if (m_IsRequestingSkipet) return;
  // Shown in two cases: there is a ticket to spend, or the day's limit is reached and tickets have
  // to be bought. With videos left and no ticket it hides.
  const bool visible = SkipetsAvailable() || SkipetsRequired();
  // OnEnable calls this method too, so the state is compared first and SetActive is left out when
  // nothing would change.
  if (GetGameObject().ActiveSelf() != visible) GetGameObject().SetActive(visible);
  if (visible) CheckSkipetsPurchaseRequired();
}

// True means the press is used up: a ticket was spent, one is already being spent, or the limit is
// reached without a ticket, in which case the shop is opened through the frame. False means
// nothing was spent or opened, as when videos remain and there is no ticket.
bool SkipetOverlay::UseSkipets() {
  if (SkipetsRequired()) {
    CheckSkipetsPurchaseRequired();
    if (!SkipetsAvailable()) {
      // The purchase can succeed after this overlay is gone; the handle then yields null and the
      // callback does nothing.
      engine::Handle<SkipetOverlay> self(this);
      if (foundation::UIFrame* frame = m_UIFrame.Get()) {
        frame->Open<SkipetsShopPopup>(std::make_shared<SkipetsShopPopupProperties>([self] {
          if (SkipetOverlay* overlay = self.Get()) overlay->AutoConsumeSkipets();
        }));
      }
      return true;
    }
  }
  if (!SkipetsAvailable()) return false;
  // A second press during the delay counts as handled but takes no second ticket.
  if (m_IsRequestingSkipet) return true;
  if (!m_SkipetsManager->Consume(AmountPerClickConsumed)) return false;
  ++m_UsedTriggers;
  // Read after Consume, so the log and the tracking carry the remaining count: 3 tickets less 1
  // reports 2.
  const int left = m_SkipetsManager->NbSkipetsOwned();
  engine::log::Info("Skip ticket spent on '{}' instead of a video: {} left", m_Type, left);
  if (m_Economy) m_Economy->TrackSkipetsConsumption(AmountPerClickConsumed, left, m_Type);
  // The delay runs on the overlay, which shows while the ticket is spent.
  if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
  // The overlay may be active itself and still sit under an inactive parent. The reward is then
  // granted at once, without the sound or the delay.
  if (GetGameObject().ActiveInHierarchy()) {
    StartCoroutine(ActivateSkipet());
  } else {
    if (m_AdDisplayConditions) m_AdDisplayConditions->RewardedVideoDisplayed(true);
    if (m_OnWatchedVideoCallback) m_OnWatchedVideoCallback();
  }
  return true;
}

// Holds m_IsRequestingSkipet over the whole delay, which keeps UseSkipets from spending again and
// CheckAvailability from hiding the overlay halfway.
engine::Routine SkipetOverlay::ActivateSkipet() {
  m_IsRequestingSkipet = true;
  if (m_Audio && !m_SkipetUsedEvent.empty()) m_Audio->PostEvent(m_SkipetUsedEvent, GetGameObject().Name());
  co_await engine::WaitForSeconds{m_SkipetDelayAfterClick};
  // The ticket stands for a watched video: the advert pacing counts it as one.
  if (m_AdDisplayConditions) m_AdDisplayConditions->RewardedVideoDisplayed(true);
  // Cleared before the callback, so a CheckAvailability call made from there can change the
  // visibility again.
  m_IsRequestingSkipet = false;
  CheckSkipetsPurchaseRequired();
  // Last: the button may hide itself (and this overlay) once it has granted its reward.
  if (m_OnWatchedVideoCallback) m_OnWatchedVideoCallback();
}

level::ISkipetOverlay* SkipetOverlayFactory::CreateOverlay(engine::GameObject& button) {
  engine::GameObject& object = Rect(button, "SkipetOverlay", {200, 80}, {0, 60});
  // Inactive while it is assembled, so OnEnable does not run before the label and the services are
  // set. CheckAvailability can switch it on later.
  object.SetActive(false);
  auto& overlay = object.AddComponent<SkipetOverlay>();
  // Over the button's top edge; the button under it takes the presses.
  engine::ui::Text& label = Label(object, "Label", "", {0, 20}, 30);
  label.SetRaycastTarget(false);
  overlay.m_Label = engine::Handle<engine::ui::Text>(&label);
  overlay.Inject(m_Container);
  return &overlay;
}

// ---- Introduction ----

void SkipetsIntroPopup::Inject(engine::di::Container& c) {
  m_SkipetsManager = c.TryResolve<SkipetsManager>();
  m_Localization = c.TryResolve<foundation::ILocalization>();
}

void SkipetsIntroPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  Panel(root, "Panel", {900, 900}, {0, 0});
  const int n = m_SkipetsManager ? m_SkipetsManager->FreeSkipetsAmount() : 0;
  const std::string amount = std::to_string(n);
  // Without a localization service the key itself becomes the text.
  auto translate = [this](const char* key) {
    return m_Localization ? m_Localization->GetTranslation(key) : std::string(key);
  };
  m_InfoIconAmountText = engine::Handle<engine::ui::Text>(&Label(root, "InfoIconAmount", "x" + amount, {0, 250}, 56));
  m_InfoText = engine::Handle<engine::ui::Text>(
      &Label(root, "Info", Format(translate(SkipItsIntroPopupDescriptionKey), amount), {0, 100}, 44));
  m_ClaimedAmountText = engine::Handle<engine::ui::Text>(&Label(root, "ClaimedAmount", "+" + amount, {0, -50}, 56));
  // Built with an empty caption, because the translated one is added below as a separate label
  // that m_ButtonText refers to.
  engine::ui::Button& claim = LabelledButton(root, "ClaimButton", "", {0, -280});
  m_ClaimButton = engine::Handle<engine::ui::Button>(&claim);
  m_ButtonText = engine::Handle<engine::ui::Text>(
      &Label(claim.GetGameObject(), "Text", Format(translate(SkipItsIntroPopupButtonKey), amount), {0, 0}, 44));
  claim.onClick.Add([this] { OnClaimButtonClick(); });
}

std::string SkipetsIntroPopup::ClaimedAmountText() const {
  const engine::ui::Text* t = m_ClaimedAmountText.Get();
  return t ? t->GetText() : std::string();
}

void SkipetsIntroPopup::OnClaimButtonClick() {
  // The amount comes from the same cached configuration that OnCreated printed, so the player
  // receives the number shown. Increment also sets the purchase flag, so these free tickets count
  // as tickets received.
  if (m_SkipetsManager) m_SkipetsManager->Increment(m_SkipetsManager->FreeSkipetsAmount());
  UI_Close();
}

SkipetIntroductionSequenceTrigger::SkipetIntroductionSequenceTrigger(foundation::UIFrame* frame,
                                                                     const game::IProgressionManager* progression,
                                                                     SkipetsManager& skipets)
    : m_UIFrame(frame), m_ProgressionManager(progression), m_SkipetsManager(skipets) {}

// Each condition must hold. With the default configuration the answer is false, since
// IntroPopupsActive is off; with it on and the default level of 10, level 9 gives false and level
// 10 gives true.
bool SkipetIntroductionSequenceTrigger::ShouldTriggerSequence() const {
  return m_SkipetsManager.SkipetsActive() && m_SkipetsManager.IntroPopupsActive() &&
         !m_SkipetsManager.IntroductionShown() && m_ProgressionManager &&
         m_ProgressionManager->Level() >= m_SkipetsManager.IntroductionPopupLevel();
}

engine::Routine SkipetIntroductionSequenceTrigger::TriggerSequence() {
  // Reset on each run, as a true left from an earlier run would end the wait at once.
  m_PopupClosed = false;
  foundation::UIFrame* frame = m_UIFrame.Get();
  if (!frame) co_return;
  // Registered before Open, so a close is caught however soon it follows.
  const engine::EventToken token =
      frame->AddEventForScreen<SkipetsIntroPopup>(foundation::OnScreenEvent::Closed, [this] { m_PopupClosed = true; });
  const bool opened = frame->Open<SkipetsIntroPopup>() != nullptr;
  // Marked before the player claims: a popup closed without the claim is not offered again.
  m_SkipetsManager.OnIntroductionShown();
  // A popup that did not open sends no close event, and waiting for one would never end.
  if (opened) co_await engine::WaitUntil{[this] { return m_PopupClosed; }};
  // The frame is fetched again because it may have gone during the wait. The handler captures this
  // trigger, so it is removed once the sequence is over.
  if (foundation::UIFrame* f = m_UIFrame.Get()) {
    f->RemoveEventForScreen<SkipetsIntroPopup>(foundation::OnScreenEvent::Closed, token);
  }
}

// ---- Packs ----

SkipetPacksSequenceTrigger::SkipetPacksSequenceTrigger(foundation::UIFrame* frame, SkipetsManager& skipets)
    : m_UIFrame(frame), m_SkipetsManager(skipets) {}

// The packs come after the introduction and only when the tickets have run out: a player who still
// holds 1 is not offered them.
bool SkipetPacksSequenceTrigger::ShouldTriggerSequence() const {
  return m_SkipetsManager.SkipetsActive() && m_SkipetsManager.IntroductionShown() &&
         !m_SkipetsManager.PacksShown() && m_SkipetsManager.NbSkipetsOwned() == 0;
}

engine::Routine SkipetPacksSequenceTrigger::TriggerSequence() {
  m_PopupClosed = false;
  foundation::UIFrame* frame = m_UIFrame.Get();
  if (!frame) co_return;
  // The close is reported through the popup's properties rather than a frame event, so there is no
  // handler to remove afterwards.
  const bool opened = frame->Open<SkipetsPacksPopup>(std::make_shared<SkipetsPacksPopupProperties>(
                          [this] { m_MoreButtonClicked = true; }, [this] { m_PopupClosed = true; })) != nullptr;
  // Recorded even when the popup did not open, so a failed attempt is not repeated.
  m_SkipetsManager.OnPacksShown();
  if (opened) co_await engine::WaitUntil{[this] { return m_PopupClosed; }};
}

void SkipetsPacksPopup::Inject(engine::di::Container& c) {
  m_Instantiator = &c;
  m_SkipetsManager = c.TryResolve<SkipetsManager>();
  m_PurchaseManager = c.TryResolve<IPurchaseManager>();
  m_ProductsManager = c.TryResolve<IProductsManager>();
  m_ShopSelector = c.TryResolve<IShopScreenSelector>();
}

void SkipetsPacksPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  Panel(root, "Panel", {1000, 1100}, {0, 0});
  engine::ui::Button& close = LabelledButton(root, "CloseButton", "X", {400, 480}, {120, 120});
  engine::ui::Button& more = LabelledButton(root, "MoreButton", "More", {0, -460});
  m_CloseButton = engine::Handle<engine::ui::Button>(&close);
  m_MoreButton = engine::Handle<engine::ui::Button>(&more);
  close.onClick.Add([this] { UI_Close(); });
  more.onClick.Add([this] { OnMoreButtonClick(); });
  // Both buttons are bound before this point, so the popup can be closed even without a catalogue.
  if (!m_ProductsManager || !m_Instantiator) return;
  const std::vector<std::shared_ptr<IShopProduct>> entries = SkipetEntries(*m_ProductsManager);
  // The configured ids when there is one per view, else the first ticket entries.
  std::vector<std::string> ids;
  const std::vector<std::string> configured =
      m_SkipetsManager ? m_SkipetsManager->PacksPopupProductIds() : std::vector<std::string>{};
  // The configured list is taken whole or not at all. With two views, three configured ids are
  // ignored and the first two ticket entries are used.
  if (static_cast<int>(configured.size()) == m_ViewCount) {
    // The comparison with the entries' ids below is exact, so the configured ids are lower-cased
    // first.
    for (const std::string& id : configured) ids.push_back(LowerCaseId(id));
  } else {
    for (int i = 0; i < m_ViewCount && i < static_cast<int>(entries.size()); ++i) ids.push_back(entries[static_cast<std::size_t>(i)]->Id());
  }
  for (int i = 0; i < m_ViewCount; ++i) {
    ShopProductViewBase& view =
        BuildProductView(*m_Instantiator, "ShopProductView", root);
    // Views stand 500 apart: the first at x = -250, the second at 250.
    view.GetTransform().SetLocalPosition({-250.0f + 500.0f * static_cast<float>(i), 0, 0});
    m_ProductViews.push_back(engine::Handle<ShopProductViewBase>(&view));
    // Stays null when this view has no id or no ticket entry bears it. Only ticket entries are
    // searched, so the id of a product from another section is not found.
    std::shared_ptr<IShopProduct> entry;
    if (static_cast<std::size_t>(i) < ids.size()) {
      for (const auto& e : entries) {
        if (e->Id() == ids[static_cast<std::size_t>(i)]) {
          entry = e;
          break;
        }
      }
    }
    if (!entry) {
      // A pack named remotely that the catalogue does not sell: its view is not shown.
      engine::log::Error("Skip-ticket packs: no ticket pack '{}' in the catalogue; its view is hidden",
                         static_cast<std::size_t>(i) < ids.size() ? ids[static_cast<std::size_t>(i)] : std::string());
      // The hidden view remains in m_ProductViews, so an index there still matches the view's
      // position.
      view.GetGameObject().SetActive(false);
      continue;
    }
    view.Initialize(entry, [this](ShopProductViewBase& pressed) { OnPurchaseButtonClicked(pressed); });
  }
}

void SkipetsPacksPopup::OnPurchaseButtonClicked(ShopProductViewBase& view) {
  if (!m_PurchaseManager || !view.Product()) return;
  engine::Handle<SkipetsPacksPopup> self(this);
  // The popup closes only from the purchase callback and stays open until then. The handle covers
  // a popup destroyed in the meantime.
  m_PurchaseManager->PurchaseProduct(view.Product()->Product(), [self] {
    if (SkipetsPacksPopup* popup = self.Get()) popup->UI_Close();
  });
}

void SkipetsPacksPopup::OnMoreButtonClick() {
  std::shared_ptr<SkipetsPacksPopupProperties> properties = Properties;
  // Called before UI_Close, so whoever opened the popup learns of the press before the close.
  if (properties && properties->OnMoreButtonClickCallback) properties->OnMoreButtonClickCallback();
  UI_Close();
  if (m_ShopSelector) m_ShopSelector->SelectShop();
}

// Ends the wait in SkipetPacksSequenceTrigger, whose callback sets m_PopupClosed; without this
// call that sequence would not finish.
void SkipetsPacksPopup::OnClosed() {
  std::shared_ptr<SkipetsPacksPopupProperties> properties = Properties;
  if (properties && properties->OnClosedCallback) properties->OnClosedCallback();
}

// ---- The shop of the day's limit ----

void SkipetsShopPopup::Inject(engine::di::Container& c) {
  m_Instantiator = &c;
  m_PurchaseManager = c.TryResolve<IPurchaseManager>();
  m_ProductsManager = c.TryResolve<IProductsManager>();
  m_DailyRvLimitManager = c.TryResolve<level::IDailyRvLimitManager>();
}

void SkipetsShopPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  Panel(root, "Panel", {1000, 1100}, {0, 0});
  engine::ui::Button& close = LabelledButton(root, "CloseButton", "X", {400, 480}, {120, 120});
  m_CloseButton = engine::Handle<engine::ui::Button>(&close);
  close.onClick.Add([this] {
    UI_Close();
    // Raised by the close button alone. The purchase path below closes the popup without it, so a
    // listener hears only of a dismissal.
    if (m_DailyRvLimitManager) m_DailyRvLimitManager->OnShopPopupDismissed.Invoke();
  });
  if (!m_ProductsManager || !m_Instantiator) return;
  // Ticket entries form a single row with no limit on their number: x is -250, 250, 750 and so on.
  float x = -250.0f;
  for (const auto& entry : SkipetEntries(*m_ProductsManager)) {
    ShopProductViewBase& view = BuildProductView(*m_Instantiator, "ShopProductView", root);
    view.GetTransform().SetLocalPosition({x, 0, 0});
    x += 500.0f;
    view.Initialize(entry, [this](ShopProductViewBase& pressed) {
      if (!m_PurchaseManager || !pressed.Product()) return;
      engine::Handle<SkipetsShopPopup> self(this);
      m_PurchaseManager->PurchaseProduct(pressed.Product()->Product(), [self] {
        SkipetsShopPopup* popup = self.Get();
        if (!popup) return;
        // Copied before UI_Close, so the success callback stays reachable whatever closing does to
        // the popup. It runs after the close, so the overlay spends its new ticket once the shop
        // has been told to close.
        std::shared_ptr<SkipetsShopPopupProperties> properties = popup->Properties;
        popup->UI_Close();
        if (properties && properties->onSkipetPurchaseSucceededCallback) properties->onSkipetPurchaseSucceededCallback();
      });
    });
    m_ProductViews.push_back(engine::Handle<ShopProductViewBase>(&view));
  }
}

}  // namespace collection
