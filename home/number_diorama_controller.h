#pragma once
// Number bases: past the hand-made bases, base index i shows the number i + 1 as three digit
// pieces (hundreds, tens, units; leading zeros shown), one per segment, standing left to right on
// a circle around a pivot and facing away from it, tinted by the base's colour variation.
//
// Layout: W = the pieces' total width, C and P the number's centre and pivot (root space),
// R = |C − P|. Walking from hundreds to units with d = 0: f = d − W/2 + w/2, Q = C + (f, 0, 0),
// L = P + R × normalise(Q − P); the piece stands at L facing along L − P; d += w.
//
// The authoring generator fills the descriptor's steps from index 36 on: tiers by position,
// colour variations and types that never repeat between consecutive bases, segment costs drawn
// in their ranges. Nothing is random at run time.

#include <array>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "home/diorama_controller.h"
#include "home/diorama_progression_descriptor.h"

namespace home {

class MeshRenderer;

class NumberDioramaSegmentController : public engine::Component {
 public:
  float m_NumberWidth = 1.0f;
  float m_GlobalSpacing = 0.5f;
  int m_Digit = 0;

  float NumberWidth() const { return m_NumberWidth; }
};

// One digit template: its value and its width along x (the mesh's width plus the spacing).
struct NumberDigitTemplate {
  int m_Digit = 0;
  float m_Width = 1.0f;
};

struct DioramaNumbersContainer {
  std::vector<NumberDigitTemplate> m_Tier1NumberPrefabs;
  std::vector<NumberDigitTemplate> m_Tier2NumberPrefabs;
  std::vector<NumberDigitTemplate> m_Tier3NumberPrefabs;

  // The ten digits of every tier at one width.
  static DioramaNumbersContainer Uniform(float width);
  // Tier 2 and 3 fall back to tier 1 when empty; another tier, or a digit past the list, throws
  // std::out_of_range.
  const NumberDigitTemplate& GetNumberPrefab(int number, int tier) const;
};

class NumberDioramaController : public DioramaController {
 public:
  static constexpr const char* ColorIndex = "_ColorIndex";

  engine::Handle<engine::Transform> m_NumberCenter;
  engine::Handle<engine::Transform> m_NumberPivot;
  DioramaNumbersContainer m_NumbersContainer = DioramaNumbersContainer::Uniform(3.0f);
  int m_Tier = 1;
  float m_ColorVariation = 0.0f;
  std::vector<engine::Handle<MeshRenderer>> m_AllMeshRenderers;

  void InitializeDiorama(const game::IDioramaProgressData& progressData,
                         const IDioramaProgress& progress) override;
  // Unbuilt digits stay visible in an attack level.
  void ShowDioramaAsGameplayElement() override;

  void SetColorVariation(float colorIndex) { m_ColorVariation = colorIndex; }
  void ApplyColorVariation();
  void InstantiateNumbers(const game::IDioramaProgressData& progressData);
  NumberDioramaSegmentController* InstantiateNumber(int number, int segmentIndex,
                                                    const std::string& name);
  // The pieces in segment order (units, tens, hundreds).
  const std::vector<engine::Handle<NumberDioramaSegmentController>>& Pieces() const {
    return m_Pieces;
  }
  // Digits of n = index + 1: units, tens, hundreds.
  static std::array<int, 3> Digits(int dioramaIndex);

 private:
  void LayoutNumbers();
  std::vector<engine::Handle<NumberDioramaSegmentController>> m_Pieces;
};

struct DioramaNumberSetting {
  int m_Tier = 1;
  int m_ColorVariation = 0;
  int m_Type = 0;
};

// Authoring: the generated continuation of the base sequence.
class NumberDioramaProgressionDescriptor {
 public:
  std::vector<DioramaData> m_DioramaTier1, m_DioramaTier2, m_DioramaTier3;
  std::vector<int> m_TiersRanges{10, 40, 100};
  // Per segment: lowest cost and highest cost plus one.
  std::vector<std::pair<int, int>> m_SegmentsCostRange{{100, 150}, {150, 200}, {200, 260}};
  std::vector<DioramaNumberSetting> m_DioramaNumberSettingsList;

  void Setup(std::mt19937& random);
  // The setting's base look and its colour variation; an index past the settings is the list's
  // std::out_of_range.
  const DioramaData& GetDioramaData(int index, int& colorVariation) const;
  std::vector<int> GetSegmentCost(std::mt19937& random) const;
  static int GetRandomExcept(int maxRange, int exception, std::mt19937& random);

  // Appends m_TotalNumberDiorama generated steps after the hand-made ones.
  void AddNumberDioramasToList(DioramaProgressionDescriptor& descriptor,
                               std::mt19937& random) const;
  static void ClearNumberDioramasFromList(DioramaProgressionDescriptor& descriptor);
};

}  // namespace home
