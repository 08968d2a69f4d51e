#pragma once
// The player's saved base record: the unspent building resources, the base and segment being
// built, what the segment has received, the damage mark of a robbed base, and the player's level
// at the last completions. Stored under "DioramaProgressData" as the JSON object of its eight
// properties.
//
// The base index never moves back: it is also kept in the preference "dioramaIndexBackup", and a
// write below the current index or the backup keeps the larger value and reports
// "DioramaIndexError" (log-out writes 0 to the backup, an account switch the other account's
// index). Merging takes the other copy whole when it is further on, else keeps this one.

#include <string>

#include "engine/prefs/player_prefs.h"
#include "foundation/save/base_data.h"
#include "game/progress/i_diorama_progress_data.h"

namespace home {

class IErrorTracker;

class DioramaProgressData final : public foundation::Record<DioramaProgressData>,
                                  public game::IDioramaProgressData {
 public:
  static constexpr const char* kTypeName = "DioramaProgressData";
  static constexpr const char* kFullTypeName = "Diorama.DioramaProgressData";
  static constexpr const char* DioramaIndexBackUp = "dioramaIndexBackup";

  // Without prefs (a copy built from stored text for a merge) the index rule sees no backup
  // and writes none.
  explicit DioramaProgressData(engine::prefs::IPlayerPrefs* prefs = nullptr,
                               IErrorTracker* errorTracker = nullptr)
      : m_Prefs(prefs), m_ErrorTracker(errorTracker) {}

  static void SetBackupValue(engine::prefs::IPlayerPrefs& prefs, int value) {
    prefs.SetInt(DioramaIndexBackUp, value);
  }
  // -1 when absent.
  static int GetBackUp(const engine::prefs::IPlayerPrefs& prefs) {
    return prefs.HasKey(DioramaIndexBackUp) ? prefs.GetInt(DioramaIndexBackUp, -1) : -1;
  }

  int Resources() const override { return m_Resources; }
  void SetResources(int value);
  int DioramaIndex() const override { return m_DioramaIndex; }
  // The index rule: max(value, current, backup), the backup updated, an error reported when
  // value was not the result.
  void SetDioramaIndex(int value);
  int DioramaSegmentIndex() const override { return m_SegmentIndex; }
  void SetDioramaSegmentIndex(int value) override;
  int DioramaSegmentSpentResources() const override { return m_SegmentSpentResources; }
  void SetDioramaSegmentSpentResources(int value) override;
  bool IsDamaged() const override { return m_IsDamaged; }
  void SetIsDamaged(bool value);
  const std::string& DioramaType() const override { return m_DioramaType; }
  void SetDioramaType(std::string value);
  int LastDioramaCompletedLevel() const override { return m_LastDioramaLevel; }
  void SetLastDioramaCompletedLevel(int value);
  int LastSegmentCompletedLevel() const override { return m_LastSegmentLevel; }
  void SetLastSegmentCompletedLevel(int value);

  void MergeWith(foundation::BaseData& other) override;
  void InitFromDefaults() override;
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;

 private:
  engine::prefs::IPlayerPrefs* m_Prefs;
  IErrorTracker* m_ErrorTracker;
  int m_Resources = 0;
  int m_DioramaIndex = 0;
  int m_SegmentIndex = 0;
  int m_SegmentSpentResources = 0;
  int m_LastDioramaLevel = 0;
  int m_LastSegmentLevel = 0;
  bool m_IsDamaged = false;
  std::string m_DioramaType = game::kDioramaTypeNormal;
};

}  // namespace home
