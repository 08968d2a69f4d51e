/*
 * Fills, holds and opens booster packs of random unlocked cards, and decides when the end of a
 * level offers one. A gift draws cards from the armory manager, adds the pack to the held list,
 * copies that list to the record if there is one, then raises OnBoosterPackCollected. Opening
 * empties list and record, then hands the cards to the armory manager. The reward provider listens
 * to that event and to phase changes, and keeps two counters in the player prefs that steer its
 * drop roll. It fills no pack itself: it appends a reward entry and leaves the gift to its caller.
 */
#include "collection/armory_booster_pack_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "collection/serializable_armory.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/utils/list_extensions.h"
#include "foundation/utils/random_source.h"
#include "game/progress/i_game_events_dispatcher.h"

namespace collection {

game::CardCollectionSource ToCardCollectionSource(BoosterPackSource boosterPackSource) {
  switch (boosterPackSource) {
    case BoosterPackSource::ArmoryScreenRv: return game::CardCollectionSource::ArmoryRv;
    case BoosterPackSource::EndLevelSequence: return game::CardCollectionSource::EndLevelSequence;
    case BoosterPackSource::Season: return game::CardCollectionSource::Season;
  }
  // Reached when an integer cast to the enum matches no case above.
  throw std::out_of_range("boosterPackSource");
}

namespace {

// Invariant numbers separated by ';'; false for anything else (an empty list included).
bool TryParseChances(const std::string& text, std::vector<float>& chances) {
  // On failure the list keeps the parts parsed before the bad one, so a caller must not use it
  // after false.
  chances.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::string_view part(text.data() + start, end - start);
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value,
                                     std::chars_format::general);
    // The whole part must be one number: "0.5;" fails on its empty last part and "0.5; 1" on the
    // space, which from_chars does not skip. It does accept "inf" and "nan", hence the finite
    // check. Whether a value lies between 0 and 1 is not checked.
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() ||
        !std::isfinite(value)) {
      return false;
    }
    chances.push_back(value);
    if (end == text.size()) return true;
    start = end + 1;
  }
}

}  // namespace

BoosterPackConfig BoosterPackConfig::FromConfiguration(const IArmoryConfiguration& configuration) {
  BoosterPackConfig config;
  if (!TryParseChances(configuration.BoosterPackDropChances(), config.DropChanceSinceLastDrop)) {
    engine::log::Error("Trying to load a CardDrops - PackDropChances that is wrong formatted");
    TryParseChances(ArmoryConfiguration().BoosterPackDropChances(), config.DropChanceSinceLastDrop);
  }
  // Both ranges come from a default ArmoryConfiguration, not from the configuration passed in.
  const ArmoryConfiguration fixed;
  config.AmountOfCardTypesRange = fixed.BoosterPackAmountOfCardTypesRange();
  config.AmountOfCardsRange = fixed.BoosterPackAmountOfCardsRange();
  return config;
}

ArmoryBoosterPackController::ArmoryBoosterPackController(IArmoryManager& armoryManager,
                                                         BoosterPackConfig config,
                                                         foundation::IRandomSource& random,
                                                         SerializableArmory* record)
    : m_ArmoryManager(&armoryManager),
      m_BoosterPackConfig(std::move(config)),
      m_Random(&random),
      m_Record(record) {
  if (!m_Record) return;
  for (const SerializableBoosterPack& saved : m_Record->PendingBoosterPacks) {
    if (saved.Source < 0 || saved.Source > static_cast<int>(BoosterPackSource::Season)) {
      engine::log::Error("A held booster pack has the unknown source {}; it counts as a season pack",
                         saved.Source);
    }
    CollectedBoosterPack pack{{},
                              saved.Source >= 0 && saved.Source <= 2
                                  ? static_cast<BoosterPackSource>(saved.Source)
                                  : BoosterPackSource::Season};
    for (const auto& [id, count] : saved.Cards) {
      // Cards are saved by id and looked up again here. A pack that loses all its cards this way
      // is still held, as an empty one.
      if (const game::ICardData* card = m_ArmoryManager->GetCard(id)) {
        pack.Cards.emplace_back(card, count);
      } else {
        engine::log::Error("A held booster pack names card {}, which no longer exists; dropped", id);
      }
    }
    m_CollectedBoosterPacks.push_back(std::move(pack));
  }
}

void ArmoryBoosterPackController::GiftBoosterPack(BoosterPackSource source) {
  const int value = static_cast<int>(source);
  // Checked before anything is drawn or saved, so a bad source leaves the held packs as they were.
  if (value < 0 || value > static_cast<int>(BoosterPackSource::Season)) {
    throw std::out_of_range("source");
  }
  CreateBoosterPack(source);
}

