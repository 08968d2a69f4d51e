#pragma once
// The attacked player's base in the last arena of a normal level. RivalBasePlacement sits on
// the attackable base object (the one carrying the DioramaObstacle) and waits for the match:
// at its set-up it builds the first rival's base as a child of the obstacle, at the obstacle's
// own place and without its background, and makes the obstacle its target (the rival's data
// checked first, its shield, and the shield's report to server PvP). DioramaZoningProvider
// dresses every normal match in the zoning of the first rival's base, any other match in a
// random one.
//
//   auto& placement = obstacleObject.AddComponent<RivalBasePlacement>();  // injected
//   placement.WaitForMatch(obstacle);   // the next OnMatchMakerSetup places the base, once
//
// On a template beside its DioramaObstacle it waits by itself when it wakes, so the attackable
// base template needs no code to call it.
//
// Wrong game mode: logged, the base is still placed. No rival, or a rival without a base:
// logged, the obstacle stays uninitialised and shows nothing. Either way the wait ends at the
// first set-up, and it ends with the component too, so a chunk torn down before its match
// leaves no subscriber behind.

#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class ComponentRegistry;
}
namespace level {
class ITruePvpManager;
}
namespace game {
struct Match;
}  // namespace game

namespace online {
class IMatchMaker;
}  // namespace online

namespace home {

class DioramaController;
class DioramaInstantiator;
class DioramaObstacle;
class DioramaProgressionDescriptor;

class RivalBasePlacement final : public engine::Component {
 public:
  online::IMatchMaker* m_MatchMaker = nullptr;
  DioramaInstantiator* m_DioramaInstantiator = nullptr;
  level::ITruePvpManager* m_TruePvpManager = nullptr;

  void Inject(engine::di::Container& container) override;
  // Injected with a match maker, waits for the match on behalf of the object's own obstacle,
  // unless already waiting or done.
  void Awake() override;
  void OnDestroy() override { StopWaiting(); }

  void WaitForMatch(DioramaObstacle& obstacle);
  void OnMatchMakerSetup(const game::Match& match);
  bool IsWaiting() const { return m_SetupToken != 0; }
  // The rival's base once placed, else null.
  DioramaController* RivalDiorama() const { return m_RivalDiorama.Get(); }

 private:
  void StopWaiting();

  engine::Handle<DioramaObstacle> m_DioramaObstacle;
  engine::Handle<DioramaController> m_RivalDiorama;
  engine::EventToken m_SetupToken = 0;
  bool m_Placed = false;
};

// The rival base's components that the attackable base template names: "DioramaObstacle" and
// "RivalBasePlacement". The level's templates take them from whoever composes the game.
void RegisterRivalBaseComponents(engine::ComponentRegistry& registry);

// Where the zoning of a level is chosen (the level's zoning manager behind it).
class IDioramaZoning {
 public:
  virtual ~IDioramaZoning() = default;
  // Makes the zoning of that name current; false (and nothing changed) when there is none.
  virtual bool SetZoning(const std::string& zoningName) = 0;
  virtual void SetRandomZoning() = 0;
};

class DioramaZoningProvider {
 public:
  DioramaZoningProvider(online::IMatchMaker& matchMaker, const DioramaProgressionDescriptor& descriptor,
                        IDioramaZoning& zoningManager);
  ~DioramaZoningProvider() { Dispose(); }
  DioramaZoningProvider(const DioramaZoningProvider&) = delete;
  DioramaZoningProvider& operator=(const DioramaZoningProvider&) = delete;

  void Dispose();
  void OnMatchMakerSetup(const game::Match& match);

 private:
  online::IMatchMaker* m_MatchMaker;
  const DioramaProgressionDescriptor& m_DioramaProgressionDescriptor;
  IDioramaZoning& m_ZoningManager;
  engine::EventToken m_SetupToken = 0;
};

}  // namespace home
