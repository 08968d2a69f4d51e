// The Sign in with Apple and Facebook providers, built but not registered in this edition:
// linking against the local server, the Apple credential kept with the credentials and checked
// before use, and the failures that send nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client_fixture.h"
#include "engine/json/base64.h"
#include "online/auth/unregistered_sign_in_providers.h"
#include "online/nakama_server.h"

namespace {

using online::AppleAuthProvider;
using online::AppleCredentialState;
using online::AppleSignInAnswer;
using online::LinkResult;
using online::test_support::ClientTest;
using online::test_support::Device;

// An identity token with the given expiry (its signature part is never read here).
std::string AppleIdentityToken(const std::string& user, std::int64_t exp) {
  // Only the middle of the three dot-separated parts carries data: the JSON payload in base64url.
  // The callers choose exp relative to the device's clock, 600 ahead for a valid token and 1
  // behind for an expired one.
  const nlohmann::json payload = {{"iss", "https://appleid.example"}, {"sub", user}, {"exp", exp}};
  return "header." + engine::json::Base64UrlEncode(payload.dump()) + ".signature";
}

// Answers inside the call itself with whatever the test has put into state, quick or full, so a
// callback has run before the login method returns. supported is only reported and not enforced
// here: a login count of zero therefore shows that the provider asked first.
struct FakeAppleSignIn final : online::IAppleSignIn {
  bool IsSupported() const override { return supported; }
  void Update() override { ++updates; }
  void SetCredentialsRevokedCallback(std::function<void(const std::string&)> revoked) override {
    // Kept rather than called, so a test can trigger the revocation itself. It stays empty until a
    // provider registers.
    onRevoked = std::move(revoked);
  }
  void GetCredentialState(const std::string&,
                          std::function<void(AppleCredentialState, int, const std::string&)> done) override {
    done(state, 0, "");
  }
  void QuickLogin(std::function<void(const AppleSignInAnswer&)> done) override {
    ++quickLogins;
    done(quick);
  }
  void LoginWithAppleId(std::function<void(const AppleSignInAnswer&)> done) override {
    ++fullLogins;
    done(full);
  }
  bool supported = true;
  int updates = 0, quickLogins = 0, fullLogins = 0;
  AppleCredentialState state = AppleCredentialState::Authorized;
  AppleSignInAnswer quick, full;
  std::function<void(const std::string&)> onRevoked;
};

// Like the Apple fake, it answers within the call. The token depends only on player, so two
// providers sharing one instance present the same identity, "facebook-f1" by default.
struct FakeFacebook final : online::IFacebookSdk {
  bool IsInitialized() const override { return true; }
  void Init(std::function<void()> onInitialized) override { onInitialized(); }
  bool IsLoggedIn() const override { return loggedIn; }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void(bool)> done) override {
    asked = permissions;
    // A refused attempt also ends an earlier login, after which AccessToken is empty.
    loggedIn = allowLogIn;
    done(loggedIn);
  }
  std::string AccessToken() const override { return loggedIn ? "facebook-" + player : ""; }
  bool allowLogIn = true;
  bool loggedIn = false;
  std::string player = "f1";
  std::vector<std::string> asked;
};

class UnregisteredProvidersTest : public ClientTest {
 protected:
  // Pumps until the callback has stored a result. A link that never answers also returns Fail, so
  // the EXPECT_TRUE on the pump is what separates a missing answer from a real failure. It cannot
  // be an ASSERT, which needs a function returning void.
  LinkResult Link(online::NakamaAuthProvider& provider) {
    std::optional<LinkResult> result;
    provider.Link([&](LinkResult r) { result = r; });
    EXPECT_TRUE(Pump([&] { return result.has_value(); }));
    return result.value_or(LinkResult::Fail);
  }
  // Signs in through the provider and returns the user id of the session, or an empty string
  // without a client or session. The separate flag is needed because a null client is an answer
  // too.
  std::string OwnerThrough(online::NakamaAuthProvider& provider) {
    std::unique_ptr<online::rpc::NakamaHttpClient> client;
    bool answered = false;
    provider.Authenticate([&](std::unique_ptr<online::rpc::NakamaHttpClient> c) {
      client = std::move(c);
      answered = true;
    });
    EXPECT_TRUE(Pump([&] { return answered; }));
    return client && client->Session() ? client->Session()->UserId() : std::string();
  }
};

