/*
 * Holds the archive in memory as a map and mirrors it to the preference store as a single JSON
 * text. StartServer has to come first, since it replaces the in-memory map with what the store
 * holds; reads are then answered from memory alone. SetData checks its arguments, changes the map
 * and rewrites the whole text, so the cost of a write grows with the full archive and not with the
 * item changed.
 */
#include "platform/channel/cloud_archive.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/json/utf8.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"

namespace platform {

LocalHostCloudArchive LocalHostCloudArchive::FromJson(std::string_view content,
                                                      std::string* error) {
  LocalHostCloudArchive archive;
  // Blank text returns before the parser sees it, so `error` stays untouched and StartServer logs
  // nothing for it.
  if (content.find_first_not_of(" \t\r\n") == std::string_view::npos) return archive;
  try {
    const nlohmann::json json = nlohmann::json::parse(content);
    if (!json.is_object()) throw std::invalid_argument("not an object");
    for (auto it = json.begin(); it != json.end(); ++it) {
      const nlohmann::json& item = it.value();
      DataItem data;
      // at() throws on a missing member and get() on a wrong type. One bad entry therefore lands
      // in the catch below, which also drops the entries already read: the archive loads whole or
      // empty.
      data.Key = item.at("Key").get<std::string>();
      data.Version = item.at("Version").get<std::int64_t>();
      data.Content = item.at("Content").get<std::string>();
      archive.Data[it.key()] = std::move(data);
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    archive.Data.clear();
  }
  return archive;
}

std::string LocalHostCloudArchive::ToJson() const {
  // The ordered variant writes members in insertion order, so each item reads Key, Version,
  // Content.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, item] : Data) {
    json[key] = {{"Key", item.Key}, {"Version", item.Version}, {"Content", item.Content}};
  }
  return json.dump();
}

std::size_t LocalHostCloudArchiveServer::Utf16Bytes(std::string_view text) {
  if (!engine::json::IsValidUtf8(text)) return SIZE_MAX;
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the sequence length, which holds only because the text was
    // validated above. For example "a", a two-byte letter and a four-byte emoji make 1 + 1 + 2 = 4
    // units, so 8 bytes.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += length == 4 ? 2 : 1;  // four-byte sequences are surrogate pairs in UTF-16
    i += length;
  }
  return units * 2;
}

void LocalHostCloudArchiveServer::StartServer(int autoSyncTime) {
  std::string error;
  m_Cloud = LocalHostCloudArchive::FromJson(m_Prefs.GetString(kPrefsKey), &error);
  if (!error.empty()) {
    engine::log::Error("The cloud archive's stored text cannot be read, it starts empty: {}",
                       error);
  }
  // Zero and negative intervals fall back to 5; an argument of 1 or more is taken as it is.
  m_AutoSyncTime = autoSyncTime < 1 ? 5.0f : static_cast<float>(autoSyncTime);
  m_Cache = m_Cloud;
  m_IsRunning = true;
  m_Modify = false;
}

void LocalHostCloudArchiveServer::SetData(const std::string& key, std::int64_t version,
                                          const std::string& content) {
  if (version < 1) {
    const std::string message = fmt::format("version 需要大于0，当前为：{}", version);
    engine::log::Error("Cloud archive: {}", message);
    throw std::invalid_argument(message);
  }
  const std::size_t size = Utf16Bytes(content);
  if (size == SIZE_MAX) {
    const std::string message =
        fmt::format("content is not UTF-8, key:{} version:{}", engine::json::EscapeForLog(key),
                    version);
    engine::log::Error("Cloud archive: {}", message);
    throw std::invalid_argument(message);
  }
  // The limit itself is allowed: 32256 units are 64512 bytes and pass, one more unit makes 64514
  // and is refused.
  if (size > kMaxContentBytes) {
    // The content is the player's save data: it stays out of the message and the log.
    const std::string message =
        fmt::format("超出存储大小64k（size:{}>{}），请拆分成多个key，key:{} version:{}", size,
                    kMaxContentBytes, engine::json::EscapeForLog(key), version);
    engine::log::Error("Cloud archive: {}", message);
    throw std::invalid_argument(message);
  }
  // Reached only after the checks above, so a refused call leaves both map and store as they were.
  // The new item replaces the old one without comparing versions; a lower version also wins.
  m_Cloud.Data[key] = DataItem{key, version, content};
  m_Modify = false;
  Write();
}

void LocalHostCloudArchiveServer::GetData(
    const std::string& key,
    const std::function<void(const CloudArchiveGetDateResult&)>& success) const {
  // The callback runs before GetData returns, not on a later frame.
  if (!success) return;
  if (auto it = m_Cloud.Data.find(key); it != m_Cloud.Data.end()) {
    success({it->second.Key, it->second.Version, it->second.Content});
  } else {
    success({key, 0, ""});
  }
}

void LocalHostCloudArchiveServer::GetKeys(
    const std::function<void(const CloudArchiveGetKeysResult&)>& success) const {
  if (!success) return;
  CloudArchiveGetKeysResult result;
  for (const auto& [key, item] : m_Cloud.Data) result.KeyVersion.push_back({key, item.Version});
  success(result);
}

void LocalHostCloudArchiveServer::UploadSync() {
  Write();
  m_Modify = false;
}

void LocalHostCloudArchiveServer::Write() {
  m_Prefs.SetString(kPrefsKey, m_Cloud.ToJson());
  // A failed save is logged and not thrown. The map keeps the change, and the next Write sends the
  // full archive again.
  if (!m_Prefs.Save()) engine::log::Error("Cloud archive: the preference store did not save");
}

}  // namespace platform
