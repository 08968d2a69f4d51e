#pragma once
// The authored sequence of bases: one step per base (its look and the cost of each segment, in
// build order) and the placeholder step ("coming soon") used for every index past the list; and
// the two small pieces of base-related tuning read by the end-of-level coin reward.
//
// Asset "DioramaProgressionDescriptor" (and "NumberDioramaProgressionDescriptor" for the
// sequence that continues with number bases):
//
//   {"m_DioramaProgressionStep": [
//      {"m_ResourceCost": {"m_SegmentsResources": [20, 30, 40]},
//       "m_DioramaData": {"m_DioramaName": "Diorama_Name_Farm",
//                         "m_DioramaMaterials": {"m_ActiveMaterial": "FarmActive",
//                                                "m_FlatMaterial": "FarmFlat",
//                                                "m_DioramaZoningData": "Forest"},
//                         "m_DioramaPrefabLink": "Diorama_Farm"},
//       "m_ColorVariation": 0}],
//    "m_ComingSoonDioramaProgressionStep": {...},
//    "m_TotalNumberDiorama": 100, "m_IsNumberDioramaProgression": false}
//
// Every base needs a segment and every segment a cost of at least 1 (the rules divide by costs
// and could never complete an empty base): a step without costs gets one segment of cost 1, and
// a cost below 1 becomes 1, each logged when the asset loads.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "home/i_diorama_bonus_coins.h"
#include "home/i_diorama_progress.h"

namespace foundation {
class AssetLoader;
}

namespace home {

struct DioramaMaterials {
  std::string m_ActiveMaterial;
  std::string m_FlatMaterial;
  std::string m_DioramaZoningData;  // the level zoning (Zonings asset) of a level against this base
};

struct DioramaData {
  std::string m_DioramaName;  // localisation key of the base's name
  DioramaMaterials m_DioramaMaterials;
  std::string m_DioramaPrefabLink;  // resource name of the base template
};

struct DioramaProgressionStep {
  std::vector<int> m_SegmentsResources;
  DioramaData m_DioramaData;
  int m_ColorVariation = 0;
};

class DioramaProgressionDescriptor {
 public:
  static constexpr const char* kAssetName = "DioramaProgressionDescriptor";
  static constexpr const char* kNumberAssetName = "NumberDioramaProgressionDescriptor";
  // Steps before this index are hand-made bases; from it on, in the number sequence, number
  // bases.
  static constexpr int kFirstNumberDiorama = 36;

  std::vector<DioramaProgressionStep> m_DioramaProgressionStep;
  DioramaProgressionStep m_ComingSoonDioramaProgressionStep{{1}, {}, 0};
  int m_TotalNumberDiorama = 100;
  bool m_IsNumberDioramaProgression = false;

  // Reads an asset's JSON; invalid costs are mended (logged, see above). None (logged) when the
  // text is no descriptor.
  static std::optional<DioramaProgressionDescriptor> FromJson(const nlohmann::json& json,
                                                              const std::string& assetName);
  // The asset by name, or a descriptor holding only a coming-soon base (logged).
  static DioramaProgressionDescriptor Load(const foundation::AssetLoader& assets,
                                           const std::string& assetName);

  int DioramaCount() const { return static_cast<int>(m_DioramaProgressionStep.size()); }
  bool IsNumberDioramaProgression() const { return m_IsNumberDioramaProgression; }
  // The coming-soon step's data for an index past the list (or below 0, logged).
  const DioramaData& GetDioramaData(int dioramaIndex) const;
  const DioramaData& ComingSoonDioramaData() const {
    return m_ComingSoonDioramaProgressionStep.m_DioramaData;
  }
  const std::string& GetDioramaName(int dioramaIndex) const {
    return GetDioramaData(dioramaIndex).m_DioramaName;
  }
  const std::string& GetZoningData(int dioramaIndex) const {
    return GetDioramaData(dioramaIndex).m_DioramaMaterials.m_DioramaZoningData;
  }
  // An index outside the list is logged and gives 0.
  int GetDioramaColorVariation(int dioramaIndex) const;
  bool IsNumberDiorama(int dioramaIndex) const {
    return dioramaIndex >= kFirstNumberDiorama && dioramaIndex < DioramaCount();
  }
  // The runtime configuration: the costs copied once, in order.
  DioramaProgressionConfiguration GenerateConfiguration() const;
};

// Remote-configuration item: the number-base sequence is switched on.

struct DioramaNumberConfiguration {
  static constexpr const char* kItemName = "DioramaNumberConfiguration";
  bool IsNumbersEnabled = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DioramaNumberConfiguration, IsNumbersEnabled)
};

}  // namespace home
