#pragma once
// The rules that move the player's base forward and back: spending fills segments in order and
// completes bases, an attack takes filled progress back and marks the base damaged, a repair
// clears the mark; on creation the record is brought into line with the configuration. The
// queries answer for the player's record or for any other base's progress.

#include <string>

#include "home/i_diorama_progress.h"

namespace home {

class DioramaProgressData;

class DioramaProgress final : public IDioramaProgress {
 public:
  // Migrates the record to the configuration.
  DioramaProgress(DioramaProgressData& data, const DioramaProgressionConfiguration& configuration);

  const game::IDioramaProgressData* Data() const override;
  std::string DioramaTrackingType() const override;
  const DioramaConfiguration* CurrentDioramaConfiguration() const override;
  const DioramaConfiguration* GetDioramaConfiguration(int dioramaIndex) const override;
  int SpentResourcesInCurrentDiorama() const override;
  int RemainingResourcesToFinishDiorama() const override;
  int RemainingResourcesToCompleteCurrentSegment() const override;
  int GetRemainingResourcesToCompleteSegment(int dioramaIndex, int segmentIndex,
                                             const game::IDioramaProgressData& data) const override;
  int GetRemainingResourcesToCompleteSegment(int dioramaIndex, int segmentIndex) const;
  float CurrentDioramaProgressFactor() const override;
  float GetCurrentDioramaProgressFactorForSegment(int segmentIndex) const override;
  float GetDioramaProgressFactorForSegment(int dioramaIndex, int segmentIndex,
                                           const game::IDioramaProgressData& data) const override;
  bool DoDioramaExists(int dioramaIndex) const override;
  int DioramasCount() const override;
  int TotalSegmentIndex() const override;
  bool IsSegmentDamaged(int dioramaIndex, int segmentIndex,
                        const game::IDioramaProgressData& data) const override;
  bool IsLastDiorama() const;

  // Another player's progress as received (a server reply, a stored rival): a base index of 0
  // or more, a segment of that base and a spend within the segment's cost. False (logged with
  // `origin`) otherwise; callers then ignore the data.
  bool IsValidRivalData(const game::IDioramaProgressData& data, const char* origin) const;

  // Changes (the base manager's).
  void IncrementProgress(int resourceAmount);
  void DecreaseProgress(int resourceAmount);
  void RepairDiorama();
  void CHEAT_GoAlmostToNextDiorama();

 private:
  void MigrateDataIfNeeded();
  void Raise(engine::Event<void(const game::IDioramaProgressData*)>& callback);

  DioramaProgressData& m_Data;
  const DioramaProgressionConfiguration& m_Configuration;
};

}  // namespace home
