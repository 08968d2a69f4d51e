/*
 * Replaces the shop's outside services with recorders and shortens the building of products,
 * entries and screens. The fake store and the fake economy write to vectors of their own and, if
 * given one, to a shared journal, which shows the order of calls across both. The store never
 * answers by itself: a test calls Complete or Fail to send a result to the registered listener.
 * For popups, the order is AddPopup, then Build, then Step.
 */
#pragma once
// Stand-ins and small catalogues for the shop's tests: a store that answers when told, an
// economy log, products built in code, and a UI frame whose popups layer holds the shop's
// popups.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collection/i_shop_product.h"
#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "tests/collection/popup_frame.h"
#include "foundation/store/i_store.h"
#include "support/fake_economy.h"

namespace collection::test_support {

using Journal = std::vector<std::string>;

// Answers only when the test says so; records what it was asked.
class FakeStore final : public foundation::IStore {
 public:
  bool IsIAPEnabled() const override { return iapEnabled; }
  // Holds one listener without owning it; a later registration replaces the earlier one.
  void RegisterPurchaseDelegate(foundation::IPurchaseDelegateWithInfo& l) override { listener = &l; }
  void UnregisterPurchaseDelegate(foundation::IPurchaseDelegateWithInfo& l) override {
    // Unregistering a delegate that is no longer the current one leaves the current one in place.
    if (listener == &l) listener = nullptr;
  }
  // Records the request and returns, so a test can examine the state between request and answer.
  void Purchase(const std::string& productId) override {
    purchases.push_back(productId);
    if (journal) journal->push_back("store " + productId);
  }
  void FinishTransaction(const std::string& transactionId) override {
    finished.push_back(transactionId);
    if (journal) journal->push_back("finish " + transactionId);
  }
  std::string GetLocalizedProductPrice(const std::string& productId) const override {
    // Counted even if no price is ready, so tests can tell a cached price from a repeated
    // question.
    ++priceRequests;
    return ready ? "$" + productId : std::string();
  }
  // Plays a successful purchase to the listener synchronously. A delegate must be registered, as
  // the pointer is used unchecked.
  void Complete(const std::string& productId, const std::string& transaction, double price = 1.0,
                const std::string& currency = "USD") {
    foundation::ProductReceivedInfo info{productId, transaction, {price, currency}};
    listener->OnPurchaseComplete(info);
  }
  // A failure carries an empty transaction id and a default price. The info is a local passed by
  // address, so it is valid just for the duration of the call. A listener must be registered here
  // too.
  void Fail(foundation::QuorinPurchaseFailureReason reason, const std::string& productId) {
    foundation::ProductReceivedInfo info{productId, "", {}};
    listener->OnPurchaseFailure(reason, &info);
  }

  foundation::IPurchaseDelegateWithInfo* listener = nullptr;
  std::vector<std::string> purchases;
  std::vector<std::string> finished;
  // Not owned, and null means no journal. Pointing the store and the economy at the same one makes
  // the order testable, for example that "economy ..." comes before "finish ...".
  Journal* journal = nullptr;
  bool iapEnabled = true;
  bool ready = true;
  // Mutable because the price getter that counts is const.
  mutable int priceRequests = 0;
};

class FakeEconomy final : public foundation::IEconomyTracking {
 public:
  struct Event {
    std::string placement, item;
    std::int64_t amount = 0, balance = 0;
    std::optional<std::string> subPlacement;
    std::optional<foundation::TransactionCost> cost;
  };
  void TrackTransaction(const std::string& placement, const std::optional<std::string>& subPlacement,
                        const std::string& item, std::int64_t amount, std::int64_t finalBalance,
                        const std::optional<foundation::TransactionCost>& cost) override {
    // Event is filled by position, and its members are not in parameter order: subPlacement comes
    // after the balance. Changing either order means changing this line.
    events.push_back({placement, item, amount, finalBalance, subPlacement, cost});
    if (journal) journal->push_back("economy " + item + " " + std::to_string(finalBalance));
  }
  std::vector<Event> events;
  Journal* journal = nullptr;
};

// Rewards are consumable unless a test says otherwise, so the coin and ticket packs below can be
// bought repeatedly.
inline ProductRewardConfig Reward(std::shared_ptr<game::IRewardConfig> config,
                                  EProductRewardType type = EProductRewardType::Consumable) {
  return ProductRewardConfig{std::move(config), type};
}

inline std::shared_ptr<ProductConfig> Product(std::string id, std::vector<ProductRewardConfig> rewards) {
  auto p = std::make_shared<ProductConfig>();
  p->m_Id = std::move(id);
  p->m_Rewards = std::move(rewards);
  return p;
}

// An entry showing every reward of its product.
inline std::shared_ptr<ShopProductConfig> Entry(std::shared_ptr<ProductConfig> product,
                                                EShopSection section,
                                                EHeaderType header = EHeaderType::None) {
  auto e = std::make_shared<ShopProductConfig>();
  e->m_ShopSection = section;
  e->m_HeaderType = header;
  // A product with two rewards gets icon0/name0 and icon1/name1, so a test can tell which visual
  // belongs to which reward.
  for (std::size_t i = 0; i < product->m_Rewards.size(); ++i) {
    e->m_VisualRewards.push_back({"icon" + std::to_string(i), "name" + std::to_string(i), "", "ShopItemView"});
  }
  // Moved last, because the loop above still reads the product's rewards.
  e->m_ProductConfig = std::move(product);
  return e;
}

inline std::shared_ptr<ProductConfig> CoinsPack(std::string id, int coins) {
  return Product(std::move(id), {Reward(std::make_shared<game::CoinsRewardConfig>(coins))});
}
inline std::shared_ptr<ProductConfig> TicketsPack(std::string id, int tickets) {
  return Product(std::move(id), {Reward(std::make_shared<game::SkipetsRewardConfig>(tickets))});
}

// A frame loop, a container that builds screens with injection, and a UI frame whose popups
// layer holds the screens registered before Build.
struct ScreensFixture {
  // The scene manager is bound first, so it can be injected into the screens that Build creates.
  ScreensFixture() {
    engine::log::SetConsoleEnabled(false);
    container.BindInstance<engine::SceneManager>(loop.Scenes());
  }

  template <class T>
  void AddPopup(const std::string& name) {
    popups.push_back(registry.Register<T>(name));
  }

  // Passes on the popups collected so far and keeps the resulting frame. A popup added afterwards
  // would not be part of it.
  foundation::UIFrame& Build() {
    frame = &BuildPopupFrame(loop, ui, container, popups);
    return *frame;
  }

  // Advances whole frames of fixed length: three default steps are 0.05 s.
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) loop.Frame(dt);
  }

  foundation::ScreenRegistry registry;
  std::vector<std::shared_ptr<const foundation::ScreenTemplate>> popups;
  engine::anim::TweenManager tweens;
  // Declared before ui, whose initializer uses the loop's scenes.
  engine::FrameLoop loop;
  engine::ui::UISystem ui{loop.Scenes()};
  engine::di::Container container;
  // Null until Build has run; the fixture does not own it.
  foundation::UIFrame* frame = nullptr;
};

}  // namespace collection::test_support
