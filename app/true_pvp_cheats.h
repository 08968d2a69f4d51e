#pragma once
// The debug console's server PvP options (bound only while server PvP is on): a sync, fake
// received attacks through the game server's developer call, the emoji menu, attacking a given
// user, and the server's PvP reset. The local game server serves the developer calls only when started with
// its developer flag; it takes the player from the session token.

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "devtools/scoped_debug_option.h"
#include "online/rpc/zyr_pvp_records.h"

namespace foundation {
class UIFrame;
}
namespace online {
class INakamaServer;
class IPlayerProfileManager;
class ITruePvpManager;
}  // namespace online

namespace app {

// The developer call's body for a fake attack on the player: fixed troops (cannon 0, mob 10,
// champion 0, all at level 1), a new attacker id, and 100 to 999 stolen bricks for a successful
// attack, none otherwise.
online::rpc::ZyrPvpAddReceivedAttackDebugReq FakeReceivedAttack(online::rpc::ZyrPvpAttackResult result,
                                                                const std::string& configId,
                                                                const std::string& userId,
                                                                std::mt19937& random);
// A random identifier in its 36-character hyphenated form.
std::string RandomGuid(std::mt19937& random);

class TruePvpCheats {
 public:
  TruePvpCheats(online::ITruePvpManager& pvp, online::IPlayerProfileManager& profiles,
                online::INakamaServer& server, std::string configurationId,
                devtools::ICheatsManager& cheats, foundation::UIFrame* frame = nullptr);
  ~TruePvpCheats();
  TruePvpCheats(const TruePvpCheats&) = delete;
  TruePvpCheats& operator=(const TruePvpCheats&) = delete;

  void AddFakeReceivedAttack(online::rpc::ZyrPvpAttackResult result);
  void AttackToUser();
  void Reset();
  // Opens the emoji menu for a made-up attacked player, or closes it when it is open.
  void ShowEmojiMenu();
  void CloseEmojiMenu();

  std::string SetAttackUserId;

 private:
  online::ITruePvpManager& m_TruePvpManager;
  online::IPlayerProfileManager& m_PlayerProfileManager;
  online::INakamaServer& m_NakamaServer;
  foundation::UIFrame* m_UIFrame;
  std::string m_ConfigurationId;
  std::mt19937 m_Random{std::random_device{}()};
  devtools::ScopedDebugOption m_Options;
  // Replies that come after this object is gone do nothing.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace app
