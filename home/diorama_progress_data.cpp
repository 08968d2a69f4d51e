/*
 * Holds the player's base record in memory, where each setter assigns its field and calls Save.
 * The base index is not plainly assigned: its setter weighs the new value against the current one
 * and the stored backup, and may keep a larger one. Loading and merging go through the setters, so
 * an index from either obeys the same rule. A merge picks one copy by its position, base first and
 * then segment.
 */
#include "home/diorama_progress_data.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "home/diorama_tracking.h"

namespace home {

void DioramaProgressData::SetResources(int value) {
  m_Resources = value;
  Save();
}

// With a current index of 4 and a backup of 6, writing 0 gives 6: the record and the backup both
// hold 6, and the error lists new=0, previous=4, backup=6. Writing 7 gives 7 with no error.
void DioramaProgressData::SetDioramaIndex(int value) {
  // Read before the backup is overwritten below, because the error report needs the old value. The
  // -1 used without a store loses to an index of 0 or more.
  const int backup = m_Prefs ? GetBackUp(*m_Prefs) : -1;
  const int previous = m_DioramaIndex;
  m_DioramaIndex = std::max(std::max(value, previous), backup);
  if (m_Prefs) SetBackupValue(*m_Prefs, m_DioramaIndex);
  Save();
  if (value != m_DioramaIndex && m_ErrorTracker) {
    m_ErrorTracker->TrackError(
        "DioramaIndexError",
        fmt::format("Detected an error when updating the diorama index. Values:  new={}, "
                    "previous={}, backup={}",
                    value, previous, backup),
        "DioramaProgressData.SetDioramaIndex");
  }
}

void DioramaProgressData::SetDioramaSegmentIndex(int value) {
  m_SegmentIndex = value;
  Save();
}

void DioramaProgressData::SetDioramaSegmentSpentResources(int value) {
  m_SegmentSpentResources = value;
  Save();
}

void DioramaProgressData::SetIsDamaged(bool value) {
  m_IsDamaged = value;
  Save();
}

void DioramaProgressData::SetDioramaType(std::string value) {
  m_DioramaType = std::move(value);
  Save();
}

void DioramaProgressData::SetLastDioramaCompletedLevel(int value) {
  m_LastDioramaLevel = value;
  Save();
}

void DioramaProgressData::SetLastSegmentCompletedLevel(int value) {
  m_LastSegmentLevel = value;
  Save();
}

// Position decides, not resources: base 3 segment 0 beats base 2 segment 4. A tie or a copy that
// is behind leaves this record untouched. The cast throws std::bad_cast for a record of another
// type.
void DioramaProgressData::MergeWith(foundation::BaseData& other) {
  auto& o = dynamic_cast<DioramaProgressData&>(other);
  const bool otherFurther =
      o.DioramaIndex() > DioramaIndex() ||
      (o.DioramaIndex() == DioramaIndex() && o.DioramaSegmentIndex() > DioramaSegmentIndex());
  if (!otherFurther) return;
  SetResources(o.Resources());
  SetDioramaIndex(o.DioramaIndex());
  SetDioramaSegmentIndex(o.DioramaSegmentIndex());
  SetDioramaSegmentSpentResources(o.DioramaSegmentSpentResources());
  SetLastDioramaCompletedLevel(o.LastDioramaCompletedLevel());
  SetLastSegmentCompletedLevel(o.LastSegmentCompletedLevel());
  SetIsDamaged(o.IsDamaged());
  SetDioramaType(o.DioramaType());
}

void DioramaProgressData::InitFromDefaults() {
  m_Resources = 0;
  // The setter keeps the index rule in force even for a reset: with a backup of 5 the record
  // starts at base 5, not 0, and the difference is reported.
  SetDioramaIndex(0);
  m_IsDamaged = false;
  m_SegmentIndex = 0;
  m_SegmentSpentResources = 0;
  m_LastDioramaLevel = 0;
  m_LastSegmentLevel = 0;
  m_DioramaType = game::kDioramaTypeNormal;
}

nlohmann::ordered_json DioramaProgressData::ToJson() const {
  return nlohmann::ordered_json{{"Resources", m_Resources},
                                {"DioramaIndex", m_DioramaIndex},
                                {"DioramaSegmentIndex", m_SegmentIndex},
                                {"DioramaSegmentSpentResources", m_SegmentSpentResources},
                                {"IsDamaged", m_IsDamaged},
                                {"DioramaType", m_DioramaType},
                                {"LastDioramaCompletedLevel", m_LastDioramaLevel},
                                {"LastSegmentCompletedLevel", m_LastSegmentLevel}};
}

// An absent key leaves its field as it was, and an unknown key is skipped. If a value throws, the
// keys read before it have already been applied.
void DioramaProgressData::PopulateFromJson(const nlohmann::ordered_json& json) {
  // In the order the keys appear, through the setters, as the stored text is read.
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    if (key == "Resources") {
      SetResources(foundation::ReadInt32(*it));
    } else if (key == "DioramaIndex") {
      SetDioramaIndex(foundation::ReadInt32(*it));
    } else if (key == "DioramaSegmentIndex") {
      SetDioramaSegmentIndex(foundation::ReadInt32(*it));
    } else if (key == "DioramaSegmentSpentResources") {
      SetDioramaSegmentSpentResources(foundation::ReadInt32(*it));
    } else if (key == "IsDamaged") {
      SetIsDamaged(foundation::ReadBool(*it));
    } else if (key == "DioramaType") {
      if (!it->is_string()) throw std::invalid_argument("expected a string, found " + it->dump());
      SetDioramaType(it->get<std::string>());
    } else if (key == "LastDioramaCompletedLevel") {
      SetLastDioramaCompletedLevel(foundation::ReadInt32(*it));
    } else if (key == "LastSegmentCompletedLevel") {
      SetLastSegmentCompletedLevel(foundation::ReadInt32(*it));
    }
  }
}

}  // namespace home
