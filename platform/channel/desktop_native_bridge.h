#pragma once
// The Java side of the channel bridge on a desktop: a stand-in of ours that answers every
// command the adapter sends as the channel does, always on a later frame than the request.
//
//   login (1)          -> login success (2) with the user id, or refused (3) while failLogins lasts
//   payment (2)        -> payment answer (5) {"payResult", "productId", "orderId"}
//   rewarded video (5) -> video answer (7) "1" watched or "0"; hidden video (32) the same
//   gift code (6)      -> gift answer (6) {"propNumber", "propType", "msg"}
//   exit (8)           -> exit (4); switch account (22) -> (10); logout (23) -> (9)
//   game data (12)     -> resource answer (8) with the url; blocked words (30) -> (13)
//   archives (25, 26, 31) -> archive answer (12) {"gameArchive": the version's archive}
//   the rest (banners, interstitials, events, ...) are logged and not answered
//
// Tests script the next answers of a command (Script) and read every command and getter call
// in order (Commands, Calls).

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/di/container.h"
#include "engine/time/time.h"
#include "platform/channel/u8_sdk.h"

namespace platform {

struct DesktopBridgeSettings {
  // Logins refused before one succeeds; -1 refuses every login.
  int failLogins = 0;
  std::string userId = "desktop-player";
  bool videoFlag = true;
  bool videoWatched = true;
  // Frames between a video request and its answer (at least 1); every other answer comes on
  // the next frame.
  int videoAnswerFrames = 1;
  bool intersFlag = false;
  bool bigNativeFlag = false;
  bool hiddenVideoFlag = true;
  bool supportExit = true;
  int channelValue = 1000;
  bool paySucceeds = true;
  int giftNumber = 1;
  std::string giftType = "golds";
};

class DesktopNativeBridge final : public INativeBridge, public engine::di::ITickable {
 public:
  struct Reply {
    int type;
    std::string msg;
  };
  struct Sent {
    int code;
    std::string msg;
  };

  DesktopNativeBridge(U8SDKCallback& receiver, const engine::Time& time,
                      DesktopBridgeSettings settings);

  void Command(int code, const std::string& msg) override;
  bool CallBool(const std::string& method) override;
  int CallInt(const std::string& method) override;
  void ReportEvent(const std::string& json) override;
  // Delivers the answers that are due.
  void Tick() override;

  // The next request of `command` is answered with these messages instead (none: no answer).
  void Script(U8SDK::SendAndroid command, std::vector<Reply> replies);
  // A raw message as the Java side would send it (malformed ones included), on the next tick.
  void SendRaw(std::string message) { Queue(std::move(message)); }

  DesktopBridgeSettings& Settings() { return m_Settings; }
  const std::vector<Sent>& Commands() const { return m_Commands; }
  const std::vector<std::string>& Calls() const { return m_Calls; }
  const std::vector<std::string>& ReportedEvents() const { return m_Reported; }
  int LoginRequests() const { return m_LoginRequests; }
  int Count(U8SDK::SendAndroid command) const;

 private:
  void Answer(U8SDK::SendAndroid command, const std::string& msg);
  void AnswerWith(int type, const std::string& msg, int frames = 1);
  void Queue(std::string message, int frames = 1);

  struct Due {
    std::string message;
    std::int64_t frame;
  };
  U8SDKCallback& m_Receiver;
  const engine::Time& m_Time;
  DesktopBridgeSettings m_Settings;
  std::deque<Due> m_Due;
  std::map<int, std::deque<std::vector<Reply>>> m_Scripts;
  std::map<std::string, std::string> m_Archives;
  std::vector<Sent> m_Commands;
  std::vector<std::string> m_Calls;
  std::vector<std::string> m_Reported;
  int m_LoginRequests = 0;
  int m_Refused = 0;
  int m_Orders = 0;
};

}  // namespace platform
