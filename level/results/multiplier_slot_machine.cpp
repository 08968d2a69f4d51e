/*
 * Draws a multiplier by weight, lays out a shuffled strip that ends on it, and scrolls that strip
 * over time. Play resets the whole run; Tick must then be called with the elapsed seconds until
 * the strip stops and the completion callback runs. Callers read the position and slot amounts
 * between ticks.
 */
#include "level/results/multiplier_slot_machine.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "foundation/utils/random_source.h"

namespace level {

std::vector<int> BuildSlotPool(const std::vector<SlotMultiplier>& table, int weightMultiplier,
                               int chosenAmount) {
  std::vector<int> pool;
  bool chosenSkipped = false;
  for (const SlotMultiplier& entry : table) {
    int count = std::max(0, entry.m_Weight) * std::max(0, weightMultiplier);
    // The match is by amount, not by entry: if two entries both pay x2, only the first with a
    // positive count gives up a slot.
    if (!chosenSkipped && entry.m_MultiplierAmount == chosenAmount && count > 0) {
      --count;
      chosenSkipped = true;
    }
    pool.insert(pool.end(), static_cast<std::size_t>(count), entry.m_MultiplierAmount);
  }
  return pool;
}

SlotMultiplier MultiplierSlotMachine::Play(std::function<void(SlotMultiplier)> onComplete) {
  int total = 0;
  for (const SlotMultiplier& entry : m_DefaultRandomMultiplier) total += std::max(0, entry.m_Weight);
  SlotMultiplier chosen;
  if (total <= 0) {
    engine::log::Error("Slot machine: the multiplier table has no weight; x1 is played");
  } else {
    // Relies on Range leaving out its upper bound. With weights 3 and 1, a pick of 2 becomes -1 at
    // the first entry and takes it; a pick of 3 becomes 0 there, then -1 at the second.
    int pick = m_Random.Range(0, total);
    for (const SlotMultiplier& entry : m_DefaultRandomMultiplier) {
      pick -= std::max(0, entry.m_Weight);
      if (pick < 0) {
        chosen = entry;
        break;
      }
    }
  }
  Play(chosen, std::move(onComplete));
  return chosen;
}

void MultiplierSlotMachine::Play(SlotMultiplier selected,
                                 std::function<void(SlotMultiplier)> onComplete) {
  m_Selected = selected;
  m_OnComplete = std::move(onComplete);
  std::vector<int> pool =
      BuildSlotPool(m_DefaultRandomMultiplier, m_WeightMultiplier, selected.m_MultiplierAmount);
  // The other slots take the pool in random order; slot 0 with the chosen amount comes last.
  m_SlotAmounts.clear();
  while (!pool.empty()) {
    const int index = m_Random.Range(0, static_cast<int>(pool.size()));
    m_SlotAmounts.push_back(pool[static_cast<std::size_t>(index)]);
    pool.erase(pool.begin() + index);
  }
  m_SlotAmounts.push_back(selected.m_MultiplierAmount);
  m_Position = 0.0f;
  // The travel is one slot height less than the strip's length: four slots of 100 stop at 300,
  // with the last one centred.
  m_End = m_SlotHeight * static_cast<float>(m_SlotAmounts.size() - 1);
  m_NextTick = m_SlotHeight;
  m_Elapsed = 0.0f;
  m_Playing = true;
  if (m_Duration <= 0.0f) Tick(0.0f);
}

void MultiplierSlotMachine::Tick(float dt) {
  if (!m_Playing) return;
  m_Elapsed += dt;
  if (m_Elapsed <= m_Duration) {
    float k = m_Elapsed / m_Duration;
    if (m_AnimationCurve) k = m_AnimationCurve(k);
    k = std::clamp(k, 0.0f, 1.0f);
    m_Position = m_End * k;
    // One tick per slot passed on the way; the last one is the stop's.
    if (m_SlotHeight > 0.0f && m_NextTick < m_End && m_Position >= m_NextTick) {
      // Moves the threshold to the next slot boundary: position 130 with height 100 gives 200. A
      // step that crosses several boundaries raises one event.
      m_NextTick = m_Position - std::fmod(m_Position, m_SlotHeight) + m_SlotHeight;
      m_OnSlotCentered.Invoke();
    }
    return;
  }
  m_Position = m_End;
  m_Playing = false;
  m_OnSlotCentered.Invoke();
  // The callback is moved out and m_Playing is already false, so it may start a new Play without
  // its state being overwritten here.
  if (auto complete = std::move(m_OnComplete)) complete(m_Selected);
}

int MultiplierSlotMachine::CenteredAmount() const {
  if (m_SlotAmounts.empty()) return 0;
  // Rounds to the nearest slot: with height 100, position 149 is slot 1 and 150 is slot 2.
  const int index =
      m_SlotHeight > 0.0f ? static_cast<int>(std::lround(m_Position / m_SlotHeight)) : 0;
  return m_SlotAmounts[static_cast<std::size_t>(
      std::clamp(index, 0, static_cast<int>(m_SlotAmounts.size()) - 1))];
}

}  // namespace level
