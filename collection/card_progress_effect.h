#pragma once
// The bar of coins already paid towards a card's next level, with an edge marker and particles
// that follow the fill. A stream of progress steps (one per arriving coin) keeps the particles
// playing; they stop m_UpdateProgressParticlesDuration after the last step.

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui
namespace foundation {
class UIParticle;
}

namespace collection {

class CardProgressEffect : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_ProgressRoot;
  engine::Handle<engine::ui::Image> m_FillProgressImage;
  engine::Handle<engine::ui::RectTransform> m_EdgeFollowProgressTransform;
  engine::Handle<engine::ui::RectTransform> m_ParticleFollowProgressTransform;
  float m_PosMinY = 0.0f;
  float m_PosMaxY = 1.0f;
  float m_ClampMinY = 0.0f;
  float m_ClampMaxY = 1.0f;
  std::vector<engine::Handle<foundation::UIParticle>> m_UIParticles;
  float m_UpdateProgressParticlesDuration = 0.2f;
  float m_DebugProgress = 0.0f;

  void OnEnable() override;
  void Update() override;

  void UpdateProgress(float progress, bool emitParticles);
  void Hide();
  void SetDebugProgress() { UpdateProgress(m_DebugProgress, true); }
  // Frame time passing for the particles' countdown.
  void Tick(float deltaTime);

 private:
  void StopParticles();
  float m_ElapsedUpdateProgressParticlesDuration = -1.0f;
};

}  // namespace collection
