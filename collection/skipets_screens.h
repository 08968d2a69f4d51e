#pragma once
// Where skip tickets meet the player: the overlay that lets a rewarded-video button spend a
// ticket instead of a video, the main-menu presentations that introduce tickets (a free gift)
// and then offer packs, their popups, and the ticket shop opened when the day's videos are used
// up and no ticket is left.
//
// Spending (per button): a press spends one ticket, the button's reward follows
// m_SkipetDelayAfterClick seconds of game time later, and presses in between do nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/i_shop_product.h"
#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "game/rewards/i_sequence_trigger.h"
#include "level/results/i_rewarded_video_limits.h"

namespace engine::audio {
class AudioMiddleware;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class IEconomyTracking;
class UIFrame;
}  // namespace foundation
namespace game {
class IProgressionManager;
}
namespace platform {
class IAdDisplayConditions;
}

namespace collection {

class IProductsManager;
class IPurchaseManager;
class ShopProductViewBase;
class SkipetsManager;

class SkipetOverlay : public engine::Component, public level::ISkipetOverlay {
 public:
  static constexpr int AmountPerClickConsumed = 1;
  static constexpr const char* SkipetAvailableTrigger = "SkipetAvailable";
  static constexpr const char* SkipetUsedTrigger = "SkipetUsed";
  static constexpr const char* SkipetPurchaseRequiredTrigger = "SkipetPurchaseRequired";

  float m_SkipetDelayAfterClick = 0.6f;
  // Posted on the overlay as a ticket is spent.
  std::string m_SkipetUsedEvent = "Skipet_Used";
  // What the overlay says over its button (optional): that a ticket stands for the video, with
  // the tickets owned, or that tickets are to be bought.
  engine::Handle<engine::ui::Text> m_Label;

  void Inject(engine::di::Container& container) override;
  void SetServices(SkipetsManager* skipets, level::IDailyRvLimitManager* limit, foundation::UIFrame* frame,
                   foundation::IEconomyTracking* economy);
  void OnEnable() override;
  void OnDisable() override { m_IsRequestingSkipet = false; }

  void Init(const std::string& type, std::function<void()> onWatchedVideoCallback) override;
  bool UseSkipets() override;
  bool SkipetsAvailable() const override;
  void CheckAvailability() override;
  bool SkipetsRequired() const;
  void AutoConsumeSkipets() { UseSkipets(); }
  void CheckSkipetsPurchaseRequired();

  bool IsRequestingSkipet() const { return m_IsRequestingSkipet; }
  // The animator's booleans and how often "SkipetUsed" was set.
  bool AvailableShown() const { return m_AnimatorAvailable; }
  bool PurchaseRequiredShown() const { return m_AnimatorPurchaseRequired; }
  int UsedTriggers() const { return m_UsedTriggers; }

 private:
  engine::Routine ActivateSkipet();

  SkipetsManager* m_SkipetsManager = nullptr;
  level::IDailyRvLimitManager* m_DailyRvLimitManager = nullptr;
  engine::Handle<foundation::UIFrame> m_UIFrame;
  foundation::IEconomyTracking* m_Economy = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  platform::IAdDisplayConditions* m_AdDisplayConditions = nullptr;
  std::string m_Type;
  std::function<void()> m_OnWatchedVideoCallback;
  bool m_IsRequestingSkipet = false;
  bool m_AnimatorAvailable = false;
  bool m_AnimatorPurchaseRequired = false;
  int m_UsedTriggers = 0;
};

// Puts an overlay under each rewarded-video button the container injects.
class SkipetOverlayFactory final : public level::ISkipetOverlayFactory {
 public:
  explicit SkipetOverlayFactory(engine::di::Container& container) : m_Container(container) {}
  level::ISkipetOverlay* CreateOverlay(engine::GameObject& button) override;

 private:
  engine::di::Container& m_Container;
};

class SkipetsIntroPopup : public foundation::UIScreen<> {
 public:
  static constexpr const char* SkipItsIntroPopupDescriptionKey = "Skipits_IntroPopup_Description";
  static constexpr const char* SkipItsIntroPopupButtonKey = "Skipits_IntroPopup_Button";

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnClaimButtonClick();
  engine::ui::Button* ClaimButton() const { return m_ClaimButton.Get(); }
  std::string ClaimedAmountText() const;

