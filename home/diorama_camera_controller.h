#pragma once
// The camera over the player's bases: a holder that travels in world space from base to base,
// and the camera itself, a child of the holder, moved in the holder's local space between fixed
// viewpoints (the far home-screen view, the near construction view, the base viewer's view and
// the view of a base under attack). Each enable snaps the camera to the home-screen view.

#include <functional>

#include "engine/anim/ease.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Transform;
namespace anim {
class TweenManager;
}
}  // namespace engine

namespace home {

// Whether the player takes part in a running piggy race (the near view then makes room for the
// race's widget). The race feature provides it; without it the player never does.
class IPiggyRaceParticipation {
 public:
  virtual ~IPiggyRaceParticipation() = default;
  virtual bool IsPlayerOnEvent() const = 0;
};

class DioramaCameraController : public engine::Component {
 public:
  static constexpr float kZoomDuration = 0.5f;

  engine::Handle<engine::Transform> m_CameraHolderTransform;
  float m_TransitionDuration = 2.0f;
  engine::anim::Ease m_TransitionEase = engine::anim::Ease::InOutQuad;
  bool useCurve = true;
  // The ease curve of a move between bases over normalised time.
  std::function<float(float)> m_TransitionCurve;
  engine::Vector3 m_zoomedOutCamPosition{0.0f, 55.0f, -70.0f};
  engine::Vector3 m_normalCamPosition{0.0f, 42.0f, -49.0f};
  engine::Vector3 m_DioramaViewerCameraPosition{0.0f, 31.8f, -23.4f};
  engine::Vector3 m_AttackedCamPosition{0.0f, 31.8f, -23.4f};
  engine::Vector3 m_PiggyRaceWidgetNormalCamera{0.0f, 42.0f, -49.0f};
  const IPiggyRaceParticipation* m_PiggyRaceManager = nullptr;
  engine::Handle<engine::Transform> m_camTransform;
  engine::anim::TweenManager* m_Tweens = nullptr;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;

  engine::Vector3 ZoomedOutCamPosition() const { return m_zoomedOutCamPosition; }
  engine::Vector3 NormalCamPosition() const;
  void SetCameraPosition(engine::Vector3 dioramaPosition);
  void TransitionToPosition(engine::Vector3 targetPosition);
  engine::Routine TransitionToPositionSequence(engine::Vector3 targetPosition);
  void CamZoomOut() { MoveCamera(m_zoomedOutCamPosition); }
  void CamReset() { MoveCamera(NormalCamPosition()); }
  void SetDioramaViewerZoom() { MoveCamera(m_DioramaViewerCameraPosition); }
  void SetAttackedZoom() { MoveCamera(m_AttackedCamPosition); }

  // Where the holder is heading (its position when it is not moving).
  engine::Vector3 HolderTarget() const { return m_HolderTarget; }
  // The camera's world position and the point it looks at (the holder).
  engine::Vector3 CameraWorldPosition() const;

 private:
  void MoveCamera(engine::Vector3 local);

  engine::Vector3 m_HolderTarget;
};

}  // namespace home
