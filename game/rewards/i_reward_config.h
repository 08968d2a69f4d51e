#pragma once
// Reward configs: the small typed records that describe a reward (what kind, how many, and the
// kind's own fields). Every feature that grants something builds one, or takes one from designer
// data, and hands it to the rewards manager (game/rewards/i_rewards_manager.h).
//
//   CoinsRewardConfig coins(250);
//   rewardsManager.GiveReward(coins, EGameLocation::EndLevelSequence);

#include <cstdint>
#include <memory>
#include <string>

#include "game/economy/card_type.h"

namespace game {

enum class ERewardConfigType : int {
  None = 0,
  Coins = 1,
  Stars = 2,
  Cards = 3,
  Skipets = 4,
  SeasonPoints = 5,
  PowerUps = 6,
  CardsPack = 7,
  Shields = 8,
  UnlockCard = 9,
};

// Where a reward is granted; the stars and card-unlock providers act on it.
enum class EGameLocation : int {
  Gameplay = 0,
  EndLevelSequence = 1,
  Multiply = 2,
  Mission = 3,
  PiggyRace = 4,
  Seasons = 5,
  Shop = 6,
  Diorama = 7,
  Cards = 8,
  Cheat = 9,
  Armory = 10,
};

class IRewardConfig {
 public:
  virtual ~IRewardConfig() = default;
  std::int32_t Amount() const { return m_Amount; }
  void OverrideAmount(std::int32_t newAmount) { m_Amount = newAmount; }
  virtual ERewardConfigType RewardType() const = 0;
  // The full name of the config's class, as stored in designer data.
  const std::string& TypeName() const { return m_TypeName; }

 protected:
  IRewardConfig(std::string typeName, std::int32_t amount)
      : m_TypeName(std::move(typeName)), m_Amount(amount) {}

 private:
  std::string m_TypeName;
  std::int32_t m_Amount;
};

template <ERewardConfigType Kind>
class SimpleRewardConfig : public IRewardConfig {
 public:
  ERewardConfigType RewardType() const override { return Kind; }

 protected:
  using IRewardConfig::IRewardConfig;
};

class CoinsRewardConfig final : public SimpleRewardConfig<ERewardConfigType::Coins> {
 public:
  static constexpr const char* kTypeName = "Rewards.CoinsRewardConfig";
  explicit CoinsRewardConfig(std::int32_t amount = 1) : SimpleRewardConfig(kTypeName, amount) {}
};

class StarsRewardConfig final : public SimpleRewardConfig<ERewardConfigType::Stars> {
 public:
  static constexpr const char* kTypeName = "Rewards.StarsRewardConfig";
  explicit StarsRewardConfig(std::int32_t amount = 1) : SimpleRewardConfig(kTypeName, amount) {}
};

// Duplicates of one card (the card by its id).
class CardsRewardConfig final : public SimpleRewardConfig<ERewardConfigType::Cards> {
 public:
  static constexpr const char* kTypeName = "Rewards.CardsRewardConfig";
  explicit CardsRewardConfig(std::int32_t amount = 1, int cardId = -1)
      : SimpleRewardConfig(kTypeName, amount), m_CardId(cardId) {}
  int CardId() const { return m_CardId; }
  CardCollectionSource Source() const { return m_CardCollectionSource; }
  void InitForSeason() { m_CardCollectionSource = CardCollectionSource::Season; }

  int m_CardId;
  CardCollectionSource m_CardCollectionSource = CardCollectionSource::EndLevelSequence;
};

class SkipetsRewardConfig final : public SimpleRewardConfig<ERewardConfigType::Skipets> {
 public:
  static constexpr const char* kTypeName = "Rewards.SkipetsRewardConfig";
  explicit SkipetsRewardConfig(std::int32_t amount = 1) : SimpleRewardConfig(kTypeName, amount) {}
};

class SeasonPointsRewardConfig final : public SimpleRewardConfig<ERewardConfigType::SeasonPoints> {
 public:
  static constexpr const char* kTypeName = "Rewards.SeasonPointsRewardConfig";
  explicit SeasonPointsRewardConfig(std::int32_t amount = 1)
      : SimpleRewardConfig(kTypeName, amount) {}
};

// Power-ups of one type (the collection's power-up type value).
class PowerUpsRewardConfig final : public SimpleRewardConfig<ERewardConfigType::PowerUps> {
 public:
  static constexpr const char* kTypeName = "Rewards.PowerUpsRewardConfig";
  explicit PowerUpsRewardConfig(std::int32_t amount = 1, int type = 0)
      : SimpleRewardConfig(kTypeName, amount), m_Type(type) {}
  int Type() const { return m_Type; }

  int m_Type;
};

class CardsPackRewardConfig final : public SimpleRewardConfig<ERewardConfigType::CardsPack> {
 public:
  static constexpr const char* kTypeName = "Rewards.CardsPackRewardConfig";
  explicit CardsPackRewardConfig(std::int32_t amount = 1) : SimpleRewardConfig(kTypeName, amount) {}
};

class ShieldsRewardConfig final : public SimpleRewardConfig<ERewardConfigType::Shields> {
 public:
  static constexpr const char* kTypeName = "Rewards.ShieldsRewardConfig";
  explicit ShieldsRewardConfig(std::int32_t amount = 1, bool temporal = false)
      : SimpleRewardConfig(kTypeName, amount), m_Temporal(temporal) {}
  // Only the season pass's icons read it; granting ignores it.
  bool Temporal() const { return m_Temporal; }

  bool m_Temporal;
};

// Unlocks one card (the card by its id); the amount is always 1.
class UnlockCardRewardConfig final : public SimpleRewardConfig<ERewardConfigType::UnlockCard> {
 public:
  static constexpr const char* kTypeName = "Rewards.UnlockCardRewardConfig";
  explicit UnlockCardRewardConfig(int cardId = -1)
      : SimpleRewardConfig(kTypeName, 1), m_CardId(cardId) {}
  int CardId() const { return m_CardId; }

  int m_CardId;
};

}  // namespace game
