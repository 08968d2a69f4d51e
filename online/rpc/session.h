#pragma once
// A session of the game server, built from the token text the server returns. The claims
// ("uid", "usn", "exp") are read from the token's second dot-separated part (Base64url JSON).

#include <cstdint>
#include <optional>
#include <string>

namespace online::rpc {

struct Session;

class ISession {
 public:
  virtual ~ISession() = default;
  virtual const std::string& AuthToken() const = 0;
  virtual const std::string& UserId() const = 0;
  virtual const std::string& Username() const = 0;
  virtual std::int64_t ExpireTime() const = 0;
  virtual bool Created() const = 0;
  // `now` in Unix seconds: the session's expiry is before it.
  bool IsExpired(std::int64_t now) const { return ExpireTime() < now; }
};

class ClientSession final : public ISession {
 public:
  // nullopt when the token is not a readable JSON Web Token with "uid" and "exp": a stored token
  // that does not parse counts as none.
  static std::optional<ClientSession> Restore(const std::string& token);
  static std::optional<ClientSession> FromAnswer(const Session& answer);

  const std::string& AuthToken() const override { return m_AuthToken; }
  const std::string& RefreshToken() const { return m_RefreshToken; }
  const std::string& UserId() const override { return m_UserId; }
  const std::string& Username() const override { return m_Username; }
  std::int64_t ExpireTime() const override { return m_ExpireTime; }
  bool Created() const override { return m_Created; }

 private:
  std::string m_AuthToken;
  std::string m_RefreshToken;
  std::string m_UserId;
  std::string m_Username;
  std::int64_t m_ExpireTime = 0;
  bool m_Created = false;
};

}  // namespace online::rpc
