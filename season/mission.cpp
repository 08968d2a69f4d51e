/*
 * Converts a mission's saved form to and from JSON and implements the mission as a shell around
 * one task. The mission keeps the claimed and skip flags, the reward and the visuals, while
 * amount, progress, completion and conditions are asked of the task each time. The task's two
 * events are passed on as the mission's own, so listeners need not know the task.
 */
#include "season/mission.h"

#include "foundation/tasks/task_base.h"

namespace season {

nlohmann::ordered_json SerializableMission::ToJson() const {
  nlohmann::ordered_json json;
  json["SettingsId"] = SettingsId;
  json["Task"] = Task.ToJson();
  json["IsClaimed"] = IsClaimed;
  json["CanBeSkipped"] = CanBeSkipped;
  return json;
}

SerializableMission SerializableMission::FromJson(const nlohmann::json& json) {
  SerializableMission m;
  // An absent key leaves the member at its default, so saves without it still load. A present key
  // of the wrong type throws.
  if (json.contains("SettingsId")) m.SettingsId = json.at("SettingsId").get<std::int32_t>();
  if (json.contains("Task")) m.Task = foundation::SerializableTask::FromJson(json.at("Task"));
  if (json.contains("IsClaimed")) m.IsClaimed = json.at("IsClaimed").get<bool>();
  if (json.contains("CanBeSkipped")) m.CanBeSkipped = json.at("CanBeSkipped").get<bool>();
  return m;
}

namespace {

std::string FormatDescription(const std::string& format, const std::vector<std::string>& params) {
  std::string text = format;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string placeholder = "{" + std::to_string(i) + "}";
    // The search resumes behind the inserted text, so a parameter that contains its own
    // placeholder cannot loop forever. "Win {0} of {1}" with "3" and "5" becomes "Win 3 of 5".
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + params[i].size())) {
      text.replace(at, placeholder.size(), params[i]);
    }
  }
  return text;
}

}  // namespace

// The task must not be null: the description is built from its parameters during initialisation.
// This also requires m_TaskBase to be declared before m_Description, since members initialise in
// declaration order.
MissionBase::MissionBase(std::int32_t settingsId, std::shared_ptr<game::IRewardConfig> reward,
                         MissionVisualSettings visualSettings,
                         std::unique_ptr<foundation::TaskBase> taskBase, bool canBeSkipped,
                         bool wasClaimed, const std::string& descriptionFormat)
    : m_IsClaimed(wasClaimed),
      m_CanBeSkipped(canBeSkipped),
      m_SettingsId(settingsId),
      m_Reward(std::move(reward)),
      m_VisualSettings(std::move(visualSettings)),
      m_TaskBase(std::move(taskBase)),
      m_Description(FormatDescription(descriptionFormat, m_TaskBase->GetDescriptionParameters())) {
  m_ProgressToken = m_TaskBase->OnTaskProgressed.Add([this] { OnMissionProgressed.Invoke(); });
  m_CompletedToken = m_TaskBase->OnTaskCompleted.Add([this] { OnMissionCompleted.Invoke(); });
}

// The handlers capture this. The destructor body runs before the members are destroyed, so the
// task still exists here.
MissionBase::~MissionBase() {
  m_TaskBase->OnTaskProgressed.Remove(m_ProgressToken);
  m_TaskBase->OnTaskCompleted.Remove(m_CompletedToken);
}

int MissionBase::CurrentAmount() const { return m_TaskBase->CurrentAmount(); }
float MissionBase::Progress() const { return m_TaskBase->Progress(); }
bool MissionBase::IsComplete() const { return m_TaskBase->IsComplete(); }
bool MissionBase::CanProgress() { return m_TaskBase->CanProgress(); }

const std::vector<std::shared_ptr<foundation::IConditionBase>>& MissionBase::Conditions() const {
  return m_TaskBase->Conditions();
}
void MissionBase::ForceComplete() { m_TaskBase->ForceComplete(); }

// Refreshes one stored member and returns a reference to it, so a later call changes what an
// earlier caller still holds. Copy it to keep a snapshot.
const foundation::SerializableTask& MissionBase::GetSerializableTask() {
  m_SerializableTask.OverrideValues(*m_TaskBase);
  return m_SerializableTask;
}

}  // namespace season
