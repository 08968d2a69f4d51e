#pragma once
// A mission: a task of the task system dressed for the player, with a reward, a claimed flag
// and a permission to be skipped. The daily missions store each one as a SerializableMission.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/event.h"
#include "foundation/tasks/serializable_task.h"
#include "foundation/tasks/task_setting.h"
#include "game/rewards/i_reward_config.h"

namespace foundation {
class IConditionBase;
class TaskBase;
}

namespace season {

struct MissionVisualSettings {
  std::string m_MissionIcon;
  std::string m_MissionLocalizationKey;
  std::string m_RewardIcon;
};

// Designer description of one mission; Id names it in stored missions.
struct MissionSetting {
  std::int32_t Id = 0;
  MissionVisualSettings m_VisualSettings;
  std::shared_ptr<game::IRewardConfig> m_Reward;
  foundation::TaskSetting m_TaskSetting;
};

struct SerializableMission {
  std::int32_t SettingsId = 0;
  foundation::SerializableTask Task;
  bool IsClaimed = false;
  bool CanBeSkipped = false;

  nlohmann::ordered_json ToJson() const;
  // Members absent keep their defaults; a member of the wrong type throws.
  static SerializableMission FromJson(const nlohmann::json& json);
};

class IMission {
 public:
  virtual ~IMission() = default;
  virtual int CurrentAmount() const = 0;
  virtual float Progress() const = 0;
  virtual bool IsComplete() const = 0;
  virtual void Claim() = 0;
  virtual bool IsClaimed() const = 0;
  virtual const game::IRewardConfig* Reward() const = 0;
  virtual bool CanBeSkipped() const = 0;
  virtual bool CanProgress() = 0;
  // The task's conditions, in their order.
  virtual const std::vector<std::shared_ptr<foundation::IConditionBase>>& Conditions() const = 0;
  virtual const std::string& Description() const = 0;
  virtual void ForceComplete() = 0;
  virtual std::int32_t SettingsId() const = 0;
  // The task's stored form, brought up to date first.
  virtual const foundation::SerializableTask& GetSerializableTask() = 0;

  engine::Event<void()> OnMissionProgressed;
  engine::Event<void()> OnMissionCompleted;
};

class MissionBase final : public IMission {
 public:
  // The description is the format text with the task's description parameters in place of
  // {0}, {1}, ...
  MissionBase(std::int32_t settingsId, std::shared_ptr<game::IRewardConfig> reward,
              MissionVisualSettings visualSettings, std::unique_ptr<foundation::TaskBase> taskBase,
              bool canBeSkipped, bool wasClaimed, const std::string& descriptionFormat);
  ~MissionBase() override;
  MissionBase(const MissionBase&) = delete;
  MissionBase& operator=(const MissionBase&) = delete;

  int CurrentAmount() const override;
  float Progress() const override;
  bool IsComplete() const override;
  void Claim() override { m_IsClaimed = true; }
  bool IsClaimed() const override { return m_IsClaimed; }
  const game::IRewardConfig* Reward() const override { return m_Reward.get(); }
  bool CanBeSkipped() const override { return m_CanBeSkipped; }
  bool CanProgress() override;
  const std::vector<std::shared_ptr<foundation::IConditionBase>>& Conditions() const override;
  const std::string& Description() const override { return m_Description; }
  void ForceComplete() override;
  std::int32_t SettingsId() const override { return m_SettingsId; }
  const foundation::SerializableTask& GetSerializableTask() override;
  const MissionVisualSettings& VisualSettings() const { return m_VisualSettings; }

 private:
  bool m_IsClaimed;
  bool m_CanBeSkipped;
  std::int32_t m_SettingsId;
  foundation::SerializableTask m_SerializableTask;
  std::shared_ptr<game::IRewardConfig> m_Reward;
  MissionVisualSettings m_VisualSettings;
  std::unique_ptr<foundation::TaskBase> m_TaskBase;
  std::string m_Description;
  engine::EventToken m_ProgressToken = 0;
  engine::EventToken m_CompletedToken = 0;
};

}  // namespace season
