#pragma once
// The cheats menu's other panels: the gameplay camera's lens and offset, the characters'
// upgrade steps and visibility, the level's background environment, a few switches, and the
// visibility of the game's own interface. Each reaches the game through the hooks it is given;
// a hook left empty (the game has no such thing) makes its control do nothing.

#include <functional>
#include <optional>
#include <string>

#include "engine/math/vector.h"

namespace foundation {
class IncrementalData;
}

namespace devtools {

// A slider of the menu: moving it calls onChange once the panel has subscribed.
struct MenuSlider {
  MenuSlider(float min, float max) : m_Min(min), m_Max(max) {}
  float m_Min;
  float m_Max;
  float m_Value = 0.0f;
  std::function<void(float)> onChange;
  // Clamped to the range; raises the change when the value differs.
  void SetValue(float value);
};

class CameraPanel {
 public:
  struct Hooks {
    std::function<float()> getFov;
    std::function<void(float)> setFov;
    std::function<engine::Vector3()> getOffset;
    std::function<void(engine::Vector3)> setOffset;
    // The gameplay camera's rotation about x, in degrees (y and z kept).
    std::function<float()> getAngle;
    std::function<void(float)> setAngle;
    // Whether the scene has its gameplay camera now; none given: always.
    std::function<bool()> available;
  };

  explicit CameraPanel(Hooks hooks);

  // Records the camera, puts the sliders on it, and only then follows them. Without a camera
  // it waits: recording a camera that is not there would make the reset move the real one to
  // made-up values. False while it waits.
  bool Start();
  bool Started() const { return m_Started; }
  // Nothing before the panel could start.
  void ResetState();

  MenuSlider m_FoVSlider{1.0f, 179.0f};
  MenuSlider m_CamXSlider{-100.0f, 100.0f};
  MenuSlider m_CamYSlider{-100.0f, 100.0f};
  MenuSlider m_CamZSlider{-100.0f, 100.0f};
  MenuSlider m_CamAngleSlider{-90.0f, 90.0f};

 private:
  void SetOffsetComponent(int axis, float value);

  Hooks m_Hooks;
  bool m_Started = false;
  float m_InitialFov = 60.0f;
  engine::Vector3 m_InitialOffset;
  float m_InitialAngle = 0.0f;
};

// Follows a target on the screen at every physics step.
class PlayerTracker {
 public:
  using WorldToScreen = std::function<engine::Vector3(engine::Vector3)>;
  explicit PlayerTracker(WorldToScreen worldToScreen) : m_WorldToScreen(std::move(worldToScreen)) {}
  void Init(std::function<engine::Vector3()> target) { m_Target = std::move(target); }
  void FixedUpdate();
  engine::Vector3 Position() const { return m_Position; }
  bool m_Active = false;

 private:
  WorldToScreen m_WorldToScreen;
  std::function<engine::Vector3()> m_Target;
  engine::Vector3 m_Position;
};

class CharactersParamPanel {
 public:
  struct Hooks {
    // The player's upgrade steps; any may be missing.
    foundation::IncrementalData* shootSpeed = nullptr;
    foundation::IncrementalData* giantPower = nullptr;
    foundation::IncrementalData* reward = nullptr;
    std::function<void(bool)> showPlayerVisual;
    std::function<engine::Vector3()> playerPosition;
    PlayerTracker::WorldToScreen worldToScreen;
  };

  explicit CharactersParamPanel(Hooks hooks);

  void Start();
  // A whole number becomes the step; anything else (or a step below 0) sets 0, logged.
  void UpdateShootSpeed(const std::string& text) { Update(m_Hooks.shootSpeed, m_ShootSpeedIF, text); }
  void UpdateGiantPower(const std::string& text) { Update(m_Hooks.giantPower, m_GiantPowerIF, text); }
  void UpdateReward(const std::string& text) { Update(m_Hooks.reward, m_RewardIF, text); }
  void ResetShootSpeed() { Reset(m_Hooks.shootSpeed, m_ShootSpeedIF); }
  void ResetGiantPower() { Reset(m_Hooks.giantPower, m_GiantPowerIF); }
  void ResetReward() { Reset(m_Hooks.reward, m_RewardIF); }
  void TogglePlayerVisual();
  void TogglePlayerTracker();
  void ResetState();

