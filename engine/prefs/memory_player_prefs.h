#pragma once
// Preference store held in memory only: for tests and tools.

#include <string>

#include "engine/prefs/player_prefs.h"
#include "engine/prefs/pref_values.h"

namespace engine::prefs {

class MemoryPlayerPrefs : public IPlayerPrefs {
 public:
  using Value = PrefValue;

  void SetInt(std::string_view key, int value) override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetFloat(std::string_view key, float value) override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  void SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;

  // Number of Save() calls (tests check that something was saved).
  int SaveCount() const { return m_SaveCount; }
  const PrefValues& Values() const { return m_Values; }

 private:
  PrefValues m_Values;
  int m_SaveCount = 0;
};

}  // namespace engine::prefs
