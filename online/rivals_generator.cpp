/*
 * Invents an opponent by a chain of random draws around the player's own state.
 * GetRandomDioramaProgressRival runs the chain: identity, shield, base progress, league, then the
 * two cards. Earlier results steer later ones: a shield rules out damage, and the base and segment
 * drawn decide which cards count as unlocked. The draws share one random source, so their order is
 * part of the result for a given seed; only the user id comes from a separate generator. Absent
 * dependencies are replaced by fixed defaults, or by no card when the armory is absent.
 */
#include "online/rivals_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include <fmt/format.h>

#include "collection/i_armory_manager.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/utils/random_source.h"
#include "home/i_diorama_progress.h"
#include "online/i_player_shield_manager.h"
#include "online/i_pvp_update_manager.h"
#include "online/rival_card_data.h"

namespace online {

// Two 64-bit draws fill the 128 bits, with the version and variant bits then overwritten. The
// engine is per thread and seeded once, so threads need no lock and ids do not disturb the seeded
// game random source.
std::string NewGuid() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  const std::uint64_t high = engine();
  std::uint64_t low = engine();
  // Version 4, variant 1.
  std::uint64_t h = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  // Clearing the top two bits and setting the highest makes the fourth group start with 8, 9, a or
  // b.
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", h >> 32, (h >> 16) & 0xFFFF, h & 0xFFFF,
                     low >> 48, low & 0xFFFFFFFFFFFFull);
}

