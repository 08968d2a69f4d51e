#pragma once
// The storage mirror of the saved records as its users see it: a complete copy on the device,
// mirrored to the game server's storage when a cloud read or write is allowed.

#include <functional>
#include <string>
#include <vector>

#include "foundation/save/record_type.h"

namespace online {

class INakamaServer;

// Resolves diverged copies: merged JSON text from the local text (dataA) and the server's (dataB).
class INakamaStorageMergeHandler {
 public:
  virtual ~INakamaStorageMergeHandler() = default;
  virtual std::string Merge(const foundation::RecordType& dataType, const std::string& dataA,
                            const std::string& dataB) = 0;
};

class INakamaStorageEncryptionHandler {
 public:
  virtual ~INakamaStorageEncryptionHandler() = default;
  virtual std::string Decrypt(const std::string& text) = 0;
  virtual std::string Encrypt(const std::string& text) = 0;
};

// One record's text for a local commit.
struct LocalRecordWrite {
  std::string key;
  std::string text;
};

class INakamaStorage {
 public:
  // Text is empty when no copy exists.
  using OnKeyRead = std::function<void(const std::string& key, const std::string& text)>;
  using OnRead = std::function<void(const std::string& text)>;
  virtual ~INakamaStorage() = default;

  // Without an encryption handler the Base64 handler is used.
  virtual void Init(INakamaServer& nakama, INakamaStorageMergeHandler* mergeHandler,
                    INakamaStorageEncryptionHandler* encryptionHandler) = 0;
  // Local copy first, then the server when allowed; onError when the cloud copy was not written.
  // Throws when the local copy cannot be written.
  virtual void Write(const foundation::RecordType& dataType, const std::string& dataToWrite,
                     std::function<void()> onComplete, std::function<void()> onError,
                     bool forceSync) = 0;
  // The local copies of several records as one commit: on the device all of them are replaced,
  // or none is. Throws when they were not written. Each key is then due for the server (see
  // IsCloudWritePending) until a cloud write of it is acknowledged.
  virtual void WriteLocalTogether(const std::vector<LocalRecordWrite>& writes) = 0;
  // The server half of Write, for a text already on the device.
  virtual void WriteToCloud(const foundation::RecordType& dataType, const std::string& dataToWrite,
                            std::function<void()> onComplete, std::function<void()> onError,
                            bool forceSync) = 0;
  // The key's local copy was written and no server has acknowledged it since. Kept on the
  // device beside the copies, so that what a run could not send is sent by a later one.
  virtual bool IsCloudWritePending(const std::string& dataKey) const = 0;
  virtual void Read(const std::vector<const foundation::RecordType*>& dataTypes,
                    OnKeyRead onComplete, bool forceSync) = 0;
  virtual void Read(const foundation::RecordType& dataType, OnRead onComplete, bool forceSync) = 0;
  // Throws when the file cannot be written. A key that is not a safe file name is refused, and
  // so is a key whose local copy could not be read (see IsLocalCopyUnreadable).
  virtual void WriteToLocal(const std::string& dataKey, const std::string& data) = 0;
  // The decoded local copy; empty when there is none or it cannot be read (which the next call
  // of IsLocalCopyUnreadable tells apart).
  virtual std::string ReadFromLocal(const std::string& dataKey) = 0;
  virtual void UpdateLastSeenVersion(const std::string& dataKey, const std::string& version) = 0;
  virtual bool CanWriteToCloud(const std::string& dataKey, bool force) const = 0;
  virtual bool CanReadFromCloud(const std::string& dataKey, bool force) const = 0;
  virtual void CleanLocalData() = 0;

  // A stored text of this key did not parse: keep it in "<key>.corrupt" beside the local copy,
  // forget the key's last seen version and keep the server copy from being written over until a
  // server read of the key has been merged (or has shown there is no server copy).
  virtual void KeepAside(const std::string& dataKey, const std::string& text) = 0;
  virtual bool IsCloudWriteHeld(const std::string& dataKey) const = 0;

  // The last read of this key's local copy found a file it could not read (rights, an I/O
  // error, no memory, a record folder leading out of the data folder). Until a read succeeds the
  // copy is not written over, locally or on the server, and the server's last seen version is
  // left as it was.
  virtual bool IsLocalCopyUnreadable(const std::string& dataKey) const = 0;
};

}  // namespace online
