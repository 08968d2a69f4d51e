/*
 * Wires the attack presentations into the container: it loads their settings, registers their
 * screens and binds the two sequence triggers with factories. A small initializable object, built
 * eagerly, obtains both triggers and adds them to the main-menu sequence when the container
 * initialises. Screens are registered during installation, ahead of that step, so that the
 * triggers can open them by type.
 */
#include "online/attack_presentations_installer.h"

#include <memory>

#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_layer.h"
#include "game/rewards/i_sequence_trigger.h"
#include "online/attack_presentations.h"
#include "online/emoji_configs.h"
#include "online/emoji_menu_opener.h"
#include "online/emoji_menu_screen.h"
#include "online/i_attack_presentation_world.h"
#include "online/i_player_shield_manager.h"
#include "online/i_pvp_manager.h"
#include "online/received_attacks_list.h"

namespace online {

namespace {

using engine::di::Container;

// Appends both presentations to the entry sequence when the container initialises, the revenged
// attack first. Both must be in the list before the first entry, which may come in the first
// frame: the received attacks therefore run before the presentations the base world appends as
// the scene is built, not after them.
class AttackPresentations final : public engine::di::IInitializable {
 public:
  // Resolving here builds both triggers, so whatever their factories resolve must be bound by the
  // time this object is created. Only references are kept; the container owns the triggers.
  explicit AttackPresentations(Container& c)
      : m_Container(c),
        m_Revenged(c.Resolve<RevengedAttackSequenceTrigger>()),
        m_Received(c.Resolve<ReceivedAttacksSequenceTrigger>()) {}

  void Initialize() override {
    auto* sequences = m_Container.TryResolve<game::IMainMenuSequenceManager>();
    // Without a sequence manager nothing is appended, and the installation still succeeds.
    if (!sequences) return;
    sequences->AddPreMainMenuSequence(&m_Revenged);
    sequences->AddPreMainMenuSequence(&m_Received);
  }

 private:
  Container& m_Container;
  RevengedAttackSequenceTrigger& m_Revenged;
  ReceivedAttacksSequenceTrigger& m_Received;
};

// Describes the screens once and adds them in one of two ways: as whole layers to a frame not yet
// initialised, or one by one to the existing layers of a running frame.
void AddScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry registry;
  using foundation::ScreenEntry;
  foundation::LayerInfo screens;
  screens.LayerId = foundation::ELayerId::Screens;
  screens.Screens = {ScreenEntry(registry.Register<ReceivedAttacksBannerScreen>("ReceivedAttacksBannerScreen")),
                     ScreenEntry(registry.Register<RevengedAttackScreen>("RevengedAttackScreen"))};
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.LayerType = foundation::LayerType::Popup;
  // The lists of attacks received close with the back key as with their close button.
  auto closable = [](std::shared_ptr<foundation::ScreenInfo> info) {
    info->CloseWithEscape = true;
    return info;
  };
  // The emoji menu is not wrapped in closable, so its CloseWithEscape keeps the default.
  popups.Screens = {closable(ScreenEntry(registry.Register<ReceivedAttacksPopup>("ReceivedAttacksPopup"))),
                    closable(ScreenEntry(registry.Register<TruePvpReceivedAttacksPopup>("TruePvpReceivedAttacksPopup"))),
                    ScreenEntry(registry.Register<EmojiMenuScreen>("EmojiMenuScreen"))};
  if (!frame.IsInitialized()) {
    frame.AddLayerInfos({screens, popups});
    return;
  }
  for (const foundation::LayerInfo& info : {screens, popups}) {
    foundation::UILayer* layer = frame.GetLayerById(info.LayerId);
    if (!layer) {
      engine::log::Error("Attack presentations: the frame has no {} layer; its screens are left out",
                         foundation::LayerIdName(info.LayerId));
      // Only this layer is skipped: with no Popups layer, the two screens of the Screens layer are
      // still added.
      continue;
    }
    for (const auto& entry : info.Screens) {
      // A screen type the frame already has is passed over, so installing again on the same frame
      // adds no second entry.
      if (!frame.GetLayerByScreenType(*entry->Template->screenType)) frame.AddScreenInfo(layer, entry);
    }
  }
}

}  // namespace

void InstallAttackPresentations(Container& c) {
  const auto& assets = c.Resolve<foundation::AssetLoader>();
  c.BindInstance<EmojiConfigs>(std::make_unique<EmojiConfigs>(EmojiConfigs::Load(&assets)));
  // A missing asset leaves timings empty, and the default-constructed configuration is bound
  // instead.
  const auto timings = assets.Exists(ReceivedAttacksAnimationSequenceConfig::kAssetName)
                           ? assets.Load(ReceivedAttacksAnimationSequenceConfig::kAssetName)
                           : std::nullopt;
  c.BindInstance<ReceivedAttacksAnimationSequenceConfig>(std::make_unique<ReceivedAttacksAnimationSequenceConfig>(
      timings ? ReceivedAttacksAnimationSequenceConfig::FromJson(*timings) : ReceivedAttacksAnimationSequenceConfig{}));
  // A source bound earlier wins, so a caller that wants its own must bind it before this call.
  if (!c.HasBinding<IAttackFlagsSource>()) {
    c.Bind<IAttackFlagsSource, TruePvpAttackFlagsSource>().FromMethod(
        [](Container& c) { return std::make_unique<TruePvpAttackFlagsSource>(c.Resolve<ITruePvpManager>()); });
  }
  // Without a frame no screens are registered; the triggers then receive a null frame, which they
  // check for.
  if (auto* frame = c.TryResolve<foundation::UIFrame>()) AddScreens(*frame);
  // The frame comes from TryResolve because the trigger can work without it; the PvP manager is
  // held by reference and has to exist.
  c.Bind<RevengedAttackSequenceTrigger>().FromMethod([](Container& c) {
    return std::make_unique<RevengedAttackSequenceTrigger>(
        c.TryResolve<foundation::UIFrame>(), &c.Resolve<IAttackPresentationWorld>(), c.Resolve<ITruePvpManager>(),
        c.Resolve<ReceivedAttacksAnimationSequenceConfig>());
  });
  c.Bind<ReceivedAttacksSequenceTrigger>().FromMethod([](Container& c) {
    return std::make_unique<ReceivedAttacksSequenceTrigger>(
        &c.Resolve<IPvpManager>(), c.TryResolve<foundation::UIFrame>(), &c.Resolve<IAttackPresentationWorld>(),
        c.Resolve<ITruePvpManager>(), &c.Resolve<IPlayerShieldManager>());
  });
  // Nothing in this function resolves the opener, so NonLazy is what gets it created.
  c.Bind<EmojiMenuOpener>()
      .FromMethod([](Container& c) {
        return std::make_unique<EmojiMenuOpener>(c.Resolve<ITruePvpManager>(), c.TryResolve<foundation::UIFrame>());
      })
      .NonLazy();
  // Also NonLazy: if this object were never built, neither trigger would reach the entry sequence.
  c.Bind<AttackPresentations>()
      .FromMethod([](Container& c) { return std::make_unique<AttackPresentations>(c); })
      .NonLazy();
}

}  // namespace online
