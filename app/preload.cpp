/*
 * Runs the boot as callbacks that raise flags and one coroutine that polls them. Start subscribes
 * to the SDK event, asks the server to start and begins CheckRoutine; the server's answer leads to
 * LoadAll, whose own answer marks the data as loaded. CheckRoutine holds the scene back until both
 * flags and the channel's initLogin are true, then clears the boot objects away. Inject has to run
 * before Start, which gives up when a required service is missing.
 */
#include "app/preload.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "foundation/flow/game_loading_screen.h"
#include "foundation/save/data_manager.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "online/i_server_manager.h"
#include "platform/channel/traz_sdk.h"
#include "platform/quorin_zemba_behaviour.h"

namespace app {

void Preload::Inject(engine::di::Container& container) {
  m_Server = &container.Resolve<online::IServerManager>();
  m_DataManager = &container.Resolve<foundation::DataManager>();
  m_OneSignalFacade = &container.Resolve<foundation::OneSignalFacade>();
  m_QuorinZemba = &container.Resolve<platform::QuorinZembaBehaviour>();
  m_BootState = &container.Resolve<BootState>();
}

void Preload::Start() {
  if (!m_Server || !m_DataManager || !m_QuorinZemba || !m_BootState) {
    engine::log::Error("Preload on {} is missing its services; the game cannot start", Name());
    return;
  }
  // On a reload the SDK counts as ready without a subscription, because the first boot already
  // waited for its event.
  if (m_BootState->m_IsReload) {
    m_IsQuorinZembaLoaded = true;
  } else {
    m_IsQuorinZembaLoaded = false;
    // The weak pointer expires when the component is freed, so a later callback does not follow a
    // dangling this.
    std::weak_ptr<bool> alive = m_Alive;
    m_QuorinZembaToken = m_QuorinZemba->SubscribeOnInitFinishedEvent([this, alive] {
      if (alive.lock()) OnQuorinZembaReady();
    });
  }
  SetText(kBuyingPaperBags);
  std::weak_ptr<bool> alive = m_Alive;
  m_Server->StartServer([this, alive] {
    if (alive.lock()) OnServerStarted();
  });
  StartCoroutine(CheckRoutine());
}

void Preload::OnDestroy() {
  *m_Alive = false;
  if (m_QuorinZemba && m_QuorinZembaToken) {
    m_QuorinZemba->UnSubscribeOnInitFinishedEvent(m_QuorinZembaToken);
  }
  m_QuorinZembaToken = 0;
}

void Preload::OnQuorinZembaReady() {
  SetText(kBearHibernationFinished);
  m_IsQuorinZembaLoaded = true;
  if (m_QuorinZembaToken) m_QuorinZemba->UnSubscribeOnInitFinishedEvent(m_QuorinZembaToken);
  // A zero token tells OnDestroy that nothing is left to unsubscribe.
  m_QuorinZembaToken = 0;
}

void Preload::OnServerStarted() {
  SetText(kFeedingChickens);
  std::weak_ptr<bool> alive = m_Alive;
  m_DataManager->LoadAll([this, alive] {
    if (!alive.lock()) return;
    m_IsDataLoaded = true;
    SetText(kChickensFull);
  });
  if (m_OneSignalFacade) m_OneSignalFacade->Initialize(m_Server->UserId());
}

void Preload::SetText(const char* text) {
  if (auto* screen = m_LoadingScreen.Get()) {
    screen->SetText(text);
  } else {
    engine::log::Info("{}", text);
  }
}

engine::Routine Preload::CheckRoutine() {
  platform::TrazSDK* channel = Scenes().FindObjectOfType<platform::TrazSDK>(true);
  if (!channel) engine::log::Error("No channel glue (TrazSDK) in the boot scene: no login");
  engine::Handle<platform::TrazSDK> trazSdk(channel);
  if (channel) channel->LoadStart = true;
  std::shared_ptr<engine::AsyncOperation> load =
      Scenes().LoadSceneAsync(m_SceneToLoadIndex, /*additive=*/true);
  if (!load) co_return;
  // Held back at once, or the scene could go live before the flags are set.
  load->SetAllowSceneActivation(false);
  while (!load->IsDone()) {
    co_yield nullptr;
    if (GetGameObject().ActiveInHierarchy()) {
      const bool loggedIn = trazSdk && trazSdk->initLogin;
      // Worked out again on each pass: SDK and data ready without a login still gives false, so
      // the load stays pending.
      load->SetAllowSceneActivation(m_IsQuorinZembaLoaded && m_IsDataLoaded && loggedIn);
    }
  }
  SetText(kAllReady);
  // Reached only after a finished load; if the load could not start, the next boot waits for the
  // SDK again.
  m_BootState->m_IsReload = true;
  for (auto& object : m_Disposable) {
    if (engine::GameObject* go = object.Get()) engine::Destroy(go);
  }
  m_Disposable.clear();
  if (auto* sdk = trazSdk.Get()) sdk->StopLoad();
}

}  // namespace app
