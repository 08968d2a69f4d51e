/*
 * Binds what the world of bases needs, assembles its objects in a scene and runs the presentations
 * that follow a repair. The bindings come first, since BuildDioramaWorld injects the objects from
 * the container before activating them. On waking, the presentations component hands the
 * construction trigger to the main menu's sequence manager and subscribes to repairs. A repair
 * event then starts a routine that plays the repair and, if spending is due, a construction run.
 * LateUpdate passes the base camera's pose to the caller's sink.
 */
#include "home/diorama_world_installer.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "foundation/config/asset_loader.h"
#include "foundation/ui/ui_frame.h"
#include "game/rewards/i_sequence_trigger.h"
#include "home/diorama_animation_sequence_controller.h"
#include "home/diorama_camera_controller.h"
#include "home/diorama_controller.h"
#include "home/diorama_obstacle.h"
#include "home/diorama_pvp_animation_controller.h"
#include "home/diorama_world_controller.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "home/main_menu_screen.h"
#include "level/i_true_pvp_manager.h"

namespace home {

using engine::di::Container;

void DioramaWorldInstaller::InstallBindings(Container& c) {
  // Resolved at once, so the asset loader must be bound before this installer runs. The progress
  // and the descriptor are looked up only when the factory below runs, so they may be bound later.
  const auto& assets = c.Resolve<foundation::AssetLoader>();
  c.BindInstance<DioramaSpendingTuning>(
      std::make_unique<DioramaSpendingTuning>(DioramaSpendingTuning::Load(assets)));
  c.BindInstance<DioramaObstacleTuning>(
      std::make_unique<DioramaObstacleTuning>(DioramaObstacleTuning::Load(assets)));
  // Loaded once, at install, and kept alive by the factory's capture; an instantiator receives its
  // own copy, by value.
  auto pool = std::make_shared<ComingSoonMaterialPool>(ComingSoonMaterialPool::Load(assets));
  c.Bind<DioramaInstantiator>().FromMethod([pool](Container& c) {
    return std::make_unique<DioramaInstantiator>(c, c.Resolve<IDioramaProgress>(),
                                                 c.Resolve<DioramaProgressionDescriptor>(), *pool);
  });
}

// ---- presentations --------------------------------------------------------------------------

DioramaWorldPresentations::DioramaWorldPresentations() = default;
// Defined here, where the trigger and the repair sequence are complete types: the header only
// forward-declares them, and unique_ptr needs the full type to delete.
DioramaWorldPresentations::~DioramaWorldPresentations() = default;

// Keeps the container because optional services are looked up when needed, as late as OnDestroy,
// so it must outlive this component.
void DioramaWorldPresentations::Inject(Container& c) {
  m_Container = &c;
}

void DioramaWorldPresentations::Awake() {
  DioramaWorldController* world = m_World.Get();
  // Returning here also skips the subscription below, so RepairRoad, which uses both sequences
  // without checking them, cannot start before they exist.
  if (!world || !m_Container || !world->m_DioramaManager) return;
  const auto* pvp = m_Container->TryResolve<level::ITruePvpManager>();
  m_BuildTrigger = std::make_unique<BuildDioramaSequenceTrigger>(*world->m_DioramaManager, *world, pvp);
  m_RepairSequence = std::make_unique<RepairDioramaSequence>(*world);
  if (auto* sequences = m_Container->TryResolve<game::IMainMenuSequenceManager>()) {
    sequences->AddPreMainMenuSequence(m_BuildTrigger.get());
  }
  if (auto* progress = m_Container->TryResolve<IDioramaProgress>()) {
    m_RepairedToken = progress->OnDioramaRepaired.Add([this, pvp](const game::IDioramaProgressData*) {
      // With server PvP on the world plays the repair itself and the next run spends.
      if (pvp && pvp->IsFeatureEnabled()) return;
      // A repair reported while the road still runs is dropped, not queued, so two roads do not
      // hide and show the menu over each other.
      if (!m_RepairRoad.IsRunning()) m_RepairRoad = StartCoroutine(RepairRoad());
    });
  }
}

// The repair handler captures this component, so it must leave the event before the component
// goes.
void DioramaWorldPresentations::OnDestroy() {
  if (m_Container) {
    if (auto* progress = m_Container->TryResolve<IDioramaProgress>()) {
      progress->OnDioramaRepaired.Remove(m_RepairedToken);
    }
  }
}

namespace {

// Holds one interaction block of the frame for as long as it lives: a road stopped halfway
// (the scene going) still gives its block back, and a frame already gone is left alone.
class ScopedInteractionBlock {
 public:
  explicit ScopedInteractionBlock(foundation::UIFrame* frame) : m_Frame(frame) {
    if (frame) frame->RequestUIInteractionBlock();
  }
  ~ScopedInteractionBlock() {
    if (foundation::UIFrame* frame = m_Frame.Get()) frame->RequestUIInteractionUnblock();
  }
  // A copy would give the same block back a second time.
  ScopedInteractionBlock(const ScopedInteractionBlock&) = delete;
  ScopedInteractionBlock& operator=(const ScopedInteractionBlock&) = delete;

