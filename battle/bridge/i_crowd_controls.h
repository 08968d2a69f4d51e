#pragma once
// One side's crowd as the level's states drive it between chunks: its team, clearing its units,
// its death effects on or off, and how long its dead units' bodies stay for the kind of level.

namespace battle {

class ICrowdControls {
 public:
  virtual ~ICrowdControls() = default;
  virtual int CrowdTeamId() const = 0;
  virtual void ClearUnits() = 0;
  virtual void SetDeathTheatrics(bool enabled) = 0;
  virtual void SetNormalGameMode() = 0;
  virtual void SetAIGameMode() = 0;
  virtual void SetBonusLevelMode() = 0;
};

}  // namespace battle
