/*
 * Registers four groups of console options, each forwarding to the hooks its class was given.
 * Actions and edits with an empty hook throw std::logic_error naming what is unavailable, while
 * value reads fall back to a neutral default, so displaying an option does not throw for lack of a
 * hook. Hooks are tested when an option is used, not when it is registered. The callbacks point
 * into the owning object, which is why these classes cannot be copied.
 */
#include "devtools/feature_cheats.h"

#include <stdexcept>
#include <string>

#include "engine/debug/debug_console.h"
#include "engine/log/log.h"

namespace devtools {
namespace {

// A button that runs `action`, or reports that the feature does not offer it here.
std::function<void()> Run(const std::function<void()>& action, const char* what) {
  // The action is captured by reference, so it must be a hook stored in the object's own m_Hooks;
  // the constructor's moved-from parameter or a temporary would leave the button with a dangling
  // reference. The message pointer is kept too, which is fine for the string literals passed here.
  return [&action, what] {
    if (!action) throw std::logic_error(std::string(what) + " is not available in this scene");
    action();
  };
}

}  // namespace

SkipetsCheats::SkipetsCheats(Hooks hooks, ICheatsManager& cheats)
    : m_Hooks(std::move(hooks)), m_Options(cheats, "Skipets") {
  m_Options
      ->Button("Add1Skipet", [this] {
        if (!m_Hooks.increment) throw std::logic_error("skip tickets are not available in this scene");
        m_Hooks.increment(1);
      })
      .Button("ClearSkipets", [this] {
        // Clearing is done by setting the amount to 0, so it needs setAmount and works even if
        // increment is missing.
        if (!m_Hooks.setAmount) throw std::logic_error("skip tickets are not available in this scene");
        m_Hooks.setAmount(0);
      })
      .Button("ShowIntroductionPopup", Run(m_Hooks.showIntroductionPopup, "the introduction popup"))
      .Button("ShowPacksPopup", Run(m_Hooks.showPacksPopup, "the packs popup"))
      .Button("ResetPopupShownData", Run(m_Hooks.resetPopupShownData, "the popups' shown flags"));
}

StarsCheats::StarsCheats(Hooks hooks, ICheatsManager& cheats)
    : m_Hooks(std::move(hooks)), m_Options(cheats, "Stars") {
  // Without a stars hook the count reads 0. The console edits 64-bit integers, so the value is
  // narrowed to the hook's 32 bits.
  m_Options->Int(
      "StarsCount", [this] { return std::int64_t{m_Hooks.stars ? m_Hooks.stars() : 0}; },
      [this](std::int64_t value) {
        if (!m_Hooks.cheatSetStarsAmount) throw std::logic_error("stars are not available in this scene");
        m_Hooks.cheatSetStarsAmount(static_cast<std::int32_t>(value));
      });
}

FlowDifficultyCheats::FlowDifficultyCheats(Hooks hooks, ICheatsManager& cheats)
    : m_Hooks(std::move(hooks)), m_Options(cheats, "FlowDifficulty") {
  // The fallbacks are 0 wins and a multiplier of 1, the factor that changes nothing. The
  // multiplier is given a getter only.
  m_Options
      ->Int("ConsecutiveWins",
            [this] { return std::int64_t{m_Hooks.consecutiveWins ? m_Hooks.consecutiveWins() : 0}; },
            [this](std::int64_t value) {
              if (!m_Hooks.setConsecutiveWins) {
                throw std::logic_error("flow difficulty is not available in this scene");
              }
              m_Hooks.setConsecutiveWins(static_cast<int>(value));
            })
      .Float("FlowMultiplier", [this] { return double{m_Hooks.flowMultiplier ? m_Hooks.flowMultiplier() : 1.0f}; });
}

ArmoryConsoleCheats::ArmoryConsoleCheats(Hooks hooks, ICheatsManager& cheats)
    : m_Hooks(std::move(hooks)), m_Options(cheats, "Armory") {
  // A missing getter reads as false. The card buttons share one message but test their own hooks,
  // so some can work while others report.
  m_Options
      ->Bool("ForceCheatConfig", [this] { return m_Hooks.forceCheatConfig && m_Hooks.forceCheatConfig(); },
             [this](bool value) {
               if (!m_Hooks.setForceCheatConfig) throw std::logic_error("the card collection is not available");
               m_Hooks.setForceCheatConfig(value);
             })
      .Button("UnlockAllCannons", Run(m_Hooks.unlockAllCannons, "the card collection"))
      .Button("UnlockAllMobs", Run(m_Hooks.unlockAllMobs, "the card collection"))
      .Button("UnlockAllChampions", Run(m_Hooks.unlockAllChampions, "the card collection"))
      .Button("AddRandomCannon", Run(m_Hooks.addRandomCannon, "the card collection"))
      .Button("AddRandomMob", Run(m_Hooks.addRandomMob, "the card collection"))
      .Button("AddRandomChampion", Run(m_Hooks.addRandomChampion, "the card collection"))
      .Button("ClearAllCards", Run(m_Hooks.clearAllCards, "the card collection"))
      .Button("LevelUpAllCardToMaxLevel", Run(m_Hooks.levelUpAllCardToMaxLevel, "the card collection"))
      .Button("LevelUpEquippedCardsToMaxLevel", Run(m_Hooks.levelUpEquippedCardsToMaxLevel, "the card collection"))
      .Button("LevelUpLastCard", Run(m_Hooks.levelUpLastCard, "the card collection"));
}

}  // namespace devtools
