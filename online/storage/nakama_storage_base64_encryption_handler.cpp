/*
 * Converts stored text to Base64 and back; the encoding uses no key, so Decrypt restores whatever
 * Encrypt produced.
 */
#include "online/storage/nakama_storage_base64_encryption_handler.h"

#include "engine/json/base64.h"
#include "engine/log/log.h"

namespace online {

std::string NakamaStorageBase64EncryptionHandler::Decrypt(const std::string& text) {
  if (text.empty()) return text;
  std::optional<std::string> decoded = engine::json::Base64Decode(text);
  if (!decoded) {
    engine::log::Error("The input is not a valid Base-64 string");
    return text;
  }
  return *decoded;
}

std::string NakamaStorageBase64EncryptionHandler::Encrypt(const std::string& text) {
  if (text.empty()) return text;
  // Three bytes become four characters, so "Man" is stored as "TWFu".
  return engine::json::Base64Encode(text);
}

}  // namespace online
