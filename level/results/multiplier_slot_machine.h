#pragma once
// A strip of multiplier slots that scrolls for a set time and stops on a multiplier drawn from
// a weighted table. Slot 0 always shows the chosen multiplier and is where the strip stops;
// the other slots show the rest of the pool in random order:
//
//   table {x2 weight 3, x3 weight 1}, weight multiplier 1, chosen x2
//   pool  {2, 2, 3}  ->  4 slots: [2, 3, 2] scrolling by, then slot 0 (x2) at the stop
//
// The strip is modelled as a line of slot heights; the view places its slot objects from
// Position() and SlotAmounts().

#include <functional>
#include <vector>

#include "engine/event.h"

namespace foundation {
class IRandomSource;
}

namespace level {

struct SlotMultiplier {
  int m_MultiplierAmount = 1;
  int m_Weight = 1;
};

// The amounts still to place: each entry weight × weightMultiplier times, once fewer for the
// chosen one (slot 0 shows it).
std::vector<int> BuildSlotPool(const std::vector<SlotMultiplier>& table, int weightMultiplier,
                               int chosenAmount);

class MultiplierSlotMachine {
 public:
  float m_Duration = 1.0f;
  int m_WeightMultiplier = 1;
  float m_SlotHeight = 100.0f;
  std::vector<SlotMultiplier> m_DefaultRandomMultiplier;
  // The easing over 0..1; linear when not set.
  std::function<float(float)> m_AnimationCurve;
  // Raised each time the strip has moved by one slot, and at the stop.
  engine::Event<void()> m_OnSlotCentered;

  explicit MultiplierSlotMachine(foundation::IRandomSource& random) : m_Random(random) {}

  // Draws the multiplier by weight and starts the strip; returns the drawn entry at once.
  SlotMultiplier Play(std::function<void(SlotMultiplier)> onAnimationComplete = {});
  void Play(SlotMultiplier selected, std::function<void(SlotMultiplier)> onAnimationComplete);
  // Advances the running strip by dt seconds.
  void Tick(float dt);

  bool IsPlaying() const { return m_Playing; }
  // Slot amounts in strip order: the pool's slots first, slot 0 (the chosen one) last.
  const std::vector<int>& SlotAmounts() const { return m_SlotAmounts; }
  float Position() const { return m_Position; }
  // The amount at the strip's window now.
  int CenteredAmount() const;

 private:
  foundation::IRandomSource& m_Random;
  std::vector<int> m_SlotAmounts;
  std::function<void(SlotMultiplier)> m_OnComplete;
  SlotMultiplier m_Selected;
  float m_Elapsed = 0.0f;
  float m_Position = 0.0f;
  float m_End = 0.0f;
  float m_NextTick = 0.0f;
  bool m_Playing = false;
};

}  // namespace level