namespace {

// Halves to the even neighbour, as the rule of the damaged base says.
int RoundHalfToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

RivalsGenerator::RivalsGenerator(std::vector<RivalsPoolData> pool, Dependencies dependencies,
                                 foundation::IRandomSource& random, engine::prefs::IPlayerPrefs& prefs)
    : m_RivalsPool(std::move(pool)), m_Deps(std::move(dependencies)), m_Random(random), m_Prefs(prefs) {
  // GetRival divides by the pool size, so the pool must hold at least one entry from here on.
  if (m_RivalsPool.empty()) {
    engine::log::Error("RivalsGenerator: the rivals pool is empty; one placeholder rival is used");
    m_RivalsPool.push_back({true, "Rival", "AvatarsGenericMale", 0, ""});
  }
  // DrawLeague clamps to the range 0 to count - 1; a count of 0 would give std::clamp an upper
  // bound below its lower one, which is undefined behaviour.
  if (m_Deps.LeagueRankCount < 1) m_Deps.LeagueRankCount = 1;
}

std::vector<RivalsGenerator::RivalsPoolData> RivalsGenerator::ReadPool(const nlohmann::json& asset) {
  std::vector<RivalsPoolData> pool;
  // On a JSON value that is not an object, find returns end(), so such an asset takes the same
  // logged path as a missing list.
  const auto it = asset.find("m_RivalsPool");
  if (it == asset.end() || !it->is_array()) {
    engine::log::Error("RivalsGenerator: the asset has no m_RivalsPool list");
    return pool;
  }
  for (const nlohmann::json& entry : *it) {
    // Entries that are not objects are skipped, so pool indices can differ from positions in the
    // asset's list.
    if (!entry.is_object()) continue;
    RivalsPoolData data;
    data.m_IsMale = entry.value("m_IsMale", true);
    data.m_Name = entry.value("m_Name", std::string());
    data.m_AvatarSheet = entry.value("m_AvatarSheet", std::string("AvatarsGenericMale"));
    data.m_AvatarId = entry.value("m_AvatarId", 0);
    data.m_CountryCode = entry.value("m_CountryCode", std::string());
    pool.push_back(std::move(data));
  }
  return pool;
}

int RivalsGenerator::GetRandomRivalId() { return m_Random.Range(0, PoolSize()); }

game::UserProfile RivalsGenerator::GetRival(int poolId) {
  const int size = PoolSize();
  // The second modulo keeps negative ids in range: with 10 entries, -1 gives -1 + 10 = 9, and 23
  // gives 3 + 10 = 13, then 3.
  const int index = ((poolId % size) + size) % size;
  const RivalsPoolData& entry = m_RivalsPool[static_cast<std::size_t>(index)];
  game::UserProfile profile;
  profile.UserId = NewGuid();
  profile.Name = entry.m_Name;
  profile.AvatarId = fmt::format("{}_{}", entry.m_AvatarSheet, entry.m_AvatarId);
  profile.CountryCode = entry.m_CountryCode;
  profile.IsPlayer = false;
  profile.Avatar = profile.AvatarId;
  profile.Flag = entry.m_CountryCode.empty() ? "International" : entry.m_CountryCode;
  return profile;
}

// Rivals get shields only after the player has been seen with a full set. That is stored in the
// prefs once, so spending shields later does not take it back. Until then no random number is
// drawn here.
bool RivalsGenerator::DrawShield() {
  bool canHaveShields = m_Prefs.GetInt(CanRivalsHaveShieldsKey, 0) != 0;
  if (!canHaveShields && m_Deps.Shields &&
      m_Deps.Shields->SavedShieldsCount() == m_Deps.Shields->MaxShieldsCount()) {
    canHaveShields = true;
    m_Prefs.SetInt(CanRivalsHaveShieldsKey, 1);
    m_Prefs.Save();
  }
  if (!canHaveShields) return false;
  const float chance = m_Deps.PvpUpdateManager ? m_Deps.PvpUpdateManager->RivalShieldedChance() : 0.5f;
  return static_cast<float>(m_Random.NextDouble()) <= chance;
}

std::shared_ptr<game::DioramaProgressRivalData> RivalsGenerator::DrawProgress(bool hasShield) {
  auto progress = std::make_shared<game::DioramaProgressRivalData>();
  const home::IDioramaProgress* bases = m_Deps.DioramaProgress;
  const int i = bases && bases->Data() ? bases->Data()->DioramaIndex() : 0;
  const int v = m_Deps.PvpUpdateManager ? m_Deps.PvpUpdateManager->RivalDioramaIndexVariation() : 5;
  const int c = bases ? bases->DioramasCount() : 0;
  // The window runs from i - v up to, but not including, i + v, cut to the existing bases. With i
  // = 7, v = 5 and c = 20 it is 2 to 11; with i = 18 it is 13 to 19.
  const int low = std::min(c - 1, std::max(0, i - v));
  const int high = std::min(i + v, c);
  // With no bases c is 0 and low becomes -1; the outer max turns that into index 0.
  const int index = std::max(0, high > low ? m_Random.Range(low, high) : low);
  progress->SetDioramaIndex(index);
  const home::DioramaConfiguration* config = bases ? bases->GetDioramaConfiguration(index) : nullptr;
  const int segments = config ? config->SegmentsCount() : 0;
  // Segment 0 of a base with one segment or none: the base's first segment.
  const int segment = segments > 1 ? m_Random.Range(1, segments) : 0;
  progress->SetDioramaSegmentIndex(segment);
  // One less than the segment's price, so the segment is still unfinished: a price of 100 gives 99
  // spent.
  int spent = config && config->HasSegment(segment) ? std::max(0, config->GetSegmentResources(segment) - 1) : 0;
  if (!hasShield) {
    const float damaged = m_Deps.PvpUpdateManager ? m_Deps.PvpUpdateManager->RivalDamagedChance() : 0.3f;
    if (static_cast<float>(m_Random.NextDouble()) <= damaged) {
      // A damaged base keeps three quarters of what was spent: 99 gives 74.25, hence 74, while 6
      // gives 4.5 and rounds to 4.
      spent = RoundHalfToEven(0.75f * static_cast<float>(spent));
      progress->SetIsDamaged(true);
    }
  }
  progress->SetDioramaSegmentSpentResources(spent);
  progress->SetDioramaType(game::kDioramaTypeNormal);
  return progress;
}

int RivalsGenerator::DrawLeague() {
  const std::optional<int> own = m_Deps.LeagueId ? m_Deps.LeagueId() : std::nullopt;
  // Range excludes its upper bound, so the offset is -1, 0 or 1. An unknown league counts as 0,
  // and a player in league 0 can meet only leagues 0 and 1.
  const int league = own.value_or(0) + m_Random.Range(-1, 2);
  return std::clamp(league, 0, m_Deps.LeagueRankCount - 1);
}

// Picks a card that would be unlocked at the rival's position, then a level near the player's
// selected card of that type. Returns null when the type is unavailable or nothing is unlocked, so
// users of the profile must accept a missing card.
std::shared_ptr<const game::ICardData> RivalsGenerator::DrawCard(game::CardType type,
                                                                     int segmentPosition) {
  const collection::IArmoryManager* armory = m_Deps.Armory;
  if (!armory || !armory->IsCardTypeAvailable(type)) return nullptr;
  std::vector<const game::ICardData*> candidates;
  for (const game::ICardData* card : armory->GetCards(type)) {
    if (card && card->GetUnlockCondition().WouldBeUnlockedAtDiorama(segmentPosition)) {
      candidates.push_back(card);
    }
  }
  if (candidates.empty()) {
    engine::log::Error("RivalsGenerator: no {} card unlocks at segment position {}",
                       game::CardTypeName(type), segmentPosition);
    return nullptr;
  }
  const game::ICardData& configuration =
      *candidates[static_cast<std::size_t>(m_Random.Range(0, static_cast<int>(candidates.size())))];
  const game::ICardData* own = armory->GetSelectedCard(type);
  const int p = own ? own->Level() : 1;
  const int low = std::max(p - 2, 1);
  // Taking at least low keeps the range from being empty. With an own level of 6 and a maximum of
  // 7, low is 4 and high is 7, and the + 1 below makes 7 reachable.
  const int high = std::max(low, std::min(p + 2, configuration.MaxLevel()));
  return std::make_shared<RivalCardData>(configuration, m_Random.Range(low, high + 1));
}

game::StarRankDioramaProgressPlayerProfile RivalsGenerator::GetRandomDioramaProgressRival() {
  game::StarRankDioramaProgressPlayerProfile rival;
  rival.UserProfile = GetRandomRival();
  rival.HasShield = DrawShield();
  auto progress = DrawProgress(rival.HasShield);
  rival.LeagueId = DrawLeague();
  // Flattens base and segment into one position, counting five per base: base 3, segment 2 gives
  // 17.
  const int g = progress->DioramaIndex() * 5 + progress->DioramaSegmentIndex();
  rival.GameplayArmoryData.MobCardData = DrawCard(game::CardType::Mob, g);
  rival.GameplayArmoryData.CannonCardData = DrawCard(game::CardType::Cannon, g);
  rival.ProgressData = std::move(progress);
  return rival;
}

}  // namespace online
