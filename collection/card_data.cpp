#include "collection/card_data.h"

#include <cmath>
#include <limits>
#include <utility>

namespace collection {

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// A float that may exceed the int range, as an int that saturates.
std::int32_t SaturatingToInt(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  if (static_cast<double>(value) >= static_cast<double>(kMaxInt)) return kMaxInt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t CardLevelPrice(const CardProgressionConfig& progression, std::int32_t level) {
  const float f = static_cast<float>(std::max(progression.PriceIncreasePercentage(), 0)) / 100.0f;
  float p = static_cast<float>(std::max(progression.InitialPrice(), 0));
  // Each step raises the price by at least 5 or leaves it where it is, and with a percentage of
  // at least 1 the growth turns geometric, so the loop ends within a few thousand steps at the
  // latest: at a fixed point or at saturation.
  for (std::int32_t i = 1; i < level; ++i) {
    const float next = 5.0f * std::ceil((f * p + p) / 5.0f);
    if (next == p) break;
    p = next;
    if (static_cast<double>(p) >= static_cast<double>(kMaxInt)) return kMaxInt;
  }
  return SaturatingToInt(std::ceil(p));
}

std::int32_t CoinsPerParticle(std::int32_t levelPrice, std::int32_t particlesPerSecond,
                              float secondsForFullPrice) {
  const float particles = static_cast<float>(particlesPerSecond) * secondsForFullPrice;
  if (!(particles > 0.0f) || !std::isfinite(particles)) return std::max(levelPrice, 1);
  return std::max(SaturatingToInt(std::ceil(static_cast<float>(levelPrice) / particles)), 1);
}

CardData::CardData(const CardConfig& config, std::shared_ptr<CardState> state)
    : m_Config(&config), m_State(state ? std::move(state) : std::make_shared<CardState>()) {}

int CardData::LevelPrice() const {
  const std::int32_t level = m_State->Level;
  if (!m_HasCachedPrice || m_CachedPriceLevel != level) {
    m_CachedPrice = CardLevelPrice(m_Config->m_CardProgressionConfig, level);
    m_CachedPriceLevel = level;
    m_HasCachedPrice = true;
    ++m_PriceComputations;
  }
  return m_CachedPrice;
}

float CardData::Progress() const {
  const int price = LevelPrice();
  if (price <= 0) return 1.0f;
  return 1.0f - static_cast<float>(m_State->RemainingCoinsToLevelUp) / static_cast<float>(price);
}

void CardData::SpendOnLevelUp(std::int32_t coins, bool isRv) {
  m_State->RemainingCoinsToLevelUp -= coins;
  if (isRv) ++m_State->RvsUsedToLevelUp;
}

void CardData::IncreaseCardLevel() {
  if (m_State->Level < kMaxInt) ++m_State->Level;
  m_State->RemainingCoinsToLevelUp = LevelPrice();
  m_State->RvsUsedToLevelUp = 0;
}

}  // namespace collection
