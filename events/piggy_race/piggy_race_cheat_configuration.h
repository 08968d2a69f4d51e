#pragma once
// The piggy race's developer override assets and the providers that choose between them and
// the remote items. An asset takes over while its m_ShouldOverrideQuorinTune is set; the flag
// is read at every access, so switching it on a live asset switches the source at once. The
// shipped assets have it off, so a player's game always runs on the remote items.
//
//   PiggyRaceCheatConfiguration cheat = PiggyRaceCheatConfiguration::FromJson(asset);
//   PiggyRaceConfigurationProvider provider(cheat, PiggyRaceConfiguration::FromRemote(reader));
//   provider.IsEventEnabled();  // the remote switch, or the asset's while its flag is set
//
// The developer configuration of the server race (pinned on the server, its id sent with the
// race's requests) is honoured only in a developer build, only from the override asset, and
// only with a text to send: a remote item cannot switch a player's game onto it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/piggy_race/piggy_race_backend.h"
#include "events/piggy_race/piggy_race_configuration.h"

namespace events {

// Replaces the race's whole configuration, the simulated rivals' tuning included.
class PiggyRaceCheatConfiguration final : public IPiggyRaceConfiguration {
 public:
  static constexpr const char* kAssetName = "PiggyRaceCheatConfiguration";

  // A new asset: switched off, Sunday at 0:00, no participants, the remote item's tables.
  PiggyRaceCheatConfiguration();
  // The fields the asset holds replace the new asset's; values the race cannot run on are
  // logged and left at the new asset's; in an asset that overrides, a slot count below 1 is the
  // remote item's.
  static PiggyRaceCheatConfiguration FromJson(const nlohmann::json& asset);

  bool m_ShouldOverrideQuorinTune = false;
  bool m_IsEventEnabled = false;
  std::chrono::weekday m_EventStartDayOfWeek = std::chrono::Sunday;
  float m_EventStartHour = 0.0f;
  float m_AnticipationTimeInHours = 0.0f;
  float m_DurationInHours = 0.0f;
  std::int32_t m_NumberOfParticipants = 0;
  std::int32_t m_InitialAverageBricksPerDay = 0;
  std::vector<std::int32_t> m_BricksForTier;
  std::vector<std::int32_t> m_CoinsAddedForTier;
  std::vector<std::int32_t> m_StarsAddedForTier;
  std::vector<float> m_PrizeShares;
  std::vector<std::int32_t> m_StarsPrizeForPosition;
  float m_BotMeanSpeedFactor = 0.0f;
  float m_BotStandardDeviation = 0.0f;
  std::int32_t m_SlotsPerTier = 0;
  bool m_ForceTimeSinceLastUpdate = false;
  std::int32_t m_TimeSinceLastUpdateInMinutes = 0;

  std::int32_t NumberOfParticipants() const override { return m_NumberOfParticipants; }
  std::int32_t InitialAverageBricksPerDay() const override { return m_InitialAverageBricksPerDay; }
  const std::vector<std::int32_t>& BricksForTier() const override { return m_BricksForTier; }
  const std::vector<std::int32_t>& CoinsAddedForTier() const override { return m_CoinsAddedForTier; }
  const std::vector<std::int32_t>& StarsAddedForTier() const override { return m_StarsAddedForTier; }
  const std::vector<float>& PrizeShares() const override { return m_PrizeShares; }
  const std::vector<std::int32_t>& StarsPrizeForPosition() const override { return m_StarsPrizeForPosition; }
  float BotMeanSpeedFactor() const override { return m_BotMeanSpeedFactor; }
  float BotStandardDeviation() const override { return m_BotStandardDeviation; }
  // A new asset holds 0 slots: no width until a developer sets them.
  float SlotsPerTierInverse() const override {
    return m_SlotsPerTier > 0 ? 1.0f / static_cast<float>(m_SlotsPerTier) : 0.0f;
  }
  bool ForceTimeSinceLastUpdate() const override { return m_ForceTimeSinceLastUpdate; }
  std::int32_t TimeSinceLastUpdateInMinutes() const override { return m_TimeSinceLastUpdateInMinutes; }
  float DurationInHours() const override { return m_DurationInHours; }
  bool IsEventEnabled() const override { return m_IsEventEnabled; }
  std::chrono::weekday EventStartDayOfWeek() const override { return m_EventStartDayOfWeek; }
  float EventStartHour() const override { return m_EventStartHour; }
  float AnticipationTimeInHours() const override { return m_AnticipationTimeInHours; }
};

// Replaces the server race's settings and carries the developer configuration.
class PiggyRaceBackendCheatConfiguration final : public IPiggyRaceBackendConfiguration {
 public:
  static constexpr const char* kAssetName = "PiggyRaceBackendCheatConfiguration";

