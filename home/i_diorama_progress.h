#pragma once
// The player's base as the rest of the game sees it: the segment costs of every base, the rules'
// progress notifications, the queries on any base's progress, and the bricks collected in the
// level being played. Listeners add their handler and remove it again, so several share each
// notification; every notification carries the player's record in its state at that step.

#include <vector>

#include "engine/event.h"
#include "engine/log/log.h"
#include "engine/math/vector.h"
#include "game/progress/i_diorama_progress_data.h"

namespace home {

// The runtime configuration, generated once from the descriptor asset and never changed.
struct DioramaSegmentConfiguration {
  int Resources = 0;  // the segment's cost in building resources
};

struct DioramaConfiguration {
  std::vector<DioramaSegmentConfiguration> m_Segments;

  int SegmentsCount() const { return static_cast<int>(m_Segments.size()); }
  bool HasSegment(int segmentIndex) const {
    return segmentIndex >= 0 && segmentIndex < SegmentsCount();
  }
  // The segment's cost; an index outside the base is logged and costs 0.
  int GetSegmentResources(int segmentIndex) const {
    if (!HasSegment(segmentIndex)) {
      engine::log::Error("Segment {} asked of a base of {} segments", segmentIndex,
                         SegmentsCount());
      return 0;
    }
    return m_Segments[static_cast<std::size_t>(segmentIndex)].Resources;
  }
};

struct DioramaProgressionConfiguration {
  std::vector<DioramaConfiguration> m_DioramaConfigurations;
  DioramaConfiguration m_ComingSoonDioramaConfiguration;

  int DioramaCount() const { return static_cast<int>(m_DioramaConfigurations.size()); }
  // The coming-soon base for any index past the authored ones; a negative index is logged and
  // reads the first base.
  const DioramaConfiguration& GetDioramaConfiguration(int dioramaIndex) const {
    if (dioramaIndex >= DioramaCount()) return m_ComingSoonDioramaConfiguration;
    if (dioramaIndex < 0) {
      engine::log::Error("Base {} asked of the base configuration", dioramaIndex);
      if (m_DioramaConfigurations.empty()) return m_ComingSoonDioramaConfiguration;
      return m_DioramaConfigurations.front();
    }
    return m_DioramaConfigurations[static_cast<std::size_t>(dioramaIndex)];
  }
};

class IDioramaProgress {
 public:
  virtual ~IDioramaProgress() = default;

  engine::Event<void(const game::IDioramaProgressData*)> OnSegmentProgressed;
  engine::Event<void(const game::IDioramaProgressData*)> OnSegmentInitialized;
  engine::Event<void(const game::IDioramaProgressData*)> OnSegmentCompleted;
  engine::Event<void(const game::IDioramaProgressData*)> OnDioramaInitialized;
  engine::Event<void(const game::IDioramaProgressData*)> OnDioramaCompleted;
  engine::Event<void(const game::IDioramaProgressData*)> OnLastDioramaCompleted;
  engine::Event<void(const game::IDioramaProgressData*)> OnDioramaDamaged;
  engine::Event<void(const game::IDioramaProgressData*)> OnDioramaRepaired;

  // The queries answer "no base" until an implementation gives them, so that stand-ins written
  // for the notifications alone keep compiling.
  virtual const game::IDioramaProgressData* Data() const { return nullptr; }
  virtual std::string DioramaTrackingType() const { return game::kDioramaTypeNormal; }
  virtual const DioramaConfiguration* CurrentDioramaConfiguration() const { return nullptr; }
  virtual const DioramaConfiguration* GetDioramaConfiguration(int) const { return nullptr; }
  virtual int SpentResourcesInCurrentDiorama() const { return 0; }
  virtual int RemainingResourcesToFinishDiorama() const { return 0; }
  virtual int RemainingResourcesToCompleteCurrentSegment() const { return 0; }
  virtual int GetRemainingResourcesToCompleteSegment(int, int, const game::IDioramaProgressData&) const {
    return 0;
  }
  virtual float CurrentDioramaProgressFactor() const { return 0.0f; }
  virtual float GetCurrentDioramaProgressFactorForSegment(int) const { return 0.0f; }
  virtual float GetDioramaProgressFactorForSegment(int, int, const game::IDioramaProgressData&) const {
    return 0.0f;
  }
  virtual bool DoDioramaExists(int) const { return false; }
  virtual int DioramasCount() const { return 0; }
  virtual int TotalSegmentIndex() const { return 0; }
  virtual bool IsSegmentDamaged(int, int, const game::IDioramaProgressData&) const { return false; }
};

enum class ResourceCollectionSource : int { ResourceCollector = 0, DioramaObstacle = 1 };

// One resource pickup in the level: where it happened and how many resources it gave.
struct OnResourceCollectedEvent {
  engine::Vector3 WorldPosition;
  int Amount = 0;
  ResourceCollectionSource CollectionSource = ResourceCollectionSource::ResourceCollector;
};

// The bricks collected in the level being played, committed to the saved balance or dropped by
// the level's rewards.
class IDioramaResourceCollection {
 public:
  virtual ~IDioramaResourceCollection() = default;
  virtual int CollectedResources() const = 0;
  // The brick amount committed to the saved balance at the end of a level.
  engine::Event<void(int)> OnCommitingCollectedResource;
  // Raised for each pickup after its amount was added to the collected count.
  engine::Event<void(const OnResourceCollectedEvent&)> onResourceCollected;

  virtual void OnResourceCollected(const OnResourceCollectedEvent&) {}
  // Collected = floor(collected × multiplier).
  virtual void ApplyMultiplierToCollectedResources(float) {}
  virtual void SaveCollectedResources() {}
  virtual void ResetCollectedResources() {}
};

}  // namespace home
