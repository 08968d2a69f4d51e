#include "server/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// Raises the backlog of the bound listening socket (the library listens with 5, so a burst of
// connection attempts would be dropped and each retried a second later).
class BacklogRaiser {
 public:
  virtual ~BacklogRaiser() = default;
  virtual bool RaiseBacklog(int backlog) = 0;
};

void AddressOf(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                      : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

// One accepted connection: buffered reads that give up at the request's deadline, writes that
// give up at the answer's. Every wait also ends when the server stops.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(int sock, const HttpLimits& limits, std::function<bool()> stopping)
      : m_Sock(sock), m_Limits(limits), m_Stopping(std::move(stopping)) {}

  // Waits for the first byte of the next request (or one already read); false when the
  // connection idles out, closes or the server stops.
  bool WaitForRequest() {
    if (m_Begin < m_End) return true;
    return Wait(POLLIN, Clock::now() + m_Limits.idleTimeout);
  }
  void BeginRequest() {
    m_ReadDeadline = Clock::now() + m_Limits.readTimeout;
    m_WriteDeadline.reset();
  }
  // A deadline passed (or the server stops): what is left of the request is not read, so the
  // connection cannot carry another one.
  bool Expired() const { return m_Expired; }

  bool is_readable() const override { return m_Begin < m_End || Wait(POLLIN, m_ReadDeadline); }
  bool is_writable() const override { return Wait(POLLOUT, WriteDeadline()); }

  ssize_t read(char* ptr, size_t size) override {
    if (m_Begin == m_End) {
      if (size >= m_Buffer.size()) return Receive(ptr, size);
      const ssize_t n = Receive(m_Buffer.data(), m_Buffer.size());
      if (n <= 0) return n;
      m_Begin = 0;
      m_End = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min(size, m_End - m_Begin);
    std::memcpy(ptr, m_Buffer.data() + m_Begin, n);
    m_Begin += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    const Clock::time_point deadline = WriteDeadline();
    std::size_t sent = 0;
    // Sends first and waits only when the socket's buffer is full: one system call for most
    // answers.
    while (sent < size) {
      const ssize_t n = ::send(m_Sock, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (errno == EINTR) continue;
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLOUT, deadline)) return -1;
    }
    return static_cast<ssize_t>(sent);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(m_Sock, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(m_Sock, false, ip, port); }
  socket_t socket() const override { return m_Sock; }

 private:
  Clock::time_point WriteDeadline() const {
    if (!m_WriteDeadline) m_WriteDeadline = Clock::now() + m_Limits.writeTimeout;
    return *m_WriteDeadline;
  }

  // Reads what has arrived, and waits (until the request's deadline) only when nothing has.
  ssize_t Receive(char* into, std::size_t size) {
    for (;;) {
      const ssize_t n = ::recv(m_Sock, into, size, MSG_DONTWAIT);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLIN, m_ReadDeadline)) return -1;
    }
  }

  // True when the socket is ready (or hung up, which the next call reads as the end) before the
  // deadline; waits in short slices so that a stop is seen.
  bool Wait(short events, Clock::time_point deadline) const {
    constexpr auto kSlice = std::chrono::milliseconds(100);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (m_Stopping() || left.count() <= 0) {
        m_Expired = true;
        return false;
      }
      pollfd p{m_Sock, events, 0};
      const int rc = ::poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()));
      if (rc > 0) return true;
      if (rc < 0 && errno != EINTR) return false;
    }
  }

  int m_Sock;
  HttpLimits m_Limits;
  std::function<bool()> m_Stopping;
  Clock::time_point m_ReadDeadline = Clock::now();
  mutable std::optional<Clock::time_point> m_WriteDeadline;
  mutable bool m_Expired = false;
  std::array<char, 16 * 1024> m_Buffer{};
  std::size_t m_Begin = 0;
  std::size_t m_End = 0;
};

class LimitedServer final : public httplib::Server, public BacklogRaiser {
 public:
  explicit LimitedServer(const HttpLimits& limits) : m_Limits(limits) {}

  bool RaiseBacklog(int backlog) override { return ::listen(svr_sock_, backlog) == 0; }

 private:
  // The library's loop, with the limits above: one stream for the connection's life (what it
  // read ahead belongs to the next request), a fresh deadline for each request.
  bool process_and_close_socket(socket_t sock) override {
    int one = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    ConnectionStream stream(sock, m_Limits, stopping);
    bool ok = true;
    for (std::size_t count = 0; count < m_Limits.maxRequestsPerConnection; ++count) {
      if (!stream.WaitForRequest()) break;
      stream.BeginRequest();
      const bool last = count + 1 == m_Limits.maxRequestsPerConnection || stopping();
      bool closed = false;
      ok = process_request(stream, last, closed, nullptr);
      if (!ok || closed || last || stream.Expired()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  HttpLimits m_Limits;
};

class LimitedTlsServer final : public httplib::SSLServer, public BacklogRaiser {
 public:
  using httplib::SSLServer::SSLServer;
  bool RaiseBacklog(int backlog) override { return ::listen(svr_sock_, backlog) == 0; }
};

}  // namespace

std::unique_ptr<httplib::Server> MakeHttpServer(const HttpLimits& limits, const TlsFiles* tls) {
  std::unique_ptr<httplib::Server> http;
  if (tls) {
    http = std::make_unique<LimitedTlsServer>(tls->certFile.c_str(), tls->keyFile.c_str());
    const auto seconds = [](std::chrono::milliseconds ms) {
      return std::max<time_t>(1, static_cast<time_t>(ms.count() / 1000));
    };
    http->set_read_timeout(seconds(limits.readTimeout));
    http->set_write_timeout(seconds(limits.writeTimeout));
    // The library's loop sees a stop only between requests: a kept-alive connection waiting for
    // one would hold the stop for the whole idle time.
    http->set_keep_alive_timeout(1);
    http->set_keep_alive_max_count(limits.maxRequestsPerConnection);
    // Set on the listening socket; Linux passes it on to the accepted ones.
    http->set_tcp_nodelay(true);
  } else {
    http = std::make_unique<LimitedServer>(limits);
  }
  const std::size_t threads = std::max<std::size_t>(1, limits.workerThreads);
  http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  return http;
}

int BindServer(httplib::Server& server, const HttpLimits& limits, const std::string& host, int port) {
  int bound = -1;
  if (port == 0) {
    bound = server.bind_to_any_port(host);
  } else if (server.bind_to_port(host, port)) {
    bound = port;
  }
  if (bound <= 0) return -1;
  if (auto* raiser = dynamic_cast<BacklogRaiser*>(&server)) raiser->RaiseBacklog(limits.backlog);
  return bound;
}

}  // namespace server