TEST_F(UnregisteredProvidersTest, AppleLinksWithItsTokenKeptAmongTheCredentialsAndSignsInToTheOwner) {
  Device& device = NewDevice();
  ASSERT_TRUE(SignIn(device));
  FakeAppleSignIn sdk;
  sdk.quick.isAppleIdCredential = true;
  sdk.quick.userId = "apple-user";
  // The expiry lies ahead of the device's clock, so the token saved by Link can still be used by
  // the later sign-in.
  sdk.quick.identityToken = AppleIdentityToken("apple-user", device.clock.Timestamp() + 600);
  AppleAuthProvider apple(*device.server, device.prefs, device.credentials, sdk, device.clock);
  apple.Init();
  Advance(device, 0.1f);
  EXPECT_EQ(sdk.updates, 1) << "the SDK is updated every frame through the connection's timer";

  EXPECT_EQ(Link(apple), LinkResult::Success);
  EXPECT_TRUE(apple.IsLinked());
  EXPECT_EQ(sdk.quickLogins, 1);
  EXPECT_EQ(device.credentials.GetString(AppleAuthProvider::AppleUserId), "apple-user");
  EXPECT_FALSE(device.prefs.HasKey(AppleAuthProvider::AppleTokenKey)) << "a token is no game setting";

  // The saved credential still holds: no new sign-in, and it finds the linked account.
  EXPECT_EQ(OwnerThrough(apple), device.server->UserId());
  EXPECT_EQ(sdk.quickLogins, 1);

  // Read just before Dispose, because the pumping above may have added updates since the first
  // check.
  const int updates = sdk.updates;
  apple.Dispose();
  Advance(device, 0.1f);
  EXPECT_EQ(sdk.updates, updates) << "disposed: no more updates";
}

TEST_F(UnregisteredProvidersTest, AnExpiredOrRevokedAppleCredentialIsDroppedAndACancelSendsNothing) {
  Device& device = NewDevice();
  ASSERT_TRUE(SignIn(device));
  FakeAppleSignIn sdk;
  AppleAuthProvider apple(*device.server, device.prefs, device.credentials, sdk, device.clock);
  device.credentials.SetString(AppleAuthProvider::AppleUserId, "apple-user");
  // The token expired one second ago, so Link has to drop it and ask the SDK again.
  device.credentials.SetString(AppleAuthProvider::AppleTokenKey,
                               AppleIdentityToken("apple-user", device.clock.Timestamp() - 1));
  const AppleSignInAnswer cancelled{false, "", "", true, 1001, "cancelled"};
  sdk.quick = cancelled;
  sdk.full = cancelled;
  // Counted after the device's own sign-in, so only requests made by Link could raise it.
  const std::size_t before = transport.requests.size();
  EXPECT_EQ(Link(apple), LinkResult::Cancel);
  EXPECT_EQ(transport.requests.size(), before);
  EXPECT_EQ(sdk.fullLogins, 1) << "the quick sign-in failed, so the full one was tried";
  EXPECT_FALSE(device.credentials.HasKey(AppleAuthProvider::AppleTokenKey));

  // quick still holds the cancelled answer, so the result follows the full sign-in, which is tried
  // last.
  sdk.full = {false, "", "", true, 1000, "failed"};
  EXPECT_EQ(Link(apple), LinkResult::Fail);

  // Init registers the revocation callback that is fired below. The token was dropped above, so
  // the credentials are stored again first.
  apple.Init();
  device.credentials.SetString(AppleAuthProvider::AppleUserId, "apple-user");
  device.credentials.SetString(AppleAuthProvider::AppleTokenKey, "a.b.c");
  // Calling an empty std::function would throw, hence the fatal check.
  ASSERT_TRUE(sdk.onRevoked);
  sdk.onRevoked("signed out of the device");
  EXPECT_FALSE(device.credentials.HasKey(AppleAuthProvider::AppleUserId));

  FakeAppleSignIn elsewhere;
  elsewhere.supported = false;
  AppleAuthProvider unsupported(*device.server, device.prefs, device.credentials, elsewhere, device.clock);
  unsupported.Init();
  EXPECT_EQ(Link(unsupported), LinkResult::Fail);
  EXPECT_EQ(elsewhere.quickLogins, 0);
}

TEST_F(UnregisteredProvidersTest, FacebookLinksWhenLoggedInAndFailsWithoutARequestOtherwise) {
  Device& device = NewDevice();
  ASSERT_TRUE(SignIn(device));
  FakeFacebook sdk;
  online::FacebookAuthProvider facebook(*device.server, device.prefs, sdk);
  EXPECT_FALSE(facebook.IsLinked());

  sdk.allowLogIn = false;
  const std::size_t before = transport.requests.size();
  EXPECT_EQ(Link(facebook), LinkResult::Fail);
  EXPECT_EQ(transport.requests.size(), before);

  // The refused attempt left the fake logged out, so this Link has to request the permissions
  // again.
  sdk.allowLogIn = true;
  EXPECT_EQ(Link(facebook), LinkResult::Success);
  EXPECT_EQ(sdk.asked, (std::vector<std::string>{"public_profile", "email"}));
  EXPECT_TRUE(facebook.IsLinked());
  EXPECT_EQ(OwnerThrough(facebook), device.server->UserId());

  // Another account taking the same identity is told to merge.
  Device& other = NewDevice();
  ASSERT_TRUE(SignIn(other));
  // Shares the fake, which is still logged in as the same player, so the other account presents an
  // identity that is already linked.
  online::FacebookAuthProvider second(*other.server, other.prefs, sdk);
  EXPECT_EQ(Link(second), LinkResult::AnotherAccountAlreadyExists);

  // An empty optional means no answer yet, which a plain bool could not tell from a failed unlink.
  std::optional<bool> unlinked;
  facebook.Unlink([&](bool ok) { unlinked = ok; });
  ASSERT_TRUE(Pump([&] { return unlinked.has_value(); }));
  EXPECT_TRUE(*unlinked);
  EXPECT_FALSE(facebook.IsLinked());
}

}  // namespace
