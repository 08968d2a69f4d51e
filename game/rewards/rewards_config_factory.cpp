/*
 * Builds reward configs by kind and converts them to and from JSON. One shared registry ties each
 * config class's stored name to a codec for the fields that class adds, while the amount is
 * handled alike for all. Writing finds the name from the object; reading creates the object from
 * the name, then fills it in. The editable reward wraps this with a chosen kind, and reading one
 * drops a config whose kind disagrees.
 */
#include "game/rewards/rewards_config_factory.h"

#include <exception>
#include <functional>

#include "engine/json/json.h"
#include "engine/json/type_registry.h"
#include "engine/log/log.h"

namespace game {
namespace {

// Completes the stored name: "Rewards.CoinsRewardConfig" is registered as
// "Rewards.CoinsRewardConfig, Rewards".
constexpr const char* kModule = ", Rewards";

// The kind's own fields, written and read by name.
struct FieldCodec {
  // Both functions stay empty for kinds without fields of their own, so callers must test them
  // first: calling an empty std::function throws.
  std::function<void(const IRewardConfig&, nlohmann::ordered_json&)> write;
  std::function<void(const nlohmann::json&, IRewardConfig&)> read;
};

// A missing or null key keeps the current value, so a cards config without m_CardId stays at card
// -1.
int ReadIntField(const nlohmann::json& json, const char* key, int current) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return current;
  return engine::json::GetChecked<int>(*it);
}

struct Registry {
  engine::json::TypeRegistry<IRewardConfig> types{"reward configs"};
  std::map<std::string, FieldCodec, std::less<>> codecs;

  template <class T>
  void Add(FieldCodec codec = {}) {
    // The same string keys the type and its codec; FromJson relies on this when it looks up the
    // codec by the JSON's type name.
    const std::string name = std::string(T::kTypeName) + kModule;
    types.Register<T>(name);
    codecs[name] = std::move(codec);
  }

  Registry() {
    Add<CoinsRewardConfig>();
    Add<StarsRewardConfig>();
    Add<CardsRewardConfig>(
        {[](const IRewardConfig& c, nlohmann::ordered_json& j) {
           // The unchecked cast holds because a codec is found only under the name its own class
           // was registered with.
           const auto& cards = static_cast<const CardsRewardConfig&>(c);
           j["m_CardId"] = cards.m_CardId;
           j["m_CardCollectionSource"] = static_cast<int>(cards.m_CardCollectionSource);
         },
         [](const nlohmann::json& j, IRewardConfig& c) {
           auto& cards = static_cast<CardsRewardConfig&>(c);
           cards.m_CardId = ReadIntField(j, "m_CardId", cards.m_CardId);
           const int source = ReadIntField(
               j, "m_CardCollectionSource", static_cast<int>(cards.m_CardCollectionSource));
           // Checked before the cast to the enum. The throw is caught in FromJson, so one bad
           // source rejects the whole config.
           if (source < 0 || source > static_cast<int>(CardCollectionSource::Season)) {
             throw std::out_of_range("unknown card collection source " + std::to_string(source));
           }
           cards.m_CardCollectionSource = static_cast<CardCollectionSource>(source);
         }});
    Add<SkipetsRewardConfig>();
    Add<SeasonPointsRewardConfig>();
    Add<PowerUpsRewardConfig>(
        {[](const IRewardConfig& c, nlohmann::ordered_json& j) {
           j["m_Type"] = static_cast<const PowerUpsRewardConfig&>(c).m_Type;
         },
         [](const nlohmann::json& j, IRewardConfig& c) {
           auto& p = static_cast<PowerUpsRewardConfig&>(c);
           p.m_Type = ReadIntField(j, "m_Type", p.m_Type);
         }});
    Add<CardsPackRewardConfig>();
    Add<ShieldsRewardConfig>(
        {[](const IRewardConfig& c, nlohmann::ordered_json& j) {
           j["m_Temporal"] = static_cast<const ShieldsRewardConfig&>(c).m_Temporal;
         },
         [](const nlohmann::json& j, IRewardConfig& c) {
           auto& s = static_cast<ShieldsRewardConfig&>(c);
           if (auto it = j.find("m_Temporal"); it != j.end() && !it->is_null()) {
             s.m_Temporal = it->get<bool>();
           }
         }});
    Add<UnlockCardRewardConfig>(
        {[](const IRewardConfig& c, nlohmann::ordered_json& j) {
           j["m_CardId"] = static_cast<const UnlockCardRewardConfig&>(c).m_CardId;
         },
         [](const nlohmann::json& j, IRewardConfig& c) {
           auto& u = static_cast<UnlockCardRewardConfig&>(c);
           u.m_CardId = ReadIntField(j, "m_CardId", u.m_CardId);
         }});
  }
};

const Registry& Configs() {
  // Built on the first call and constant afterwards.
  static const Registry registry;
  return registry;
}

}  // namespace

