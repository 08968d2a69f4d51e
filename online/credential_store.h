#pragma once
// The connection's credentials (the session token and the device identity) in a file of the
// data folder that only the user may read ("credentials.json", mode 0600), apart from the plain
// preference store that holds the game's settings. A value still in the preference store from
// an older build is moved here once and deleted there.
//
// It is a preference store itself, so the identity and the connection read and write it as
// they would the plain one. Only text values are kept; numbers are kept as their text.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"

namespace online {

class CredentialStore final : public engine::prefs::IPlayerPrefs {
 public:
  static constexpr const char* FileName = "credentials.json";

  // `moveKeys` are taken over from `plain` when this store lacks them. An unreadable file is
  // logged and counts as empty (the game signs in again; the device id is recovered from its
  // copy beside the records).
  CredentialStore(const std::filesystem::path& file, engine::prefs::IPlayerPrefs& plain,
                  const std::vector<std::string>& moveKeys);

  void SetInt(std::string_view key, int value) override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetFloat(std::string_view key, float value) override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  void SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Writes the file (through a temporary file made with mode 0600, then renamed); true when it
  // was written or nothing changed.
  bool Save() override;

  const std::filesystem::path& Path() const { return m_File; }

 private:
  void Load();

  std::filesystem::path m_File;
  std::map<std::string, std::string, std::less<>> m_Values;
  bool m_Dirty = false;
};

}  // namespace online
