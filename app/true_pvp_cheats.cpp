/*
 * Offers developer options for server PvP in the debug console. The constructor ties each option
 * to a method or to the public attack id. The methods send requests through the PvP manager or the
 * game server, and successful developer calls end in a sync so that the client picks up the
 * server's new state. Replies may arrive after this object is gone, so their handlers hold a weak
 * pointer to m_Alive and test it before they touch any member.
 */
#include "app/true_pvp_cheats.h"

#include <fmt/format.h>

#include "devtools/i_cheats_manager.h"
#include "engine/debug/debug_console.h"
#include "engine/log/log.h"
#include "online/i_nakama_server.h"
#include "online/i_player_profile_manager.h"
#include "foundation/ui/ui_frame.h"
#include "online/emoji_menu_screen.h"
#include "online/i_true_pvp_manager.h"

namespace app {

namespace rpc = online::rpc;

namespace {

// A developer call's failure, logged; nothing else happens and no sync follows.
online::INakamaServer::OnError LogRefusal(const char* call) {
  // The handler keeps the plain pointer, so the given text must live until the reply; the callers
  // here pass string literals. A null error logs nothing.
  return [call](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      engine::log::Error("Cheat: {} was refused: {}", call, e.what());
    }
  };
}

}  // namespace

// A hyphen goes in before digits 8, 12, 16 and 20, which gives groups of 8, 4, 4, 4 and 12: 32
// digits and 4 hyphens. The digits are all random, with no version or variant marks set.
std::string RandomGuid(std::mt19937& random) {
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) id.push_back('-');
    id.push_back("0123456789abcdef"[nibble(random)]);
  }
  return id;
}

// The generator belongs to the caller and is advanced, so an equal starting state gives an equal
// request. The attacker id is drawn before the bricks.
rpc::ZyrPvpAddReceivedAttackDebugReq FakeReceivedAttack(rpc::ZyrPvpAttackResult result,
                                                        const std::string& configId,
                                                        const std::string& userId,
                                                        std::mt19937& random) {
  rpc::ZyrPvpAddReceivedAttackDebugReq request;
  rpc::ZyrPvpTroopData troops;
  troops.Cannon = {0, 1, 0, 0};
  troops.Mob = {10, 1, 0, 0};
  troops.Champion = {0, 1, 0, 0};
  request.TroopData = troops;
  request.ConfigId = configId;
  request.UserId = userId;
  request.AttackerUserId = RandomGuid(random);
  // Both bounds are included. A defended or failed attack gets 0 and draws no number for it.
  request.StolenBricks = result == rpc::ZyrPvpAttackResult::SUCCESSFUL
                             ? std::uniform_int_distribution<std::int32_t>(100, 999)(random)
                             : 0;
  request.Result = result;
  request.Emoji = 0;
  return request;
}

TruePvpCheats::TruePvpCheats(online::ITruePvpManager& pvp, online::IPlayerProfileManager& profiles,
                             online::INakamaServer& server, std::string configurationId,
                             devtools::ICheatsManager& cheats, foundation::UIFrame* frame)
    : m_TruePvpManager(pvp),
      m_PlayerProfileManager(profiles),
      m_NakamaServer(server),
      m_UIFrame(frame),
      m_ConfigurationId(std::move(configurationId)),
      m_Options(cheats, "TruePvp") {
  using Result = rpc::ZyrPvpAttackResult;
  // The string option reads and writes SetAttackUserId directly, and AttackToUser uses what it
  // holds, so the id has to be entered before that button has an effect.
  m_Options->Button("Sync", [this] { m_TruePvpManager.Sync(); })
      .Button("AddFakeReceivedSuccessfulAttack", [this] { AddFakeReceivedAttack(Result::SUCCESSFUL); })
      .Button("AddFakeReceivedDefendedAttack",
              [this] { AddFakeReceivedAttack(Result::DEFENDED_WITH_SHIELD); })
      .Button("AddFakeReceivedFailedAttack", [this] { AddFakeReceivedAttack(Result::FAILED); })
      .Button("ShowEmojiMenu", [this] { ShowEmojiMenu(); })
      .Button("CloseEmojiMenu", [this] { CloseEmojiMenu(); })
      .String("SetAttackUserId", [this] { return SetAttackUserId; },
              [this](const std::string& id) { SetAttackUserId = id; })
      .Button("AttackToUser", [this] { AttackToUser(); })
      .Button("Reset", [this] { Reset(); });
}

