#pragma once
// The coin widget of the armory and mission screens, as those screens drive it: coins reserved
// for a payment, coins flying out of the counter when spent and into it when earned. It moves
// the displayed number only, never the balance. The component (home/spend_currency_display.h)
// sits in the screen's tree; find it with GetComponent<ISpendCurrencyDisplay>().

#include <functional>

#include "engine/math/vector.h"

namespace game {

class ISpendCurrencyDisplay {
 public:
  using Callback = std::function<void()>;
  virtual ~ISpendCurrencyDisplay() = default;
  // Displayed amount minus the reserved coins.
  virtual int RemainingCoins() const = 0;
  virtual engine::Vector3 CoinIconPosition() const = 0;
  // Nothing reserved, the counter showing the balance.
  virtual void Init() = 0;
  virtual void CommitCoins(int currentPrice) = 0;
  // amount × coinFactor coins leave as amount particles; more than the display holds is
  // clamped to it (logged).
  virtual void EmitSpending(engine::Vector3 startPosition, engine::Vector3 targetPosition,
                            int amount, int coinFactor, bool shouldUpdateCurrencyDisplay,
                            bool shouldConsumeCommittedCoins, Callback onCoinReachTarget) = 0;
  virtual void EmitEarning(engine::Vector3 startPosition, int amount, float animationDuration,
                           int particlesPerSecond, Callback onIndividualParticleDone,
                           Callback onAllParticlesDone) = 0;
  virtual void SetCoinsDisplayVisibility(bool visible) = 0;
  // The coins still available on screen after a commit or a spend.
  std::function<void(int)> OnCurrencyChanged;
};

}  // namespace game
