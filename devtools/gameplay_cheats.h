#pragma once
// The debug console's gameplay options: coins, the player's level, the test cohort, a save
// reset, the language and the zoning. The program hands it what each option reaches, so the
// developer tools depend on no feature's concrete classes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "devtools/i_cheats_manager.h"

namespace engine::debug {
class OptionContainer;
}
namespace game {
class ICurrencyManager;
}  // namespace game

namespace devtools {

class GameplayCheats {
 public:
  struct Hooks {
    std::function<int()> getLevel;
    std::function<void(int)> setLevel;
    // The publisher's cohort of the player; empty: no tracking.
    std::function<std::string()> cohort;
    std::function<void()> showCohortsMenu;
    // Wipes the game's records and quits (see ResetSaveFolder).
    std::function<void()> resetSave;
    std::function<std::string()> currentLanguage;
    // A two-letter language code, upper case; the texts on screen are translated again.
    std::function<void(const std::string&)> setLanguage;
    // The zoning's position in the current list, -1 without one; setting an index outside the
    // list is ignored with a log line by the zoning itself.
    std::function<int()> getZoningIndex;
    std::function<void(int)> setZoningIndex;
  };

  // The languages the Language option offers, in order, with their codes.
  static constexpr const char* kLanguages[] = {"English", "French", "German", "Spanish",
                                               "Italian", "Portuguese", "Russian", "Japanese",
                                               "Korean", "Chinese", "Turkish", "Hebrew"};
  static constexpr const char* kLanguageCodes[] = {"EN", "FR", "DE", "ES", "IT", "PT",
                                                   "RU", "JA", "KO", "ZH", "TR", "HE"};

  GameplayCheats(game::ICurrencyManager& currency, Hooks hooks, ICheatsManager& cheats);

  void AddCurrency();
  void ClearCurrency();
  int Language() const { return m_Language; }
  void SetLanguage(int language);

 private:
  game::ICurrencyManager& m_CurrencyManager;
  Hooks m_Hooks;
  // The language last chosen here (not necessarily the one in force: CurrentLanguage tells that).
  int m_Language = 0;
  std::shared_ptr<engine::debug::OptionContainer> m_Options;
};

}  // namespace devtools
