#pragma once
// The card detail popup: a tapped card's artwork, name, description and level, its statistics
// at this level beside the next one's (fire rate for a cannon; strength, health and speed for a
// mob or a giant champion; health and speed for another champion; a champion's skills), the
// select button that makes it its deck's front card, and its upgrade area. Every selection and
// every level change raises the properties' OnCardSelected, so the grid behind refreshes.
//
// Numbers are written in the invariant culture: fixed point with a dot ("F2": 1.5 -> "1.50"),
// percent times 100 with a space before the sign ("P0": 0.25 -> "25 %"), both rounding a
// midpoint away from zero as that culture does; integers from floats round halves to even
// (2.5 -> 2).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/card_upgraders.h"
#include "collection/i_card_statistics.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_types.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
}
namespace game {
class ICardData;
class IRewardsEmitter;
class IRewardsManager;
class ISpendCurrencyDisplay;
}  // namespace game

namespace collection {

class IArmoryManager;

// Stars for a level-up: the card's (new) level, at location Cards, particles from `from`.
void GrantCardLevelUpStars(game::IRewardsManager* rewards, game::IRewardsEmitter* emitter,
                           const game::ICardData& card, engine::Vector3 from);

// "F{decimals}" and "P{decimals}" of the invariant culture, and RoundToInt (halves to even).
std::string FormatFixed(float value, int decimals);
std::string FormatPercent(float value, int decimals);
int RoundToInt(float value);

struct ArmoryCardDetailPopupProperties final : foundation::IScreenProperties {
  ArmoryCardDetailPopupProperties(const game::ICardData* cardData,
                                  std::function<void()> onCardSelected)
      : CardData(cardData), OnCardSelected(std::move(onCardSelected)) {}
  const game::ICardData* CardData;
  std::function<void()> OnCardSelected;
};

class ArmoryCardDetailStatController : public engine::Component {
 public:
  static constexpr const char* MaxLevelKey = "ArmoryUpgradeMax";

  engine::Handle<engine::ui::Text> m_CurrentLevelLabel;
  engine::Handle<engine::ui::Text> m_NextLevelLabel;
  engine::Handle<engine::ui::Text> m_NextLevelUpLabel;
  foundation::ILocalization* m_Localization = nullptr;

  void SetTexts(const std::string& currentLevelText, const std::string& nextLevelLabel,
                bool canBeUpgraded);
  void Refresh(float currentLevelValue, float nextLevelValue, int decimalNumbers, bool canBeUpgraded);
  void Refresh(float maxLevelValue, int decimalNumbers, bool canBeUpgraded);
  void Refresh(int currentLevelValue, int nextLevelValue, bool canBeUpgraded);
  void Refresh(int maxLevelValue, bool canBeUpgraded);
  void RefreshPercentage(float currentLevelValue, float nextLevelValue, int decimalNumbers,
                         bool canBeUpgraded);
  void RefreshPercentage(float maxLevelValue, int decimalNumbers, bool canBeUpgraded);
  // A style outside the three throws std::out_of_range ("numberStyle").
  void Refresh(float maxLevelValue, ChampionVisualNumberStyle numberStyle, bool canBeUpgraded);
  void Refresh(float currentLevelValue, float nextLevelValue, ChampionVisualNumberStyle numberStyle,
               bool canBeUpgraded);

  std::string CurrentText() const;
  std::string NextText() const;
  bool IsUpgradeBadgeShown() const;

 private:
  std::string MaxText() const;
};

class AmoryCardDetailSkillElement : public engine::Component {
 public:
  static constexpr const char* PrimarySkillKey = "Champion_Skill_Type_Primary";
  static constexpr const char* PassiveSkillKey = "Champion_Skill_Type_Passive";
  static constexpr const char* UltimateSkillKey = "Champion_Skill_Type_Ultimate";
  static constexpr const char* UnlockLevelKey = "CardDetail_UnlockLevel";
  static constexpr const char* ComingSoonKey = "CardDetail_ComingSoon";

  engine::Handle<engine::ui::Text> m_TypeLabel;
  engine::Handle<engine::ui::Text> m_NameLabel;
  engine::Handle<ArmoryCardDetailStatController> m_StatController;
  engine::Handle<engine::GameObject> m_SkillAnimationRoot;
  engine::Handle<engine::GameObject> m_LocketContent;
  engine::Handle<engine::ui::Text> m_LocketLabel;
  foundation::ILocalization* m_Localization = nullptr;

