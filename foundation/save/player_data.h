#pragma once
// The player's core saved record: coins, stars and the level counters. Stored under
// "PlayerData"; every setter saves; merging keeps the larger of each number.

#include "foundation/save/base_data.h"

namespace foundation {
class IEconomyTracking;
}

namespace foundation {

class PlayerData : public Record<PlayerData> {
 public:
  static constexpr const char* kTypeName = "PlayerData";
  static constexpr const char* kFullTypeName = "Persistence.PlayerData";
  static constexpr int kStartingCoins = 1500;

  // The tracking receives the starting coins of a new player; copies built from stored text
  // need none.
  explicit PlayerData(foundation::IEconomyTracking* economyTracking = nullptr)
      : m_EconomyTracking(economyTracking) {}

  int Coins() const { return m_Coins; }
  void SetCoins(int value) {
    m_Coins = value;
    Save();
  }
  int Level() const { return m_Level; }
  void SetLevel(int value) {
    m_Level = value;
    Save();
  }
  int BonusLevel() const { return m_BonusLevel; }
  void SetBonusLevel(int value) {
    m_BonusLevel = value;
    Save();
  }
  int ExoticLevel() const { return m_ExoticLevel; }
  void SetExoticLevel(int value) {
    m_ExoticLevel = value;
    Save();
  }
  int Stars() const { return m_Stars; }
  void SetStars(int value) {
    m_Stars = value;
    Save();
  }
  bool IsFTUE() const { return m_Ftue; }
  void SetIsFTUE(bool value) {
    m_Ftue = value;
    Save();
  }
  int ChargeSpeedPercentageLevel() const { return m_ChargeSpeedPercentageLevel; }
  void SetChargeSpeedPercentageLevel(int value) {
    m_ChargeSpeedPercentageLevel = value;
    Save();
  }

  void MergeWith(BaseData& other) override;
  void OnLoaded() override;
  void InitFromDefaults() override;
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;

 private:
  foundation::IEconomyTracking* m_EconomyTracking;
  int m_Coins = kStartingCoins;
  int m_Level = 0;
  int m_BonusLevel = 0;
  int m_ExoticLevel = 0;
  int m_Stars = 0;
  bool m_Ftue = true;
  int m_ChargeSpeedPercentageLevel = 0;
};

}  // namespace foundation
