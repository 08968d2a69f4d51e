#pragma once
// Wires the card collection into a game scene: the configuration in force and its tuning
// string, the card catalogue, the live collection and its service (IArmoryManager,
// ICHEATAmoryManager), the booster packs with their end-of-level drop rule, and the mob section
// of the tuning string for the battle, and the links to the player's base (its progress unlocks
// base cards; its card-unlock reward unlocks through the collection). The saved record
// SerializableArmory comes from the record registry when it is bound there (else a record of
// this scene alone is used).

#include <map>

#include "collection/card_config.h"
#include "collection/card_quorin_tune_override_parameters.h"
#include "engine/di/container.h"

namespace foundation {
class AssetLoader;
}

namespace collection {

class ArmoryRawConfigurations;

// The tuning string's card entries as the catalogue can use them: a card section that does not
// parse, or whose entries leave a card type of the catalogue without a card owned from the
// start (segment 0), logs "Trying to load card configuration that is wrong formatted" and gives
// the built-in entries.
std::map<int, CardQuorinTuneOverrideParameters> LoadCardOverrides(
    const ArmoryRawConfigurations& raw, const ArmoryCardsConfig& catalogue);

// The catalogue asset (the tank variant when asked and present); a missing or unreadable asset
// is logged and gives an empty catalogue.
ArmoryCardsConfig LoadArmoryCardsConfig(const foundation::AssetLoader* assets, bool tanks);

class ArmoryInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace collection
