/*
 * Keeps the player's place in the sequence of bases as a base index, a segment index and the
 * resources spent on that segment, all held in m_Data, and derives remainders, totals and
 * fractions from it with the configured costs. IncrementProgress moves the place forward and
 * DecreaseProgress moves it back within the current base. Both change the record in steps and
 * raise events on the way, so the order of setters and events decides what a handler sees. Queries
 * that take a data argument apply the same rules to another player's record.
 */
#include "home/diorama_progress.h"

#include <algorithm>

#include "engine/log/log.h"
#include "game/economy/economy_math.h"
#include "home/diorama_progress_data.h"

namespace home {

// The record is corrected before the object can be used, so the queries start from a segment index
// and a spend that are not below 0.
DioramaProgress::DioramaProgress(DioramaProgressData& data,
                                 const DioramaProgressionConfiguration& configuration)
    : m_Data(data), m_Configuration(configuration) {
  MigrateDataIfNeeded();
}

// Handlers get a pointer to the live record, not a snapshot; one that keeps the pointer sees later
// changes.
void DioramaProgress::Raise(engine::Event<void(const game::IDioramaProgressData*)>& callback) {
  if (!callback.Empty()) callback.Invoke(&m_Data);
}

const game::IDioramaProgressData* DioramaProgress::Data() const {
  return &m_Data;
}

std::string DioramaProgress::DioramaTrackingType() const {
  return m_Data.DioramaType();
}

// This is the address of a reference, which is why the methods here dereference it without a null
// check.
const DioramaConfiguration* DioramaProgress::CurrentDioramaConfiguration() const {
  return &m_Configuration.GetDioramaConfiguration(m_Data.DioramaIndex());
}

const DioramaConfiguration* DioramaProgress::GetDioramaConfiguration(int dioramaIndex) const {
  return &m_Configuration.GetDioramaConfiguration(dioramaIndex);
}

// Adds the full cost of the segments before the current one to the current spend: costs 100 and
// 200 with 30 spent on segment 2 give 330. The sum is 64-bit so that it cannot overflow before it
// is clamped.
int DioramaProgress::SpentResourcesInCurrentDiorama() const {
  const DioramaConfiguration& base = *CurrentDioramaConfiguration();
  std::int64_t spent = m_Data.DioramaSegmentSpentResources();
  // The segment index equals the segment count while OnDioramaCompleted is raised, so the loop is
  // capped at the configured segments.
  const int current = std::min(m_Data.DioramaSegmentIndex(), base.SegmentsCount());
  for (int s = 0; s < current; ++s) spent += base.GetSegmentResources(s);
  return game::ClampBalance(spent);
}

int DioramaProgress::RemainingResourcesToCompleteCurrentSegment() const {
  return GetRemainingResourcesToCompleteSegment(m_Data.DioramaIndex(),
                                                m_Data.DioramaSegmentIndex(), m_Data);
}

// With costs 100, 200 and 300 and 50 spent on segment 1, this is 150 + 300 = 450.
int DioramaProgress::RemainingResourcesToFinishDiorama() const {
  const DioramaConfiguration& base = *CurrentDioramaConfiguration();
  std::int64_t remaining = RemainingResourcesToCompleteCurrentSegment();
  for (int s = std::max(0, m_Data.DioramaSegmentIndex() + 1); s < base.SegmentsCount(); ++s) {
    remaining += base.GetSegmentResources(s);
  }
  return game::ClampBalance(remaining);
}

// IncrementProgress takes a result of 0 for the current segment as the sign that it is complete.
int DioramaProgress::GetRemainingResourcesToCompleteSegment(
    int dioramaIndex, int segmentIndex, const game::IDioramaProgressData& data) const {
  if (dioramaIndex < data.DioramaIndex()) return 0;
  const int cost = m_Configuration.GetDioramaConfiguration(dioramaIndex)
                       .GetSegmentResources(segmentIndex);
  if (dioramaIndex == data.DioramaIndex() && segmentIndex == data.DioramaSegmentIndex()) {
    return game::ClampBalance(static_cast<std::int64_t>(cost) - data.DioramaSegmentSpentResources());
  }
  return cost;
}

int DioramaProgress::GetRemainingResourcesToCompleteSegment(int dioramaIndex,
                                                            int segmentIndex) const {
  return GetRemainingResourcesToCompleteSegment(dioramaIndex, segmentIndex, m_Data);
}

// The base is compared before the segment, because segment indices mean something only within the
// same base. A partly built segment gives its share, 50 of 200 being 0.25, and a cost of 0 gives 0
// instead of a division by zero.
float DioramaProgress::GetDioramaProgressFactorForSegment(int dioramaIndex, int segmentIndex,
                                                          const game::IDioramaProgressData& data) const {
  if (dioramaIndex < data.DioramaIndex()) return 1.0f;
  if (dioramaIndex > data.DioramaIndex()) return 0.0f;
  if (segmentIndex < data.DioramaSegmentIndex()) return 1.0f;
  if (segmentIndex > data.DioramaSegmentIndex()) return 0.0f;
  const int cost = m_Configuration.GetDioramaConfiguration(dioramaIndex)
                       .GetSegmentResources(segmentIndex);
  if (cost <= 0) return 0.0f;
  return static_cast<float>(data.DioramaSegmentSpentResources()) / static_cast<float>(cost);
}

float DioramaProgress::GetCurrentDioramaProgressFactorForSegment(int segmentIndex) const {
  return GetDioramaProgressFactorForSegment(m_Data.DioramaIndex(), segmentIndex, m_Data);
}

// Averages over segments, not over resources: with costs 100 and 900 and only the first one built,
// the result is 0.5, not 0.1.
float DioramaProgress::CurrentDioramaProgressFactor() const {
  const int count = CurrentDioramaConfiguration()->SegmentsCount();
  if (count <= 0) return 0.0f;
  float sum = 0.0f;
  for (int s = 0; s < count; ++s) sum += GetCurrentDioramaProgressFactorForSegment(s);
  return sum / static_cast<float>(count);
}

bool DioramaProgress::DoDioramaExists(int dioramaIndex) const {
  return dioramaIndex < m_Configuration.DioramaCount();
}

int DioramaProgress::DioramasCount() const {
  return m_Configuration.DioramaCount();
}

// Counts segments across bases: after bases of 5 and 6 segments, segment 3 of base 2 gives 14.
int DioramaProgress::TotalSegmentIndex() const {
  std::int64_t total = m_Data.DioramaSegmentIndex();
  for (int d = 0; d < m_Data.DioramaIndex(); ++d) {
    total += m_Configuration.GetDioramaConfiguration(d).SegmentsCount();
  }
  return game::ClampBalance(total);
}

// The record has one damage flag, so damage is reported for the segment where the progress now
// stands, not for those emptied on the way back.
bool DioramaProgress::IsSegmentDamaged(int dioramaIndex, int segmentIndex,
                                       const game::IDioramaProgressData& data) const {
  return data.IsDamaged() && dioramaIndex == data.DioramaIndex() &&
         segmentIndex == data.DioramaSegmentIndex();
}

bool DioramaProgress::IsLastDiorama() const {
  return m_Data.DioramaIndex() >= m_Configuration.DioramaCount();
}

// Rejects bad data where DioramaObstacle::CheckRivalData would correct it. The index is tested
// before the configuration lookup and the segment before m_Segments is indexed; a spend equal to
// the cost is accepted.
bool DioramaProgress::IsValidRivalData(const game::IDioramaProgressData& data, const char* origin) const {
  const int index = data.DioramaIndex();
  const int segment = data.DioramaSegmentIndex();
  const int spent = data.DioramaSegmentSpentResources();
  if (index < 0) {
    engine::log::Error("{}: base index {} is below 0; the base progress is ignored", origin,
                       index);
    return false;
  }
  const DioramaConfiguration& base = m_Configuration.GetDioramaConfiguration(index);
  if (!base.HasSegment(segment)) {
    engine::log::Error("{}: segment {} is not a segment of base {} ({} segments); the base "
                       "progress is ignored",
                       origin, segment, index, base.SegmentsCount());
    return false;
  }
  const int cost = base.m_Segments[static_cast<std::size_t>(segment)].Resources;
  if (spent < 0 || spent > cost) {
    engine::log::Error("{}: {} resources spent on a segment of cost {}; the base progress is "
                       "ignored",
                       origin, spent, cost);
    return false;
  }
  return true;
}

// Spends the amount across segment and base borders. With costs 100 and 200, 80 spent on segment 0
// and an amount of 50, the first pass takes 20 and completes the segment, and the second leaves 30
// spent on segment 1. An amount of 0 or less changes nothing and raises nothing.
void DioramaProgress::IncrementProgress(int resourceAmount) {
  int amount = resourceAmount;
  while (amount > 0) {
    // Fetched again on each pass, since the previous one may have moved on to another base.
    const DioramaConfiguration& base = *CurrentDioramaConfiguration();
    if (!base.HasSegment(m_Data.DioramaSegmentIndex())) {
      // Only a configuration without segments gets here (refused when the asset loads).
      engine::log::Error("Base {} has no segment {} to spend on; {} resources are not used",
                         m_Data.DioramaIndex(), m_Data.DioramaSegmentIndex(), amount);
      return;
    }
    // 1. Fill the current segment as far as the amount goes.
    const int step = std::min(amount, RemainingResourcesToCompleteCurrentSegment());
    m_Data.SetDioramaSegmentSpentResources(m_Data.DioramaSegmentSpentResources() + step);
    Raise(OnSegmentProgressed);
    // If the segment is not full, step was the whole amount, so this reaches 0 and the loop ends.
    // A segment without cost takes 0 and is completed in the same pass.
    amount -= step;
    // 2. Not full yet.
    if (RemainingResourcesToCompleteCurrentSegment() != 0) continue;
    // 3. Segment complete: the record still names it with its full spend.
    Raise(OnSegmentCompleted);
    m_Data.SetDioramaSegmentIndex(m_Data.DioramaSegmentIndex() + 1);
    // 4. Base complete: the record still names it, segment index = segment count.
    if (m_Data.DioramaSegmentIndex() >= CurrentDioramaConfiguration()->SegmentsCount()) {
      Raise(OnDioramaCompleted);
      if (IsLastDiorama()) Raise(OnLastDioramaCompleted);
      m_Data.SetDioramaSegmentIndex(0);
      m_Data.SetDioramaIndex(m_Data.DioramaIndex() + 1);
      // The type is chosen from the new index, so the index must be advanced first.
      m_Data.SetDioramaType(m_Data.DioramaIndex() < m_Configuration.DioramaCount()
                                ? game::kDioramaTypeNormal
                                : game::kDioramaTypeComingSoon);
      // The spend is reset only after this event, so its handlers still read the completed
      // segment's full amount.
      Raise(OnDioramaInitialized);
    }
    // 5. The next segment starts empty.
    m_Data.SetDioramaSegmentSpentResources(0);
    Raise(OnSegmentInitialized);
  }
}

// An untouched base returns before the damage flag is set and raises no event. With 30 spent on
// segment 1, a previous cost of 100 and an amount of 50, it takes 30, steps back and leaves 80 on
// segment 0.
void DioramaProgress::DecreaseProgress(int resourceAmount) {
  if (m_Data.DioramaSegmentIndex() == 0 && m_Data.DioramaSegmentSpentResources() == 0) return;
  m_Data.SetIsDamaged(true);
  int amount = resourceAmount;
  while (amount >= 1) {
    // The step back waits until more has to be taken, so a loss of exactly the current spend
    // leaves that segment current at 0.
    if (m_Data.DioramaSegmentSpentResources() <= 0) {
      // Losses stop at the first segment of the current base; the rest of the amount is dropped
      // and earlier bases stay complete.
      if (m_Data.DioramaSegmentIndex() <= 0) break;
      m_Data.SetDioramaSegmentIndex(m_Data.DioramaSegmentIndex() - 1);
      m_Data.SetDioramaSegmentSpentResources(
          CurrentDioramaConfiguration()->GetSegmentResources(m_Data.DioramaSegmentIndex()));
      // A segment without cost gives nothing back; the next pass steps further.
      if (m_Data.DioramaSegmentSpentResources() <= 0) continue;
    }
    const int take = std::min(m_Data.DioramaSegmentSpentResources(), amount);
    m_Data.SetDioramaSegmentSpentResources(m_Data.DioramaSegmentSpentResources() - take);
    amount -= take;
  }
  // Raised once after the whole loss, unlike the events for each segment in IncrementProgress.
  Raise(OnDioramaDamaged);
}

// Clears the flag only; progress taken by DecreaseProgress is not given back.
void DioramaProgress::RepairDiorama() {
  m_Data.SetIsDamaged(false);
  Raise(OnDioramaRepaired);
}

// Leaves the last segment one resource short, 299 of 300 for example, so that spending 1 more
// completes the base through IncrementProgress with its events. No event is raised here.
void DioramaProgress::CHEAT_GoAlmostToNextDiorama() {
  const DioramaConfiguration& base = *CurrentDioramaConfiguration();
  if (base.SegmentsCount() <= 0) return;
  m_Data.SetDioramaSegmentIndex(base.SegmentsCount() - 1);
  m_Data.SetDioramaSegmentSpentResources(base.GetSegmentResources(base.SegmentsCount() - 1) - 1);
}

// The segment index is settled before the spend is capped, because the cap is the cost of that
// segment.
void DioramaProgress::MigrateDataIfNeeded() {
  // Stored data from an older build or a damaged copy: nothing below 0.
  if (m_Data.Resources() < 0) {
    engine::log::Error("The base record holds {} resources; 0 is kept", m_Data.Resources());
    m_Data.SetResources(0);
  }
  if (m_Data.DioramaSegmentIndex() < 0) {
    engine::log::Error("The base record stands at segment {}; segment 0 is kept",
                       m_Data.DioramaSegmentIndex());
    m_Data.SetDioramaSegmentIndex(0);
  }
  if (m_Data.DioramaSegmentSpentResources() < 0) {
    engine::log::Error("The base record holds {} spent resources; 0 is kept",
                       m_Data.DioramaSegmentSpentResources());
    m_Data.SetDioramaSegmentSpentResources(0);
  }
  const DioramaConfiguration& base = *CurrentDioramaConfiguration();
  // Without segments there is no upper bound to apply, and the index below would be -1.
  if (base.SegmentsCount() <= 0) return;
  if (m_Data.DioramaSegmentIndex() >= base.SegmentsCount()) {
    m_Data.SetDioramaSegmentIndex(base.SegmentsCount() - 1);
  }
  const int cost = base.GetSegmentResources(m_Data.DioramaSegmentIndex());
  // A full segment is pulled back to one below its cost, 250 or 200 of 200 becoming 199, so
  // completion is reached by spending and raises its events.
  if (m_Data.DioramaSegmentSpentResources() >= cost) {
    m_Data.SetDioramaSegmentSpentResources(cost - 1);
  }
}

}  // namespace home
