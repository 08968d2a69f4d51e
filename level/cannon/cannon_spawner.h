#pragma once
// Showing the equipped cannon on a carrier. The factory makes each cannon's visual once (by
// cannon id, from the cannon's visual template) and keeps it; the spawner shows one visual at
// a time under its spawn parent and hands the visual's Shoot to the carrier.
//
//   CannonFactory factory(makeVisual, "Cannon_Default", /*defaultCannonId=*/0);
//   CannonSpawner& spawner = carrier.AddComponent<CannonSpawner>();
//   spawner.SetDependencies(&factory, &cannonManager);
//   spawner.onSpawnCannon.Add([&](Shoot& shot) { character.SelectShoot(&shot); });
//   spawner.EquipCannon(cannonManager.GetCannon(cardId, cardLevel));

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/tween.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "level/transit/transported_cannon.h"

namespace engine::anim {
class TweenManager;
}

namespace level {

class ICannon;
class ICannonManager;
class Shoot;

// The root component of a cannon's visual: the body turns, the barrel's pivot counter-turns.
class CannonVisual : public engine::Component, public ICannonVisual {
 public:
  void Load(const nlohmann::json& data) override;
  // The tween manager, when bound (without one, rotations are set at once).
  void Inject(engine::di::Container& container) override;
  void SetTweens(engine::anim::TweenManager* tweens) { m_Tweens = tweens; }
  void SetCannonPivot(engine::Transform* pivot) { m_CannonPivot = pivot; }

  engine::Transform& Transform() { return GetTransform(); }
  void RotateWithoutCannon(engine::Vector3 euler, float duration) override {
    RotateWithoutCannon(euler, duration, 0.0f);
  }
  void RotateWithoutCannon(engine::Vector3 euler, float duration, float delay);
  void Reset() override;

 private:
  engine::Transform* Pivot();

  std::string m_CannonPivotPath;
  engine::Transform* m_CannonPivot = nullptr;
  bool m_PivotResolved = false;
  engine::anim::TweenManager* m_Tweens = nullptr;
  engine::anim::TweenHandle m_CannonRotationTween;
  engine::anim::TweenHandle m_BodyRotationTween;
};

// Makes and caches the cannons' visuals by cannon id.
class CannonFactory {
 public:
  // Builds the visual object of a template under a parent, or null (the maker logs why).
  using VisualMaker =
      std::function<engine::GameObject*(const std::string& templateName, engine::Transform& parent)>;

  CannonFactory(VisualMaker maker, std::string defaultTemplate, int defaultCannonId)
      : m_Maker(std::move(maker)),
        m_DefaultTemplate(std::move(defaultTemplate)),
        m_DefaultCannonId(defaultCannonId) {}

  // The cached visual of the cannon's id, else a new one of its template under the parent. A
  // template that makes nothing, or makes no CannonVisual, is logged and gives null.
  CannonVisual* GetCannonGO(const ICannon& cannon, engine::Transform& parent);
  // The default cannon's visual (made under the parent on first use), or null.
  CannonVisual* DefaultCannon(engine::Transform& parent);

 private:
  CannonVisual* Make(int id, const std::string& templateName, engine::Transform& parent);

  VisualMaker m_Maker;
  std::string m_DefaultTemplate;
  int m_DefaultCannonId;
  std::map<int, engine::Handle<CannonVisual>> m_Cache;
};

class CannonSpawner : public engine::Component, public ICannonVisualSource {
 public:
  void SetDependencies(CannonFactory* factory, ICannonManager* cannonManager) {
    m_CannonFactory = factory;
    m_CannonManager = cannonManager;
  }
  void SetSpawnParent(engine::Transform* parent) { m_SpawnParentTr = parent; }

  // The visual shown; before Init the factory's default cannon.
  CannonVisual* CurrentCannon();
  ICannonVisual* CurrentVisual() const override { return m_CannonVisual.Get(); }

  void Init();
  // Spawns the manager's equipped cannon. With none equipped (a first-time level whose legacy
  // inventory has no item, or no cannon equipped yet) it is logged and the carrier keeps the
  // shot it has.
  void SpawnEquippedCanon();
  void EquipCannon(std::shared_ptr<ICannon> cannon);
  void SpawnCannon(const ICannon& cannon);

  // The cannon whose visual was just put on show.
  engine::Event<void(const ICannon&)> OnCannonSpawned;
  // Every spawn, with the visual's shot: the carrier makes it current.
  engine::Event<void(Shoot&)> onSpawnCannon;

 private:
  engine::Transform& SpawnParent();

  engine::Transform* m_SpawnParentTr = nullptr;
  CannonFactory* m_CannonFactory = nullptr;
  ICannonManager* m_CannonManager = nullptr;
  engine::Handle<CannonVisual> m_CannonVisual;
  bool m_IsInit = false;
};

}  // namespace level