  // m_DebugConfigJson is the configuration's JSON text (an object or its text); empty: none.
  static PiggyRaceBackendCheatConfiguration FromJson(const nlohmann::json& asset);

  bool m_ShouldOverrideQuorinTune = false;
  bool m_IsFeatureEnabled = false;
  bool m_UseDebugConfig = false;
  std::string m_DebugConfigID;
  std::string m_DebugConfigJson;

  bool IsFeatureEnabled() const override { return m_IsFeatureEnabled; }
  bool UseDebugConfig() const override { return m_UseDebugConfig; }
  std::optional<std::string> DebugConfigJson() const override {
    return m_DebugConfigJson.empty() ? std::nullopt : std::optional<std::string>(m_DebugConfigJson);
  }
  std::string DebugConfigID() const override { return m_DebugConfigID; }
};

// The race's configuration in force, read through at every access.
class PiggyRaceConfigurationProvider final : public IPiggyRaceConfiguration {
 public:
  PiggyRaceConfigurationProvider(const PiggyRaceCheatConfiguration& cheat, PiggyRaceConfiguration remote)
      : m_Cheat(cheat), m_Remote(std::move(remote)) {}

  const IPiggyRaceConfiguration& Config() const {
    if (m_Cheat.m_ShouldOverrideQuorinTune) return m_Cheat;
    return m_Remote;
  }

  std::int32_t NumberOfParticipants() const override { return Config().NumberOfParticipants(); }
  std::int32_t InitialAverageBricksPerDay() const override { return Config().InitialAverageBricksPerDay(); }
  const std::vector<std::int32_t>& BricksForTier() const override { return Config().BricksForTier(); }
  const std::vector<std::int32_t>& CoinsAddedForTier() const override { return Config().CoinsAddedForTier(); }
  const std::vector<std::int32_t>& StarsAddedForTier() const override { return Config().StarsAddedForTier(); }
  const std::vector<float>& PrizeShares() const override { return Config().PrizeShares(); }
  const std::vector<std::int32_t>& StarsPrizeForPosition() const override { return Config().StarsPrizeForPosition(); }
  float BotMeanSpeedFactor() const override { return Config().BotMeanSpeedFactor(); }
  float BotStandardDeviation() const override { return Config().BotStandardDeviation(); }
  float SlotsPerTierInverse() const override { return Config().SlotsPerTierInverse(); }
  bool ForceTimeSinceLastUpdate() const override { return Config().ForceTimeSinceLastUpdate(); }
  std::int32_t TimeSinceLastUpdateInMinutes() const override { return Config().TimeSinceLastUpdateInMinutes(); }
  float DurationInHours() const override { return Config().DurationInHours(); }
  bool IsEventEnabled() const override { return Config().IsEventEnabled(); }
  std::chrono::weekday EventStartDayOfWeek() const override { return Config().EventStartDayOfWeek(); }
  float EventStartHour() const override { return Config().EventStartHour(); }
  float AnticipationTimeInHours() const override { return Config().AnticipationTimeInHours(); }

 private:
  const PiggyRaceCheatConfiguration& m_Cheat;
  PiggyRaceConfiguration m_Remote;
};

// The server race's settings in force, read through at every access.
class PiggyRaceBackendConfigurationProvider final : public IPiggyRaceBackendConfiguration {
 public:
  // developerBuild: engine::debug::IsDeveloperBuild() in the game.
  PiggyRaceBackendConfigurationProvider(const PiggyRaceBackendCheatConfiguration& cheat,
                                        PiggyRaceBackendConfiguration remote, bool developerBuild)
      : m_Cheat(cheat), m_Remote(std::move(remote)), m_DeveloperBuild(developerBuild) {}

  const IPiggyRaceBackendConfiguration& Config() const {
    if (m_Cheat.m_ShouldOverrideQuorinTune) return m_Cheat;
    return m_Remote;
  }
  bool IsFeatureEnabled() const override { return Config().IsFeatureEnabled(); }
  bool UseDebugConfig() const override { return Config().UseDebugConfig(); }
  std::optional<std::string> DebugConfigJson() const override { return Config().DebugConfigJson(); }
  std::string DebugConfigID() const override { return Config().DebugConfigID(); }

  // The developer configuration to pin before the race's requests, or none: a release build,
  // the remote item's switch, and an asset without text never take the developer path (each
  // refusal is logged once).
  std::optional<PiggyRaceDebugConfig> DebugConfig() const;

 private:
  void Refuse(int reason, const char* why) const;

  const PiggyRaceBackendCheatConfiguration& m_Cheat;
  PiggyRaceBackendConfiguration m_Remote;
  bool m_DeveloperBuild;
  mutable unsigned m_LoggedRefusals = 0;
};

}  // namespace events
