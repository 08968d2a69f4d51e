/*
 * Carries traffic both ways across the Android channel bridge. An incoming message is unwrapped
 * from JSON into a code and a text, OnMessage parses any nested payload and calls the matching
 * listener slot, and what cannot be read ends in Drop. Outgoing calls pass SDKManager's guards and
 * become a numeric command or a named call on the Java side, where exceptions are caught and
 * logged. The two directions meet in the receiver's IsLogin: a login answer sets it, and
 * SDKManager reads it before a login or a payment.
 */
#include "platform/channel/u8_sdk.h"

#include <cctype>
#include <charconv>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/json/json.h"
#include "engine/json/utf8.h"
#include "engine/log/log.h"
#include "platform/channel/client_events.h"

namespace platform {

namespace {

// A 32-bit integer from the whole text, or false.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // from_chars stops at the first character it cannot use, so the end check is what rejects "12a"
  // and "5.0". A value beyond 32 bits fails through ec.
  return ec == std::errc() && ptr == end && !text.empty();
}

// The text of a JSON value: strings as they are, numbers and booleans as written.
std::string TextOf(const nlohmann::json& value) {
  // The number 5 and the text "5" both come out as 5, so either form of a code can be parsed. A
  // nested object becomes its JSON text, which OnMessage can parse again.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// Only a is lowered, so b must be given in lower case. Both texts must also end together: "True"
// matches "true", while "tru" and "truex" do not.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace

// Returns nothing, so that a decoder can count, log and leave in one statement. The message comes
// from outside and is escaped before it reaches the log.
void U8SDKCallback::Drop(const std::string& why, const std::string& message) {
  ++m_Dropped;
  engine::log::Warning("Channel message dropped ({}): {}", why,
                       engine::json::EscapeForLog(message));
}

void U8SDKCallback::recieveMessageFromAndroid(const std::string& message) {
  std::string error;
  const auto json = engine::json::TryParse(message, &error);
  if (!json || !json->is_object()) return Drop(json ? "not an object" : error, message);
  const auto type = json->find("type");
  if (type == json->end()) return Drop("no type", message);
  int code = 0;
  if (!ParseInt(TextOf(*type), code)) return Drop("the type is not a number", message);
  std::string msg;
  // A missing or null text is not an error: the code is still delivered, with an empty msg.
  if (const auto m = json->find("msg"); m != json->end() && !m->is_null()) msg = TextOf(*m);
  OnMessage(code, msg);
}

void U8SDKCallback::OnMessage(int type, const std::string& msg) {
  using U8SDK::FromAndroid;
  // The enum has int as its underlying type, so casting an unknown code is well defined and simply
  // reaches the default case.
  switch (static_cast<FromAndroid>(type)) {
    case FromAndroid::InitSDKSuccessful:
      engine::log::Info("Channel: initialisation succeeded");
      if (m_Slots.OnInitSDKSuccessful) m_Slots.OnInitSDKSuccessful();
      break;
    case FromAndroid::InitSDKFail:
      engine::log::Info("Channel: initialisation failed");
      if (m_Slots.OnInitSDKFail) m_Slots.OnInitSDKFail();
      break;
    case FromAndroid::LoginSuccess:
      engine::log::Info("Channel: login answered");
      if (m_Slots.OnLoginSuccess) {
        // The listener runs before IsLogin and GetUid change, so it still sees the values from
        // before this answer.
        m_Slots.OnLoginSuccess();
        IsLogin = true;
      }
      GetUid = msg;
      engine::log::Info("uid为{}", msg);
      break;
    case FromAndroid::LoginFail:
      engine::log::Info("Channel: login refused");
      if (m_Slots.OnLoginFail) m_Slots.OnLoginFail();
      break;
    case FromAndroid::PayResult: {
      const auto json = engine::json::TryParse(msg);
      int code = 0;
      // The code may be a number or text, as in {"payResult":"0"}. The tests run left to right, so
      // at() is reached only once the key is known to exist.
      if (!json || !json->is_object() || !json->contains("payResult") ||
          !ParseInt(TextOf(json->at("payResult")), code)) {
        return Drop("payment answer", msg);
      }
      const std::string productId = json->value("productId", std::string());
      const std::string orderId = json->value("orderId", std::string());
      if (m_Slots.OnPayResult) m_Slots.OnPayResult(code, productId, orderId);
      break;
    }
    case FromAndroid::onRedeemResult: {
      const auto json = engine::json::TryParse(msg);
      if (!json || !json->is_object()) return Drop("gift answer", msg);
      // value() returns its default only for an absent key. A key of the wrong type, such as
      // propNumber given as text, throws, and the message is then dropped.
      try {
        const int number = json->value("propNumber", 0);
        const std::string propType = json->value("propType", std::string());
        const std::string text = json->value("msg", std::string());
        if (m_Slots.OnRedeemResult) m_Slots.OnRedeemResult(number, propType, text);
      } catch (const std::exception& e) {
        return Drop(e.what(), msg);
      }
      break;
    }
    case FromAndroid::onResult:
      if (m_Slots.OnRewardVideo) m_Slots.OnRewardVideo(msg);
      break;
    case FromAndroid::onResourceResult:
      if (m_Slots.OnResourceResult) m_Slots.OnResourceResult(msg);
      break;
    case FromAndroid::LogOut:
      if (m_Slots.OnLoginOut) m_Slots.OnLoginOut();
      break;
    case FromAndroid::onSwitchAccount:
      if (m_Slots.OnSwitchAccount) m_Slots.OnSwitchAccount();
      break;
    case FromAndroid::GameArchive:
      if (m_Slots.OnGameArchiveResult) m_Slots.OnGameArchiveResult(msg);
      break;
    case FromAndroid::OnSelectResult: {
      // The answer is two flags joined by an underscore: "true_false" is cut at 4 into true and
      // false. Any word other than "true" counts as false.
      const auto cut = msg.find('_');
      if (cut == std::string::npos) return Drop("blocked-words answer", msg);
      const bool first = EqualsIgnoreCase(msg.substr(0, cut), "true");
      const bool second = EqualsIgnoreCase(msg.substr(cut + 1), "true");
      if (m_Slots.OnBlockedWordsResult) m_Slots.OnBlockedWordsResult(first, second);
      break;
    }
    // Codes without a case, such as FromAndroid::Exit, are ignored silently and do not raise the
    // dropped count.
    default:
      break;
  }
}

// The one way out for coded commands. A failure ends here as a log line, so callers cannot tell
// that a command was lost.
void SDKInterfaceAndroid::Send(U8SDK::SendAndroid command, const std::string& msg) {
  try {
    m_Java.Command(static_cast<int>(command), msg);
  } catch (const std::exception& e) {
    engine::log::Error("Channel command {} failed: {}", static_cast<int>(command), e.what());
  }
}

bool SDKInterfaceAndroid::Bool(const char* method) {
  try {
    return m_Java.CallBool(method);
  } catch (const std::exception& e) {
    engine::log::Error("Channel call {} failed: {}", method, e.what());
    // For the ready flags this means a failed Java call reads as "no advert ready", and the guards
    // in SDKManager then show nothing.
    return false;
  }
}

int SDKInterfaceAndroid::requestChannelValue() {
  try {
    return m_Java.CallInt("requestChannelValue");
  } catch (const std::exception& e) {
    engine::log::Error("Channel call requestChannelValue failed: {}", e.what());
    return 0;
  }
}

void SDKInterfaceAndroid::Pay(int price, const std::string& productId,
                              const std::string& productName, const std::string& productDesc) {
  // The ordered type keeps the keys as inserted. The plain json type would sort them and put
  // ProductDesc before ProductId.
  nlohmann::ordered_json json;
  json["Price"] = price;
  json["ProductId"] = productId;
  json["ProductName"] = productName;
  json["ProductDesc"] = productDesc;
  std::string text;
  try {
    // dump() throws on text that is not valid UTF-8, and the payment is then not sent at all.
    text = json.dump();
  } catch (const std::exception& e) {
    engine::log::Error("Channel payment of {} not sent: {}", engine::json::EscapeForLog(productId),
                       e.what());
    return;
  }
  Send(U8SDK::SendAndroid::Pay, text);
}

void SDKInterfaceAndroid::ShowFloatIcon(float posX, float posY) {
  nlohmann::ordered_json json;
  json["PosX"] = static_cast<double>(posX);
  json["PosY"] = static_cast<double>(posY);
  // Needs no try around dump(), unlike Pay: there are only fixed keys and numbers here, and NaN or
  // infinity is written as null.
  Send(U8SDK::SendAndroid::ShowFloatIcon, json.dump());
}

void SDKInterfaceAndroid::CallReportEvent(const std::string& json) {
  try {
    m_Java.ReportEvent(json);
  } catch (const std::exception& e) {
    engine::log::Error("Channel event not reported: {}", e.what());
  }
}

void SDKManager::Login() {
  if (m_Receiver.IsLogin) {
    engine::log::Info("玩家已经登录");
    return;
  }
  m_Bridge.Login();
}

void SDKManager::ShowInters() {
  if (IsInterFlag()) m_Bridge.ShowInters();
}

bool SDKManager::ShowReward() {
  // The flag is tested before the event goes out, so the game is not told ReturnGame when no video
  // will be asked for. A true result means the command was issued, not that a video was watched.
  if (!m_Bridge.getVideoFlag()) return false;
  if (m_Events) m_Events->DispatchClientEvent(ClientEventType::ReturnGame);
  m_Bridge.ShowReward();
  return true;
}

bool SDKManager::ShowHiddenVideo() {
  if (!m_Bridge.getHiddenVideoFlag()) return false;
  if (m_Events) m_Events->DispatchClientEvent(ClientEventType::ReturnGame);
  m_Bridge.ShowHiddenVideo();
  return true;
}

void SDKManager::ShowBigNative() {
  if (m_Bridge.getBigNativeFlag()) m_Bridge.showBigNative();
}

bool SDKManager::Pay(int price, const std::string& productId, const std::string& productName,
                     const std::string& productDesc) {
  if (!m_Receiver.IsLogin) {
    engine::log::Warning("Channel payment of {} refused: the player is not logged in",
                         engine::json::EscapeForLog(productId));
    return false;
  }
  // The bridge returns nothing, so true only says that the login guard was passed. The outcome
  // arrives later as a PayResult message.
  m_Bridge.Pay(price, productId, productName, productDesc);
  return true;
}

void SDKManager::getBlockedWords(const std::string& words) {
  m_Bridge.getBlockedWords(words.empty() ? "default" : words);
}

}  // namespace platform
