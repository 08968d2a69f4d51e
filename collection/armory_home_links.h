#pragma once
// The collection's links to the player's base: the base progress as the collection reads it
// (segments built, which base, a segment completed) and the collection's unlocks as the base's
// card-unlock reward grants them.

#include <string>

#include "collection/i_armory_base_progress.h"
#include "game/rewards/i_card_unlock_service.h"

namespace home {
class IDioramaProgress;
}

namespace collection {

class IArmoryManager;

// Without a base (null) no segment counts as built.
class DioramaArmoryBaseProgress final : public IArmoryBaseProgress {
 public:
  explicit DioramaArmoryBaseProgress(home::IDioramaProgress* progress);
  ~DioramaArmoryBaseProgress() override;
  DioramaArmoryBaseProgress(const DioramaArmoryBaseProgress&) = delete;
  DioramaArmoryBaseProgress& operator=(const DioramaArmoryBaseProgress&) = delete;

  int TotalSegmentIndex() const override;
  int DioramaIndex() const override;
  std::string DioramaType() const override;

 private:
  home::IDioramaProgress* m_Progress;
  engine::EventToken m_Token = 0;
};

class ArmoryCardUnlockService final : public game::ICardUnlockService {
 public:
  explicit ArmoryCardUnlockService(IArmoryManager& armory) : m_Armory(&armory) {}
  bool IsCardUnlocked(int cardId) const override;
  void UnlockCard(int cardId, game::ECardUnlockReason reason) override;

 private:
  IArmoryManager* m_Armory;
};

}  // namespace collection
