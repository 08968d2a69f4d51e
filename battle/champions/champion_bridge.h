#pragma once
// The body of a champion unit: a UnitBridgeBase with a behaviour of its own (walk, stop,
// attack on a cooldown), timelines per view direction, and a health and a cooldown bar. Made
// by the champion pool from a champion template and reused after its unit died.

#include <memory>
#include <string>

#include "battle/bridge/game_controller_pool.h"
#include "battle/bridge/unit_bridge_base.h"
#include "battle/champions/champion_behaviour.h"

namespace game {
class ICameraManager;
}  // namespace game

namespace battle {

class ChampionBridge final : public UnitBridgeBase {
 public:
  std::unique_ptr<ChampionBehaviourBase> m_ChampionBehaviour;
  ChampionHealthBar m_ChampionHealthBar;
  ChampionCooldownBar m_ChampionCooldownBar;

  void SetDependencies(const game::ICameraManager* cameraManager) {
    m_CameraManager = cameraManager;
  }

  bool ShouldDisappear() const override { return m_ShouldDisappear; }
  void OnAttacked(std::int32_t damage, DamageSource damageSource, DamageType damageType) override;
  void OnPortalIn() override;
  void OnPortalOut() override;
  void OnTurbo() override;
  // The death timeline's marker: the bars are hidden.
  void OnChampionDisappearedByAnimation() { m_CanvasVisible = false; }

  float HealthFactor() const;
  bool IsCanvasVisible() const { return m_CanvasVisible; }
  AnimationDirection Direction() const { return m_AnimationDirection; }
  ChampionBehaviourSimple* SimpleBehaviour() const {
    return dynamic_cast<ChampionBehaviourSimple*>(m_ChampionBehaviour.get());
  }
  // The colour animation last played: "PortalIn", "PortalOut", "Turbo" or "Hit".
  const std::string& LastColorAnimation() const { return m_LastColorAnimation; }

 protected:
  void SetComponentsInternal(const UnitData& unitData) override;
  void DieInternal() override;
  void UpdateComponentDataInternal(float deltaTime) override;
  void UpdateUnitFromComponentsDataInternal() override;
  void CleanBeforePoolingInternal() override;

 private:
  AnimationDirection ViewDirection() const;

  const game::ICameraManager* m_CameraManager = nullptr;
  AnimationDirection m_AnimationDirection = AnimationDirection::TOP;
  bool m_ShouldDisappear = false;
  bool m_CanvasVisible = false;
  std::string m_LastColorAnimation;
};

// The pool of the current champion's bodies, all made from one template.
class ChampionPool : public GameControllerPool<ChampionBridge> {
 public:
  ChampionPool(GameControllerBridge& bridge, engine::SceneManager& scenes,
               Instantiator instantiator, std::string templateLink,
               const game::ICameraManager* cameraManager);

  const std::string& TemplateLink() const { return m_TemplateLink; }

 protected:
  void InitializeEntity(ChampionBridge& entity) override;

 private:
  GameControllerBridge* m_Bridge;
  std::string m_TemplateLink;
  const game::ICameraManager* m_CameraManager;
};

}  // namespace battle
