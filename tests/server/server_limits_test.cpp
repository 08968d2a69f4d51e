// The local server's limits against hostile and many clients, over real sockets: the body cap
// with the real server's error, the deadline of a request that trickles in, many requests on one
// connection, the listen backlog, TCP_NODELAY on accepted connections, and reads that do not wait
// behind a write that waits for the database.

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "server/jwt.h"
#include "server/local_server.h"
#include "tests/server/module_fixture.h"

namespace {

using nlohmann::json;

// A plain TCP connection to the server on 127.0.0.1, with a receive time-out so that a test never
// hangs on a server that keeps the connection open.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    m_Sock = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    ::setsockopt(m_Sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_Connected = ::connect(m_Sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(m_Sock); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return m_Connected; }
  bool Send(const std::string& text) {
    return ::send(m_Sock, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // One answer's head and its body (by Content-Length); empty when the connection closed.
  std::string ReadAnswer() {
    for (;;) {
      const std::size_t head = m_Pending.find("\r\n\r\n");
      if (head != std::string::npos) {
        std::size_t length = 0;
        const std::size_t at = m_Pending.find("Content-Length: ");
        if (at != std::string::npos && at < head) length = std::stoul(m_Pending.substr(at + 16));
        if (m_Pending.size() >= head + 4 + length) {
          std::string answer = m_Pending.substr(0, head + 4 + length);
          m_Pending.erase(0, head + 4 + length);
          return answer;
        }
      }
      char buffer[4096];
      const ssize_t n = ::recv(m_Sock, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      m_Pending.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // True when the server closed the connection (reads reach its end; an answer before it is
  // read and dropped) before the time-out.
  bool ClosedByServer() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(m_Sock, buffer, sizeof buffer, 0);
      if (n <= 0) return n == 0;
    }
  }

 private:
  int m_Sock = -1;
  bool m_Connected = false;
  std::string m_Pending;
};

// The sockets of this process bound to the port: the listening one and the accepted ones.
std::vector<int> SocketsOnPort(int port, bool listening) {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
        ntohs(address.sin_port) != port) {
      continue;
    }
    int accepting = 0;
    socklen_t size = sizeof accepting;
    ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size);
    if ((accepting != 0) == listening) out.push_back(fd);
  }
  return out;
}

class ServerLimitsTest : public server::test_support::ModuleFixture {
 protected:
  std::string StorageWrite(std::size_t valueBytes) {
    const std::string value = R"({"pad":")" + std::string(valueBytes, 'x') + R"("})";
    return json{{"objects", {{{"collection", "PlayerData"}, {"key", "Big"}, {"value", value}}}}}.dump();
  }
};

TEST_F(ServerLimitsTest, ABodyPastTheCapIsRefusedWithTheRealServersErrorAndTheServerGoesOn) {
  StartServer("velmora_limits");
  const std::string token = SignIn("device-limits-0001");
  const httplib::Headers bearer{{"Authorization", "Bearer " + token}};
  auto under = m_Http->Put("/v2/storage", bearer, StorageWrite(200 * 1024), "application/json");
  ASSERT_TRUE(under);
  EXPECT_EQ(under->status, 200);
  auto over = m_Http->Put("/v2/storage", bearer, StorageWrite(300 * 1024), "application/json");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->status, 400);
  const json error = json::parse(over->body, nullptr, false);
  EXPECT_EQ(error.value("code", -1), 3);
  EXPECT_EQ(error.value("message", ""), "http: request body too large");
  auto after = m_Http->Post("/v2/storage", bearer, R"({"object_ids":[{"collection":"PlayerData","key":"Big"}]})",
                            "application/json");
  ASSERT_TRUE(after);
  EXPECT_EQ(json::parse(after->body)["objects"].size(), 1u) << "the refused write changed nothing";
}

