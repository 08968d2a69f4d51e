/*
 * Two adapters let the collection and the base work through narrow interfaces. One passes on base
 * progress and its segment event, with neutral answers when there is no base; the other forwards
 * unlock requests to the collection manager.
 */
#include "collection/armory_home_links.h"

#include "collection/i_armory_manager.h"
#include "game/progress/i_diorama_progress_data.h"
#include "home/i_diorama_progress.h"

namespace collection {

// The handler captures this, so the destructor must remove it, and the progress object must
// outlive the adapter. The event's argument is dropped; listeners query the new values.
DioramaArmoryBaseProgress::DioramaArmoryBaseProgress(home::IDioramaProgress* progress)
    : m_Progress(progress) {
  if (m_Progress) {
    m_Token = m_Progress->OnSegmentCompleted.Add(
        [this](const game::IDioramaProgressData*) { OnSegmentCompleted.Invoke(); });
  }
}

DioramaArmoryBaseProgress::~DioramaArmoryBaseProgress() {
  if (m_Progress) m_Progress->OnSegmentCompleted.Remove(m_Token);
}

int DioramaArmoryBaseProgress::TotalSegmentIndex() const {
  return m_Progress ? m_Progress->TotalSegmentIndex() : 0;
}

// A base can exist without data, so both pointers are tested before 0 is returned.
int DioramaArmoryBaseProgress::DioramaIndex() const {
  const game::IDioramaProgressData* data = m_Progress ? m_Progress->Data() : nullptr;
  return data ? data->DioramaIndex() : 0;
}

std::string DioramaArmoryBaseProgress::DioramaType() const {
  const game::IDioramaProgressData* data = m_Progress ? m_Progress->Data() : nullptr;
  return data ? data->DioramaType() : std::string();
}

bool ArmoryCardUnlockService::IsCardUnlocked(int cardId) const {
  return m_Armory->IsCardUnlocked(cardId);
}

void ArmoryCardUnlockService::UnlockCard(int cardId, game::ECardUnlockReason reason) {
  m_Armory->UnlockCard(cardId, reason);
}

}  // namespace collection
