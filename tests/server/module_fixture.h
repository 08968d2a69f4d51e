#pragma once
// A feature module's calls over real HTTP: the local server on a free port with its database in
// a folder of the test's own (and a rules file beside it when the test gives one), a device's
// sign-in, and JSON calls with an authorisation header.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/jwt.h"
#include "server/local_server.h"
#include "tests/support/fresh_folder.h"

namespace server::test_support {

class ModuleFixture : public ::testing::Test {
 protected:
  // rulesSuffix names the rules file beside the database (".league.json"); empty: none.
  void StartServer(const std::string& folder, const std::string& rulesSuffix = {},
                   const std::string& rules = {},
                   const std::function<void(LocalServer&)>& beforeStart = {}) {
    m_Dir = ::test_support::FreshFolder(folder + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ServerSettings settings;
    settings.port = 0;
    settings.serverKey = "testkey";
    settings.dbPath = (m_Dir / "server.db").string();
    settings.developer = m_Developer;
    if (!rulesSuffix.empty()) std::ofstream(settings.dbPath + rulesSuffix) << rules;
    m_Server = std::make_unique<LocalServer>(settings);
    if (beforeStart) beforeStart(*m_Server);
    ASSERT_TRUE(m_Server->Start());
    m_Http = std::make_unique<httplib::Client>("127.0.0.1", m_Server->Port());
  }
  void TearDown() override {
    m_Http.reset();
    m_Server.reset();
    std::filesystem::remove_all(m_Dir);
  }

  nlohmann::json Call(const std::string& path, const nlohmann::json& body,
                      const std::string& authorization, int* status = nullptr) {
    httplib::Headers headers{{"Authorization", authorization}};
    httplib::Result r = m_Http->Post(path, headers, body.dump(), "application/json");
    if (!r) return {};
    if (status) *status = r->status;
    return nlohmann::json::parse(r->body, nullptr, false);
  }
  std::string SignIn(const std::string& device) {
    nlohmann::json a = Call("/v2/account/authenticate/device",
                            {{"id", device}, {"vars", nlohmann::json::object()}},
                            "Basic " + Base64("testkey:"));
    return a.value("token", "");
  }

  // Serve the developer-only calls too (set before StartServer).
  bool m_Developer = false;
  std::filesystem::path m_Dir;
  std::unique_ptr<LocalServer> m_Server;
  std::unique_ptr<httplib::Client> m_Http;
};

}  // namespace server::test_support
