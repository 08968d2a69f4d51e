#pragma once
// The name tag over a cannon carrier: the player's own name over the human player, a random
// pseudo name with a country flag over a computer-played carrier. The name settings are one
// per game (NameTagSettings, owned by the composition root); whoever changes them raises
// OnNameSettingsChanged and every tag with a carrier refreshes.
//
//   tag.Init(PlayerNickname::Carrier::Human);   // "YOU " (no flag by default)
//   tag.Init(PlayerNickname::Carrier::AI);      // e.g. "Tobrin <sprite="Flags" name=FR>"
//
// In a template the tag names its carrier ("m_Player": ".." for the object above it) and is
// shown for it when it wakes: a computer-played carrier is one with an AI player component.
// "m_NicknamePool" lists the fragments the random names are drawn from.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "foundation/utils/pseudo_pool.h"

namespace foundation {
class IRandomSource;
}
namespace game {
class ICameraManager;
}  // namespace game

namespace battle {

enum class EFlag : int { NONE = 0, US = 1, CH = 2, EN = 3, ES = 4, EU = 5, FR = 6, GR = 7, IT = 8, KR = 9 };
std::string_view FlagName(EFlag flag);

struct NameTagSettings {
  bool s_EnableNicknames = true;
  bool s_ForceAIName = false;
  std::string s_AIName = "Rookie";
  EFlag s_AIFlag = EFlag::US;
  std::string s_PlayerName = "YOU";
  EFlag s_PlayerFlag = EFlag::NONE;
  engine::Event<void()> OnNameSettingsChanged;
};

class PlayerNickname : public engine::Component {
 public:
  // What carries the tag: the human player, a computer-played carrier, or nothing.
  enum class Carrier { None, Human, AI };

  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;

  void Init(Carrier carrier);
  Carrier GetCarrier() const { return m_Carrier; }
  void RefreshName();
  const std::string& Text() const { return m_Text; }
  // The name followed by a blank and the flag's inline sprite (nothing after the blank for
  // NONE).
  static std::string WithFlag(const std::string& name, EFlag flag);

  foundation::PseudoPool m_NicknamePool;
  void SetSettings(NameTagSettings* settings) { m_Settings = settings; }
  void SetRandom(foundation::IRandomSource* random) { m_Random = random; }

 private:
  NameTagSettings* m_Settings = nullptr;
  foundation::IRandomSource* m_Random = nullptr;
  const game::ICameraManager* m_CameraManager = nullptr;
  Carrier m_Carrier = Carrier::None;
  bool m_HasCarrier = false;
  std::string m_PlayerPath;
  std::string m_Text;
  engine::EventToken m_Token = 0;
};

// A finish line: the first physics trigger entry after it is enabled raises onCrossed.
class RunnerEndLine : public engine::Component {
 public:
  void OnEnable() override { m_Flag = false; }
  void OnTriggerEnter();
  engine::Event<void()> onCrossed;

 private:
  bool m_Flag = false;
};

// An object that runs along its forward while moving.
class RunnerMotion : public engine::Component {
 public:
  void Update() override;
  void Move() { m_IsMoving = true; }
  void Stop() { m_IsMoving = false; }
  float m_Speed = 5.0f;

 private:
  bool m_IsMoving = false;
};

}  // namespace battle
