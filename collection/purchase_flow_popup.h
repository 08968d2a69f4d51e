#pragma once
// The popup of a purchase in progress: a waiting animation while the store works, then either a
// closing animation (success) or a failure panel with its title, text and accept button. Each
// animation is a trigger of the popup's animator; here an animation plays for
// m_AnimationSeconds of real time, as the popup's clips last.

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "foundation/store/i_store.h"
#include "foundation/ui/ui_screen.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
}

namespace collection {

class PurchaseFlowPopup : public foundation::UIScreen<> {
 public:
  static constexpr const char* StartPurchaseFlow = "StartPurchaseFlow";
  static constexpr const char* ClosePurchaseFlowWithSuccess = "ClosePurchaseFlowWithSuccess";
  static constexpr const char* ShowFailPopup = "ShowFailPopup";
  static constexpr const char* HideFailPopup = "HideFailPopup";
  static constexpr const char* PurchaseFailedPopupTittle = "PurchaseFailed_Popup_Tittle";
  static constexpr const char* PurchaseFailedPopupContent = "PurchaseFailed_Popup";
  static constexpr const char* PurchaseCanceledPopupTittle = "PurchaseCanceled_Popup_Tittle";
  static constexpr const char* PurchaseCanceledPopupContent = "PurchaseCanceled_Popup";

  float m_AnimationSeconds = 0.4f;
  // Every trigger set, in order (what the animator was asked to play).
  engine::Event<void(const std::string&)> OnTrigger;

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;

  void StartFlow(std::function<void()> onPurchaseFlowClosed);
  engine::Routine PurchaseSucceedSequence(std::function<void()> onSuccess);
  engine::Routine PurchaseFailedSequence(foundation::QuorinPurchaseFailureReason reason);
  void OnPurchaseSucceed(std::function<void()> onSuccess);
  void OnPurchaseFailed(foundation::QuorinPurchaseFailureReason reason);
  void OnAcceptButtonClicked() { m_ShouldClose = true; }

  engine::ui::Button* AcceptButton() const { return m_AcceptButton.Get(); }
  std::string TitleText() const;
  std::string ContentText() const;
  const std::vector<std::string>& Triggers() const { return m_Triggers; }

 private:
  void SetTrigger(const char* trigger);
  engine::Routine PlayAnimation(const char* trigger);
  std::string Translate(const char* key) const;
  void RunClosedCallback();

  engine::Handle<engine::ui::Button> m_AcceptButton;
  engine::Handle<engine::ui::Text> m_PurchaseFailedTitleLabel;
  engine::Handle<engine::ui::Text> m_PurchaseFailedContent;
  engine::Handle<engine::ui::Text> m_WaitingLabel;
  foundation::ILocalization* m_Localization = nullptr;
  std::function<void()> m_OnPurchaseFlowClosed;
  std::vector<std::string> m_Triggers;
  bool m_ShouldClose = false;
};

}  // namespace collection