// This object holds the only strong reference to m_Alive, so the weak pointers kept by outstanding
// replies expire with it.
TruePvpCheats::~TruePvpCheats() { *m_Alive = false; }

// The request is copied into the reply handler so that the log can name the result and bricks that
// were sent. The sync waits for the server's success, since an earlier one could miss the added
// attack.
void TruePvpCheats::AddFakeReceivedAttack(rpc::ZyrPvpAttackResult result) {
  const rpc::ZyrPvpAddReceivedAttackDebugReq request = FakeReceivedAttack(
      result, m_ConfigurationId, m_PlayerProfileManager.PlayerProfile().UserId, m_Random);
  std::weak_ptr<bool> alive = m_Alive;
  m_NakamaServer.CallRpc(
      rpc::kZyrPvpAddReceivedAttackPath, nlohmann::json(request).dump(),
      [this, alive, request](const std::string&) {
        if (alive.expired()) return;
        // The result's numeric value is the index into the name table, so the order of names must
        // match the enum.
        engine::log::Info("Cheat: fake {} attack added ({} bricks), syncing",
                          rpc::EnumNames<rpc::ZyrPvpAttackResult>::kNames[static_cast<std::size_t>(request.Result)],
                          request.StolenBricks);
        m_TruePvpManager.Sync();
      },
      LogRefusal("the fake attack"));
}

// Works in two steps: the user's data is fetched by id, then passed to the attack. An empty id
// sends nothing. When no data comes back the id stays in the option for another try, and it is
// cleared once the attack has been started.
void TruePvpCheats::AttackToUser() {
  if (SetAttackUserId.empty()) return;
  std::weak_ptr<bool> alive = m_Alive;
  m_TruePvpManager.GetPlayerData(SetAttackUserId, [this, alive](std::optional<rpc::ZyrPlayerData> data) {
    if (alive.expired() || !data) return;
    m_TruePvpManager.Attack(*data, online::TruePvpAttackType::DirectAttack);
    SetAttackUserId.clear();
  });
}

// The body is an empty object and names no player. A refused reset is logged and leaves the
// client's state unsynced.
void TruePvpCheats::Reset() {
  std::weak_ptr<bool> alive = m_Alive;
  m_NakamaServer.CallRpc(
      rpc::kZyrPvpResetPath, "{}",
      [this, alive](const std::string&) {
        if (!alive.expired()) m_TruePvpManager.Sync();
      },
      LogRefusal("the PvP reset"));
}

// Works as a toggle: a second press closes the menu and builds no new properties. The name shown
// ends in a number from 0 to 99, for example FakeUsername42.
void TruePvpCheats::ShowEmojiMenu() {
  if (!m_UIFrame) {
    engine::log::Warning("Cheat: the emoji menu needs the screen frame");
    return;
  }
  if (m_UIFrame->IsOpen<online::EmojiMenuScreen>()) {
    m_UIFrame->Close<online::EmojiMenuScreen>();
    return;
  }
  auto properties = std::make_shared<online::EmojiMenuScreenProperties>();
  properties->AttackedUsername =
      "FakeUsername" + std::to_string(std::uniform_int_distribution<int>(0, 99)(m_Random));
  m_UIFrame->Open<online::EmojiMenuScreen>(properties);
}

// Without a frame this does nothing and, unlike ShowEmojiMenu, logs no warning.
void TruePvpCheats::CloseEmojiMenu() {
  if (m_UIFrame) m_UIFrame->TryClose<online::EmojiMenuScreen>();
}

}  // namespace app
