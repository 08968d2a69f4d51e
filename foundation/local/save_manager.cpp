/*
 * Keeps string entries in memory in insertion order and writes the whole dictionary as one JSON
 * text into a single preference after each accepted set or actual removal. Init has to run before
 * the first change, or that write would replace the stored text with a nearly empty dictionary;
 * both manager constructors call it. The managers use different key suffixes, so their entries
 * stay apart. PlayerPrefInteger skips the dictionary and uses a preference of its own.
 */
#include "foundation/local/save_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/json/utf8.h"
#include "engine/prefs/player_prefs.h"

namespace foundation {

// The pointer leads into the entry list, so adding, removing or reloading entries can invalidate
// it.
const std::string* SaveDictionnary::Find(std::string_view key) const {
  for (const auto& [k, v] : m_Entries) {
    if (k == key) return &v;
  }
  return nullptr;
}

bool SaveDictionnary::Set(std::string key, std::string value) {
  // nlohmann refuses to write a string that is not UTF-8: one such entry would make every
  // later write of the whole dictionary fail.
  if (!engine::json::IsValidUtf8(key) || !engine::json::IsValidUtf8(value)) {
    engine::log::Error("Local save entry \"{}\" is not UTF-8 text and is not stored: \"{}\"",
                       engine::json::EscapeForLog(key), engine::json::EscapeForLog(value));
    return false;
  }
  // Replacing in place keeps keys unique and in their original position.
  for (auto& [k, v] : m_Entries) {
    if (k == key) {
      v = std::move(value);
      return true;
    }
  }
  m_Entries.emplace_back(std::move(key), std::move(value));
  return true;
}

bool SaveDictionnary::Remove(std::string_view key) {
  auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                         [&](const auto& e) { return e.first == key; });
  if (it == m_Entries.end()) return false;
  m_Entries.erase(it);
  return true;
}

// Writes two parallel arrays in which equal indexes belong together: a=1 and b=2 become m_Keys [a,
// b] and m_Values [1, 2].
std::string SaveDictionnary::ToJsonText() const {
  nlohmann::ordered_json json;
  json["m_Keys"] = nlohmann::ordered_json::array();
  json["m_Values"] = nlohmann::ordered_json::array();
  for (const auto& [k, v] : m_Entries) {
    json["m_Keys"].push_back(k);
    json["m_Values"].push_back(v);
  }
  return json.dump();
}

bool SaveDictionnary::FromJsonText(std::string_view text) {
  // Cleared before parsing, so a failed read leaves an empty dictionary, not the old entries.
  m_Entries.clear();
  std::vector<std::string> keys;
  std::vector<std::string> values;
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object()) throw std::runtime_error("not a JSON object");
    // A missing array counts as empty, but an element that is not a string throws and rejects the
    // whole text.
    if (json.contains("m_Keys")) keys = json.at("m_Keys").get<std::vector<std::string>>();
    if (json.contains("m_Values")) values = json.at("m_Values").get<std::vector<std::string>>();
  } catch (const std::exception& e) {
    engine::log::Error("The local save dictionary cannot be read: {}", e.what());
    return false;
  }
  if (keys.size() != values.size()) {
    engine::log::Error(
        "there are {} keys and {} values after deserialization. Make sure that both key and value "
        "types are serializable.",
        keys.size(), values.size());
  }
  // Unpaired entries at the end are dropped: 3 keys with 2 values keep the first 2 pairs, and the
  // load still succeeds.
  const std::size_t n = std::min(keys.size(), values.size());
  // Going through Set repeats the UTF-8 check and lets a later duplicate key overwrite the earlier
  // one.
  for (std::size_t i = 0; i < n; ++i) Set(keys[i], values[i]);
  return true;
}

LocalSaveStore::LocalSaveStore(engine::prefs::IPlayerPrefs& prefs, std::string prefKey)
    : m_Prefs(prefs), m_PrefKey(std::move(prefKey)) {}

void LocalSaveStore::Init() {
  // An absent preference reads as an empty object, so a first run loads no entries and logs no
  // error.
  const std::string text = m_Prefs.GetString(m_PrefKey, "{}");
  if (!m_Data.FromJsonText(text)) {
    // Kept aside under its own key so that nothing is lost when the store is next written.
    m_Prefs.SetString(m_PrefKey + "_unreadable", text);
  }
}

std::optional<std::string> LocalSaveStore::GetKey(std::string_view key) const {
  const std::string* v = m_Data.Find(key);
  if (!v) return std::nullopt;
  return *v;
}

bool LocalSaveStore::SetKey(const std::string& key, const std::string& value) {
  // A refused entry leaves both the memory and the preference as they were.
  if (!m_Data.Set(key, value)) return false;
  Save();
  return true;
}

void LocalSaveStore::DeleteKey(std::string_view key) {
  if (m_Data.Remove(key)) Save();
}

void LocalSaveStore::Save() {
  m_Prefs.SetString(m_PrefKey, m_Data.ToJsonText());
}

void LocalSaveStore::LogUnreadable(std::string_view key, std::string_view text,
                                   std::string_view why) const {
  engine::log::Warning(
      "Local save value \"{}\" of {} cannot be read ({}): \"{}\"; the default is used",
      engine::json::EscapeForLog(key), m_PrefKey, why, engine::json::EscapeForLog(text));
}

void LocalSaveStore::LogUnwritable(std::string_view key, std::string_view why) const {
  engine::log::Error("Local save value \"{}\" of {} cannot be written ({}); it is not stored",
                     engine::json::EscapeForLog(key), m_PrefKey, why);
}

SaveManager::SaveManager(engine::prefs::IPlayerPrefs& prefs, const std::string& productName)
    : LocalSaveStore(prefs, productName + "_SAVE_") {
  Init();
}

// Ignores case and drops whitespace even inside the word, so " T rue" reads as true, while "1"
// gives none.
std::optional<bool> SaveManager::ParseBool(std::string_view text) {
  std::string t;
  for (char c : text) {
    // The cast matters: a plain char may be negative, and isspace and tolower are undefined for
    // such values other than EOF.
    if (!std::isspace(static_cast<unsigned char>(c))) {
      t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (t == "true") return true;
  if (t == "false") return false;
  return std::nullopt;
}

JsonSaveManager::JsonSaveManager(engine::prefs::IPlayerPrefs& prefs, const std::string& productName)
    : LocalSaveStore(prefs, productName + "_JSON_SAVE_") {
  Init();
}

int PlayerPrefInteger::Value() const {
  return m_Prefs.GetInt(m_Key, 0);
}
void PlayerPrefInteger::SetValue(int value) {
  m_Prefs.SetInt(m_Key, value);
}

}  // namespace foundation
