#pragma once
// The channel layer's client-event bus: listeners by event type, dispatched from the last
// registered to the first so that a listener may unregister itself while it is called. The
// SDK manager announces ReturnGame before a video; the test scene shows advert placeholders.

#include <map>
#include <string>
#include <vector>

namespace platform {

enum class ClientEventType : int { ReturnGame = 0, ShowBanner = 1, HideBanner = 2, ShowInter = 3, ShowVideo = 4, ShowBigNative = 5 };

class IClientEventListener {
 public:
  virtual ~IClientEventListener() = default;
  virtual void OnClientEventHandler(ClientEventType type, const std::vector<std::string>& param) = 0;
};

class ClientEventManager {
 public:
  // A listener registered twice for one event is kept once (logged).
  void RegisterClientEventListener(ClientEventType type, IClientEventListener& listener);
  void UnRegisterClientEventListener(ClientEventType type, IClientEventListener& listener);
  // From the last listener to the first, so a listener may unregister itself.
  void DispatchClientEvent(ClientEventType type, const std::vector<std::string>& param = {});

 private:
  std::map<ClientEventType, std::vector<IClientEventListener*>> m_Listeners;
};

}  // namespace platform
