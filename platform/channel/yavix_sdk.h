#pragma once
// The one entry point to the distribution channel's SDK (as far as start-up needs it): the
// Android channel adapter TrazSdkInstance behind it, login, and the channel's dot events.
// The adapter is built at the facade's first use; it assigns the bridge's login listeners then,
// after the boot glue's own (a later assignment wins).

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class SDKManager;
class U8SDKCallback;
struct U8SDKInterface;

// A dot-event value: text, whole number or number.
using DotValue = std::variant<std::string, int, float>;

struct DotEvent {
  std::string eventName;
  nlohmann::ordered_json data;  // the keys and values
  int level = 0;
};

class TrazSdkInstance {
 public:
  TrazSdkInstance(U8SDKInterface& slots, U8SDKCallback& receiver, SDKManager& sdkManager)
      : m_Slots(slots), m_Receiver(receiver), m_SdkManager(sdkManager) {}

  // Assigns the bridge's listener slots.
  void InitializeSdk();
  // Replaces the pending handlers and asks the channel to log in. When the player is logged in
  // already (the boot glue's own login got there first), success is reported at once: the
  // channel's guard would otherwise swallow the request and no answer would ever come.
  void Login(std::function<void()> success, std::function<void()> fail);

 private:
  void ReportLogin(bool success);

  U8SDKInterface& m_Slots;
  U8SDKCallback& m_Receiver;
  SDKManager& m_SdkManager;
  std::function<void()> m_LoginSuccess;
  std::function<void()> m_LoginFail;
};

class YavixSdk {
 public:
  YavixSdk(U8SDKInterface& slots, U8SDKCallback& receiver, SDKManager& sdkManager);
  ~YavixSdk();

  // The channel needs no separate initialisation: success at once.
  void InitSdk(const std::function<void()>& success, const std::function<void()>& fail);
  void Login(std::function<void()> success, std::function<void()> fail);
  // Keys and values alternate; level 0.
  void DoEventMultiple(const std::string& eventName, const std::vector<DotValue>& keyValues);

  // The dot events sent, in order (the channel's analytics receive them; here they are logged).
  const std::vector<DotEvent>& SentEvents() const { return m_SentEvents; }
  bool HasAdapter() const { return m_Adapter != nullptr; }

 private:
  TrazSdkInstance& Adapter();

  U8SDKInterface& m_Slots;
  U8SDKCallback& m_Receiver;
  SDKManager& m_SdkManager;
  std::unique_ptr<TrazSdkInstance> m_Adapter;
  std::vector<DotEvent> m_SentEvents;
};

}  // namespace platform
