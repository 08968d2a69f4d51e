#pragma once
// The piggy race's tuning: the remote item with its coded defaults, the interface the race
// reads, and the clamped table lookups every reader of the race's tables goes through.
//
// The remote item is repaired when it is read, because the race loops over its values: a
// weekday outside the week would never be found by the weekly scheduler, a tier of 0 bricks
// or fewer would never be climbed, and a participant count the rival pool cannot fill would
// never be drawn. Each repair is logged and falls back to the coded default.
//
//   PiggyRaceConfiguration config = PiggyRaceConfiguration::FromRemote(reader);
//   int bricks = PiggyRaceTables::GetBricksForTier(config.BricksForTier(), 57);  // 10000

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/timed_events/i_event_configuration.h"

namespace foundation {
class IRemoteConfigReader;
}

namespace events {

class IPiggyRaceConfiguration : public virtual foundation::IEventConfigurationWithDuration {
 public:
  virtual std::int32_t NumberOfParticipants() const = 0;
  virtual std::int32_t InitialAverageBricksPerDay() const = 0;
  virtual const std::vector<std::int32_t>& BricksForTier() const = 0;
  virtual const std::vector<std::int32_t>& CoinsAddedForTier() const = 0;
  virtual const std::vector<std::int32_t>& StarsAddedForTier() const = 0;
  virtual const std::vector<float>& PrizeShares() const = 0;
  virtual const std::vector<std::int32_t>& StarsPrizeForPosition() const = 0;
  virtual float BotMeanSpeedFactor() const = 0;
  virtual float BotStandardDeviation() const = 0;
  virtual float SlotsPerTierInverse() const = 0;
  virtual bool ForceTimeSinceLastUpdate() const = 0;
  virtual std::int32_t TimeSinceLastUpdateInMinutes() const = 0;
};

// The remote item as it arrives: only the fields present replace the defaults.
struct PiggyRaceRemoteItem {
  static constexpr const char* kItemName = "PiggyRaceConfiguration";
  static constexpr std::int32_t MaxTier = 50;
  static constexpr std::int32_t DefaultNumberOfParticipants = 49;

  PiggyRaceRemoteItem();

  bool m_IsEventEnabled = false;
  std::string m_EventStartDayOfWeek = "Friday";
  float m_EventStartHour = 20.0f;
  float m_AnticipationTimeInHours = 24.0f;
  float m_DurationInHours = 96.0f;
  std::int32_t m_NumberOfParticipants = DefaultNumberOfParticipants;
  std::int32_t m_InitialAverageBricksPerDay = 13000;
  std::vector<std::int32_t> m_BricksForTier;
  std::vector<std::int32_t> m_CoinsAddedForTier;
  std::vector<std::int32_t> m_StarsAddedForTier;
  std::vector<float> m_PrizeShares;
  std::vector<std::int32_t> m_StarsPrizeForPosition;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PiggyRaceRemoteItem, m_IsEventEnabled, m_EventStartDayOfWeek,
                                              m_EventStartHour, m_AnticipationTimeInHours, m_DurationInHours,
                                              m_NumberOfParticipants, m_InitialAverageBricksPerDay,
                                              m_BricksForTier, m_CoinsAddedForTier, m_StarsAddedForTier,
                                              m_PrizeShares, m_StarsPrizeForPosition)
};

class PiggyRaceConfiguration : public IPiggyRaceConfiguration {
 public:
  static constexpr std::int32_t MaxTier = PiggyRaceRemoteItem::MaxTier;
  static constexpr std::int32_t DefaultNumberOfParticipants = PiggyRaceRemoteItem::DefaultNumberOfParticipants;
  static constexpr std::int32_t SlotsPerTier = 10;

  // The coded defaults.
  PiggyRaceConfiguration() : PiggyRaceConfiguration(PiggyRaceRemoteItem{}) {}
  // Repairs what the race cannot run on (logged); rivalPoolSize, when above 0, caps the
  // number of distinct rivals that can be drawn.
  explicit PiggyRaceConfiguration(PiggyRaceRemoteItem item, std::int32_t rivalPoolSize = 0);
  static PiggyRaceConfiguration FromRemote(const foundation::IRemoteConfigReader& reader,
                                           std::int32_t rivalPoolSize = 0);

  // The share of a final position by the default rule.
  static float GetPrizeShareForPosition(std::int32_t participantPosition);
  // Weekday by its exact English name or its number 0 (Sunday) to 6; anything else Friday.
  static std::chrono::weekday ParseWeekday(const std::string& text);

  bool IsEventEnabled() const override { return m_Item.m_IsEventEnabled; }
  std::chrono::weekday EventStartDayOfWeek() const override { return m_StartDay; }
  float EventStartHour() const override { return m_Item.m_EventStartHour; }
  float AnticipationTimeInHours() const override { return m_Item.m_AnticipationTimeInHours; }
  float DurationInHours() const override { return m_Item.m_DurationInHours; }
  std::int32_t NumberOfParticipants() const override { return m_Item.m_NumberOfParticipants; }
  std::int32_t InitialAverageBricksPerDay() const override { return m_Item.m_InitialAverageBricksPerDay; }
  const std::vector<std::int32_t>& BricksForTier() const override { return m_Item.m_BricksForTier; }
  const std::vector<std::int32_t>& CoinsAddedForTier() const override { return m_Item.m_CoinsAddedForTier; }
  const std::vector<std::int32_t>& StarsAddedForTier() const override { return m_Item.m_StarsAddedForTier; }
  const std::vector<float>& PrizeShares() const override { return m_Item.m_PrizeShares; }
  const std::vector<std::int32_t>& StarsPrizeForPosition() const override {
    return m_Item.m_StarsPrizeForPosition;
  }
  float BotMeanSpeedFactor() const override { return 1.0f; }
  float BotStandardDeviation() const override { return 0.25f; }
  float SlotsPerTierInverse() const override { return 0.1f; }
  bool ForceTimeSinceLastUpdate() const override { return false; }
  std::int32_t TimeSinceLastUpdateInMinutes() const override { return 0; }

 private:
  PiggyRaceRemoteItem m_Item;
  std::chrono::weekday m_StartDay;
};

// Lookups on a race's tables. Tier lookups clamp the index to the table (the last tier's
// values repeat for every higher tier); an empty table gives 0.
struct PiggyRaceTables {
  static std::int32_t GetBricksForTier(const std::vector<std::int32_t>& table, std::int32_t tierIndex);
  static std::int32_t GetCoinsAddedForTier(const std::vector<std::int32_t>& table, std::int32_t tierIndex);
  static std::int32_t GetStarsAddedForTier(const std::vector<std::int32_t>& table, std::int32_t tierIndex);
  // Entry position - 1, clamped like the tiers.
  static float GetPrizeShareForPosition(const std::vector<float>& table, std::int32_t participantPosition);
  static std::vector<float> GetPrizeShareForPositions(const std::vector<float>& table, std::int32_t count);
  // 0 outside the table (positions start at 1).
  static std::int32_t GetStarsForPosition(const std::vector<std::int32_t>& table, std::int32_t participantPosition);
};

}  // namespace events