TEST_F(ServerLimitsTest, ARequestThatTricklesInIsCutAtItsDeadlineWhileOthersAreServed) {
  StartServer("velmora_limits");
  // A server of its own with a short deadline and two workers: two slow clients would hold both.
  server::ServerSettings settings;
  settings.port = 0;
  settings.readTimeoutMs = 300;
  settings.workerThreads = 2;
  server::LocalServer local(settings);
  ASSERT_TRUE(local.Start());
  std::vector<std::unique_ptr<RawConnection>> slow;
  std::atomic<bool> done{false};
  for (int i = 0; i < 2; ++i) {
    slow.push_back(std::make_unique<RawConnection>(local.Port()));
    ASSERT_TRUE(slow.back()->Connected());
    slow.back()->Send("POST /v2/storage HTTP/1.1\r\nHost: x\r\n");
  }
  // One header line every 100 ms, for up to 3 s: far past the deadline, never idle for long.
  std::thread trickle([&] {
    for (int i = 0; i < 30 && !done; ++i) {
      for (auto& c : slow) c->Send("X-Slow: " + std::to_string(i) + "\r\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  for (auto& c : slow) EXPECT_TRUE(c->ClosedByServer()) << "the trickling request was cut";
  httplib::Client http("127.0.0.1", local.Port());
  auto time = http.Get("/v2/server_time");
  done = true;
  trickle.join();
  ASSERT_TRUE(time);
  EXPECT_EQ(time->status, 200);
}

TEST_F(ServerLimitsTest, OneConnectionCarriesManyRequests) {
  StartServer("velmora_limits");
  RawConnection connection(m_Server->Port());
  ASSERT_TRUE(connection.Connected());
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(connection.Send("GET /v2/server_time HTTP/1.1\r\nHost: x\r\n\r\n")) << i;
    const std::string answer = connection.ReadAnswer();
    ASSERT_NE(answer.find("200 OK"), std::string::npos) << "request " << i << " on the same connection";
    EXPECT_EQ(answer.find("Connection: close"), std::string::npos) << i;
  }
}

TEST_F(ServerLimitsTest, TheBacklogIsLargeAndAcceptedConnectionsSendAtOnce) {
  StartServer("velmora_limits");
  const std::vector<int> listening = SocketsOnPort(m_Server->Port(), true);
  ASSERT_EQ(listening.size(), 1u);
  tcp_info info{};
  socklen_t size = sizeof info;
  ASSERT_EQ(::getsockopt(listening[0], IPPROTO_TCP, TCP_INFO, &info, &size), 0);
  // For a listening socket the kernel reports its backlog here.
  EXPECT_GE(info.tcpi_sacked, 128u);

  RawConnection connection(m_Server->Port());
  ASSERT_TRUE(connection.Send("GET /v2/server_time HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_FALSE(connection.ReadAnswer().empty());
  const std::vector<int> accepted = SocketsOnPort(m_Server->Port(), false);
  ASSERT_FALSE(accepted.empty());
  for (int fd : accepted) {
    int nodelay = 0;
    socklen_t length = sizeof nodelay;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, &length), 0);
    EXPECT_NE(nodelay, 0) << "an answer on a kept-alive connection would wait for a delayed acknowledgement";
  }
}

TEST_F(ServerLimitsTest, AReadIsServedWhileAWriteWaitsForTheDatabase) {
  StartServer("velmora_limits");
  const std::string token = SignIn("device-limits-0005");
  const httplib::Headers bearer{{"Authorization", "Bearer " + token}};
  // Another program holds the database's write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((m_Dir / "server.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::future<int> write = std::async(std::launch::async, [&] {
    httplib::Client http("127.0.0.1", m_Server->Port());
    auto r = http.Put("/v2/storage", bearer, StorageWrite(10), "application/json");
    return r ? r->status : 0;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(write.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the write waits for the lock";
  httplib::Client http("127.0.0.1", m_Server->Port());
  auto read = http.Post("/v2/storage", bearer, R"({"object_ids":[{"collection":"PlayerData","key":"Big"}]})",
                        "application/json");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 200);
  EXPECT_EQ(write.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the read was answered before the write, not behind it";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(write.get(), 200);
}

}  // namespace
