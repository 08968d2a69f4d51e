#pragma once
// A/B tests of the progression: when the publisher SDK has initialised, the remote item
// LevelDatasConfig may name another level data asset. When that name is exactly one of
// m_Progressions, that asset (checked as it loads) becomes the level data played; any other
// name, an empty one, or an asset that does not load changes nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"

namespace foundation {
class AssetLoader;
class IRemoteConfigReader;
}  // namespace foundation

namespace level {

class ILevelManager;

// The publisher SDK's initialisation, as level code waits for it.
class IPublisherSdkInitialization {
 public:
  virtual ~IPublisherSdkInitialization() = default;
  // Runs the callback at once when already initialised (returns 0), else when it happens.
  virtual engine::EventToken SubscribeOnInitFinishedEvent(std::function<void()> callback) = 0;
  virtual void UnSubscribeOnInitFinishedEvent(engine::EventToken token) = 0;
};

class ProgressionAbTests : public engine::Component {
 public:
  ProgressionAbTests() = default;

  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnDestroy() override;

  // Asset names of the alternative level data.
  std::vector<std::string> m_Progressions;

  // Collaborators (set by Inject, or directly by a test).
  ILevelManager* m_LevelManager = nullptr;
  const foundation::IRemoteConfigReader* m_RemoteConfig = nullptr;
  const foundation::AssetLoader* m_Assets = nullptr;
  IPublisherSdkInitialization* m_SdkInitialization = nullptr;

  // What the SDK's initialisation triggers: applies the remote choice, if any.
  void OnSdkInitialized();

 private:
  engine::EventToken m_InitToken = 0;
};

}  // namespace level
