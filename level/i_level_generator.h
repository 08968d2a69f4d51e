#pragma once
// What other subsystems read of the generated level.

namespace level {

class ILevelGenerator {
 public:
  virtual ~ILevelGenerator() = default;
  // The level built (or just played) is a bonus level.
  virtual bool IsBonusLevel() const = 0;
};

}  // namespace level