  // Five factors the game does not read: the menu keeps them for designers' experiments. Text
  // that is not a number sets 1.
  enum Factor { UnitSize, GiantSize, UnitSpeed, GateMultiplier, FeverChargeSpeed, FactorCount };
  static const char* FactorName(int factor);
  void UpdateFactor(int factor, const std::string& text);
  float FactorValue(int factor) const { return m_Factors[factor]; }

  const std::string& ShootSpeedText() const { return m_ShootSpeedIF; }
  const std::string& GiantPowerText() const { return m_GiantPowerIF; }
  const std::string& RewardText() const { return m_RewardIF; }
  bool IsPlayerVisible() const { return m_IsPlayerVisible; }
  bool IsPlayerTrackerVisible() const { return m_IsPlayerTrackerVisible; }
  PlayerTracker& Tracker() { return m_PlayerTracker; }

 private:
  static void Update(foundation::IncrementalData* data, std::string& field, const std::string& text);
  static void Reset(foundation::IncrementalData* data, std::string& field);

  Hooks m_Hooks;
  std::string m_ShootSpeedIF, m_GiantPowerIF, m_RewardIF;
  PlayerTracker m_PlayerTracker;
  bool m_IsPlayerVisible = true;
  bool m_IsPlayerTrackerVisible = false;
  float m_Factors[FactorCount] = {1, 1, 1, 1, 1};
};

class EnvironmentPanel {
 public:
  struct Hooks {
    std::function<int()> currentEnvironment;
    std::function<void(int)> setCurrentBg;
  };
  static constexpr int kEnvironmentCount = 6;  // Water, City, Desert, Forest, Space, Volcano

  explicit EnvironmentPanel(Hooks hooks) : m_Hooks(std::move(hooks)) {}
  // The first use remembers the environment in force; a type outside the list is refused.
  void UseEnvironment(int type);
  void ResetEnvironment();
  // The panel was hidden: the remembered environment is forgotten.
  void OnDisable() { m_OriginalBg = -1; }
  int OriginalBg() const { return m_OriginalBg; }
  // What the environment manager shows; -1 without one.
  int CurrentEnvironment() const {
    return m_Hooks.currentEnvironment ? m_Hooks.currentEnvironment() : -1;
  }

 private:
  Hooks m_Hooks;
  int m_OriginalBg = -1;
};

class MiscPanel {
 public:
  static constexpr int kAddedCoins = 10000;
  struct Hooks {
    std::function<void(int)> addCoins;
    std::function<bool()> getEnemySpawnGiants;
    std::function<void(bool)> setEnemySpawnGiants;
    std::function<bool()> soundEnabled;
    std::function<void(float)> setSoundVolume;
  };
  explicit MiscPanel(Hooks hooks) : m_Hooks(std::move(hooks)) {}

  void AddMoney();
  bool EnemySpawnGiants() const;
  void SetEnemySpawnGiants(bool on);
  bool UseSounds() const;
  // The global sound volume: full when on, silent when off.
  void SetUseSounds(bool on);

 private:
  Hooks m_Hooks;
  bool m_EnemySpawnGiants = true;
};

class UIPanel {
 public:
  struct Hooks {
    // The alpha of the home screens' root and of the interface frame.
    std::function<void(float)> setInterfaceAlpha;
    std::function<void(bool)> showFeverCanvas;
    std::function<void(float)> setMenuButtonAlpha;
  };
  explicit UIPanel(Hooks hooks) : m_Hooks(std::move(hooks)) {}

  void ShowAll();
  void HideAll();
  void ToggleFever(bool on);
  void ToggleMarketingButton(bool on);
  bool InterfaceShown() const { return m_InterfaceShown; }
  bool FeverShown() const { return m_FeverShown; }
  bool MarketingButtonShown() const { return m_MarketingButtonShown; }

 private:
  Hooks m_Hooks;
  bool m_InterfaceShown = true;
  bool m_FeverShown = true;
  bool m_MarketingButtonShown = true;
};

}  // namespace devtools
