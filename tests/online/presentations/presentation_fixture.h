#pragma once
// A scene for the attack presentations: a UI frame holding the received-attack screens, a
// server PvP manager over a hand-answered server, a home world that plants flags one per frame
// and records what it was asked, and a runner for the presentations' routines.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"
#include "foundation/localization/i_localization.h"
#include "game/economy/i_currency_manager.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "game/screens/i_camera_manager.h"
#include "tests/support/flat_camera.h"
#include "tests/support/scripted_random.h"
#include "home/player_shield_ui.h"
#include "online/emoji_configs.h"
#include "online/emoji_menu_screen.h"
#include "online/i_attack_presentation_world.h"
#include "online/pvp/pvp_fakes.h"
#include "online/received_attack_screens.h"
#include "online/received_attacks_list.h"

namespace online::test_support {

using Journal = std::vector<std::string>;

// Screen points are world points: a flag at (540, 960) is the middle of a 1080 x 1920 view.
using FlatCamera = ::test_support::FlatCamera;

// Plants one flag per frame (Step drives it), in the order given; attacks listed in `noFlag`
// get none. The pull ends on the next Step.
struct FakeWorld final : IAttackPresentationWorld {
  bool IsAvailable() const override { return true; }
  void InitializePvpFlags() override { journal.push_back("flags laid out"); }
  void AnimateReceivedAttacks(std::vector<NewReceivedAttack> attacks, AttackCallback each,
                              std::function<void()> all) override {
    journal.push_back("planting " + std::to_string(attacks.size()));
    queue = std::move(attacks);
    onEach = std::move(each);
    onAll = std::move(all);
  }
  std::optional<engine::Vector3> PrepareRevengedAttackAnimation(const AvengedAttackFlagData& attack) override {
    journal.push_back(std::string(attack.IsRevenge ? "prepare revenge " : "prepare counter ") + attack.AttackId);
    return hasRevengeFlag ? std::optional<engine::Vector3>(engine::Vector3{540, 960, 0}) : std::nullopt;
  }
  void AnimateRevengedAttack(const AvengedAttackFlagData& attack, std::function<void()> done) override {
    journal.push_back("pull " + attack.AttackId);
    onPulled = std::move(done);
  }
  void ContinueAfterPvpAnimation() override { journal.push_back("segment display back"); }
  void SetAttackedCameraMode() override { journal.push_back("camera attacked"); }
  void SetHomeScreenCameraMode() override { journal.push_back("camera home"); }

  // One flag, or the end of the planting, or the end of a pull.
  void Step() {
    if (onPulled) {
      auto done = std::move(onPulled);
      onPulled = nullptr;
      journal.push_back("pulled");
      done();
      return;
    }
    if (!queue.empty()) {
      NewReceivedAttack next = queue.front();
      queue.erase(queue.begin());
      const bool flag = std::find(noFlag.begin(), noFlag.end(), next.Id) == noFlag.end();
      journal.push_back("planted " + next.Id);
      onEach(next, flag ? std::optional<engine::Vector3>(engine::Vector3{540, 960, 0}) : std::nullopt);
      return;
    }
    if (onAll) {
      auto all = std::move(onAll);
      onAll = nullptr;
      journal.push_back("all planted");
      all();
    }
  }

