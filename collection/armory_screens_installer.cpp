/*
 * Registers the armory's popups as screens of one UI layer, and binds in the scene's container the
 * decks factory and the object that appends the two entry presentations to the main-menu sequence.
 * Dependencies come through TryResolve, so a scene that lacks some of them gets fewer
 * presentations rather than a failed install. The bound object owns the presentations, while the
 * sequence manager receives raw pointers to them.
 */
#include "collection/armory_screens_installer.h"

#include <memory>

#include "collection/booster_pack_opening.h"
#include "collection/card_detail_popup.h"
#include "collection/card_unlock_presentation.h"
#include "collection/decks.h"
#include "collection/i_armory_booster_pack_controller.h"
#include "collection/i_armory_manager.h"
#include "collection/matchmaking_decks.h"
#include "engine/log/log.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "game/rewards/i_sequence_trigger.h"

namespace collection {

std::vector<foundation::LayerInfo> ArmoryScreenLayers(foundation::ScreenRegistry& registry) {
  using foundation::ScreenEntry;
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.LayerType = foundation::LayerType::Popup;
  // The card's detail closes with the back key as with its X.
  auto detail = ScreenEntry(registry.Register<ArmoryCardDetailPopup>("ArmoryCardDetailPopup"));
  detail->CloseWithEscape = true;
  popups.Screens = {
      detail,
      ScreenEntry(registry.Register<CardSelectorPopup>("CardSelectorPopup")),
      ScreenEntry(registry.Register<BoosterPackOpeningSequence>("BoosterPackOpeningSequence")),
      ScreenEntry(registry.Register<CardUnlockedSequenceScreen>("CardUnlockedSequenceScreen"))};
  return {popups};
}

namespace {

// Both presentations, appended to the entry sequence when it exists.
struct ArmoryMainMenuSequences {
  ArmoryMainMenuSequences(IArmoryManager* armory, IArmoryBoosterPackController* packs,
                          foundation::UIFrame* frame, game::IMainMenuSequenceManager* sequences) {
    // Without the armory or the frame neither presentation can be built, and both members stay
    // null. Missing packs drop just the booster-pack one, and a missing sequence manager leaves
    // the built ones unappended.
    if (!armory || !frame) {
      engine::log::Error("No collection or UI frame: new cards and booster packs are not presented");
      return;
    }
    unlocked = std::make_unique<UnlockedCardPresentationSequence>(*armory, *frame);
    if (packs) boosterPacks = std::make_unique<GiveBoosterPackFullScreenPreMainMenuSequenceTrigger>(*packs, *frame);
    if (!sequences) return;
    // The manager gets raw pointers while the unique_ptr members keep ownership, so this object
    // has to live as long as the manager may run them.
    sequences->AddPreMainMenuSequence(unlocked.get());
    if (boosterPacks) sequences->AddPreMainMenuSequence(boosterPacks.get());
  }
  std::unique_ptr<UnlockedCardPresentationSequence> unlocked;
  std::unique_ptr<GiveBoosterPackFullScreenPreMainMenuSequenceTrigger> boosterPacks;
};

}  // namespace

void ArmoryScreensInstaller::InstallBindings(engine::di::Container& container) {
  using engine::di::Container;
  // The row of decks the matchmaking screen flies in.
  container.Bind<IMatchmakingDecksFactory>().FromMethod([](Container& c) {
    return std::make_unique<MatchmakingDecksFactory>(c.TryResolve<foundation::ILocalization>());
  });
  // NonLazy is needed because the work happens in the constructor: created lazily, the object
  // would append nothing until someone resolved its type, which is private to this file.
  container.Bind<ArmoryMainMenuSequences>()
      .FromMethod([](Container& c) {
        return std::make_unique<ArmoryMainMenuSequences>(
            c.TryResolve<IArmoryManager>(), c.TryResolve<IArmoryBoosterPackController>(),
            c.TryResolve<foundation::UIFrame>(), c.TryResolve<game::IMainMenuSequenceManager>());
      })
      .NonLazy();
}

}  // namespace collection