  void Init(const ChampionSkillVisualDefinition& skill, int level, bool isMaxLevel,
            bool areUltimatesEnabled, bool canBeUpgraded);
  bool IsLocked() const;

 private:
  void InitLocked(const ChampionSkillVisualDefinition& skill, bool areUltimatesEnabled);
  void InitStat(const ChampionSkillVisualDefinition& skill, int level, bool isMaxLevel,
                bool canBeUpgraded);
  std::string Translate(const std::string& key) const;
};

class AmoryCardDetailSkillsController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_SkillsRoot;
  foundation::ILocalization* m_Localization = nullptr;

  void Init(const std::vector<ChampionSkillVisualDefinition>& championSkills, int level,
            bool isMaxLevel, bool areUltimatesEnabled, bool canBeUpgraded);
  const std::vector<AmoryCardDetailSkillElement*>& Elements() const { return m_Elements; }

 private:
  std::vector<AmoryCardDetailSkillElement*> m_Elements;
};

class ArmoryCardDetailPopup : public foundation::UIScreen<ArmoryCardDetailPopupProperties> {
 public:
  static constexpr const char* MaxLevelKey = "ArmoryUpgradeMax";

  engine::Handle<engine::ui::Text> m_CardName;
  engine::Handle<engine::ui::Text> m_CardDescription;
  engine::Handle<engine::ui::Text> m_CardLevel;
  engine::Handle<engine::GameObject> m_CardLevelLabel;
  engine::Handle<engine::ui::Image> m_CardIcon;
  engine::Handle<engine::ui::Image> m_LockedCardIcon;
  engine::Handle<engine::GameObject> m_ArtworkParent;
  engine::Handle<engine::ui::Button> m_CloseButton;
  engine::Handle<ArmoryCardDetailCardUpgrader> m_CardUpgrader;
  game::ISpendCurrencyDisplay* m_SpendCurrencyDisplay = nullptr;
  engine::Vector3 m_RvCoinsStartPosition{};
  engine::Handle<engine::GameObject> m_MobStatsContainer;
  engine::Handle<ArmoryCardDetailStatController> m_StrengthStat, m_HealthStat, m_SpeedStat;
  engine::Handle<engine::GameObject> m_CannonStatsContainer;
  engine::Handle<ArmoryCardDetailStatController> m_FireRateStat;
  engine::Handle<engine::GameObject> m_ChampionStatsContainer;
  engine::Handle<ArmoryCardDetailStatController> m_ChampionHealthStat, m_ChampionSpeedStat;
  engine::Handle<engine::GameObject> m_ChampionSkillsContainer;
  engine::Handle<AmoryCardDetailSkillsController> m_ChampionSkillsController;
  engine::Handle<engine::GameObject> m_GiantStatsContainer;
  engine::Handle<ArmoryCardDetailStatController> m_GiantStrengthStat, m_GiantHealthStat,
      m_GiantSpeedStat;
  engine::Handle<engine::GameObject> m_SelectionRootObject;
  engine::Handle<engine::ui::Button> m_SelectButton;
  std::vector<engine::Handle<engine::GameObject>> m_SelectStatus;

  IArmoryManager* m_ArmoryManager = nullptr;
  const ICardStatistics* m_CardStatistics = nullptr;
  game::IRewardsManager* m_RewardsManager = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  // Builds the widget tree at creation when none was wired (the popup made in code).
  bool m_BuildWidgets = true;

  void Inject(engine::di::Container& container) override;

  void UpdateSelectedButton(const game::ICardData& card);
  void RefreshLevel();
  void SelectCard();
  void OnCardLevelUp();
  void OnUpdateLevelRequested();
  void PopulateCardStats(const game::ICardData& card, int cardLevel, bool isMaxLevel);
  const game::ICardData* CardData() const { return m_CardData; }
  ArmoryCoinCounter& CoinCounter() { return m_Counter; }

 protected:
  void OnCreated() override;
  void OnOpening() override;
  void OnClosed() override;

 private:
  void BuildWidgets();
  void PopulateCannon(const game::ICardData& card, int level, bool isMaxLevel, bool canBeUpgraded);
  void PopulateMob(const game::ICardData& card, int level, bool isMaxLevel, bool canBeUpgraded);
  void PopulateChampion(const game::ICardData& card, int level, bool isMaxLevel,
                        bool canBeUpgraded);
  std::string Translate(const std::string& key) const;

  const game::ICardData* m_CardData = nullptr;
  ArmoryCoinCounter m_Counter;
  engine::EventToken m_CloseToken = 0;
  engine::EventToken m_SelectToken = 0;
};

}  // namespace collection
