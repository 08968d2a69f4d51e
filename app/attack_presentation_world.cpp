/*
 * Lets the online subsystem show attacks, names, shields and notices through objects of the game
 * scene without depending on them directly. The installer binds an adapter over the diorama world,
 * plus three small structs of callbacks for name mapping, the shield widget and the
 * internet-required popup. Scene objects are reached through handles and looked up when needed, so
 * each call copes with one that is not there. When the world or a flag is absent, the attack
 * animations still call their completion callbacks, so a waiting sequence can go on.
 */
#include "app/attack_presentation_world.h"

#include <memory>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "events/champions_league/champions_league_screens.h"
#include "foundation/ui/ui_frame.h"
#include "home/diorama_pvp_flag.h"
#include "home/diorama_world_controller.h"
#include "home/player_shield_ui.h"
#include "online/i_attack_presentation_world.h"
#include "online/i_player_shield_manager.h"
#include "online/received_attack_screens.h"
#include "online/received_attacks_list.h"
#include "platform/channel/traz_sdk.h"

namespace app {

namespace {

using engine::di::Container;

// The world is a scene object built after the container: found on first use, held weakly.
class DioramaAttackPresentationWorld final : public online::IAttackPresentationWorld {
 public:
  // The frame may be null; World() then finds nothing and the adapter reports itself unavailable.
  explicit DioramaAttackPresentationWorld(foundation::UIFrame* frame) : m_Frame(frame) {}

  bool IsAvailable() const override { return World() != nullptr; }
  void InitializePvpFlags() override {
    if (home::DioramaWorldController* world = World()) world->InitializePvpFlags(world->CurrentDioramaIndex());
  }
  // Without a world, each attack is reported with no position and onAll follows, all before this
  // method returns. Callers must therefore be ready for their callbacks to run inside the call.
  void AnimateReceivedAttacks(std::vector<online::NewReceivedAttack> attacks, AttackCallback onEach,
                              std::function<void()> onAll) override {
    home::DioramaWorldController* world = World();
    if (!world) {
      for (const auto& attack : attacks) {
        if (onEach) onEach(attack, std::nullopt);
      }
      if (onAll) onAll();
      return;
    }
    // The world reports a flag object, while the online side wants only a position. The wrapper
    // translates between them: a flag becomes its position at that moment, and a null flag becomes
    // nullopt.
    world->AnimateReceivedAttacks(
        std::move(attacks),
        [onEach](const online::NewReceivedAttack& attack, home::DioramaPvpFlag* flag) {
          if (!onEach) return;
          if (flag) {
            onEach(attack, flag->GetTransform().Position());
          } else {
            onEach(attack, std::nullopt);
          }
        },
        std::move(onAll));
  }
  // First half of a pair: it picks the flag and remembers it for AnimateRevengedAttack. A failed
  // attempt stores an empty handle, so a flag from an earlier attack cannot be animated by
  // mistake.
  std::optional<engine::Vector3> PrepareRevengedAttackAnimation(const online::AvengedAttackFlagData& attack) override {
    home::DioramaWorldController* world = World();
    home::DioramaPvpFlag* flag = world ? world->PrepareRevengedAttackAnimation(attack) : nullptr;
    m_Prepared = engine::Handle<home::DioramaPvpFlag>(flag);
    if (!flag) return std::nullopt;
    return flag->GetTransform().Position();
  }
  // Uses up the flag left by PrepareRevengedAttackAnimation, which must be called first. The
  // handle is cleared before the animation starts, so a second call without a new preparation
  // finds no flag and just runs onDone. The same happens if the flag was destroyed in between.
  void AnimateRevengedAttack(const online::AvengedAttackFlagData& attack, std::function<void()> onDone) override {
    home::DioramaWorldController* world = World();
    home::DioramaPvpFlag* flag = m_Prepared.Get();
    m_Prepared = {};
    if (!world || !flag) {
      if (onDone) onDone();
      return;
    }
    world->AnimateRevengedAttack(flag, attack, std::move(onDone));
  }
  void ContinueAfterPvpAnimation() override {
    if (home::DioramaWorldController* world = World()) world->ContinueAfterPvpAnimation();
  }
  void SetAttackedCameraMode() override {
    if (home::DioramaWorldController* world = World()) world->SetAttackedCameraMode();
  }
  void SetHomeScreenCameraMode() override {
    if (home::DioramaWorldController* world = World()) world->SetHomeScreenCameraMode();
  }

