#pragma once
// One base's progress as every part of the game reads it: the player's saved record, another
// player's base, or a base shown for display only.

#include <string>

namespace game {

inline constexpr const char* kDioramaTypeNormal = "normal";
inline constexpr const char* kDioramaTypeComingSoon = "coming soon";

class IDioramaProgressData {
 public:
  virtual ~IDioramaProgressData() = default;
  virtual int Resources() const = 0;
  virtual int DioramaIndex() const = 0;
  virtual int DioramaSegmentIndex() const = 0;
  virtual void SetDioramaSegmentIndex(int value) = 0;
  virtual int DioramaSegmentSpentResources() const = 0;
  virtual void SetDioramaSegmentSpentResources(int value) = 0;
  virtual bool IsDamaged() const = 0;
  virtual const std::string& DioramaType() const = 0;
  virtual int LastDioramaCompletedLevel() const = 0;
  virtual int LastSegmentCompletedLevel() const = 0;
};

// Another player's base, or one shown before or after the player's own: plain values, never
// saved, no index rule. Data from a server or a generator is checked against the base
// configuration before use (DioramaProgress::IsValidRivalData).
class DioramaProgressRivalData final : public IDioramaProgressData {
 public:
  int Resources() const override { return m_Resources; }
  void SetResources(int value) { m_Resources = value; }
  int DioramaIndex() const override { return m_DioramaIndex; }
  void SetDioramaIndex(int value) { m_DioramaIndex = value; }
  int DioramaSegmentIndex() const override { return m_SegmentIndex; }
  void SetDioramaSegmentIndex(int value) override { m_SegmentIndex = value; }
  int DioramaSegmentSpentResources() const override { return m_SegmentSpentResources; }
  void SetDioramaSegmentSpentResources(int value) override { m_SegmentSpentResources = value; }
  bool IsDamaged() const override { return m_IsDamaged; }
  void SetIsDamaged(bool value) { m_IsDamaged = value; }
  const std::string& DioramaType() const override { return m_DioramaType; }
  void SetDioramaType(std::string value) { m_DioramaType = std::move(value); }
  int LastDioramaCompletedLevel() const override { return m_LastDioramaLevel; }
  void SetLastDioramaCompletedLevel(int value) { m_LastDioramaLevel = value; }
  int LastSegmentCompletedLevel() const override { return m_LastSegmentLevel; }
  void SetLastSegmentCompletedLevel(int value) { m_LastSegmentLevel = value; }

 private:
  int m_Resources = 0;
  int m_DioramaIndex = 0;
  int m_SegmentIndex = 0;
  int m_SegmentSpentResources = 0;
  bool m_IsDamaged = false;
  std::string m_DioramaType;
  int m_LastDioramaLevel = 0;
  int m_LastSegmentLevel = 0;
};

}  // namespace game
