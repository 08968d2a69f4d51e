#pragma once
// The key-value preference store: small values that stay on the device (settings, caches,
// local dictionaries). Reading a key that is missing, or that holds another type, returns the
// default. Writes are visible to readers of the same store at once and reach the disk on Save()
// (and when the store is destroyed).

#include <memory>
#include <string>
#include <string_view>

namespace engine::prefs {

class IPlayerPrefs {
 public:
  virtual ~IPlayerPrefs() = default;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Writes pending changes to storage. False (logged) when that failed; the changes stay
  // pending and the next Save tries again.
  virtual bool Save() = 0;
};

}  // namespace engine::prefs
