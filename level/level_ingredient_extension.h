#pragma once
// A weighted pick among designer "ingredients": elements unlocked at a level and switched on
// or off. Only elements with UnlockLevel <= the current level that are enabled take part.
//
// An element type E offers `const LevelIngredientData& Ingredient() const` and
// `bool Enabled() const`.

#include <concepts>
#include <cstdint>
#include <vector>

#include "foundation/utils/random_source.h"

namespace level {

struct LevelIngredientData {
  std::int32_t UnlockLevel = 0;
  float Weight = 1.0f;
};

template <class E>
concept LevelIngredient = requires(const E& e) {
  { e.Ingredient() } -> std::convertible_to<const LevelIngredientData&>;
  { e.Enabled() } -> std::convertible_to<bool>;
};

struct LevelIngredientExtension {
  // Draws r in [0, total weight of the counting elements] and returns the first counting
  // element whose running weight reaches r; the last index when none does (-1 for no elements).
  template <LevelIngredient E>
  static int GetIngredientIndex(const std::vector<E>& ingredients, int currentLevel,
                                foundation::IRandomSource& random) {
    auto counts = [currentLevel](const E& e) {
      return e.Enabled() && e.Ingredient().UnlockLevel <= currentLevel;
    };
    float total = 0.0f;
    for (const E& e : ingredients) {
      if (counts(e)) total += e.Ingredient().Weight;
    }
    const float r = static_cast<float>(random.NextDouble()) * total;
    float sum = 0.0f;
    for (std::size_t i = 0; i < ingredients.size(); ++i) {
      if (!counts(ingredients[i])) continue;  // a locked element is never the answer
      sum += ingredients[i].Ingredient().Weight;
      if (sum >= r) return static_cast<int>(i);
    }
    return static_cast<int>(ingredients.size()) - 1;
  }

  // The chosen element, or null when there are none.
  template <LevelIngredient E>
  static const E* GetIngredient(const std::vector<E>& ingredients, int currentLevel,
                                foundation::IRandomSource& random) {
    const int index = GetIngredientIndex(ingredients, currentLevel, random);
    return index < 0 ? nullptr : &ingredients[static_cast<std::size_t>(index)];
  }
};

}  // namespace level