void ArmoryBoosterPackController::CreateBoosterPack(BoosterPackSource source) {
  std::vector<const game::ICardData*> candidates;
  for (game::CardType type : m_ArmoryManager->AvailableCardTypes()) {
    for (const game::ICardData* card : m_ArmoryManager->GetUnlockedCards(type))
      candidates.push_back(card);
  }
  // Shuffling once and taking cards from the front draws without replacement, so no entry of the
  // candidate list is picked twice.
  foundation::Shuffle(&candidates, *m_Random);
  const IntRange kinds = m_BoosterPackConfig.AmountOfCardTypesRange;
  const IntRange amounts = m_BoosterPackConfig.AmountOfCardsRange;
  // Inclusive ranges; an end at the largest int stays in range.
  auto inclusive = [this](IntRange r) {
    // Range leaves out its upper end, hence the + 1: a range of 2 to 4 calls Range(2, 5). At the
    // largest int the + 1 would overflow.
    return m_Random->Range(r.x, r.y < std::numeric_limits<int>::max() ? r.y + 1 : r.y);
  };
  const int drawn = inclusive(kinds);
  // A negative draw must become 0 before the cast, or it would turn into a huge size and keep
  // every candidate. With no unlocked cards the pack is empty, yet still held and announced.
  const std::size_t keep =
      std::min(static_cast<std::size_t>(std::max(drawn, 0)), candidates.size());
  CollectedBoosterPack pack{{}, source};
  for (std::size_t i = 0; i < keep; ++i) {
    pack.Cards.emplace_back(candidates[i], inclusive(amounts));
  }
  m_CollectedBoosterPacks.push_back(std::move(pack));
  // Saved before the event, so listeners find the new pack both in the count and in the record.
  SaveHeldPacks();
  OnBoosterPackCollected.Invoke();
}

std::vector<OpenedBoosterPack> ArmoryBoosterPackController::OpenBoosterPacks() {
  // The list is emptied before any card is added, so a pack gifted from within AddCards joins the
  // fresh list and does not disturb the loop below.
  std::vector<CollectedBoosterPack> packs = std::move(m_CollectedBoosterPacks);
  m_CollectedBoosterPacks.clear();
  SaveHeldPacks();
  std::vector<OpenedBoosterPack> opened;
  opened.reserve(packs.size());
  for (CollectedBoosterPack& pack : packs) {
    // Must come before the next line, which moves the cards out of the pack.
    m_ArmoryManager->AddCards(pack.Cards, ToCardCollectionSource(pack.Source));
    opened.push_back(OpenedBoosterPack{std::move(pack.Cards)});
  }
  OnBoosterPacksOpened.Invoke();
  return opened;
}

void ArmoryBoosterPackController::SaveHeldPacks() {
  if (!m_Record) return;
  m_Record->PendingBoosterPacks.clear();
  for (const CollectedBoosterPack& pack : m_CollectedBoosterPacks) {
    // The source is stored as its number, so renumbering BoosterPackSource would change the
    // meaning of packs already saved.
    SerializableBoosterPack saved{static_cast<int>(pack.Source), {}};
    for (const auto& [card, count] : pack.Cards) saved.Cards.emplace_back(card->Id(), count);
    m_Record->PendingBoosterPacks.push_back(std::move(saved));
  }
  m_Record->Save();
}

EndLevelSequenceBoosterPackRewardProvider::EndLevelSequenceBoosterPackRewardProvider(
    IArmoryBoosterPackController& controller, BoosterPackConfig config,
    game::IGameEventsDispatcher* gameEventsDispatcher, engine::prefs::IPlayerPrefs& prefs,
    foundation::IRandomSource& random)
    : m_ArmoryBoosterPackController(&controller),
      m_Config(std::move(config)),
      m_GameEventsDispatcher(gameEventsDispatcher),
      m_Prefs(&prefs),
      m_Random(&random) {
  // Packs from any source count, so a gifted one also ends the run of guaranteed offers.
  m_CollectedToken = controller.OnBoosterPackCollected.Add([this] {
    m_Prefs->SetInt(EndLevelSequenceRoundSinceLastBoosterPackCollected, NumPacksCollected() + 1);
  });
  if (m_GameEventsDispatcher) {
    m_PhaseToken = m_GameEventsDispatcher->OnGamePhaseChanged.Add([this](game::GamePhase phase) {
      if (phase != game::GamePhase::GAME) return;
      m_Prefs->SetInt(EndLevelSequenceRoundSinceLastBoosterPackDrop, RoundSinceLastDrop() + 1);
    });
  }
}

EndLevelSequenceBoosterPackRewardProvider::~EndLevelSequenceBoosterPackRewardProvider() {
  // Both handlers capture this, so they must be removed here; the controller and the dispatcher
  // must therefore outlive the provider.
  m_ArmoryBoosterPackController->OnBoosterPackCollected.Remove(m_CollectedToken);
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
}

int EndLevelSequenceBoosterPackRewardProvider::RoundSinceLastDrop() const {
  return m_Prefs->GetInt(EndLevelSequenceRoundSinceLastBoosterPackDrop, 0);
}

int EndLevelSequenceBoosterPackRewardProvider::NumPacksCollected() const {
  return m_Prefs->GetInt(EndLevelSequenceRoundSinceLastBoosterPackCollected, 0);
}

bool EndLevelSequenceBoosterPackRewardProvider::AddRewardsForLevel(
    std::vector<CardsPackRewardConfig>& rewards) {
  const std::vector<float>& chances = m_Config.DropChanceSinceLastDrop;
  const int n = static_cast<int>(chances.size());
  // No level played since the last drop (r = 0) reads the first chance, never the one before.
  const int index = std::clamp(RoundSinceLastDrop() - 1, 0, std::max(n - 1, 0));
  const float chance = n > 0 ? chances[static_cast<std::size_t>(index)] : 1.0f;
  // Before the first pack is filled the left side is false, so no random number is drawn and the
  // offer is certain.
  if (NumPacksCollected() >= 1 && m_Random->NextDouble() > static_cast<double>(chance)) {
    return false;
  }
  // The counter restarts when the pack is offered, not when it is filled or opened.
  m_Prefs->SetInt(EndLevelSequenceRoundSinceLastBoosterPackDrop, 0);
  rewards.push_back(CardsPackRewardConfig{1});
  return true;
}

}  // namespace collection
