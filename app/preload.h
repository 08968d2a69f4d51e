#pragma once
// The boot scene's start-up road: starts the server connection, loads every saved record, waits
// for the publisher SDK and the channel login, and only then lets the game scene activate.
// Three readiness flags, in any order: SDK ready, records loaded, channel login done.

#include <memory>
#include <vector>

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
}
namespace foundation {
class DataManager;
class GameLoadingScreen;
}  // namespace foundation
namespace online {
class IServerManager;
}
namespace foundation {
class OneSignalFacade;
}  // namespace foundation

namespace platform {
class QuorinZembaBehaviour;
class TrazSDK;
}  // namespace platform

namespace app {

// Process-wide start-up state: survives reloads of the boot scene.
struct BootState {
  // Set once the game scene has loaded for the first time.
  bool m_IsReload = false;
};

class Preload : public engine::Component {
 public:
  static constexpr const char* kBuyingPaperBags = "Buying Paper Bags";
  static constexpr const char* kFeedingChickens = "Feeding chickens";
  static constexpr const char* kBearHibernationFinished = "Bear hibernation finished";
  static constexpr const char* kChickensFull = "Chickens full";
  static constexpr const char* kAllReady = "All Ready";

  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnDestroy() override;

  int m_SceneToLoadIndex = 1;
  std::vector<engine::Handle<engine::GameObject>> m_Disposable;
  engine::Handle<foundation::GameLoadingScreen> m_LoadingScreen;

  bool IsDataLoaded() const { return m_IsDataLoaded; }
  bool IsQuorinZembaLoaded() const { return m_IsQuorinZembaLoaded; }

 private:
  void OnQuorinZembaReady();
  void OnServerStarted();
  void SetText(const char* text);
  engine::Routine CheckRoutine();

  online::IServerManager* m_Server = nullptr;
  foundation::DataManager* m_DataManager = nullptr;
  foundation::OneSignalFacade* m_OneSignalFacade = nullptr;
  platform::QuorinZembaBehaviour* m_QuorinZemba = nullptr;
  BootState* m_BootState = nullptr;
  engine::EventToken m_QuorinZembaToken = 0;
  bool m_IsDataLoaded = false;
  bool m_IsQuorinZembaLoaded = false;
  // Answers that arrive after this component is gone are dropped.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace app
