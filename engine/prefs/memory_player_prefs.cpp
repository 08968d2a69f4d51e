/*
 * Keeps typed values in one map: a setter replaces whatever the key held, its type included, and
 * the getters read through ReadPref. Save writes nothing and just counts its calls, so the values
 * live as long as the object.
 */
#include "engine/prefs/memory_player_prefs.h"

namespace engine::prefs {

void MemoryPlayerPrefs::SetInt(std::string_view key, int value) {
  m_Values.insert_or_assign(std::string(key), Value(value));
}

int MemoryPlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
  // Nothing is converted: after SetFloat("a", 2.0f), GetInt("a", 7) returns 7.
  return ReadPref<int>(m_Values, key, defaultValue);
}

void MemoryPlayerPrefs::SetFloat(std::string_view key, float value) {
  m_Values.insert_or_assign(std::string(key), Value(value));
}

float MemoryPlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
  return ReadPref<float>(m_Values, key, defaultValue);
}

void MemoryPlayerPrefs::SetString(std::string_view key, std::string_view value) {
  m_Values.insert_or_assign(std::string(key), Value(std::string(value)));
}

std::string MemoryPlayerPrefs::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
  return ReadPref<std::string>(m_Values, key, defaultValue);
}

bool MemoryPlayerPrefs::HasKey(std::string_view key) const {
  // True for a value of whatever type, so a getter of another type can still return its default.
  return m_Values.find(key) != m_Values.end();
}

void MemoryPlayerPrefs::DeleteKey(std::string_view key) {
  auto it = m_Values.find(key);
  if (it != m_Values.end()) m_Values.erase(it);
}

void MemoryPlayerPrefs::DeleteAll() {
  m_Values.clear();
}

bool MemoryPlayerPrefs::Save() {
  ++m_SaveCount;
  return true;
}

}  // namespace engine::prefs
