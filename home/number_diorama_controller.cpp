/*
 * Builds a base that shows its number out of digit pieces, and generates the list of such bases at
 * authoring time. At run time the index is split into digits, each digit becomes a child of its
 * segment's holder, and the pieces are then placed together because each position depends on the
 * total width. On the authoring side, Setup draws the settings first and AddNumberDioramasToList
 * then reads them to build steps, so the order of the two calls matters.
 */
#include "home/number_diorama_controller.h"

#include <cmath>
#include <stdexcept>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "fmt/format.h"
#include "game/progress/i_diorama_progress_data.h"
#include "home/building_progress_controller.h"

namespace home {

using engine::Vector3;

DioramaNumbersContainer DioramaNumbersContainer::Uniform(float width) {
  DioramaNumbersContainer c;
  // Only tier 1 is filled; GetNumberPrefab falls back to it for tiers 2 and 3.
  for (int d = 0; d < 10; ++d) c.m_Tier1NumberPrefabs.push_back({d, width});
  return c;
}

const NumberDigitTemplate& DioramaNumbersContainer::GetNumberPrefab(int number, int tier) const {
  const std::vector<NumberDigitTemplate>* list = nullptr;
  switch (tier) {
    case 1:
      list = &m_Tier1NumberPrefabs;
      break;
    case 2:
      list = m_Tier2NumberPrefabs.empty() ? &m_Tier1NumberPrefabs : &m_Tier2NumberPrefabs;
      break;
    case 3:
      list = m_Tier3NumberPrefabs.empty() ? &m_Tier1NumberPrefabs : &m_Tier3NumberPrefabs;
      break;
    default:
      throw std::out_of_range(fmt::format("tier: Tier {} is out of range of supported tears", tier));
  }
  // The position in the list is the digit, so entries must be ordered from 0 to 9. A negative
  // number turns into a huge index and throws as well.
  return list->at(static_cast<std::size_t>(number));
}

std::array<int, 3> NumberDioramaController::Digits(int dioramaIndex) {
  // Units come first to match segment order: index 122 gives n = 123 and {3, 2, 1}, and index 36
  // gives {7, 3, 0}, shown as 037.
  const int n = dioramaIndex + 1;
  return {n % 10, (n / 10) % 10, (n / 100) % 10};
}

void NumberDioramaController::InitializeDiorama(const game::IDioramaProgressData& data,
                                                const IDioramaProgress& progress) {
  // The digits are created before the base class initialises the segments that hold them. The tint
  // comes last because it needs the renderers made here.
  InstantiateNumbers(data);
  DioramaController::InitializeDiorama(data, progress);
  ApplyColorVariation();
}

void NumberDioramaController::ShowDioramaAsGameplayElement() {
  for (auto& segment : m_SegmentControllers) {
    if (auto* s = segment.Get()) s->ShowSegmentAsGameplayElement(false);
  }
}

void NumberDioramaController::ApplyColorVariation() {
  // SetColorVariation only stores the value; this pass is what hands it to the renderers.
  for (auto& r : m_AllMeshRenderers) {
    if (MeshRenderer* renderer = r.Get()) renderer->SetFloat(ColorIndex, m_ColorVariation);
  }
}

NumberDioramaSegmentController* NumberDioramaController::InstantiateNumber(
    int number, int segmentIndex, const std::string& name) {
  const NumberDigitTemplate& digit = m_NumbersContainer.GetNumberPrefab(number, m_Tier);
  DioramaSegmentController* segment = GetSegmentController(segmentIndex);
  engine::Transform* holder = segment ? segment->View().m_MainHolder.Get() : nullptr;
  // A missing segment or holder is reported as null, and the caller then gives up the whole
  // number.
  if (!holder) return nullptr;
  engine::GameObject& piece = holder->GetGameObject().CreateChild(
      fmt::format("Number_{}_T{}{}", digit.m_Digit, m_Tier, name));
  auto& controller = piece.AddComponent<NumberDioramaSegmentController>();
  controller.m_NumberWidth = digit.m_Width;
  controller.m_Digit = digit.m_Digit;
  auto& renderer = piece.AddComponent<MeshRenderer>();
  // For digit 7 of tier 1 the material is "Digit_7_T1".
  renderer.m_Material = fmt::format("Digit_{}_T{}", digit.m_Digit, m_Tier);
  m_AllMeshRenderers.emplace_back(&renderer);
  return &controller;
}

void NumberDioramaController::InstantiateNumbers(const game::IDioramaProgressData& data) {
  const std::array<int, 3> digits = Digits(data.DioramaIndex());
  static constexpr const char* kNames[3] = {"_units", "_tens", "_hundreds"};
  m_Pieces.clear();
  for (int s = 0; s < 3; ++s) {
    NumberDioramaSegmentController* piece = InstantiateNumber(digits[static_cast<std::size_t>(s)], s, kNames[s]);
    if (!piece) {
      engine::log::Error("Number base {} lacks segment {} for its digit", data.DioramaIndex(), s);
      // LayoutNumbers reads every handle unchecked, so it must run only with all three pieces
      // present.
      m_Pieces.clear();
      return;
    }
    m_Pieces.emplace_back(piece);
    if (auto* segment = GetSegmentController(s)) segment->GetGameObject().SetActive(true);
  }
  LayoutNumbers();
}

void NumberDioramaController::LayoutNumbers() {
  engine::Transform& root = GetTransform();
  // Local positions are used as root-space ones, which holds while the centre and the pivot are
  // direct children of the root.
  const Vector3 c = m_NumberCenter.Get() ? m_NumberCenter.Get()->LocalPosition() : Vector3::Zero();
  const Vector3 p =
      m_NumberPivot.Get() ? m_NumberPivot.Get()->LocalPosition() : Vector3{0.0f, 0.0f, -10.0f};
  const float radius = (c - p).Magnitude();
  float total = 0.0f;
  for (auto& piece : m_Pieces) total += piece.Get()->NumberWidth();
  float d = 0.0f;
  // From hundreds (last segment) to units.
  for (auto it = m_Pieces.rbegin(); it != m_Pieces.rend(); ++it) {
    NumberDioramaSegmentController* piece = it->Get();
    const float w = piece->NumberWidth();
    // The centre of this piece on a straight row around C. Three pieces of width 3 have total 9,
    // so d = 0, 3, 6 gives f = -3, 0, 3.
    const float f = d - total / 2.0f + w / 2.0f;
    const Vector3 q = c + Vector3{1.0f, 0.0f, 0.0f} * f;
    const Vector3 u = (q - p).Normalized();
    // Pulls the point from the row onto the circle. With C at the origin and P = (0, 0, -10), f =
    // -3 lands near (-2.87, 0, -0.42), still 10 from the pivot.
    const Vector3 local = p + u * radius;
    piece->GetTransform().SetPosition(root.TransformPoint(local));
    piece->GetTransform().SetRotation(root.Rotation() *
                                      engine::Quaternion::LookRotation(local - p));
    d += w;
  }
}

// ---- authoring ------------------------------------------------------------------------------

int NumberDioramaProgressionDescriptor::GetRandomExcept(int maxRange, int exception,
                                                        std::mt19937& random) {
  // The range includes maxRange: with maxRange 2 and exception 1 the result is 0 or 2, equally
  // likely.
  std::vector<int> choices;
  for (int v = 0; v <= maxRange; ++v) {
    if (v != exception) choices.push_back(v);
  }
  // Happens for maxRange 0 with exception 0. Without this return, size() - 1 would wrap around and
  // the draw would index an empty list.
  if (choices.empty()) return exception;
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

void NumberDioramaProgressionDescriptor::Setup(std::mt19937& random) {
  m_DioramaNumberSettingsList.clear();
  if (m_TiersRanges.size() < 3) {
    engine::log::Error("Number bases need three tier bounds, {} given", m_TiersRanges.size());
    return;
  }
  // The third bound is also the number of settings: 100 by default, for indices 0 to 99.
  const int total = m_TiersRanges[2];
  for (int i = 0; i < total; ++i) {
    DioramaNumberSetting setting;
    setting.m_Tier = 3;
    for (int j = 1; j <= 3; ++j) {
      // Bounds are inclusive. With {10, 40, 100}, indices 0 to 10 get tier 1, 11 to 40 tier 2 and
      // 41 to 99 tier 3.
      if (i <= m_TiersRanges[static_cast<std::size_t>(j - 1)]) {
        setting.m_Tier = j;
        break;
      }
    }
    // The first setting has no predecessor and keeps variation 0 and type 0. Later types run from
    // 0 to 4, so each look list in use needs five entries, or GetDioramaData throws.
    if (i > 0) {
      const DioramaNumberSetting& previous = m_DioramaNumberSettingsList.back();
      setting.m_ColorVariation = GetRandomExcept(2, previous.m_ColorVariation, random);
      setting.m_Type = GetRandomExcept(4, previous.m_Type, random);
    }
    m_DioramaNumberSettingsList.push_back(setting);
  }
}

const DioramaData& NumberDioramaProgressionDescriptor::GetDioramaData(int index,
                                                                      int& colorVariation) const {
  // The index counts from the first generated base, not from the start of the whole sequence.
  const DioramaNumberSetting& setting = m_DioramaNumberSettingsList.at(static_cast<std::size_t>(index));
  colorVariation = setting.m_ColorVariation;
  const std::vector<DioramaData>& list = setting.m_Tier == 3   ? m_DioramaTier3
                                         : setting.m_Tier == 2 ? m_DioramaTier2
                                                               : m_DioramaTier1;
  return list.at(static_cast<std::size_t>(setting.m_Type));
}

std::vector<int> NumberDioramaProgressionDescriptor::GetSegmentCost(std::mt19937& random) const {
  std::vector<int> costs;
  for (const auto& [low, highPlusOne] : m_SegmentsCostRange) {
    // The upper bound is exclusive: {100, 150} draws 100 to 149. An empty or reversed range yields
    // low, because the distribution requires its minimum not to exceed its maximum.
    costs.push_back(highPlusOne > low
                        ? std::uniform_int_distribution<int>(low, highPlusOne - 1)(random)
                        : low);
  }
  return costs;
}

void NumberDioramaProgressionDescriptor::AddNumberDioramasToList(
    DioramaProgressionDescriptor& descriptor, std::mt19937& random) const {
  // Needs at least m_TotalNumberDiorama settings from Setup; a shorter list throws after the
  // earlier steps were already appended. Nothing is removed first, so regenerating calls for
  // ClearNumberDioramasFromList beforehand, or the generated steps would be added twice.
  for (int i = 0; i < descriptor.m_TotalNumberDiorama; ++i) {
    DioramaProgressionStep step;
    step.m_DioramaData = GetDioramaData(i, step.m_ColorVariation);
    step.m_SegmentsResources = GetSegmentCost(random);
    descriptor.m_DioramaProgressionStep.push_back(std::move(step));
  }
}

void NumberDioramaProgressionDescriptor::ClearNumberDioramasFromList(
    DioramaProgressionDescriptor& descriptor) {
  auto& steps = descriptor.m_DioramaProgressionStep;
  // Without this check, resize would pad a shorter list with empty steps instead of leaving it
  // alone.
  if (steps.size() > static_cast<std::size_t>(DioramaProgressionDescriptor::kFirstNumberDiorama)) {
    steps.resize(DioramaProgressionDescriptor::kFirstNumberDiorama);
  }
}

}  // namespace home
