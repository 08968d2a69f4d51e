#pragma once
// HTTP requests polled once a frame. Send never blocks and never calls back; every callback runs
// on the main thread from Poll(), in a later Poll than the one that saw the request complete, so
// always in a later frame than the Send. A time-out, a refused connection or any other transport
// failure is a response with status 0 and an error message, never a hang.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

enum class HttpMethod { Get, Post, Put, Delete, Patch, Head };

// "GET", "POST", ...; throws std::out_of_range for a value it does not know.
const char* MethodName(HttpMethod method);

// In order; names compare case-insensitively in FindHeader.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The first header of that name (case-insensitive), or nullopt.
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name);

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;
  // Sent as the raw body when set (also for GET); nothing is sent when unset.
  std::optional<std::string> body;
  // The whole exchange (connect, send, answer) must finish within this time.
  std::chrono::milliseconds timeout{15000};
};

struct HttpResponse {
  // The HTTP status; 0 when no answer was received (see error).
  int status = 0;
  HttpHeaders headers;
  std::string body;
  // Empty when an answer was received; otherwise why not ("timed out", "connection refused"...).
  std::string error;
  bool timedOut = false;

  // An answer arrived (any status).
  bool Received() const { return error.empty() && status > 0; }
  // An answer with a 2xx status.
  bool Succeeded() const { return Received() && status >= 200 && status < 300; }
  std::optional<std::string> Header(std::string_view name) const {
    return FindHeader(headers, name);
  }
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using RequestId = std::uint64_t;

// The transport the game talks through; the composition root owns one and polls it every frame.
class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;

  // Queues the request and returns its id (never 0). The callback is called exactly once, from
  // a later Poll(), unless the request is cancelled first.
  virtual RequestId Send(HttpRequest request, HttpCallback callback) = 0;
  // Drops a request; its callback is never called. False when it is not pending any more.
  virtual bool Cancel(RequestId id) = 0;
  // Advances transfers without blocking and runs the callbacks that are due. Callbacks may Send;
  // they must not destroy the transport.
  virtual void Poll() = 0;
  // Requests sent and not yet called back (nor cancelled).
  virtual std::size_t PendingCount() const = 0;
};

}  // namespace engine::net