// Gives a config with amount 1 and the class's defaults, such as card id -1; None or an unknown
// kind gives null, which callers must expect.
std::unique_ptr<IRewardConfig> RewardsConfigFactory::CreateReward(ERewardConfigType type) {
  switch (type) {
    case ERewardConfigType::Coins:
      return std::make_unique<CoinsRewardConfig>(1);
    case ERewardConfigType::Stars:
      return std::make_unique<StarsRewardConfig>(1);
    case ERewardConfigType::Cards:
      return std::make_unique<CardsRewardConfig>(1);
    case ERewardConfigType::Skipets:
      return std::make_unique<SkipetsRewardConfig>(1);
    case ERewardConfigType::SeasonPoints:
      return std::make_unique<SeasonPointsRewardConfig>(1);
    case ERewardConfigType::PowerUps:
      return std::make_unique<PowerUpsRewardConfig>(1);
    case ERewardConfigType::CardsPack:
      return std::make_unique<CardsPackRewardConfig>(1);
    case ERewardConfigType::Shields:
      return std::make_unique<ShieldsRewardConfig>(1, false);
    case ERewardConfigType::UnlockCard:
      return std::make_unique<UnlockCardRewardConfig>();
    default:
      return nullptr;
  }
}

nlohmann::ordered_json RewardsConfigFactory::ToJson(const IRewardConfig& config) {
  const Registry& r = Configs();
  const std::optional<std::string> name = r.types.NameOf(config);
  nlohmann::ordered_json json;
  // A class that is not registered still gets a type name, made from its own TypeName(), but only
  // the common fields are written for it.
  json[std::string(engine::json::kTypeKey)] = name ? *name : config.TypeName() + kModule;
  json["m_TypeName"] = config.TypeName();
  json["m_Amount"] = config.Amount();
  if (name) {
    auto it = r.codecs.find(*name);
    if (it != r.codecs.end() && it->second.write) it->second.write(config, json);
  }
  return json;
}

std::unique_ptr<IRewardConfig> RewardsConfigFactory::FromJson(const nlohmann::json& json) {
  const Registry& r = Configs();
  std::unique_ptr<IRewardConfig> config = r.types.CreateFromJson(json);
  if (!config) return nullptr;
  // Reading is all or nothing: an exception from the amount, the type name or the codec is logged
  // and the half-filled config is discarded.
  try {
    config->OverrideAmount(ReadIntField(json, "m_Amount", config->Amount()));
    const std::string& name = json.at(std::string(engine::json::kTypeKey)).get_ref<const std::string&>();
    auto it = r.codecs.find(name);
    if (it != r.codecs.end() && it->second.read) it->second.read(json, *config);
  } catch (const std::exception& e) {
    engine::log::Error("A reward config does not read ({}): {}", e.what(),
                       engine::json::Dump(json));
    return nullptr;
  }
  return config;
}

bool EditableRewardConfig::UpdateByEdition() {
  // A config that already fits the chosen kind is kept with its edited fields; on a change of kind
  // the old one is replaced and its values are lost.
  if (m_RewardConfig && m_RewardConfig->RewardType() == m_Type) return false;
  m_RewardConfig = RewardsConfigFactory::CreateReward(m_Type);
  // The cast gives null for other kinds and for a null config. New cards configs start with the
  // Season source here instead of the class default.
  if (auto* cards = dynamic_cast<CardsRewardConfig*>(m_RewardConfig.get())) cards->InitForSeason();
  return true;
}

nlohmann::ordered_json ToJson(const EditableRewardConfig& reward) {
  nlohmann::ordered_json json;
  json["m_Type"] = static_cast<int>(reward.m_Type);
  // An absent config is written as an explicit null, which the reader treats like a missing key.
  json["m_RewardConfig"] =
      reward.m_RewardConfig ? RewardsConfigFactory::ToJson(*reward.m_RewardConfig)
                            : nlohmann::ordered_json(nullptr);
  return json;
}

EditableRewardConfig EditableRewardConfigFromJson(const nlohmann::json& json) {
  EditableRewardConfig reward;
  // The contains test must come first, because operator[] on a const JSON object requires the key
  // to exist.
  const std::optional<int> type =
      json.is_object() && json.contains("m_Type") ? engine::json::FitInteger<int>(json["m_Type"])
                                                  : std::nullopt;
  // UnlockCard has the highest value, 9, so -1 and 10 are both refused. A kind added after it
  // needs this bound moved, or its rewards come back as a default reward.
  if (!type || *type < 0 || *type > static_cast<int>(ERewardConfigType::UnlockCard)) {
    engine::log::Error("A designer reward has no known kind: {}", engine::json::Dump(json));
    return reward;
  }
  reward.m_Type = static_cast<ERewardConfigType>(*type);
  auto it = json.find("m_RewardConfig");
  if (it != json.end() && !it->is_null()) {
    // A config that fails to read comes back null, leaving the reward with its kind but no config.
    reward.m_RewardConfig = RewardsConfigFactory::FromJson(*it);
  }
  if (reward.m_RewardConfig && reward.m_RewardConfig->RewardType() != reward.m_Type) {
    engine::log::Error("A designer reward of kind {} holds a config of kind {}; none is kept",
                       *type, static_cast<int>(reward.m_RewardConfig->RewardType()));
    // Only the config goes, the kind stays: kind 1 (Coins) holding a Stars config is returned as
    // Coins with none, and UpdateByEdition() would then create a fresh Coins config.
    reward.m_RewardConfig.reset();
  }
  return reward;
}

}  // namespace game
