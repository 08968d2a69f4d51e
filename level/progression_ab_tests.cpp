/*
 * Swaps the level data for the one named by the remote config once the publisher SDK is ready.
 * Start subscribes, the callback applies the choice, and OnDestroy cancels a subscription still
 * waiting. Each failed step returns before SetLevelDatas, which leaves the current data in play.
 */
#include "level/progression_ab_tests.h"

#include <algorithm>
#include <optional>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "level/i_level_manager.h"
#include "level/level_datas.h"

namespace level {

void ProgressionAbTests::Inject(engine::di::Container& container) {
  // Collaborators set beforehand are kept; those the container lacks stay null and are checked
  // where used.
  if (!m_LevelManager) m_LevelManager = container.TryResolve<ILevelManager>();
  if (!m_RemoteConfig) m_RemoteConfig = container.TryResolve<foundation::IRemoteConfigReader>();
  if (!m_Assets) m_Assets = container.TryResolve<foundation::AssetLoader>();
  if (!m_SdkInitialization) {
    m_SdkInitialization = container.TryResolve<IPublisherSdkInitialization>();
  }
}

void ProgressionAbTests::Start() {
  if (!m_SdkInitialization) return;  // no SDK in this build: the default level data stays
  // If the SDK is already initialised, the callback runs inside this call and the returned 0
  // leaves no token to cancel.
  m_InitToken = m_SdkInitialization->SubscribeOnInitFinishedEvent([this] {
    m_InitToken = 0;
    OnSdkInitialized();
  });
}

void ProgressionAbTests::OnDestroy() {
  // The callback captures this, so a pending one must not outlive the component.
  if (m_InitToken && m_SdkInitialization) {
    m_SdkInitialization->UnSubscribeOnInitFinishedEvent(m_InitToken);
  }
  m_InitToken = 0;
}

void ProgressionAbTests::OnSdkInitialized() {
  if (!m_RemoteConfig || !m_LevelManager) return;
  std::optional<LevelDatasConfig> item = m_RemoteConfig->GetItem<LevelDatasConfig>();
  if (!item || item->levelDatasName.empty()) return;
  // The remote name is loaded just when it equals an entry of m_Progressions.
  auto match = std::find(m_Progressions.begin(), m_Progressions.end(), item->levelDatasName);
  if (match == m_Progressions.end()) return;
  if (!m_Assets) {
    engine::log::Error("ProgressionAbTests: no asset loader, level data '{}' is not applied",
                       *match);
    return;
  }
  std::optional<LevelDatas> datas = LevelDatas::Load(*m_Assets, *match);
  if (!datas) {
    engine::log::Error("ProgressionAbTests: level data '{}' is broken, the current one stays",
                       *match);
    return;
  }
  engine::log::Info("ProgressionAbTests: playing level data '{}'", *match);
  m_LevelManager->SetLevelDatas(std::move(*datas));
}

}  // namespace level
