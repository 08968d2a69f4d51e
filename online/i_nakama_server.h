#pragma once
// What the storage mirror and the data handler use of the game-server connection: the device
// identity, the session state, the server log, the storage calls of the RPC client and the
// hand-over of failed calls (which signs in again on an unauthenticated or internal error).

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/save/storage_object.h"

namespace online {

class NakamaLog;
class ApiResponseException;

// One object of a storage write; an empty version writes without a version check.
struct WriteStorageObject {
  std::string Collection;
  std::string Key;
  std::string Value;
  std::string Version;
};

class INakamaServer {
 public:
  using OnError = std::function<void(std::exception_ptr)>;
  virtual ~INakamaServer() = default;

  virtual std::string DeviceId() const = 0;
  // The signed-in user id; empty without a session.
  virtual std::string UserId() const = 0;
  virtual bool IsUserAuthenticated() const = 0;
  // The device's internet reachability.
  virtual bool IsInternetReachable() const = 0;
  virtual NakamaLog& Log() = 0;
  virtual void HandleException(const ApiResponseException& exception) = 0;

  // Storage calls of the RPC client (PUT and POST of the storage paths). Exactly one callback
  // runs, on the main thread, usually in a later frame.
  virtual void WriteStorageObjects(std::vector<WriteStorageObject> objects,
                                   std::function<void(std::vector<foundation::StorageObjectAck>)> onSuccess,
                                   OnError onError) = 0;
  virtual void ReadStorageObjects(std::vector<foundation::StorageObjectId> ids,
                                  std::function<void(std::vector<foundation::StorageObject>)> onSuccess,
                                  OnError onError) = 0;
  // Any other bearer call of the RPC client: POST path with a JSON body, the JSON answer's text
  // to onSuccess. Exactly one callback runs; without a connection the call fails at once.
  virtual void CallRpc(const std::string& path, const std::string& jsonBody,
                       std::function<void(const std::string&)> onSuccess, OnError onError) {
    (void)path;
    (void)jsonBody;
    (void)onSuccess;
    if (onError) onError(std::make_exception_ptr(std::runtime_error("No connection to the game server")));
  }
};

}  // namespace online
