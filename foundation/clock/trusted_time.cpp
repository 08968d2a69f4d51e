/*
 * Keeps the current Unix second as the sum of a whole-second base, m_EpochSecs, and the unscaled
 * frame time gathered since, m_LocalSecs. Tick adds the frame time and, once a refresh is due,
 * sends a request and folds the gathered seconds into the base. A reply that parses replaces both
 * parts and marks the clock trusted; a failed one changes neither, so time runs on from the
 * estimate.
 */
#include "foundation/clock/trusted_time.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/time/time.h"

namespace foundation {

std::string TrustedTimeSettings::ServerEndpoint() const {
  return fmt::format("{}://{}:{}{}", scheme, host, port, path);
}

bool TrustedTimeSettings::IsHostName(std::string_view host) {
  // Colons and slashes fail the character check below, so an accepted host cannot alter the port
  // or path that ServerEndpoint joins to it.
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') {
    return false;
  }
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

TrustedTimeSettings TrustedTimeSettings::Resolve(std::string_view remoteHost,
                                                 const char* environmentHost) {
  TrustedTimeSettings settings;
  auto use = [&settings](std::string_view value, const char* origin) {
    if (value.empty()) return false;
    if (!IsHostName(value)) {
      engine::log::Error("Trusted Time: the host '{}' from {} is not a host name; ignored", value,
                         origin);
      return false;
    }
    settings.host = std::string(value);
    return true;
  };
  // The null test comes first because a string_view cannot be built from a null pointer. If both
  // sources are empty or refused, the default host stays.
  if (environmentHost && use(environmentHost, kHostVariable)) return settings;
  use(remoteHost, "the remote configuration");
  return settings;
}

TrustedTime::TrustedTime(const engine::Time& time, engine::net::IHttpTransport& http,
                         TrustedTimeSettings settings, UtcClock utcClock)
    : m_Time(time), m_Http(http), m_Settings(std::move(settings)), m_UtcClock(std::move(utcClock)) {
  Reset();
}

TrustedTime::~TrustedTime() {
  // The reply handler holds `this`, so a request still in flight must not outlive the clock.
  if (m_Pending != 0) m_Http.Cancel(m_Pending);
}

void TrustedTime::Reset() {
  m_Trusted = false;
  m_EpochSecs = std::chrono::floor<std::chrono::seconds>(m_UtcClock()).time_since_epoch().count();
  m_LocalSecs = 0.0;
  // Same timestamp, but the refresh is due at once.
  m_EpochSecs -= static_cast<std::int64_t>(ServerRefreshInSec);
  // The two shifts cancel out in Timestamp, but m_LocalSecs now sits exactly at the limit, so the
  // first Tick with a positive delta passes the strict comparison there.
  m_LocalSecs += ServerRefreshInSec;
}

std::int64_t TrustedTime::Timestamp() const {
  return m_EpochSecs + static_cast<std::int64_t>(std::trunc(m_LocalSecs));
}

std::int64_t TrustedTime::TimestampFromNow(std::chrono::duration<double> span) const {
  // Each part is truncated towards zero on its own: a span of 1.9 adds 1 and a span of -1.9 takes
  // off 1.
  return Timestamp() + static_cast<std::int64_t>(std::trunc(span.count()));
}

std::string TrustedTime::ToString(std::int64_t timestamp, std::string_view format) {
  return FormatDateTime(LocalDateTime{std::chrono::seconds{timestamp}}, format);
}

std::string TrustedTime::GetRemainingTimeFormatted(std::int64_t futureTime,
                                                   std::string_view format) const {
  const std::int64_t remaining = std::max<std::int64_t>(0, futureTime - Timestamp());
  return ToString(remaining, format);
}

void TrustedTime::DEBUG_addTime(std::chrono::seconds span) {
  // Moves only the base, so the refresh schedule is unaffected; the next good reply overwrites the
  // shift.
  m_DebugUsed = true;
  m_EpochSecs += span.count();
}

void TrustedTime::DEBUG_resetTime() {
  Reset();
  m_DebugUsed = true;
}

void TrustedTime::Tick() {
  // Unscaled: the clock keeps running through slow motion and paused adverts.
  m_LocalSecs += static_cast<double>(m_Time.UnscaledDeltaTime());
  if (m_LocalSecs > ServerRefreshInSec) {
    SendRequest();
    // Folding the whole seconds into the base keeps Timestamp from jumping back when the counter
    // is zeroed, even if no reply arrives.
    m_EpochSecs += static_cast<std::int64_t>(std::trunc(m_LocalSecs));
    m_LocalSecs = 0.0;
  }
}

void TrustedTime::SendRequest() {
  if (m_Pending != 0) m_Http.Cancel(m_Pending);
  engine::net::HttpRequest request;
  request.method = engine::net::HttpMethod::Get;
  request.url = m_Settings.ServerEndpoint();
  // Copied before the request is moved away, since the handler needs the text for its error lines.
  const std::string requestText = "GET " + request.url;
  m_Pending = m_Http.Send(std::move(request),
                          [this, requestText](const engine::net::HttpResponse& response) {
                            // Cleared first, so that a later SendRequest or the destructor does
                            // not cancel a finished request.
                            m_Pending = 0;
                            OnReply(response, requestText);
                          });
}

void TrustedTime::OnReply(const engine::net::HttpResponse& response,
                          const std::string& requestText) {
  if (!response.Succeeded()) {
    const std::string why =
        response.Received() ? fmt::format("HTTP {}", response.status) : response.error;
    engine::log::Error("ERROR in Trusted Time. {} ({})", requestText, why);
    return;
  }
  try {
    const nlohmann::json body = nlohmann::json::parse(response.body);
    // A missing or non-numeric field throws here, before any member is changed.
    const std::int64_t epoch = body.at("epoch_seconds").get<std::int64_t>();
    m_EpochSecs = epoch;
    m_LocalSecs = 0.0;
    m_Trusted = true;
  } catch (const std::exception& e) {
    // The clock keeps its estimate; the next refresh is due in four hours.
    engine::log::Error("ERROR in Trusted Time. {} (the reply does not parse: {})", requestText,
                       e.what());
  }
}

}  // namespace foundation
