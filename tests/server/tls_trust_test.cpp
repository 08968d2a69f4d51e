// The local game server over TLS and the game's HTTP transport: its self-signed certificate is
// refused unless the transport is told to trust it, and then the game reaches it.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/net/curl_http_transport.h"
#include "server/local_server.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

// One GET of the server's clock through the transport, polled until it answers.
engine::net::HttpResponse GetServerTime(engine::net::CurlHttpTransport& transport,
                                        const std::string& baseUrl) {
  std::optional<engine::net::HttpResponse> answer;
  engine::net::HttpRequest request;
  request.url = baseUrl + "/v2/server_time";
  request.timeout = std::chrono::milliseconds(5000);
  transport.Send(request, [&](const engine::net::HttpResponse& r) { answer = r; });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answer && std::chrono::steady_clock::now() < deadline) {
    transport.WaitForActivity(std::chrono::milliseconds(50));
    transport.Poll();
  }
  return answer.value_or(engine::net::HttpResponse{});
}

TEST(TlsTrust, TheSelfSignedServerIsReachedOnlyWhenItsCertificateIsNamed) {
  const fs::path dir = ::test_support::FreshFolder("velmora_tls_trust");
  server::ServerSettings settings;
  settings.port = 0;
  settings.tls = true;
  settings.certFile = (dir / "cert.pem").string();
  settings.keyFile = (dir / "key.pem").string();
  server::LocalServer local(settings);
  ASSERT_TRUE(local.Start());
  ASSERT_EQ(local.BaseUrl().rfind("https://", 0), 0u);

  engine::net::CurlHttpTransport plain;
  const engine::net::HttpResponse refused = GetServerTime(plain, local.BaseUrl());
  EXPECT_EQ(refused.status, 0) << "a certificate nobody named was trusted";
  EXPECT_FALSE(refused.error.empty());

  engine::net::CurlHttpTransport trusting;
  trusting.SetCaFile(settings.certFile);
  const engine::net::HttpResponse answered = GetServerTime(trusting, local.BaseUrl());
  EXPECT_EQ(answered.status, 200) << answered.error;
  local.Stop();
}

}  // namespace