 private:
  // Returns the remembered world while it still exists and searches the scene otherwise. A failed
  // search is not remembered, so a world created later is found by the next call.
  home::DioramaWorldController* World() const {
    if (home::DioramaWorldController* known = m_World.Get()) return known;
    foundation::UIFrame* frame = m_Frame.Get();
    if (!frame) return nullptr;
    if (auto* world = frame->GetGameObject().Manager().FindObjectOfType<home::DioramaWorldController>(true)) {
      m_World = engine::Handle<home::DioramaWorldController>(world);
      return world;
    }
    return nullptr;
  }

  engine::Handle<foundation::UIFrame> m_Frame;
  // Mutable so that the const World(), and IsAvailable() through it, can fill the cache.
  mutable engine::Handle<home::DioramaWorldController> m_World;
  engine::Handle<home::DioramaPvpFlag> m_Prepared;
};

}  // namespace

// The frame is resolved once, here, so it should be bound before this installer runs; one bound
// later is not picked up by the adapter or the callbacks.
void AttackPresentationWorldInstaller::InstallBindings(Container& c) {
  auto* frame = c.TryResolve<foundation::UIFrame>();
  c.Bind<online::IAttackPresentationWorld, DioramaAttackPresentationWorld>().FromMethod(
      [frame](Container&) { return std::make_unique<DioramaAttackPresentationWorld>(frame); });
  // The channel's display names, the same for a name within a run.
  engine::Handle<foundation::UIFrame> frameHandle(frame);
  auto names = std::make_unique<online::PlayerNameMapping>();
  // The name comes back unchanged when the frame or the channel object cannot be found.
  names->Map = [frameHandle](const std::string& name) {
    foundation::UIFrame* f = frameHandle.Get();
    auto* channel = f ? f->GetGameObject().Manager().FindObjectOfType<platform::TrazSDK>(true) : nullptr;
    return channel ? channel->EquipName(name) : name;
  };
  c.BindInstance<online::PlayerNameMapping>(std::move(names));
  // The banner's shields are the home screen's widget.
  auto shields = std::make_unique<online::PlayerShieldWidget>();
  // The online side sees the widget only as a plain component, which it later hands back to
  // Refresh. The number of shields is fixed at build time from the manager's maximum, and the
  // widget keeps a pointer to the manager, which must outlive it.
  shields->Build = [](engine::GameObject& parent, online::IPlayerShieldManager& manager) -> engine::Component* {
    home::PlayerShieldUI& widget = home::BuildPlayerShieldUI(parent, manager.MaxShieldsCount());
    widget.m_ShieldManager = &manager;
    return &widget;
  };
  shields->Refresh = [](engine::Component& widget) {
    // A component of another type is ignored.
    if (auto* ui = dynamic_cast<home::PlayerShieldUI*>(&widget)) ui->RefreshShieldUI();
  };
  c.BindInstance<online::PlayerShieldWidget>(std::move(shields));
  auto notice = std::make_unique<online::InternetRequiredNotice>();
  notice->Show = [frameHandle] {
    foundation::UIFrame* f = frameHandle.Get();
    // The popup is opened only if its layer is registered with the frame; otherwise the player
    // sees nothing and the log holds the only trace.
    if (f && f->GetLayerByScreenType<events::InternetRequiredPopup>()) {
      f->Open<events::InternetRequiredPopup>();
    } else {
      engine::log::Error("Received attacks: the attack is gone and no internet-required popup is registered");
    }
  };
  c.BindInstance<online::InternetRequiredNotice>(std::move(notice));
}

}  // namespace app
