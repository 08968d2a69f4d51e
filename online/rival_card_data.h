/*
 * Reads the configuration once, in the constructor, and answers the card interface from its own
 * copies afterwards. The level comes from the caller, while the unlocked state and the progress
 * are constants.
 */
#pragma once
// A card another player holds: a copy of one of the game's card configurations at the rival's
// level, unlocked, with nothing left to pay.

#include <string>

#include "game/economy/i_card_data.h"

namespace online {

class RivalCardData final : public game::ICardData {
 public:
  // The configuration is needed only during this call, as no reference to it is kept. The level is
  // stored as given and is not clamped to MaxLevel.
  RivalCardData(const game::ICardData& configuration, int level)
      : m_Id(configuration.Id()),
        m_ReferenceId(configuration.ReferenceId()),
        m_Type(configuration.Type()),
        m_Level(level),
        m_MaxLevel(configuration.MaxLevel()),
        m_NameKey(configuration.CardNameKey()),
        m_MainImage(configuration.MainImage()),
        m_MainImageRival(configuration.MainImageRival()),
        m_Condition(configuration.GetUnlockCondition()) {}

  int Id() const override { return m_Id; }
  int ReferenceId() const override { return m_ReferenceId; }
  game::CardType Type() const override { return m_Type; }
  int Level() const override { return m_Level; }
  int MaxLevel() const override { return m_MaxLevel; }
  std::string CardNameKey() const override { return m_NameKey; }
  // Does not consult m_Condition, which is still handed out unchanged by GetUnlockCondition.
  bool IsUnlocked() const override { return true; }
  game::UnlockCondition GetUnlockCondition() const override { return m_Condition; }
  // Full at any level: a card at level 3 of 10 also reports 1.0.
  float Progress() const override { return 1.0f; }
  std::string MainImage() const override { return m_MainImage; }
  std::string MainImageRival() const override { return m_MainImageRival; }

 private:
  int m_Id;
  int m_ReferenceId;
  game::CardType m_Type;
  int m_Level;
  int m_MaxLevel;
  std::string m_NameKey;
  std::string m_MainImage;
  std::string m_MainImageRival;
  game::UnlockCondition m_Condition;
};

}  // namespace online
