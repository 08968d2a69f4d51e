#pragma once
// Small device-only values kept in one preference key each, as a dictionary stored in the
// layout {"m_Keys":[...],"m_Values":[...]}: SaveManager (values as plain invariant text, under
// the product name + "_SAVE_") and JsonSaveManager (values as JSON text, product name +
// "_JSON_SAVE_"). Every Set rewrites the whole dictionary into its key; meant for a few dozen
// values. Reading is tolerant: an unreadable value gives the default and is logged, an
// unreadable dictionary is kept aside and the store starts empty. A key or value that is not
// UTF-8 text cannot be stored (the dictionary is JSON): it is refused alone and logged, and
// the other keys keep saving.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/json.h"
#include "engine/json/number_text.h"
#include "engine/log/log.h"
#include "foundation/clock/date_time.h"

namespace engine::prefs {
class IPlayerPrefs;
}

namespace foundation {

// String-to-string dictionary in insertion order, serialised as two parallel lists.
class SaveDictionnary {
 public:
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  const std::string* Find(std::string_view key) const;
  // False (logged) when the key or the value is not valid UTF-8; the entry is then unchanged.
  bool Set(std::string key, std::string value);
  bool Remove(std::string_view key);
  void Clear() { m_Entries.clear(); }
  std::size_t Count() const { return m_Entries.size(); }
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_Entries; }

  std::string ToJsonText() const;
  // Replaces the entries. False (logged) when the text cannot be read; pairs beyond the shorter
  // list of uneven lists are dropped with the error line.
  bool FromJsonText(std::string_view text);

 private:
  std::vector<std::pair<std::string, std::string>> m_Entries;
};

class LocalSaveStore {
 public:
  LocalSaveStore(engine::prefs::IPlayerPrefs& prefs, std::string prefKey);
  virtual ~LocalSaveStore() = default;

  // Loads the dictionary from its preference key ("{}" when absent).
  void Init();
  bool HasKey(std::string_view key) const { return m_Data.Contains(key); }
  // The stored text; none when the key is absent.
  std::optional<std::string> GetKey(std::string_view key) const;
  // Stores the text and writes the whole dictionary back at once. False (logged, nothing
  // written) when the key or the text is not valid UTF-8.
  bool SetKey(const std::string& key, const std::string& value);
  void DeleteKey(std::string_view key);
  void Save();
  const std::string& PrefKey() const { return m_PrefKey; }
  const SaveDictionnary& Data() const { return m_Data; }

 protected:
  void LogUnreadable(std::string_view key, std::string_view text, std::string_view why) const;
  void LogUnwritable(std::string_view key, std::string_view why) const;

 private:
  engine::prefs::IPlayerPrefs& m_Prefs;
  std::string m_PrefKey;
  SaveDictionnary m_Data;
};

// Plain text values: bool "True"/"False", integers in decimal, floating point and date-times in
// invariant round-trip text.
class SaveManager : public LocalSaveStore {
 public:
  // productName prefixes the preference key. Loads at once.
  SaveManager(engine::prefs::IPlayerPrefs& prefs, const std::string& productName);

  template <class T>
  T Get(std::string_view key, T defaultValue) const;
  // False (logged, nothing stored) for text that is not UTF-8.
  template <class T>
  bool Set(const std::string& key, const T& value) {
    return SetKey(key, ToText(value));
  }

  static std::string ToText(bool value) { return value ? "True" : "False"; }
  static std::string ToText(int value) { return engine::json::FormatInt(value); }
  static std::string ToText(std::int64_t value) { return engine::json::FormatInt(value); }
  static std::string ToText(float value) { return engine::json::FormatFloat(value); }
  static std::string ToText(double value) { return engine::json::FormatDouble(value); }
  static std::string ToText(const std::string& value) { return value; }
  static std::string ToText(const char* value) { return value ? value : ""; }
  static std::string ToText(LocalDateTime value) { return ToRoundTripString(value); }

  static std::optional<bool> ParseBool(std::string_view text);
};

// JSON text values.
class JsonSaveManager : public LocalSaveStore {
 public:
  JsonSaveManager(engine::prefs::IPlayerPrefs& prefs, const std::string& productName);

