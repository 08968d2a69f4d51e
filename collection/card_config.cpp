/*
 * Turns the catalogue JSON into card lists, one per type, and gives flat or per-type access to
 * them. Loading runs from the asset object through each list to each card, and errors are
 * contained at the level where they occur: a bad card costs only itself, a bad list only its type.
 * The flat views hold pointers into the three vectors, so adding or removing cards can leave them
 * dangling. Tuning entries are applied later, to cards already read.
 */
#include "collection/card_config.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace collection {

void CardConfig::OverrideConfigs(const CardQuorinTuneOverrideParameters& parameters) {
  // The type is tested first because the entry's section number only has meaning for this kind of
  // condition; on another kind it would replace an unrelated value.
  if (m_UnlockCondition.GetUnlockConditionType() ==
      game::UnlockConditionType::UnlockDioramaSection) {
    m_UnlockCondition = game::UnlockCondition(game::UnlockConditionType::UnlockDioramaSection,
                                              parameters.UnlockInDioramaSection);
  }
  // All three values are replaced together, with no merging: a zero in the entry overwrites the
  // asset's value too.
  m_CardProgressionConfig = CardProgressionConfig(parameters.MaxLevel, parameters.InitialPrice,
                                                  parameters.PriceIncreasePercentage);
  m_ReferenceId = parameters.ReferenceId;
}

std::vector<const CardConfig*> ArmoryCardsConfig::Configs() const {
  std::vector<const CardConfig*> all;
  all.reserve(m_Cannons.size() + m_Mobs.size() + m_Champions.size());
  for (const auto* list : {&m_Cannons, &m_Mobs, &m_Champions}) {
    for (const CardConfig& c : *list) all.push_back(&c);
  }
  return all;
}

std::vector<CardConfig*> ArmoryCardsConfig::MutableConfigs() {
  std::vector<CardConfig*> all;
  for (auto* list : {&m_Cannons, &m_Mobs, &m_Champions}) {
    for (CardConfig& c : *list) all.push_back(&c);
  }
  return all;
}

const std::vector<CardConfig>& ArmoryCardsConfig::ConfigsOf(game::CardType type) const {
  // Static, so the reference returned for None or an out-of-range type stays valid after the call.
  static const std::vector<CardConfig> kNone;
  switch (type) {
    case game::CardType::Cannon: return m_Cannons;
    case game::CardType::Mob: return m_Mobs;
    case game::CardType::Champion: return m_Champions;
    case game::CardType::None: break;
  }
  return kNone;
}

namespace {

// A missing or null key gives an empty string; a value of another type throws, which drops the
// whole card in ReadList.
std::string Text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? std::string() : it->get<std::string>();
}

// Only a missing key takes the fallback. Unlike in Text, an explicit null throws.
std::int32_t Int(const nlohmann::json& j, const char* key, std::int32_t fallback) {
  auto it = j.find(key);
  return it == j.end() ? fallback : it->get<std::int32_t>();
}

CardConfig ReadCard(const nlohmann::json& j, game::CardType listType) {
  CardConfig c;
  // The one mandatory key: at() throws when it is absent, while the other fields have fallbacks.
  c.Id = j.at("Id").get<std::int32_t>();
  // An entry without a type inherits that of its list, so it passes the check below; one in m_Mobs
  // that states Cannon is rejected.
  c.m_CardType = static_cast<game::CardType>(Int(j, "m_CardType", static_cast<int>(listType)));
  if (c.m_CardType != listType) {
    throw std::invalid_argument("its type does not match the list it is in");
  }
  c.m_ReferenceId = Int(j, "m_ReferenceId", -1);
  c.m_CardTrackingItemType = Text(j, "m_CardTrackingItemType");
  if (auto it = j.find("m_UnlockCondition"); it != j.end()) {
    const int type = Int(*it, "m_ConditionType", 0);
    // Checked before the cast so that no value outside the enum's range reaches UnlockCondition.
    if (type < 0 || type > static_cast<int>(game::UnlockConditionType::IAP)) {
      throw std::invalid_argument("unknown unlock condition type");
    }
    c.m_UnlockCondition =
        game::UnlockCondition(static_cast<game::UnlockConditionType>(type), Int(*it, "m_Value", 0));
  }
  if (auto it = j.find("m_CardProgressionConfig"); it != j.end()) {
    c.m_CardProgressionConfig = CardProgressionConfig(Int(*it, "m_MaxLevel", 1),
                                                      Int(*it, "m_InitialPrice", 0),
                                                      Int(*it, "m_PriceIncreasePercentage", 0));
  }
  if (auto it = j.find("m_VisualConfig"); it != j.end()) {
    CardVisualConfig& v = c.m_VisualConfig;
    v.m_MainImage = Text(*it, "m_MainImage");
    v.m_MainImageRival = Text(*it, "m_MainImageRival");
    v.m_ArtworkPrefab = Text(*it, "m_ArtworkPrefab");
    v.m_NameKey = Text(*it, "m_NameKey");
    v.m_DescriptionKey = Text(*it, "m_DescriptionKey");
    v.m_OpenCardDetailSound = Text(*it, "m_OpenCardDetailSound");
    v.m_TrackingName = Text(*it, "m_TrackingName");
  }
  return c;
}

void ReadList(const nlohmann::json& json, const char* key, game::CardType type,
              std::vector<CardConfig>& out) {
  auto it = json.find(key);
  // An absent list is legal and leaves the type empty without a log line.
  if (it == json.end()) return;
  if (!it->is_array()) {
    engine::log::Error("ArmoryCardsConfig: {} is not a list; no cards of that type", key);
    return;
  }
  for (const nlohmann::json& entry : *it) {
    // The try sits inside the loop so reading continues after a failure: if the second of three
    // entries throws, the first and third are kept, in order.
    try {
      out.push_back(ReadCard(entry, type));
    } catch (const std::exception& e) {
      engine::log::Error("ArmoryCardsConfig: a card of {} is left out: {}", key, e.what());
    }
  }
}

}  // namespace

std::optional<ArmoryCardsConfig> ArmoryCardsConfig::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) {
    engine::log::Error("ArmoryCardsConfig: the asset is not an object");
    return std::nullopt;
  }
  ArmoryCardsConfig config;
  ReadList(json, "m_Cannons", game::CardType::Cannon, config.m_Cannons);
  ReadList(json, "m_Mobs", game::CardType::Mob, config.m_Mobs);
  ReadList(json, "m_Champions", game::CardType::Champion, config.m_Champions);
  return config;
}

}  // namespace collection
