#pragma once
// IHttpTransport on libcurl's multi interface: all transfers advance inside Poll() on the main
// thread. TLS peers are verified; redirects are not followed.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/http.h"

namespace engine::net {

class CurlHttpTransport : public IHttpTransport {
 public:
  // Answers larger than this fail with an error instead of filling memory.
  static constexpr std::size_t kDefaultMaxResponseBytes = 32u * 1024u * 1024u;

  CurlHttpTransport();
  // Pending requests are dropped without callbacks.
  ~CurlHttpTransport() override;
  CurlHttpTransport(const CurlHttpTransport&) = delete;
  CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

  RequestId Send(HttpRequest request, HttpCallback callback) override;
  bool Cancel(RequestId id) override;
  void Poll() override;
  std::size_t PendingCount() const override;

  void SetMaxResponseBytes(std::size_t bytes);
  // Peers are verified against the certificates of this PEM file instead of the system's: the
  // local game server's self-signed certificate, named by a setting. Empty: the system's.
  void SetCaFile(std::string pemFile);

  // Blocks until a transfer has socket activity or curl's next time-out is due, at most `max`.
  // For tests and tools that have no frame loop; the game never calls it.
  void WaitForActivity(std::chrono::milliseconds max);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine::net
