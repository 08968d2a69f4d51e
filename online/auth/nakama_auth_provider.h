#pragma once
// A sign-in provider: links the account of the connection's client to one outside identity,
// unlinks it, and signs in to the account that already owns it on a fresh client (for a merge).
// Whether it is linked is remembered on this device as the integer preference named after the
// provider's class (1 linked, -1 unlinked; unset is unlinked). Every operation catches its own
// failures and answers through its callback exactly once; no identity token reaches the log.

#include <functional>
#include <memory>
#include <string>

#include "online/i_account_manager.h"

namespace engine::prefs {
class IPlayerPrefs;
}

namespace online {

class NakamaServer;
namespace rpc {
class NakamaHttpClient;
}

class NakamaAuthProvider {
 public:
  NakamaAuthProvider(NakamaServer& nakama, engine::prefs::IPlayerPrefs& prefs)
      : Nakama(nakama), m_Prefs(prefs) {}
  virtual ~NakamaAuthProvider() = default;

  // "EmailPasswordAuthProvider", "GooglePlayAuthProvider", ...
  virtual const char* ClassName() const = 0;
  virtual void Init() {}
  virtual void Link(std::function<void(LinkResult)> done) = 0;
  virtual void Unlink(std::function<void(bool)> done) = 0;
  // The signed-in client of the account owning the identity, or none.
  virtual void Authenticate(std::function<void(std::unique_ptr<rpc::NakamaHttpClient>)> done) = 0;

  void SetLinked();
  void SetUnlinked();
  bool IsLinked() const;

 protected:
  NakamaServer& Nakama;

 private:
  engine::prefs::IPlayerPrefs& m_Prefs;
};

}  // namespace online