  std::vector<NewReceivedAttack> queue;
  AttackCallback onEach;
  std::function<void()> onAll;
  std::function<void()> onPulled;
  std::vector<std::string> noFlag;
  bool hasRevengeFlag = true;
  Journal journal;
};

struct RoutineRunner final : engine::Component {};

inline EmojiConfigs Emojis(std::vector<int> ids) {
  EmojiConfigs configs;
  for (int id : ids) {
    const std::string n = std::to_string(id);
    configs.m_Configs.push_back({id, "Emoji_" + n, "EmojiFx_" + n, "EmojiMenuFx_" + n});
  }
  return configs;
}

struct PresentationFixture {
  PresentationFixture() {
    engine::log::SetConsoleEnabled(false);
    container.BindInstance<engine::SceneManager>(loop.Scenes());
    container.BindInstance<game::ICameraManager>(camera);
    container.BindInstance<EmojiConfigs>(emojis);
    container.BindInstance<foundation::IRandomSource>(random);
    container.BindInstance<IPlayerShieldManager>(pvp.shields);
    container.BindInstance<game::ICurrencyManager>(coins);
    container.BindInstance<ReceivedAttacksAnimationSequenceConfig>(timings);
    // The banner's shields, built as the game builds them.
    auto shieldWidget = std::make_unique<PlayerShieldWidget>();
    shieldWidget->Build = [](engine::GameObject& parent, IPlayerShieldManager& manager) -> engine::Component* {
      home::PlayerShieldUI& widget = home::BuildPlayerShieldUI(parent, manager.MaxShieldsCount());
      widget.m_ShieldManager = &manager;
      return &widget;
    };
    shieldWidget->Refresh = [](engine::Component& widget) {
      if (auto* ui = dynamic_cast<home::PlayerShieldUI*>(&widget)) ui->RefreshShieldUI();
    };
    container.BindInstance<PlayerShieldWidget>(std::move(shieldWidget));
    container.BindInstance<foundation::ILocalization>(texts);
    foundation::ScreenRegistry registry;
    foundation::UISettings settings;
    foundation::LayerInfo screens;
    screens.Name = "Screens";
    screens.LayerId = foundation::ELayerId::Screens;
    screens.Screens = {foundation::ScreenEntry(registry.Register<ReceivedAttacksBannerScreen>("Banner")),
                       foundation::ScreenEntry(registry.Register<RevengedAttackScreen>("Revenged"))};
    foundation::LayerInfo popups;
    popups.Name = "Popups";
    popups.LayerId = foundation::ELayerId::Popups;
    popups.LayerType = foundation::LayerType::Popup;
    popups.Screens = {foundation::ScreenEntry(registry.Register<ReceivedAttacksPopup>("Local")),
                      foundation::ScreenEntry(registry.Register<TruePvpReceivedAttacksPopup>("List")),
                      foundation::ScreenEntry(registry.Register<EmojiMenuScreen>("EmojiMenu"))};
    settings.layers = {screens, popups};
    frame = &foundation::UIFrame::BuildUIFrame(loop.Scenes(), settings);
    frame->SetUISystem(&ui);
    frame->SetInstantiator([this](const engine::Template& t, engine::Transform& parent) {
      return container.InstantiatePrefab(t, &parent);
    });
    frame->Initialize();
    container.BindInstance<foundation::UIFrame>(*frame);
    runner = &loop.Scenes().CreateGameObject("Runner").AddComponent<RoutineRunner>();
  }
  // Every screen found what it requires, as in the game scene.
  ~PresentationFixture() {
    if (const auto* missing = container.FirstMissingBinding()) ADD_FAILURE() << missing->what();
  }

  // A sync answered with these attacks.
  TruePvpManager& Manager(std::vector<rpc::ZyrPvpReceivedAttack> attacks) {
    TruePvpManager& manager = pvp.Make();
    container.BindInstance<ITruePvpManager>(static_cast<ITruePvpManager&>(manager));
    manager.Initialize();
    rpc::ZyrPvpSyncResp reply;
    reply.Enabled = true;
    reply.Data.ReceivedAttacks = std::move(attacks);
    pvp.server.Answer(reply);
    return manager;
  }

  // Frames of 0.1 s; the world plants or pulls once per frame when `world` is set.
  void Step(int frames = 1, bool worldToo = true) {
    for (int i = 0; i < frames; ++i) {
      if (worldToo) world.Step();
      loop.Frame(0.1f);
    }
  }

  // Outlives the scene: the widgets that follow the shields leave their events at its end.
  PvpWorld pvp;
  engine::FrameLoop loop;
  engine::ui::UISystem ui{loop.Scenes()};
  engine::di::Container container;
  foundation::UIFrame* frame = nullptr;
  FlatCamera camera;
  EmojiConfigs emojis = Emojis({1, 2, 3});
  // Every draw takes the first entry.
  ::test_support::ScriptedRandom random;
  ReceivedAttacksAnimationSequenceConfig timings;
  foundation::InMemoryLocalization texts{{{"AttackedPopup_StoleBricks", "Stole {0} bricks"},
                                          {"AttackedPopup_BrokeSHield", "Broke a shield"},
                                          {"AttackedPopup_Failed", "Failed"},
                                          {"Attacked_Popup_Cell1", "Stole"},
                                          {"Attacked_Popup_Cell2", "Broke a shield"},
                                          {"EmojisReaction_Sent", "Sent to {0}"}}};
  game::InMemoryCurrencyManager coins{0};
  FakeWorld world;
  RoutineRunner* runner = nullptr;
};

}  // namespace online::test_support
