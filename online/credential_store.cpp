/*
 * Holds credentials as text in memory, loaded from a JSON file on construction and written back
 * only by Save. Setters and deletions mark the store dirty just when they change something, and
 * Save without a change leaves the disk alone. The constructor also moves the given keys over from
 * the plain preferences.
 */
#include "online/credential_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/io/file_system.h"
#include "engine/log/log.h"

namespace online {

CredentialStore::CredentialStore(const std::filesystem::path& file,
                                 engine::prefs::IPlayerPrefs& plain,
                                 const std::vector<std::string>& moveKeys)
    : m_File(file) {
  Load();
  bool moved = false;
  for (const std::string& key : moveKeys) {
    if (!plain.HasKey(key)) continue;
    // A value already held here wins over the plain one, yet the key still counts as moved, so its
    // plain copy is deleted below.
    if (!HasKey(key)) SetString(key, plain.GetString(key));
    moved = true;
  }
  // The plain store forgets them only once they are safely here.
  if (moved && Save()) {
    for (const std::string& key : moveKeys) plain.DeleteKey(key);
    plain.Save();
  }
}

void CredentialStore::Load() {
  // Read as the records are: a FIFO or a device in the file's place is refused, never waited on.
  const engine::io::ReadResult read = engine::io::ReadFileChecked(m_File);
  // Missing, or unreadable (logged by the read): nothing is known.
  if (read.status != engine::io::ReadStatus::Ok) return;
  const nlohmann::json j = nlohmann::json::parse(read.content, nullptr, false);
  if (!j.is_object()) {
    engine::log::Error("The credentials file {} cannot be read; it is treated as empty",
                       m_File.string());
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Values other than strings are skipped, as numbers too are kept as text here.
    if (it->is_string()) m_Values[it.key()] = it->get<std::string>();
  }
  // An older file may have been readable by others: tighten it.
  ::chmod(m_File.c_str(), S_IRUSR | S_IWUSR);
}

bool CredentialStore::Save() {
  if (!m_Dirty) return true;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : m_Values) j[key] = value;
  const std::string text = j.dump(2);
  std::error_code ec;
  std::filesystem::create_directories(m_File.parent_path(), ec);
  const std::string temp = m_File.string() + ".temp";
  ::unlink(temp.c_str());
  // O_EXCL refuses an existing file, which is why a leftover temp is unlinked first. The mode
  // applies from creation, so the text is never in a file that others can read.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC, S_IRUSR | S_IWUSR);
  bool ok = fd >= 0;
  // A write may take only part of the text: if 60 of 100 bytes went out, the next round sends the
  // remaining 40 from offset 60.
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  // The rename swaps the file in one step and comes after fsync, so the old content is replaced
  // only once the new is on disk.
  ok = ok && ::rename(temp.c_str(), m_File.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    engine::log::Error("Could not write the credentials file {}", m_File.string());
    return false;
  }
  // A failed save returns before this, so the store stays dirty and the next Save tries again.
  m_Dirty = false;
  return true;
}

void CredentialStore::SetInt(std::string_view key, int value) { SetString(key, std::to_string(value)); }
int CredentialStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return defaultValue;
  try {
    // stoi reads a leading number, so "12abc" gives 12; text without one, or a value out of range,
    // throws and yields the default.
    return std::stoi(it->second);
  } catch (const std::exception&) {
    return defaultValue;
  }
}
void CredentialStore::SetFloat(std::string_view key, float value) {
  // to_string keeps six decimals, so 0.1234567 comes back as 0.123457.
  SetString(key, std::to_string(value));
}
float CredentialStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return defaultValue;
  try {
    return std::stof(it->second);
  } catch (const std::exception&) {
    return defaultValue;
  }
}
void CredentialStore::SetString(std::string_view key, std::string_view value) {
  auto it = m_Values.find(key);
  if (it != m_Values.end() && it->second == value) return;
  m_Values[std::string(key)] = std::string(value);
  m_Dirty = true;
}
std::string CredentialStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = m_Values.find(key);
  return it == m_Values.end() ? std::string(defaultValue) : it->second;
}
bool CredentialStore::HasKey(std::string_view key) const { return m_Values.find(key) != m_Values.end(); }
void CredentialStore::DeleteKey(std::string_view key) {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return;
  m_Values.erase(it);
  m_Dirty = true;
}
void CredentialStore::DeleteAll() {
  if (m_Values.empty()) return;
  m_Values.clear();
  m_Dirty = true;
}

}  // namespace online
