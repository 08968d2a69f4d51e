#pragma once
// When a card unlocks. Only the base-segment condition unlocks a card by itself; every other
// condition waits for an explicit unlock (a purchase, a reward, a developer option).

#include <cstdint>

namespace game {

enum class UnlockConditionType : int { UnlockDioramaSection = 0, WinLevels = 1, KillMobs = 2, IAP = 3 };

class UnlockCondition {
 public:
  UnlockCondition() = default;
  UnlockCondition(UnlockConditionType conditionType, std::int32_t value)
      : m_ConditionType(conditionType), m_Value(value) {}

  UnlockConditionType GetUnlockConditionType() const { return m_ConditionType; }
  // For UnlockDioramaSection: the base segment index from which the card unlocks.
  std::int32_t UnlockValue() const { return m_Value; }

  bool WouldBeUnlockedAtDiorama(int dioramaSegmentIndex) const {
    return m_ConditionType == UnlockConditionType::UnlockDioramaSection &&
           dioramaSegmentIndex >= m_Value;
  }
  // A card with this condition is owned from the very first start.
  bool IsUnlockedByDefault() const {
    return m_ConditionType == UnlockConditionType::UnlockDioramaSection && m_Value == 0;
  }

  bool operator==(const UnlockCondition&) const = default;

 private:
  UnlockConditionType m_ConditionType = UnlockConditionType::UnlockDioramaSection;
  std::int32_t m_Value = 0;
};

}  // namespace game
