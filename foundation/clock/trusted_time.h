#pragma once
// A server-corrected Unix clock: asks the time server for its epoch seconds every four hours
// and advances that value by locally measured (unscaled) time in between. Before the first
// answer it runs on the device's UTC clock. Ticked every frame; one instance per process.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/net/http.h"
#include "foundation/clock/date_time.h"
#include "foundation/clock/i_trusted_time.h"

namespace engine {
class Time;
}

namespace foundation {

// The remote-configuration item that may name the time server's host (empty: not set).
struct TrustedTimeConfig {
  static constexpr const char* kItemName = "TrustedTime";
  std::string host;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TrustedTimeConfig, host)
};

struct TrustedTimeSettings {
  // The environment variable that names the time server's host, above the remote setting.
  static constexpr const char* kHostVariable = "VELMORA_TRUSTED_TIME_HOST";
  static constexpr const char* kDefaultHost = "localhost";

  // The time server's host is a setting; the port and path are fixed by the server.
  std::string scheme = "https";
  std::string host = kDefaultHost;
  int port = 7350;
  std::string path = "/v2/server_time";

  std::string ServerEndpoint() const;

  // The host from the environment when set, else from the remote configuration, else the
  // default. A value that is not a plain host name (letters, digits, dots, hyphens; no scheme,
  // port or path) is logged and the next source is used. Either source may be empty or null.
  static TrustedTimeSettings Resolve(std::string_view remoteHost, const char* environmentHost);
  static bool IsHostName(std::string_view host);
};

class TrustedTime : public ITrustedTime, public engine::di::ITickable {
 public:
  static constexpr double ServerRefreshInSec = 14400.0;

  using UtcClock = std::function<UtcDateTime()>;

  // Resets at once: untrusted, on the device clock, with the first refresh due at the first
  // frame.
  TrustedTime(const engine::Time& time, engine::net::IHttpTransport& http,
              TrustedTimeSettings settings = {}, UtcClock utcClock = DeviceUtcNow);
  ~TrustedTime() override;
  TrustedTime(const TrustedTime&) = delete;
  TrustedTime& operator=(const TrustedTime&) = delete;

  void Tick() override;

  std::int64_t Timestamp() const override;
  std::int64_t TimestampFromNow(std::int64_t secs) const { return Timestamp() + secs; }
  std::int64_t TimestampFromNow(std::chrono::duration<double> span) const;
  // UnixEpoch + timestamp seconds (UTC), in a date-time format.
  static std::string ToString(std::int64_t timestamp, std::string_view format);
  // A duration shown through date-time formatting: UnixEpoch + max(0, futureTime - now).
  std::string GetRemainingTimeFormatted(std::int64_t futureTime, std::string_view format) const;
  bool IsExpired(std::int64_t futureTimestamp) const { return futureTimestamp < Timestamp(); }

  bool Trusted() const { return m_Trusted; }
  void SetTrusted(bool trusted) { m_Trusted = trusted; }
  bool DebugUsed() const { return m_DebugUsed; }
  void SetDebugUsed(bool used) { m_DebugUsed = used; }

  void DEBUG_addTime(std::chrono::seconds span);
  void DEBUG_addHours(int hours) { DEBUG_addTime(std::chrono::hours(hours)); }
  void DEBUG_resetTime();

  const TrustedTimeSettings& Settings() const { return m_Settings; }

 private:
  void Reset();
  void SendRequest();
  void OnReply(const engine::net::HttpResponse& response, const std::string& requestText);

  const engine::Time& m_Time;
  engine::net::IHttpTransport& m_Http;
  TrustedTimeSettings m_Settings;
  UtcClock m_UtcClock;
  double m_LocalSecs = 0.0;
  std::int64_t m_EpochSecs = 0;
  bool m_Trusted = false;
  bool m_DebugUsed = false;
  engine::net::RequestId m_Pending = 0;
};

}  // namespace foundation
