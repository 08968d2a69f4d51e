/*
 * Plays the native side of the channel: a command is recorded, turned into a JSON answer and
 * queued with the frame it is due. Tick hands the due messages to the receiver, which may send new
 * commands from inside that call. A scripted reply takes the place of the built-in answer for one
 * request. The receiver and the clock are held by reference and must outlive the bridge.
 */
#include "platform/channel/desktop_native_bridge.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/json/utf8.h"
#include "engine/log/log.h"

namespace platform {

using U8SDK::FromAndroid;
using U8SDK::SendAndroid;

DesktopNativeBridge::DesktopNativeBridge(U8SDKCallback& receiver, const engine::Time& time,
                                         DesktopBridgeSettings settings)
    : m_Receiver(receiver), m_Time(time), m_Settings(std::move(settings)) {}

void DesktopNativeBridge::Script(SendAndroid command, std::vector<Reply> replies) {
  // Scripts of one command queue up, and each serves a single request in the order they were
  // added. When they run out, the built-in answers return.
  m_Scripts[static_cast<int>(command)].push_back(std::move(replies));
}

int DesktopNativeBridge::Count(SendAndroid command) const {
  return static_cast<int>(std::count_if(m_Commands.begin(), m_Commands.end(), [&](const Sent& s) {
    return s.code == static_cast<int>(command);
  }));
}

void DesktopNativeBridge::Queue(std::string message, int frames) {
  // A delay below 1 is raised to 1, so no message is due in the frame that queued it. On frame
  // 100, a delay of 3 is due at 103; a delay of 1 queued afterwards is due at 101 and goes in
  // front of it.
  const std::int64_t due = m_Time.FrameCount() + std::max(1, frames);
  // In order of the frame they are due; equal frames keep their order.
  auto at = std::find_if(m_Due.begin(), m_Due.end(), [&](const Due& d) { return d.frame > due; });
  m_Due.insert(at, Due{std::move(message), due});
}

void DesktopNativeBridge::AnswerWith(int type, const std::string& msg, int frames) {
  nlohmann::ordered_json json;
  json["type"] = type;
  json["msg"] = msg;
  Queue(json.dump(), frames);
}

void DesktopNativeBridge::Command(int code, const std::string& msg) {
  // Recorded before the script lookup, so Count and LoginRequests include scripted requests too.
  m_Commands.push_back({code, msg});
  if (code == static_cast<int>(SendAndroid::Login)) ++m_LoginRequests;
  if (auto it = m_Scripts.find(code); it != m_Scripts.end() && !it->second.empty()) {
    // The script is taken out of its queue before its replies are sent. An empty reply list is
    // still used up, which leaves that request unanswered. Scripted logins skip Answer and so do
    // not use up failLogins.
    std::vector<Reply> replies = std::move(it->second.front());
    it->second.pop_front();
    for (const Reply& reply : replies) AnswerWith(reply.type, reply.msg);
    return;
  }
  Answer(static_cast<SendAndroid>(code), msg);
}

void DesktopNativeBridge::Answer(SendAndroid command, const std::string& msg) {
  switch (command) {
    case SendAndroid::InitSDK:
      AnswerWith(static_cast<int>(FromAndroid::InitSDKSuccessful), "");
      break;
    case SendAndroid::Login: {
      // With failLogins at 2, the refused count is 0 and then 1 for the first two logins, which
      // fail; at 2 the third succeeds. A negative setting refuses without end.
      const bool refuse = m_Settings.failLogins < 0 || m_Refused < m_Settings.failLogins;
      if (refuse) {
        ++m_Refused;
        AnswerWith(static_cast<int>(FromAndroid::LoginFail), "");
      } else {
        AnswerWith(static_cast<int>(FromAndroid::LoginSuccess), m_Settings.userId);
      }
      break;
    }
    case SendAndroid::Pay: {
      std::string productId;
      // With exceptions turned off, malformed text parses to a discarded value that is not an
      // object. The payment is then still answered, with an empty productId.
      if (auto json = nlohmann::json::parse(msg, nullptr, false); json.is_object()) {
        productId = json.value("ProductId", std::string());
      }
      nlohmann::ordered_json answer;
      answer["payResult"] = m_Settings.paySucceeds ? "0" : "1";
      answer["productId"] = productId;
      // The counter is raised before use, so the first order is desktop-order-1. Failed payments
      // take a number as well.
      answer["orderId"] = "desktop-order-" + std::to_string(++m_Orders);
      AnswerWith(static_cast<int>(FromAndroid::PayResult), answer.dump());
      break;
    }
    case SendAndroid::ShowRewardedVideo:
    case SendAndroid::showHiddenVideo:
      AnswerWith(static_cast<int>(FromAndroid::onResult), m_Settings.videoWatched ? "1" : "0",
                 m_Settings.videoAnswerFrames);
      break;
    case SendAndroid::Gift: {
      nlohmann::ordered_json answer;
      answer["propNumber"] = m_Settings.giftNumber;
      answer["propType"] = m_Settings.giftType;
      // Only an empty gift code fails; the prize fields are sent in both cases.
      answer["msg"] = msg.empty() ? "fail" : "success";
      AnswerWith(static_cast<int>(FromAndroid::onRedeemResult), answer.dump());
      break;
    }
    case SendAndroid::Exit:
      engine::log::Info("Channel exit asked");
      AnswerWith(static_cast<int>(FromAndroid::Exit), "");
      break;
    case SendAndroid::switchAccount:
      AnswerWith(static_cast<int>(FromAndroid::onSwitchAccount), "");
      break;
    case SendAndroid::onLogout:
      AnswerWith(static_cast<int>(FromAndroid::LogOut), "");
      break;
    case SendAndroid::queryGameData:
      AnswerWith(static_cast<int>(FromAndroid::onResourceResult), "https://desktop.invalid/" + msg);
      break;
    case SendAndroid::getBlockedWords:
      AnswerWith(static_cast<int>(FromAndroid::OnSelectResult), "true_false");
      break;
    case SendAndroid::setGameArchive:
    case SendAndroid::getGameArchive:
    case SendAndroid::ClearGameArchive: {
      std::string version = msg;
      if (command == SendAndroid::setGameArchive) {
        // The message is cut at its first underscore: "3_a_b" stores "a_b" under version "3".
        // Without an underscore the whole message is the version and its archive becomes empty.
        const auto cut = msg.find('_');
        version = msg.substr(0, cut);
        m_Archives[version] = cut == std::string::npos ? "" : msg.substr(cut + 1);
      } else if (command == SendAndroid::ClearGameArchive) {
        m_Archives.erase(version);
      }
      nlohmann::ordered_json answer;
      // Looked up after the change, so a set answers with the text just stored, while a cleared or
      // unknown version answers with an empty one.
      const auto it = m_Archives.find(version);
      answer["gameArchive"] = it == m_Archives.end() ? "" : it->second;
      AnswerWith(static_cast<int>(FromAndroid::GameArchive), answer.dump());
      break;
    }
    default:
      break;
  }
}

bool DesktopNativeBridge::CallBool(const std::string& method) {
  // The name is recorded before it is matched, so unknown getters also appear in Calls. They warn
  // and answer false here, 0 in CallInt.
  m_Calls.push_back(method);
  if (method == "getIntersFlag") return m_Settings.intersFlag;
  if (method == "getVideoFlag") return m_Settings.videoFlag;
  if (method == "getBigNativeFlag") return m_Settings.bigNativeFlag;
  if (method == "getHiddenVideoFlag") return m_Settings.hiddenVideoFlag;
  if (method == "isSupportExit") return m_Settings.supportExit;
  engine::log::Warning("Channel stand-in has no getter {}", method);
  return false;
}

int DesktopNativeBridge::CallInt(const std::string& method) {
  m_Calls.push_back(method);
  if (method == "requestChannelValue") return m_Settings.channelValue;
  engine::log::Warning("Channel stand-in has no getter {}", method);
  return 0;
}

void DesktopNativeBridge::ReportEvent(const std::string& json) {
  m_Reported.push_back(json);
}

void DesktopNativeBridge::Tick() {
  // Answers never come back in the frame of their request; answers may queue more.
  while (!m_Due.empty() && m_Due.front().frame <= m_Time.FrameCount()) {
    // The message is moved out and its entry removed before the receiver runs, because the
    // receiver may send a command that inserts into m_Due and would invalidate a reference into
    // it. Such new answers are due on the next frame at the earliest, so this loop ends.
    std::string message = std::move(m_Due.front().message);
    m_Due.pop_front();
    m_Receiver.recieveMessageFromAndroid(message);
  }
}

}  // namespace platform