 private:
  engine::Handle<engine::ui::Button> m_ClaimButton;
  engine::Handle<engine::ui::Text> m_InfoIconAmountText;
  engine::Handle<engine::ui::Text> m_InfoText;
  engine::Handle<engine::ui::Text> m_ButtonText;
  engine::Handle<engine::ui::Text> m_ClaimedAmountText;
  SkipetsManager* m_SkipetsManager = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
};

struct SkipetsPacksPopupProperties : foundation::IScreenProperties {
  SkipetsPacksPopupProperties(std::function<void()> onMore, std::function<void()> onClosed)
      : OnMoreButtonClickCallback(std::move(onMore)), OnClosedCallback(std::move(onClosed)) {}
  std::function<void()> OnMoreButtonClickCallback;
  std::function<void()> OnClosedCallback;
};

// Opens the shop screen on the home side (the navigation bar's shop switch).
class IShopScreenSelector {
 public:
  virtual ~IShopScreenSelector() = default;
  virtual void SelectShop() = 0;
};

class SkipetsPacksPopup : public foundation::UIScreen<SkipetsPacksPopupProperties> {
 public:
  int m_ViewCount = 2;

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnClosed() override;
  void OnPurchaseButtonClicked(ShopProductViewBase& view);
  void OnMoreButtonClick();

  const std::vector<engine::Handle<ShopProductViewBase>>& ProductViews() const { return m_ProductViews; }
  engine::ui::Button* MoreButton() const { return m_MoreButton.Get(); }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }

 private:
  engine::Handle<engine::ui::Button> m_MoreButton;
  engine::Handle<engine::ui::Button> m_CloseButton;
  std::vector<engine::Handle<ShopProductViewBase>> m_ProductViews;
  engine::di::Container* m_Instantiator = nullptr;
  SkipetsManager* m_SkipetsManager = nullptr;
  IPurchaseManager* m_PurchaseManager = nullptr;
  IProductsManager* m_ProductsManager = nullptr;
  IShopScreenSelector* m_ShopSelector = nullptr;
};

struct SkipetsShopPopupProperties : foundation::IScreenProperties {
  explicit SkipetsShopPopupProperties(std::function<void()> onSucceeded)
      : onSkipetPurchaseSucceededCallback(std::move(onSucceeded)) {}
  std::function<void()> onSkipetPurchaseSucceededCallback;
};

// The ticket shop of the day's video limit: every ticket pack of the catalogue; a purchase made
// here runs the properties' callback (the button that opened it spends a ticket at once).
class SkipetsShopPopup : public foundation::UIScreen<SkipetsShopPopupProperties> {
 public:
  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  const std::vector<engine::Handle<ShopProductViewBase>>& ProductViews() const { return m_ProductViews; }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }

 private:
  engine::Handle<engine::ui::Button> m_CloseButton;
  std::vector<engine::Handle<ShopProductViewBase>> m_ProductViews;
  engine::di::Container* m_Instantiator = nullptr;
  IPurchaseManager* m_PurchaseManager = nullptr;
  IProductsManager* m_ProductsManager = nullptr;
  level::IDailyRvLimitManager* m_DailyRvLimitManager = nullptr;
};

class SkipetIntroductionSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  SkipetIntroductionSequenceTrigger(foundation::UIFrame* frame, const game::IProgressionManager* progression,
                                    SkipetsManager& skipets);
  bool ShouldShowHomeScreen() const override { return true; }
  bool ShouldTriggerSequence() const override;
  engine::Routine TriggerSequence() override;

 private:
  engine::Handle<foundation::UIFrame> m_UIFrame;
  const game::IProgressionManager* m_ProgressionManager;
  SkipetsManager& m_SkipetsManager;
  bool m_PopupClosed = false;
};

class SkipetPacksSequenceTrigger final : public game::IBreakablePreMainMenuSequenceTrigger {
 public:
  SkipetPacksSequenceTrigger(foundation::UIFrame* frame, SkipetsManager& skipets);
  bool ShouldBreakSequenceAfterComplete() const override { return m_MoreButtonClicked; }
  bool ShouldShowHomeScreen() const override { return true; }
  bool ShouldTriggerSequence() const override;
  engine::Routine TriggerSequence() override;

 private:
  engine::Handle<foundation::UIFrame> m_UIFrame;
  SkipetsManager& m_SkipetsManager;
  bool m_PopupClosed = false;
  bool m_MoreButtonClicked = false;
};

// The entries of the ticket packs, in catalogue order.
std::vector<std::shared_ptr<IShopProduct>> SkipetEntries(const IProductsManager& products);

}  // namespace collection
