#pragma once
// The elements a level-design chunk is made of, as far as building the level needs them.
// Their behaviour (fights, gates, lane effects) comes with their own features; until then each
// keeps the fields it was authored with, so that templates written now stay valid and nothing
// authored is lost. The rival base itself belongs to the base building (home::IDioramaObstacle):
// the level only places its template and reads it through that interface.

#include <string>

#include <nlohmann/json.hpp>

#include "battle/opponents/i_opponent.h"
#include "battle/opponents/i_opponent_controller.h"
#include "engine/scene/component.h"
#include "level/cameras/virtual_camera.h"
// The lane part moving along a path, stopped by the generator when its chunk is hidden.
#include "level/lane/move_on_spline.h"

namespace engine::di {
class Container;
}
namespace home {
class IDioramaObstacle;
}

namespace level {

class LevelTemplates;

// A component kept as its template entry: the type name it was created by and its fields.
class AuthoredElement : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  const std::string& TypeName() const { return m_TypeName; }
  const nlohmann::json& Data() const { return m_Data; }

 private:
  std::string m_TypeName;
  nlohmann::json m_Data = nlohmann::json::object();
};

// Base of the lane elements (gates, obstacles, pushables, guides, turbo pads, portals). Setting
// IsActive to a new value runs the element's reaction first and stores the value after it;
// Init stores a value without the reaction (a phase that lays out its elements at creation).
class Effector : public AuthoredElement {
 public:
  bool IsActive() const { return m_IsActive; }
  void SetIsActive(bool active) {
    if (active == m_IsActive) return;
    ChangeActiveState(active);
    m_IsActive = active;
  }
  void Init(bool active) { m_IsActive = active; }
  // Called at every chunk start: true for the elements of the started chunk, false for the
  // others. Plain elements have nothing to register.
  virtual void ActivateInChunk(bool /*activate*/) {}

 protected:
  virtual void ChangeActiveState(bool /*active*/) {}

 private:
  bool m_IsActive = true;
};

// The battle's components a chunk lists, seen through their interfaces: an enemy base, the
// controller of a chunk's secondary faction, and a computer-played rival cannon of an AI chunk.
using Opponent = battle::IOpponent;
using OpponentController = battle::IOpponentController;
using AIPlayer = battle::IAIPlayer;

// A virtual camera placed in a template: the camera takes this object's pose when asked.
class VirtualCameraBehaviour : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  VirtualCamera& Camera() { return m_Camera; }
  // Copies the object's world pose into the camera.
  void SyncPose();
  void SetLive(bool live);

 private:
  VirtualCamera m_Camera;
};

// Places the rival base on a step base: instantiates the attackable base template under its
// own object and offers its camera to the step base. The template's root carries the base (a
// component answering home::IDioramaObstacle, registered by the base building), which places
// the rival's base by itself once the match is set up.
class DioramaStepBaseHelper : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;

  // A second call keeps the base already built. A missing template, or one whose root carries
  // no base, is a logged error and no base is known.
  void InstantiateDioramaObstacle();
  // Lives as long as the chunk that holds this helper.
  home::IDioramaObstacle* m_DioramaObstacle = nullptr;
  // The camera that shows the base; null when none is authored.
  VirtualCameraBehaviour* DioramaCamera() const;

 private:
  std::string m_AttackableDioramaTemplate;
  std::string m_DioramaCamera;
  engine::di::Container* m_Instantiator = nullptr;
  LevelTemplates* m_Templates = nullptr;
};

}  // namespace level
