#pragma once
// Objects of the game server's storage as the storage mirror and the account merge see them.

#include <string>

namespace foundation {

struct StorageObject {
  std::string Collection;
  std::string Key;
  std::string UserId;
  std::string Value;
  std::string Version;
};

// Acknowledgement of one written storage object.
struct StorageObjectAck {
  std::string Collection;
  std::string Key;
  std::string UserId;
  std::string Version;
};

// Identifies one object to read.
struct StorageObjectId {
  std::string Collection;
  std::string Key;
  std::string UserId;
};

}  // namespace foundation
