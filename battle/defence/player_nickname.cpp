/*
 * Builds the text shown over a cannon carrier, and holds two small runner components that share no
 * state with it. Loading keeps the carrier's path, injection fills in the services that were not
 * set by hand, and waking finds the carrier and calls Init, which picks the text and turns the
 * tag. After that, a settings change leads back to RefreshName, so the shown text is rebuilt from
 * the current settings.
 */
#include "battle/defence/player_nickname.h"

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/opponents/i_opponent.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/config/authored_fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "foundation/utils/random_source.h"
#include "game/screens/i_camera_manager.h"

namespace battle {

std::string_view FlagName(EFlag flag) {
  static constexpr std::array<std::string_view, 10> kNames{"NONE", "US", "CH", "EN", "ES",
                                                           "EU",   "FR", "GR", "IT", "KR"};
  const int i = static_cast<int>(flag);
  // The table follows the order of the enum values, so 6 gives "FR"; a value outside 0 to 9 gives
  // "NONE" instead of reading past the table.
  return i >= 0 && i < 10 ? kNames[static_cast<std::size_t>(i)] : kNames[0];
}

std::string PlayerNickname::WithFlag(const std::string& name, EFlag flag) {
  if (flag == EFlag::NONE) return name + " ";
  return name + " <sprite=\"Flags\" name=" + std::string(FlagName(flag)) + ">";
}

void PlayerNickname::Load(const nlohmann::json& data) {
  foundation::authored::Read(data, "m_Player", m_PlayerPath, *this, "PlayerNickname");
  if (auto it = data.find("m_NicknamePool"); it != data.end()) {
    if (!it->is_array()) {
      engine::log::Error("PlayerNickname on '{}': m_NicknamePool is not a list; none kept",
                         Name());
      return;
    }
    // An authored list replaces the pool instead of adding to it, and entries that are not strings
    // are skipped.
    m_NicknamePool.m_Strings.clear();
    for (const auto& name : *it) {
      if (name.is_string()) m_NicknamePool.m_Strings.push_back(name.get<std::string>());
    }
  }
}

void PlayerNickname::Inject(engine::di::Container& container) {
  // Settings and random source given through the setters before injection win over the
  // container's.
  if (!m_Settings) m_Settings = &container.Resolve<NameTagSettings>();
  if (!m_Random) m_Random = &container.Resolve<foundation::IRandomSource>();
  m_CameraManager = &container.Resolve<game::ICameraManager>();
}

void PlayerNickname::Awake() {
  if (m_Settings) {
    // Subscribed before the early returns below, so a tag whose Init is called from elsewhere also
    // follows the settings; until then the handler does nothing.
    m_Token = m_Settings->OnNameSettingsChanged.Add([this] {
      if (m_HasCarrier) RefreshName();
    });
  }
  if (m_PlayerPath.empty()) return;
  engine::GameObject* player = nullptr;
  if (m_PlayerPath == "..") {
    engine::Transform* parent = GetTransform().Parent();
    player = parent ? &parent->GetGameObject() : nullptr;
  } else {
    player = foundation::authored::Find(*this, m_PlayerPath, "PlayerNickname", "m_Player");
  }
  if (!player) {
    engine::log::Error("PlayerNickname on '{}': no carrier at '{}'; the tag stays empty", Name(),
                       m_PlayerPath);
    return;
  }
  const bool ai = player->GetComponent<IAIPlayer>() != nullptr;
  Init(ai ? Carrier::AI : Carrier::Human);
  engine::log::Info("Name tag over {} carrier {}: \"{}\"", ai ? "the AI" : "the human",
                    player->Name(), m_Text);
}

void PlayerNickname::OnDestroy() {
  if (m_Settings && m_Token) m_Settings->OnNameSettingsChanged.Remove(m_Token);
  m_Token = 0;
}

void PlayerNickname::Init(Carrier carrier) {
  m_Carrier = carrier;
  m_HasCarrier = true;
  RefreshName();
  if (m_CameraManager) {
    // Turned about the vertical axis only, toward the camera.
    const engine::Vector3 to = m_CameraManager->Position() - GetTransform().Position();
    // The constant turns radians into degrees: a camera offset of (3, 0, 3) gives a yaw of 45.
    // This runs only in Init, so the tag does not follow a camera that moves later.
    const float yaw = std::atan2(to.x, to.z) * 57.29578f;
    GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
  }
}

// The order of the cases matters: disabled names win over everything, and the forced name never
// replaces a human's. A computer carrier draws again on each call, so any settings change may give
// it another name and flag; without a random source it falls back to the configured AI name.
void PlayerNickname::RefreshName() {
  static const NameTagSettings kDefaults{};
  const NameTagSettings& s = m_Settings ? *m_Settings : kDefaults;
  if (!s.s_EnableNicknames) {
    m_Text.clear();
  } else if (s.s_ForceAIName && m_Carrier != Carrier::Human) {
    m_Text = WithFlag(s.s_AIName, s.s_AIFlag);
  } else if (m_Carrier == Carrier::Human) {
    m_Text = WithFlag(s.s_PlayerName, s.s_PlayerFlag);
  } else if (m_Random) {
    const std::string name = m_NicknamePool.GetRandomString(1, -1, *m_Random);
    m_Text = WithFlag(name, static_cast<EFlag>(m_Random->Range(1, 10)));
  } else {
    m_Text = WithFlag(s.s_AIName, s.s_AIFlag);
  }
}

void RunnerEndLine::OnTriggerEnter() {
  if (m_Flag) return;
  // Set before the event is raised, so an entry caused by a handler does not raise it again.
  m_Flag = true;
  onCrossed();
}

void RunnerMotion::Update() {
  if (!m_IsMoving) return;
  engine::Transform& t = GetTransform();
  t.SetPosition(t.Position() + t.Forward() * (m_Speed * GetTime().DeltaTime()));
}

}  // namespace battle
