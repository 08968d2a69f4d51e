#pragma once
// What the Play Games sign-in provider uses of the sign-in SDK: its status, the interactive
// sign-in, the player's ID token and display name, and the sign-out.

#include <functional>
#include <string>

namespace online {

enum class SignInStatus { Success = 0, Canceled = 5, Failed = 7, Other = 1 };

class IGooglePlayGames {
 public:
  virtual ~IGooglePlayGames() = default;
  virtual void Initialize() = 0;
  virtual bool IsAuthenticated() const = 0;
  // `done` runs once, possibly at once.
  virtual void Authenticate(std::function<void(SignInStatus)> done) = 0;
  virtual std::string IdToken() const = 0;
  virtual std::string DisplayName() const = 0;
  virtual void SignOut() = 0;
};

// The SDK's stand-in on a desktop: the player is signed in once asked, under a fixed player id
// whose ID token the local game server takes as the identity itself.
class LocalGooglePlayGames final : public IGooglePlayGames {
 public:
  explicit LocalGooglePlayGames(std::string playerId, std::string displayName = "Player")
      : m_PlayerId(std::move(playerId)), m_DisplayName(std::move(displayName)) {}
  void Initialize() override {}
  bool IsAuthenticated() const override { return m_SignedIn; }
  void Authenticate(std::function<void(SignInStatus)> done) override {
    m_SignedIn = !m_PlayerId.empty();
    if (done) done(m_SignedIn ? SignInStatus::Success : SignInStatus::Failed);
  }
  std::string IdToken() const override { return m_SignedIn ? "google-" + m_PlayerId : ""; }
  std::string DisplayName() const override { return m_DisplayName; }
  void SignOut() override { m_SignedIn = false; }

 private:
  std::string m_PlayerId;
  std::string m_DisplayName;
  bool m_SignedIn = false;
};

}  // namespace online
