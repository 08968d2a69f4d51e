/*
 * Runs the popup through one purchase: StartFlow resets it to the waiting look and stores the
 * closing callback, then the success or failure sequence finishes it. Both sequences are
 * coroutines that end in RunClosedCallback. The failure sequence also waits for m_ShouldClose,
 * which the accept button sets. Widgets are built in OnCreated and reached through handles that
 * are tested at each use, so a missing one is skipped.
 */
#include "collection/purchase_flow_popup.h"

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"

namespace collection {

using engine::ui::build::Label;
using engine::ui::build::LabelledButton;
using engine::ui::build::Panel;

void PurchaseFlowPopup::Inject(engine::di::Container& container) {
  m_Localization = container.TryResolve<foundation::ILocalization>();
}

void PurchaseFlowPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  Panel(root, "Panel", {900, 700}, {0, 0});
  m_WaitingLabel = engine::Handle<engine::ui::Text>(&Label(root, "Waiting", "...", {0, 0}, 64));
  m_PurchaseFailedTitleLabel = engine::Handle<engine::ui::Text>(&Label(root, "FailTitle", "", {0, 200}, 60));
  m_PurchaseFailedContent = engine::Handle<engine::ui::Text>(&Label(root, "FailContent", "", {0, 40}, 44));
  engine::ui::Button& accept = LabelledButton(root, "AcceptButton", "OK", {0, -220});
  m_AcceptButton = engine::Handle<engine::ui::Button>(&accept);
  accept.onClick.Add([this] { OnAcceptButtonClicked(); });
  accept.GetGameObject().SetActive(false);
}

// Without a localization service the key itself is shown, for example PurchaseFailed_Popup.
std::string PurchaseFlowPopup::Translate(const char* key) const {
  return m_Localization ? m_Localization->GetTranslation(key) : std::string(key);
}

std::string PurchaseFlowPopup::TitleText() const {
  const engine::ui::Text* label = m_PurchaseFailedTitleLabel.Get();
  return label ? label->GetText() : std::string();
}

std::string PurchaseFlowPopup::ContentText() const {
  const engine::ui::Text* label = m_PurchaseFailedContent.Get();
  return label ? label->GetText() : std::string();
}

void PurchaseFlowPopup::SetTrigger(const char* trigger) {
  // Recorded before the event, so a listener reading Triggers() already finds this one.
  m_Triggers.emplace_back(trigger);
  OnTrigger.Invoke(trigger);
}

engine::Routine PurchaseFlowPopup::PlayAnimation(const char* trigger) {
  SetTrigger(trigger);
  co_await engine::WaitForSecondsRealtime{m_AnimationSeconds};
}

// A callback left from an earlier flow is replaced without being called.
void PurchaseFlowPopup::StartFlow(std::function<void()> onPurchaseFlowClosed) {
  m_OnPurchaseFlowClosed = std::move(onPurchaseFlowClosed);
  m_ShouldClose = false;
  if (engine::ui::Button* accept = m_AcceptButton.Get()) accept->GetGameObject().SetActive(false);
  if (engine::ui::Text* t = m_PurchaseFailedTitleLabel.Get()) t->SetText("");
  if (engine::ui::Text* t = m_PurchaseFailedContent.Get()) t->SetText("");
  if (engine::ui::Text* t = m_WaitingLabel.Get()) t->GetGameObject().SetActive(true);
  SetTrigger(StartPurchaseFlow);
}

void PurchaseFlowPopup::RunClosedCallback() {
  // Moved out and cleared before the call, because the callback may close this popup or start a
  // new flow; it also can't run twice.
  std::function<void()> closed = std::move(m_OnPurchaseFlowClosed);
  m_OnPurchaseFlowClosed = nullptr;
  if (closed) closed();
}

engine::Routine PurchaseFlowPopup::PurchaseSucceedSequence(std::function<void()> onSuccess) {
  co_await PlayAnimation(ClosePurchaseFlowWithSuccess);
  // The buyer's callback runs once the closing animation is over and before the popup's own
  // closing callback.
  if (onSuccess) onSuccess();
  RunClosedCallback();
}

engine::Routine PurchaseFlowPopup::PurchaseFailedSequence(foundation::QuorinPurchaseFailureReason reason) {
  // Cleared before the button appears, so a click from an earlier flow can't close this failure
  // panel.
  m_ShouldClose = false;
  // Only UserCancelled gets the cancelled wording: ProductUnavailable, for one, shows
  // PurchaseFailed_Popup_Tittle and PurchaseFailed_Popup.
  const bool cancelled = reason == foundation::QuorinPurchaseFailureReason::UserCancelled;
  if (engine::ui::Text* t = m_WaitingLabel.Get()) t->GetGameObject().SetActive(false);
  if (engine::ui::Text* t = m_PurchaseFailedTitleLabel.Get()) {
    t->SetText(Translate(cancelled ? PurchaseCanceledPopupTittle : PurchaseFailedPopupTittle));
  }
  if (engine::ui::Text* t = m_PurchaseFailedContent.Get()) {
    t->SetText(Translate(cancelled ? PurchaseCanceledPopupContent : PurchaseFailedPopupContent));
  }
  if (engine::ui::Button* accept = m_AcceptButton.Get()) accept->GetGameObject().SetActive(true);
  SetTrigger(ShowFailPopup);
  // There is no time limit: the panel stays until the button is clicked.
  co_await engine::WaitUntil{[this] { return m_ShouldClose; }};
  co_await PlayAnimation(HideFailPopup);
  RunClosedCallback();
}

void PurchaseFlowPopup::OnPurchaseSucceed(std::function<void()> onSuccess) {
  StartCoroutine(PurchaseSucceedSequence(std::move(onSuccess)));
}

void PurchaseFlowPopup::OnPurchaseFailed(foundation::QuorinPurchaseFailureReason reason) {
  StartCoroutine(PurchaseFailedSequence(reason));
}

}  // namespace collection