 private:
  engine::Handle<foundation::UIFrame> m_Frame;
};

}  // namespace

engine::Routine DioramaWorldPresentations::RepairRoad() {
  engine::log::Info("Base: repair presentation");
  {
    // The main menu takes no input while the base is being repaired.
    ScopedInteractionBlock block(m_Container ? m_Container->TryResolve<foundation::UIFrame>()
                                             : nullptr);
    // The block is a local of the coroutine, so it stays held while the routine is suspended here;
    // the closing brace releases it before the construction run starts.
    co_await m_RepairSequence->TriggerSequence();
  }
  // Asked after the repair, because a damaged base may not take the resources. Leaving here comes
  // before the menu is hidden, so there is nothing to show again.
  if (!m_BuildTrigger->ShouldTriggerSequence()) co_return;
  auto* frame = m_Container ? m_Container->TryResolve<foundation::UIFrame>() : nullptr;
  MainMenuScreen* menu = frame ? frame->GetScreen<MainMenuScreen>() : nullptr;
  if (menu) menu->HideEverything();
  co_await m_BuildTrigger->TriggerSequence();
  if (menu) menu->ShowHomeScreen();
}

void DioramaWorldPresentations::LateUpdate() {
  DioramaWorldController* world = m_World.Get();
  DioramaCameraController* camera = world ? world->m_DioramaCameraController.Get() : nullptr;
  if (!camera || !m_CameraSink || !camera->m_camTransform.Get()) return;
  const engine::Vector3 position = camera->CameraWorldPosition();
  // The camera faces its holder, or the world's origin when it has none. With the camera at (0,
  // 10, -20) and the holder at (0, 0, 0), the look direction is (0, -10, 20).
  const engine::Vector3 look = camera->m_CameraHolderTransform.Get()
                                   ? camera->m_CameraHolderTransform.Get()->Position()
                                   : engine::Vector3::Zero();
  m_CameraSink(position, engine::Quaternion::LookRotation(look - position));
}

// ---- the objects ----------------------------------------------------------------------------

DioramaWorldController& BuildDioramaWorld(engine::Scene& scene, Container& c,
                                          DioramaCameraSink cameraSink, engine::Vector3 position) {
  engine::GameObject& root = scene.CreateGameObject("DioramaWorld");
  // Inactive while the components are added and wired, so that no Awake runs before its handles
  // and services are set. Injection must stay ahead of the activation at the end:
  // DioramaWorldPresentations gives up in Awake without a container or the world's manager.
  root.SetActive(false);
  root.GetTransform().SetPosition(position);
  engine::GameObject& bases = root.CreateChild("Dioramas");
  engine::GameObject& holder = root.CreateChild("DioramaCameraHolder");
  engine::GameObject& cam = holder.CreateChild("DioramaCamera");
  auto& camera = root.AddComponent<DioramaCameraController>();
  camera.m_CameraHolderTransform = &holder.GetTransform();
  camera.m_camTransform = &cam.GetTransform();
  auto& flags = root.AddComponent<DioramaPvpAnimationController>();
  engine::GameObject& celebrationObject = root.CreateChild("DioramaCompletedCelebration");
  auto& celebration = celebrationObject.AddComponent<DioramaCompletedCelebrationSequence>();
  engine::GameObject& panelObject = root.CreateChild("DioramaConstructionPanel");
  auto& panel = panelObject.AddComponent<DioramaConstructionSequence>();
  // The controller wakes last, on its own object after the others: the bases it instantiates
  // then wake at once, before it lays out their flags.
  engine::GameObject& controller = root.CreateChild("DioramaWorldController");
  auto& world = controller.AddComponent<DioramaWorldController>();
  world.m_DioramasRoot = &bases.GetTransform();
  world.m_DioramaCameraController = &camera;
  world.m_DioramaPvpAnimationController = &flags;
  world.m_Celebration = &celebration;
  world.m_ConstructionPanel = &panel;
  auto& presentations = controller.AddComponent<DioramaWorldPresentations>();
  presentations.m_World = &world;
  presentations.m_CameraSink = std::move(cameraSink);
  c.InjectGameObject(root);
  root.SetActive(true);
  return world;
}

}  // namespace home
