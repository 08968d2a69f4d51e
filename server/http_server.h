#pragma once
// cpp-httplib's server with the limits a server facing many and hostile clients needs, which the
// library's own connection loop does not give: each accepted connection gets TCP_NODELAY (a kept
// alive connection's answers would otherwise wait for the client's delayed acknowledgement), a
// deadline for reading a whole request and one for writing its answer (the library times each
// read alone, so a client that sends a header line now and then holds a worker for good), an
// idle time-out between requests and many requests per connection; the listen backlog is raised
// after the bind. The TLS server keeps the library's own loop with the same settings where the
// library has them (per-read time-outs, the keep-alive count, the backlog).
//
//   HttpLimits limits;
//   auto http = MakeHttpServer(limits, tls ? &certificate : nullptr);
//   http->Post("/v2/...", handler);
//   int port = BindServer(*http, limits, "127.0.0.1", 0);  // 0: any free port

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace server {

struct HttpLimits {
  std::chrono::milliseconds readTimeout{10000};   // from a request's first byte to its last
  std::chrono::milliseconds writeTimeout{10000};  // from an answer's first byte to its last
  std::chrono::milliseconds idleTimeout{10000};   // a kept-alive connection waiting for a request
  std::size_t maxRequestsPerConnection = 100000;
  std::size_t workerThreads = 128;
  int backlog = 1024;
};

struct TlsFiles {
  std::string certFile;
  std::string keyFile;
};

// A server with the limits set (but not the body cap: the caller sets it with its own error).
std::unique_ptr<httplib::Server> MakeHttpServer(const HttpLimits& limits, const TlsFiles* tls);

// Binds the server made by MakeHttpServer to host:port (port 0: any free port) and raises its
// backlog; the port, or -1.
int BindServer(httplib::Server& server, const HttpLimits& limits, const std::string& host, int port);

}  // namespace server
