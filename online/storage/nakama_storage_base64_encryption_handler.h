#pragma once
// The default encoding of the local copies: Base64 of the UTF-8 bytes.

#include <string>

#include "online/storage/i_nakama_storage.h"

namespace online {

class NakamaStorageBase64EncryptionHandler : public INakamaStorageEncryptionHandler {
 public:
  // Empty text stays empty; text that is not Base64 is logged and returned unchanged.
  std::string Decrypt(const std::string& text) override;
  std::string Encrypt(const std::string& text) override;
};

}  // namespace online
