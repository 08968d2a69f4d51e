#pragma once
// The duel event's saved record: the war the player first met (created once, 20 s ahead of
// that moment, never replaced), the chosen team, the matchmaking time and the rival. Its
// defaults and its merge with another device's copy do nothing: the local copy stands.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/clock/date_time.h"
#include "foundation/save/base_data.h"

namespace events {

enum class EEventState : std::int32_t { NoEvent = 0, WaitingForStart = 1, NoJoined = 2, Joined = 3, Finished = 4 };
enum class ETeam : std::int32_t { Red = 0, Blue = 1 };

struct WarState {
  EEventState State = EEventState::WaitingForStart;
  std::int32_t SecondsToStart = 20;
  std::int32_t SecondsToEnd = 300;
  foundation::LocalDateTime StarTime{};
  foundation::LocalDateTime EndTime{};
};

// The rival as the duel shows it.
struct MobWarsRival {
  std::string UserId;
  std::string Name;
  std::string AvatarId;
  std::string CountryCode;
};

class IMobWarsData {
 public:
  virtual ~IMobWarsData() = default;
  virtual const std::optional<WarState>& GetWarState() const = 0;
  virtual const std::optional<MobWarsRival>& CurrentRival() const = 0;
  virtual foundation::LocalDateTime MatchMakingTime() const = 0;
};

class MobWarsData final : public foundation::BaseData, public IMobWarsData {
 public:
  static constexpr const char* kTypeName = "MobWarsData";
  static constexpr const char* kFullTypeName = "MobWars.MobWarsData";

  std::int32_t m_Wins = 0;
  std::int32_t m_Points = 0;
  std::optional<WarState> WarState_;
  std::optional<MobWarsRival> CurrentRival_;
  ETeam Team = ETeam::Red;
  foundation::LocalDateTime MatchMakingTime_{};

  const std::optional<WarState>& GetWarState() const override { return WarState_; }
  const std::optional<MobWarsRival>& CurrentRival() const override { return CurrentRival_; }
  foundation::LocalDateTime MatchMakingTime() const override { return MatchMakingTime_; }

  void MergeWith(foundation::BaseData&) override {}
  void InitFromDefaults() override {}
  const foundation::RecordType& GetRecordType() const override;
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;
};

}  // namespace events
