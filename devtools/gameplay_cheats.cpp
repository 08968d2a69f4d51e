/*
 * Builds one "Gameplay" option container and hands it to the cheats manager. Unlike options that
 * report a missing operation when used, several here are left out entirely if their hook is empty
 * at construction. Currency goes straight to the currency manager, while the rest uses hooks. The
 * callbacks capture this, so the object must outlive their use.
 */
#include "devtools/gameplay_cheats.h"

#include <iterator>

#include "engine/debug/debug_console.h"
#include "engine/log/log.h"
#include "game/economy/i_currency_manager.h"

namespace devtools {

GameplayCheats::GameplayCheats(game::ICurrencyManager& currency, Hooks hooks,
                               ICheatsManager& cheats)
    : m_CurrencyManager(currency), m_Hooks(std::move(hooks)) {
  m_Options = std::make_shared<engine::debug::OptionContainer>("Gameplay");
  auto& o = *m_Options;
  o.Button("AddCurrency", [this] { AddCurrency(); }, "Currency")
      .Button("ClearCurrency", [this] { ClearCurrency(); }, "Currency");
  if (m_Hooks.getLevel) {
    // Stays empty when there is no setLevel hook, so the level is registered with a getter but no
    // working setter.
    std::function<void(std::int64_t)> set;
    if (m_Hooks.setLevel) set = [this](std::int64_t v) { m_Hooks.setLevel(static_cast<int>(v)); };
    o.Int("PlayerLevel", [this] { return static_cast<std::int64_t>(m_Hooks.getLevel()); }, set,
          "Progression");
  }
  o.String("CurrentCohort", [this] {
    // A missing hook and an empty cohort both show as "No tracking".
    const std::string cohort = m_Hooks.cohort ? m_Hooks.cohort() : std::string();
    return cohort.empty() ? std::string("No tracking") : cohort;
  }, {}, "Tracking");
  if (m_Hooks.showCohortsMenu) o.Button("ShowCohortsMenu", m_Hooks.showCohortsMenu, "Tracking");
  if (m_Hooks.resetSave) o.Button("ResetSave", m_Hooks.resetSave, "Save");
  if (m_Hooks.currentLanguage) o.String("CurrentLanguage", m_Hooks.currentLanguage, {}, "Language");
  std::vector<std::string> languages(std::begin(kLanguages), std::end(kLanguages));
  o.Choice("Language", languages, [this] { return m_Language; },
           [this](int v) { SetLanguage(v); }, "Language");
  if (m_Hooks.getZoningIndex) {
    std::function<void(std::int64_t)> set;
    if (m_Hooks.setZoningIndex) {
      set = [this](std::int64_t v) { m_Hooks.setZoningIndex(static_cast<int>(v)); };
    }
    o.Int("ZoningIndex", [this] { return static_cast<std::int64_t>(m_Hooks.getZoningIndex()); },
          set, "Environment");
  }
  // Handed over last, once the container holds its options.
  cheats.AddSrDebugOption(m_Options);
}

void GameplayCheats::AddCurrency() {
  m_CurrencyManager.AddCoins(1000);
  engine::log::Info("Cheat: 1000 coins added, balance {}", m_CurrencyManager.Coins());
}

void GameplayCheats::ClearCurrency() {
  const std::int32_t coins = m_CurrencyManager.Coins();
  // Removes the exact balance, 250 coins out of 250 for example; a zero or negative balance is
  // left as it is.
  if (coins > 0) m_CurrencyManager.RemoveCoins(coins);
  engine::log::Info("Cheat: coins cleared, balance {}", m_CurrencyManager.Coins());
}

void GameplayCheats::SetLanguage(int language) {
  // The index chosen from kLanguages is used directly in kLanguageCodes, so both lists must keep
  // the same order. An index outside the codes leaves the language unchanged.
  if (language < 0 || language >= static_cast<int>(std::size(kLanguageCodes))) return;
  m_Language = language;
  if (m_Hooks.setLanguage) m_Hooks.setLanguage(kLanguageCodes[language]);
}

}  // namespace devtools