  template <class T>
  T Get(std::string_view key, T defaultValue) const {
    std::optional<std::string> text = GetKey(key);
    if (!text) return defaultValue;
    try {
      return engine::json::GetChecked<T>(nlohmann::json::parse(*text));
    } catch (const std::exception& e) {
      LogUnreadable(key, *text, e.what());
      return defaultValue;
    }
  }
  // False (logged, nothing stored) when the value cannot be written as JSON, e.g. a string in
  // it is not UTF-8.
  template <class T>
  bool Set(const std::string& key, const T& value) {
    std::string text;
    try {
      text = nlohmann::json(value).dump();
    } catch (const std::exception& e) {
      LogUnwritable(key, e.what());
      return false;
    }
    return SetKey(key, text);
  }
};

template <class T>
T SaveManager::Get(std::string_view key, T defaultValue) const {
  std::optional<std::string> text = GetKey(key);
  if (!text) return defaultValue;
  std::optional<T> value;
  if constexpr (std::is_same_v<T, bool>) {
    value = ParseBool(*text);
  } else if constexpr (std::is_same_v<T, int>) {
    value = engine::json::ParseInt32(*text);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    value = engine::json::ParseInt64(*text);
  } else if constexpr (std::is_same_v<T, float>) {
    value = engine::json::ParseFloat(*text);
  } else if constexpr (std::is_same_v<T, double>) {
    value = engine::json::ParseDouble(*text);
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = *text;
  } else if constexpr (std::is_same_v<T, LocalDateTime>) {
    value = ParseDateTime(*text);
  } else {
    static_assert(!sizeof(T*),
                  "SaveManager stores bool, int, int64, float, double, string and dates");
  }
  if (!value) {
    LogUnreadable(key, *text, "not a value of the expected type");
    return defaultValue;
  }
  return *value;
}

// One entry of the SaveManager with a default and a cache.
template <class T>
class PersistentVariable {
 public:
  PersistentVariable(SaveManager& saveManager, std::string key, T defaultValue)
      : s_SaveManager(saveManager),
        m_Key(std::move(key)),
        m_DefaultValue(std::move(defaultValue)) {}

  // Read once; later reads return the cache.
  const T& Value() {
    if (!m_Init) {
      m_Value = s_SaveManager.Get<T>(m_Key, m_DefaultValue);
      m_Init = true;
    }
    return m_Value;
  }
  // Cached and written at once; a later first read reads the stored text again.
  void SetValue(const T& value) {
    m_Value = value;
    s_SaveManager.Set<T>(m_Key, value);
  }
  const std::string& Key() const { return m_Key; }

 private:
  SaveManager& s_SaveManager;
  bool m_Init = false;
  T m_Value{};
  std::string m_Key;
  T m_DefaultValue;
};

// A list entry of the JsonSaveManager; the live list is changed in place and stored by
// PersistList().
template <class T>
class PersistentList {
 public:
  PersistentList(JsonSaveManager& saveManager, std::string playerPrefKey,
                 std::vector<T> defaultValue = {})
      : s_SaveManager(saveManager),
        m_Key(std::move(playerPrefKey)),
        m_DefaultValue(std::move(defaultValue)) {}

  std::vector<T>& Value() {
    if (!m_Init) {
      m_Value = s_SaveManager.Get<std::vector<T>>(m_Key, m_DefaultValue);
      m_Init = true;
    }
    return m_Value;
  }
  void PersistList() { s_SaveManager.Set(m_Key, Value()); }

 private:
  JsonSaveManager& s_SaveManager;
  bool m_Init = false;
  std::vector<T> m_Value;
  std::string m_Key;
  std::vector<T> m_DefaultValue;
};

// One integer preference key, read and written at once.
class PlayerPrefInteger {
 public:
  PlayerPrefInteger(engine::prefs::IPlayerPrefs& prefs, std::string key)
      : m_Prefs(prefs), m_Key(std::move(key)) {}
  int Value() const;
  void SetValue(int value);

 private:
  engine::prefs::IPlayerPrefs& m_Prefs;
  std::string m_Key;
};

}  // namespace foundation
