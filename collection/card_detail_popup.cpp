/*
 * Fills the popup that shows one card in detail: picture, level, statistics, skills, selection
 * button and upgrade control. OnCreated builds the widgets if needed and connects the buttons.
 * Each opening then takes the card from Properties, gives the upgrader its callbacks and ends in
 * RefreshLevel, which rewrites the level and the statistics. Those callbacks lead back here, one
 * to grant stars, the other to refresh the popup and notify whoever opened it. The numbers come
 * from ICardStatistics, for the current level and, below the maximum, the next one, and reach the
 * labels through the stat rows' SetTexts.
 */
#include "collection/card_detail_popup.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "collection/armory_widgets.h"
#include "collection/i_armory_manager.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/int_pattern.h"
#include "game/economy/i_card_data.h"
#include "game/economy/i_spend_currency_display.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/i_rewards_manager.h"

namespace collection {

namespace {

// An unset handle is skipped, so a layout may leave out optional objects.
void Show(const engine::Handle<engine::GameObject>& object, bool visible) {
  if (engine::GameObject* go = object.Get()) go->SetActive(visible);
}

// Without a localization service the key itself becomes the visible text, so labels are never left
// blank for that reason.
std::string Translated(foundation::ILocalization* localization, const std::string& key) {
  return localization ? localization->GetTranslation(key) : key;
}

// The value's exact decimal digits rounded to `decimals`, a midpoint away from zero.
std::string RoundedDecimal(double value, int decimals) {
  // A negative count would break the substring arithmetic below, so it is treated as 0.
  if (decimals < 0) decimals = 0;
  // Infinity and NaN have no decimal point to split at, so they leave here as words.
  if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  const bool negative = std::signbit(value);
  char buffer[512];
  // Enough digits that every float is written exactly.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 60, std::fabs(value));
  // From here the number is handled as text. 0.125 at 2 decimals is written as "0.12500...", so
  // digits becomes "012" and the first dropped digit is the 5. The result is "0.13", where printf
  // rounding to 2 places itself would normally give the even neighbour "0.12".
  std::string text(buffer);
  const std::size_t dot = text.find('.');
  std::string digits = text.substr(0, dot) + text.substr(dot + 1, static_cast<std::size_t>(decimals));
  // Because the digits are exact, the first dropped one settles the rounding alone: 5 or more is
  // at or above the midpoint.
  const bool roundUp = text[dot + 1 + static_cast<std::size_t>(decimals)] >= '5';
  if (roundUp) {
    // Carries by hand: trailing nines turn to 0 and the digit before them goes up by one.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    // Only nines were left, so the number grows by a digit: 9.996 at 2 decimals goes from "999" to
    // "000" to "1000", shown as "10.00".
    if (i < 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  // Counted from the right, since a carry may have lengthened the integer part.
  const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
  std::string out = digits.substr(0, integerDigits);
  if (decimals > 0) out += "." + digits.substr(integerDigits);
  // A negative value that rounds to nothing loses its sign: -0.001 at 2 decimals reads "0.00", not
  // "-0.00".
  const bool zero = out.find_first_not_of("0.") == std::string::npos;
  return (negative && !zero ? "-" : "") + out;
}

}  // namespace

// The stars are worked out from the level the card has at the time of the call, so whether this
// runs before or after the level is raised changes the reward. Granting and showing are
// independent: without an emitter the stars are still given, only without particles.
void GrantCardLevelUpStars(game::IRewardsManager* rewards, game::IRewardsEmitter* emitter,
                           const game::ICardData& card, engine::Vector3 from) {
  game::StarsRewardConfig stars(card.Level());
  if (rewards) rewards->GiveReward(stars, game::EGameLocation::Cards, 1);
  if (emitter) emitter->EmitParticles(stars, from, nullptr, nullptr);
}

std::string FormatFixed(float value, int decimals) {
  return RoundedDecimal(static_cast<double>(value), decimals);
}

// The product is taken in double, where a float times 100 is exact, so the only rounding is the
// decimal one. 0.25 at 0 decimals gives "25 %".
std::string FormatPercent(float value, int decimals) {
  return RoundedDecimal(static_cast<double>(value) * 100.0, decimals) + " %";
}

// Rounds by the current floating-point mode, by default halves to the even neighbour: 2.5 gives 2
// and 3.5 gives 4. FormatFixed differs here, writing 2.5 at 0 decimals as "3".
int RoundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

// ---- ArmoryCardDetailStatController ----

std::string ArmoryCardDetailStatController::MaxText() const {
  return Translated(m_Localization, MaxLevelKey);
}

// The Refresh and RefreshPercentage overloads all end here. The next-level text goes to two
// labels, the plain one and the upgrade badge, and canBeUpgraded decides only whether the badge's
// copy is visible. Each label is optional.
void ArmoryCardDetailStatController::SetTexts(const std::string& currentLevelText,
                                              const std::string& nextLevelLabel, bool canBeUpgraded) {
  if (engine::ui::Text* t = m_CurrentLevelLabel.Get()) t->SetText(currentLevelText);
  if (engine::ui::Text* t = m_NextLevelLabel.Get()) t->SetText(nextLevelLabel);
  if (engine::ui::Text* t = m_NextLevelUpLabel.Get()) {
    t->SetText(nextLevelLabel);
    t->GetGameObject().SetActive(canBeUpgraded);
  }
}

void ArmoryCardDetailStatController::Refresh(float current, float next, int decimals, bool up) {
  SetTexts(FormatFixed(current, decimals), FormatFixed(next, decimals), up);
}

// The argument types pick the overload, so take care with literals. Refresh(3.0f, 2, up) means a
// maximum level with two decimals and shows "3.00" beside the maximum text, while Refresh(3, 2,
// up) means two levels and shows "3" and "2".
void ArmoryCardDetailStatController::Refresh(float max, int decimals, bool up) {
  SetTexts(FormatFixed(max, decimals), MaxText(), up);
}

void ArmoryCardDetailStatController::Refresh(int current, int next, bool up) {
  SetTexts(std::to_string(current), std::to_string(next), up);
}

void ArmoryCardDetailStatController::Refresh(int max, bool up) {
  SetTexts(std::to_string(max), MaxText(), up);
}

void ArmoryCardDetailStatController::RefreshPercentage(float current, float next, int decimals,
                                                       bool up) {
  SetTexts("+" + FormatPercent(current, decimals), "+" + FormatPercent(next, decimals), up);
}

void ArmoryCardDetailStatController::RefreshPercentage(float max, int decimals, bool up) {
  SetTexts(FormatPercent(max, decimals), MaxText(), up);
}

void ArmoryCardDetailStatController::Refresh(float max, ChampionVisualNumberStyle style, bool up) {
  switch (style) {
    case ChampionVisualNumberStyle::Int: Refresh(RoundToInt(max), up); return;
    case ChampionVisualNumberStyle::Decimal: Refresh(max, 2, up); return;
    case ChampionVisualNumberStyle::Percentage: RefreshPercentage(max, 0, up); return;
  }
  // Reached only by a style outside the three cases. It throws before a label is touched, so the
  // earlier texts stay.
  throw std::out_of_range("numberStyle");
}

void ArmoryCardDetailStatController::Refresh(float current, float next,
                                             ChampionVisualNumberStyle style, bool up) {
  switch (style) {
    case ChampionVisualNumberStyle::Int: Refresh(RoundToInt(current), RoundToInt(next), up); return;
    case ChampionVisualNumberStyle::Decimal: Refresh(current, next, 2, up); return;
    case ChampionVisualNumberStyle::Percentage:
      // Here the values are multipliers around 1, and the row shows the gain over 1: 1.25 and 1.5
      // become "+25 %" and "+50 %".
      RefreshPercentage(current - 1.0f, next - 1.0f, 0, up);
      return;
  }
  throw std::out_of_range("numberStyle");
}

std::string ArmoryCardDetailStatController::CurrentText() const {
  return m_CurrentLevelLabel ? m_CurrentLevelLabel->GetText() : std::string();
}
std::string ArmoryCardDetailStatController::NextText() const {
  return m_NextLevelLabel ? m_NextLevelLabel->GetText() : std::string();
}
bool ArmoryCardDetailStatController::IsUpgradeBadgeShown() const {
  return m_NextLevelUpLabel && m_NextLevelUpLabel->GetGameObject().ActiveSelf();
}

// ---- skills ----

std::string AmoryCardDetailSkillElement::Translate(const std::string& key) const {
  return Translated(m_Localization, key);
}

// The lock overlay's own active flag is the state; no separate field has to be kept in step with
// it.
bool AmoryCardDetailSkillElement::IsLocked() const {
  return m_LocketContent && m_LocketContent->ActiveSelf();
}

// Also called on elements left from an earlier opening, so it sets the visibility of the overlay
// and the stat row both ways instead of relying on how they were built.
void AmoryCardDetailSkillElement::Init(const ChampionSkillVisualDefinition& skill, int level,
                                       bool isMaxLevel, bool areUltimatesEnabled, bool canBeUpgraded) {
  const char* typeKey = nullptr;
  switch (skill.Type) {
    case ChampionSkillType::Primary: typeKey = PrimarySkillKey; break;
    case ChampionSkillType::Passive: typeKey = PassiveSkillKey; break;
    case ChampionSkillType::Ultimate: typeKey = UltimateSkillKey; break;
  }
  // An unknown type stops here, before any label of the element has been changed.
  if (!typeKey) throw std::out_of_range("skillType");
  if (engine::ui::Text* t = m_TypeLabel.Get()) t->SetText(Translate(typeKey));
  if (engine::ui::Text* t = m_NameLabel.Get()) t->SetText(Translate(skill.NameKey));
  // The unlock level itself counts as reached: with UnlockLevel 5, level 5 is open and level 4 is
  // not. An ultimate also needs the general switch, so while that is off it stays locked at any
  // level.
  const bool unlocked = level >= skill.UnlockLevel &&
                        (areUltimatesEnabled || skill.Type != ChampionSkillType::Ultimate);
  Show(m_LocketContent, !unlocked);
  if (ArmoryCardDetailStatController* stat = m_StatController.Get()) {
    // A locked skill, or one whose value does not grow, has no stat row. Hiding it also removes
    // numbers left by the skill this element showed before.
    stat->GetGameObject().SetActive(unlocked && skill.HasProgression);
  }
  if (!unlocked) {
    InitLocked(skill, areUltimatesEnabled);
  } else if (skill.HasProgression) {
    InitStat(skill, level, isMaxLevel, canBeUpgraded);
  }
}

void AmoryCardDetailSkillElement::InitLocked(const ChampionSkillVisualDefinition& skill,
                                             bool areUltimatesEnabled) {
  engine::ui::Text* label = m_LocketLabel.Get();
  if (!label) return;
  // The switch is tested before the level, because naming an unlock level would promise something
  // that reaching it does not bring while ultimates are off.
  if (skill.Type == ChampionSkillType::Ultimate && !areUltimatesEnabled) {
    label->SetText(Translate(ComingSoonKey));
  } else {
    label->SetText(foundation::FormatIntPattern(Translate(UnlockLevelKey), {skill.UnlockLevel}));
  }
}

void AmoryCardDetailSkillElement::InitStat(const ChampionSkillVisualDefinition& skill, int level,
                                           bool isMaxLevel, bool canBeUpgraded) {
  ArmoryCardDetailStatController* stat = m_StatController.Get();
  if (!stat || !skill.StatForLevel) return;
  // At the maximum level StatForLevel is not asked for level + 1, and the shorter Refresh puts the
  // maximum text in place of a next value.
  if (isMaxLevel) {
    stat->Refresh(skill.StatForLevel(level), skill.NumberStyle, canBeUpgraded);
  } else {
    stat->Refresh(skill.StatForLevel(level), skill.StatForLevel(level + 1), skill.NumberStyle,
                  canBeUpgraded);
  }
}

namespace {

// Lays out one row: caption, current value, next value and upgrade badge. Only the caption has
// text at this point; the values stay empty until a Refresh. The localization pointer is copied
// into the row, so it has to be known before the rows are built.
ArmoryCardDetailStatController& BuildStat(engine::GameObject& parent, const std::string& name,
                                          const std::string& caption, engine::Vector2 position,
                                          foundation::ILocalization* localization) {
  engine::GameObject& root = engine::ui::build::Rect(parent, name, {800, 70}, position);
  CollectionLabel(root, "Caption", caption, {-260, 0}, 36, {280, 70});
  auto& stat = root.AddComponent<ArmoryCardDetailStatController>();
  stat.m_Localization = localization;
  stat.m_CurrentLevelLabel = &CollectionLabel(root, "Current", "", {20, 0}, 40, {200, 70});
  stat.m_NextLevelLabel = &CollectionLabel(root, "Next", "", {200, 0}, 40, {200, 70});
  engine::ui::Image& badge = CollectionPanel(root, "NextLevelUp", {180, 60}, {360, 0}, 0.2f, 0.7f, 0.3f);
  stat.m_NextLevelUpLabel = &CollectionLabel(badge.GetGameObject(), "Label", "", {0, 0}, 34, {180, 60});
  // The badge object is the text's: it is what SetTexts shows or hides.
  stat.m_NextLevelUpLabel->GetGameObject().SetActive(false);
  return stat;
}

}  // namespace

// Shows one element per skill and keeps the elements between openings. After three skills, a card
// with two reuses the first two and leaves the third hidden; a later card with four reuses three
// and builds only the fourth. The element list therefore grows to the longest skill list seen and
// does not shrink.
void AmoryCardDetailSkillsController::Init(const std::vector<ChampionSkillVisualDefinition>& skills,
                                           int level, bool isMaxLevel, bool areUltimatesEnabled,
                                           bool canBeUpgraded) {
  engine::GameObject* root = m_SkillsRoot.Get();
  // Without a separate root the rows are placed under this component's own object.
  if (!root) root = &GetGameObject();
  // The elements of an earlier opening are reused, the ones left over hidden.
  for (AmoryCardDetailSkillElement* element : m_Elements) element->GetGameObject().SetActive(false);
  std::size_t used = 0;
  float y = 0.0f;
  for (const ChampionSkillVisualDefinition& skill : skills) {
    // New elements are appended in order, so the index of a skill is also the index of its
    // element.
    AmoryCardDetailSkillElement* reused = used < m_Elements.size() ? m_Elements[used] : nullptr;
    ++used;
    if (reused) {
      reused->GetGameObject().SetActive(true);
      reused->Init(skill, level, isMaxLevel, areUltimatesEnabled, canBeUpgraded);
      // A reused element keeps the position it was built with, but y must still move on, or a row
      // built after it would land on top of an earlier one. Rows sit at 0, -160, -320 and so on,
      // so the fourth is built at -480.
      y -= 160.0f;
      continue;
    }
    engine::GameObject& go = engine::ui::build::Rect(*root, "Skill", {800, 150}, {0, y});
    y -= 160.0f;
    auto& element = go.AddComponent<AmoryCardDetailSkillElement>();
    element.m_Localization = m_Localization;
    element.m_TypeLabel = &CollectionLabel(go, "Type", "", {-250, 40}, 30, {300, 50});
    element.m_NameLabel = &CollectionLabel(go, "Name", "", {100, 40}, 36, {400, 50});
    element.m_StatController = &BuildStat(go, "Stat", "", {0, -30}, m_Localization);
    element.m_SkillAnimationRoot = &engine::ui::build::Rect(go, "Icon", {100, 100}, {-340, 0});
    engine::GameObject& locked =
        CollectionPanel(go, "Locked", {800, 150}, {0, 0}, 0.1f, 0.1f, 0.1f, 0.6f).GetGameObject();
    element.m_LocketContent = &locked;
    element.m_LocketLabel = &CollectionLabel(locked, "Label", "", {0, 0}, 36, {700, 60});
    // Init comes after the handles are set, because it skips labels and overlays it cannot find,
    // and the row would stay empty.
    element.Init(skill, level, isMaxLevel, areUltimatesEnabled, canBeUpgraded);
    m_Elements.push_back(&element);
  }
}

// ---- ArmoryCardDetailPopup ----

void ArmoryCardDetailPopup::Inject(engine::di::Container& c) {
  // Each service is looked up only while its pointer is null, so one assigned beforehand is kept.
  if (!m_ArmoryManager) m_ArmoryManager = c.TryResolve<IArmoryManager>();
  if (!m_CardStatistics) m_CardStatistics = c.TryResolve<ICardStatistics>();
  // The rewards manager is resolved as a reference, while the others come as pointers that may be
  // null and are tested where they are used.
  if (!m_RewardsManager) m_RewardsManager = &c.Resolve<game::IRewardsManager>();
  if (!m_RewardsEmitter) m_RewardsEmitter = c.TryResolve<game::IRewardsEmitter>();
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
  if (!m_Audio) m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
}

std::string ArmoryCardDetailPopup::Translate(const std::string& key) const {
  return Translated(m_Localization, key);
}

// Builds the whole popup in code and fills the handles the other methods read. It needs
// m_Localization to be set already, since the stat rows, the skills controller and the upgrader
// are handed it here.
void ArmoryCardDetailPopup::BuildWidgets() {
  engine::GameObject& root = GetGameObject();
  // A root that already has a RectTransform keeps its size.
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
  }
  CollectionPanel(root, "Blocker", {1080, 1920}, {0, 0}, 0, 0, 0, 0.6f);
  engine::GameObject& panel =
      CollectionPanel(root, "Panel", {960, 1560}, {0, 40}, 0.16f, 0.18f, 0.26f).GetGameObject();
  m_CardName = &CollectionLabel(panel, "CardName", "", {0, 700}, 64);
  m_CardDescription = &CollectionLabel(panel, "CardDescription", "", {0, 620}, 34);
  m_CardIcon = &CollectionPanel(panel, "CardIcon", {300, 360}, {-250, 360}, 0.55f, 0.6f, 0.7f);
  // Occupies the same rectangle as the card icon; OnOpening gives both the same sprite and shows
  // this one only while the card is locked.
  m_LockedCardIcon = &CollectionPanel(panel, "LockedCardIcon", {300, 360}, {-250, 360}, 0.1f, 0.1f,
                                      0.1f, 0.7f);
  m_ArtworkParent = &engine::ui::build::Rect(panel, "Artwork", {300, 360}, {-250, 360});
  m_CardLevelLabel = &CollectionLabel(panel, "LevelCaption", "LEVEL", {150, 440}, 40, {300, 60})
                          .GetGameObject();
  m_CardLevel = &CollectionLabel(panel, "Level", "", {150, 370}, 72, {300, 90});
  m_CloseButton = &CollectionButton(panel, "CloseButton", "X", {420, 720}, {100, 100}, 56);

  // The four statistics containers share one position, so they would overlap if shown together.
  // PopulateCardStats leaves at most one of them visible.
  m_CannonStatsContainer = &engine::ui::build::Rect(panel, "CannonStats", {900, 300}, {0, 60});
  m_FireRateStat = &BuildStat(*m_CannonStatsContainer, "FireRate", "Fire rate", {0, 80}, m_Localization);
  m_MobStatsContainer = &engine::ui::build::Rect(panel, "MobStats", {900, 300}, {0, 60});
  m_StrengthStat = &BuildStat(*m_MobStatsContainer, "Strength", "Strength", {0, 80}, m_Localization);
  m_HealthStat = &BuildStat(*m_MobStatsContainer, "Health", "Health", {0, 0}, m_Localization);
  m_SpeedStat = &BuildStat(*m_MobStatsContainer, "Speed", "Speed", {0, -80}, m_Localization);
  m_ChampionStatsContainer = &engine::ui::build::Rect(panel, "ChampionStats", {900, 300}, {0, 60});
  m_ChampionHealthStat =
      &BuildStat(*m_ChampionStatsContainer, "Health", "Health", {0, 80}, m_Localization);
  m_ChampionSpeedStat =
      &BuildStat(*m_ChampionStatsContainer, "Speed", "Speed", {0, 0}, m_Localization);
  m_GiantStatsContainer = &engine::ui::build::Rect(panel, "GiantStats", {900, 300}, {0, 60});
  m_GiantStrengthStat =
      &BuildStat(*m_GiantStatsContainer, "Strength", "Strength", {0, 80}, m_Localization);
  m_GiantHealthStat = &BuildStat(*m_GiantStatsContainer, "Health", "Health", {0, 0}, m_Localization);
  m_GiantSpeedStat = &BuildStat(*m_GiantStatsContainer, "Speed", "Speed", {0, -80}, m_Localization);
  m_ChampionSkillsContainer = &engine::ui::build::Rect(panel, "ChampionSkills", {900, 400}, {0, -200});
  auto& skills = m_ChampionSkillsContainer->AddComponent<AmoryCardDetailSkillsController>();
  skills.m_Localization = m_Localization;
  m_ChampionSkillsController = &skills;

  m_SelectionRootObject = &engine::ui::build::Rect(panel, "Selection", {600, 120}, {0, -440});
  m_SelectButton = &CollectionButton(*m_SelectionRootObject, "SelectButton", "SELECT", {0, 0}, {420, 110});
  engine::GameObject& selected =
      CollectionLabel(*m_SelectionRootObject, "Selected", "SELECTED", {0, 0}, 48, {420, 110})
          .GetGameObject();
  // The status is a list of objects that are switched together; the built layout has just this
  // one, in the same place as the button it replaces.
  m_SelectStatus = {engine::Handle<engine::GameObject>(&selected)};
  // Set last on purpose of order: OnCreated takes a filled upgrader handle as the sign that the
  // widgets exist.
  m_CardUpgrader = &BuildDetailUpgrader(panel, {0, -620}, m_Localization);
}

void ArmoryCardDetailPopup::OnCreated() {
  // Must precede the button lookups below. They read handles that BuildWidgets fills, and an unset
  // handle is skipped silently, which would leave the buttons without an action.
  if (m_BuildWidgets && !m_CardUpgrader) BuildWidgets();
  m_Counter.SetDisplay(m_SpendCurrencyDisplay);
  if (engine::ui::Button* close = m_CloseButton.Get()) {
    m_CloseToken = close->onClick.Add([this] { UI_Close(); });
  }
  if (engine::ui::Button* select = m_SelectButton.Get()) {
    m_SelectToken = select->onClick.Add([this] { SelectCard(); });
  }
}

void ArmoryCardDetailPopup::OnOpening() {
  // Taken anew at each opening and null without Properties, so a card from an earlier opening is
  // not carried over.
  m_CardData = Properties ? Properties->CardData : nullptr;
  if (!m_CardData || !m_ArmoryManager) {
    engine::log::Error("The card detail popup was opened without a card or a collection");
    return;
  }
  const game::ICardData& card = *m_CardData;
  // A card with an empty sound name opens silently.
  if (m_Audio && !card.CardDetailSound().empty()) {
    m_Audio->PostEvent(card.CardDetailSound(), GetGameObject().Name());
  }
  if (engine::ui::Image* locked = m_LockedCardIcon.Get()) {
    // The overlay is switched both ways, because the same popup may show a locked card after an
    // unlocked one.
    locked->GetGameObject().SetActive(!card.IsUnlocked());
    locked->SetSprite(card.MainImage());
  }
  if (engine::ui::Text* t = m_CardName.Get()) t->SetText(Translate(card.CardNameKey()));
  if (engine::ui::Text* t = m_CardDescription.Get()) t->SetText(Translate(card.CardDescriptionKey()));
  if (engine::ui::Image* icon = m_CardIcon.Get()) icon->SetSprite(card.MainImage());
  if (!card.ArtworkPrefab().empty()) {
    engine::log::Info("Card {}: artwork {} is drawn by its sprite", card.Id(), card.ArtworkPrefab());
  }
  if (m_SpendCurrencyDisplay) m_SpendCurrencyDisplay->Init();
  UpdateSelectedButton(card);
  if (ArmoryCardDetailCardUpgrader* upgrader = m_CardUpgrader.Get()) {
    // The upgrader gets two separate callbacks: the first grants the stars, the last redraws the
    // level. They capture this popup. Init has to run before RefreshLevel, which ends by calling
    // Refresh on the upgrader and so needs it to know the current card.
    upgrader->Init(card, *m_ArmoryManager, [this] { OnCardLevelUp(); }, m_Counter,
                   m_RvCoinsStartPosition, [this] { OnUpdateLevelRequested(); });
  }
  RefreshLevel();
}

void ArmoryCardDetailPopup::OnClosed() {
  // The grid's callback belongs to this opening only.
  if (Properties) Properties->OnCardSelected = nullptr;
}

// Asks the manager each time instead of keeping a flag. A card that cannot be selected hides the
// whole area; otherwise exactly one of the two shows, the status for the selected card or the
// button for another.
void ArmoryCardDetailPopup::UpdateSelectedButton(const game::ICardData& card) {
  if (!m_ArmoryManager) return;
  const bool selectable = m_ArmoryManager->CanCardBeSelected(card);
  Show(m_SelectionRootObject, selectable);
  const bool selected = selectable && m_ArmoryManager->IsCardSelected(card);
  for (const auto& status : m_SelectStatus) Show(status, selected);
  if (engine::ui::Button* b = m_SelectButton.Get()) b->GetGameObject().SetActive(!selected);
}

// Redraws what depends on the level; used at opening and again when the upgrader requests it. At
// the maximum the number gives way to a translated text, and the caption is hidden because it
// would no longer fit that text.
void ArmoryCardDetailPopup::RefreshLevel() {
  if (!m_CardData) return;
  const game::ICardData& card = *m_CardData;
  const bool isMax = card.IsMaxLevel();
  if (engine::ui::Text* t = m_CardLevel.Get()) {
    t->SetText(isMax ? Translate(MaxLevelKey) : std::to_string(card.Level()));
  }
  Show(m_CardLevelLabel, !isMax);
  PopulateCardStats(card, card.Level(), isMax);
  if (ArmoryCardDetailCardUpgrader* upgrader = m_CardUpgrader.Get()) upgrader->Refresh();
}

void ArmoryCardDetailPopup::SelectCard() {
  if (!Properties || !Properties->CardData || !m_ArmoryManager) return;
  // Order matters: the selection is made first, then the button reads the manager's answer, and
  // the opener is told last, when both are up to date.
  m_ArmoryManager->SelectCard(*Properties->CardData);
  UpdateSelectedButton(*Properties->CardData);
  if (Properties->OnCardSelected) Properties->OnCardSelected();
}

void ArmoryCardDetailPopup::OnCardLevelUp() {
  if (!m_CardData) return;
  ArmoryCardDetailCardUpgrader* upgrader = m_CardUpgrader.Get();
  // The stars start from the upgrader's coin target, or from a default vector without an upgrader.
  // Texts are not redrawn here; that is left to OnUpdateLevelRequested.
  GrantCardLevelUpStars(m_RewardsManager, m_RewardsEmitter, *m_CardData,
                        upgrader ? upgrader->CoinsTarget() : engine::Vector3{});
}

void ArmoryCardDetailPopup::OnUpdateLevelRequested() {
  RefreshLevel();
  // The selection callback doubles as the notice of a level change, so it may fire without a new
  // selection.
  if (Properties && Properties->OnCardSelected) Properties->OnCardSelected();
}

// Fills the rows for the card's type first and then shows the matching container, hiding the rest,
// which may still be visible from a card of another type.
void ArmoryCardDetailPopup::PopulateCardStats(const game::ICardData& card, int level,
                                              bool isMaxLevel) {
  if (!m_CardStatistics) {
    // Without the battle's numbers the popup shows no statistics rather than zeros.
    for (auto* container : {&m_MobStatsContainer, &m_CannonStatsContainer, &m_ChampionStatsContainer,
                            &m_GiantStatsContainer, &m_ChampionSkillsContainer}) {
      Show(*container, false);
    }
    return;
  }
  const bool canBeUpgraded = m_ArmoryManager && m_ArmoryManager->IsCardUpgradeable(card);
  bool giant = false;
  switch (card.Type()) {
    case game::CardType::Cannon: PopulateCannon(card, level, isMaxLevel, canBeUpgraded); break;
    case game::CardType::Mob: PopulateMob(card, level, isMaxLevel, canBeUpgraded); break;
    case game::CardType::Champion:
      // Whether a champion is a giant comes from its statistics, not its card type.
      // PopulateChampion makes the same query for the same level, so the rows it fills belong to
      // the container shown below.
      giant = m_CardStatistics && m_CardStatistics->ChampionStatistics(card.ReferenceId(), level).IsGiant;
      PopulateChampion(card, level, isMaxLevel, canBeUpgraded);
      break;
    default: throw std::out_of_range("cardType");
  }
  const bool champion = card.Type() == game::CardType::Champion;
  Show(m_MobStatsContainer, card.Type() == game::CardType::Mob);
  Show(m_CannonStatsContainer, card.Type() == game::CardType::Cannon);
  Show(m_ChampionStatsContainer, champion && !giant);
  Show(m_GiantStatsContainer, champion && giant);
  // Skills are shown for both kinds of champion, beside either statistics container.
  Show(m_ChampionSkillsContainer, champion);
}

void ArmoryCardDetailPopup::PopulateCannon(const game::ICardData& card, int level, bool isMaxLevel,
                                           bool canBeUpgraded) {
  ArmoryCardDetailStatController* stat = m_FireRateStat.Get();
  if (!stat || !m_CardStatistics) return;
  const float value = m_CardStatistics->CannonUnitsPerSecond(card.ReferenceId(), level);
  // The next level is queried only below the maximum. 1.5 and 1.75 units per second read "1.50"
  // and "1.75".
  if (isMaxLevel) {
    stat->Refresh(value, 2, canBeUpgraded);
  } else {
    stat->Refresh(value, m_CardStatistics->CannonUnitsPerSecond(card.ReferenceId(), level + 1), 2,
                  canBeUpgraded);
  }
}

namespace {

int SpeedPercent(float speedModifier) {
  // Drops the fraction instead of rounding: a modifier of 1.5 gives 150, and 1.257 gives 125.
  return static_cast<int>(std::floor(speedModifier * 100.0f));
}

// At the maximum the next value is ignored and the row shows the maximum text, so callers may pass
// any number for it.
void ShowInts(ArmoryCardDetailStatController* stat, int current, int next, bool isMax, bool up) {
  if (!stat) return;
  if (isMax) {
    stat->Refresh(current, up);
  } else {
    stat->Refresh(current, next, up);
  }
}

}  // namespace

void ArmoryCardDetailPopup::PopulateMob(const game::ICardData& card, int level, bool isMaxLevel,
                                        bool canBeUpgraded) {
  if (!m_CardStatistics) return;
  const MobCardStatistics now = m_CardStatistics->MobStatistics(card.ReferenceId(), level);
  // At the maximum the current numbers are copied, which avoids asking for a level past the last
  // one.
  const MobCardStatistics next = isMaxLevel ? now : m_CardStatistics->MobStatistics(card.ReferenceId(), level + 1);
  ShowInts(m_StrengthStat.Get(), now.Strength, next.Strength, isMaxLevel, canBeUpgraded);
  ShowInts(m_HealthStat.Get(), now.Health, next.Health, isMaxLevel, canBeUpgraded);
  ShowInts(m_SpeedStat.Get(), SpeedPercent(now.SpeedModifier), SpeedPercent(next.SpeedModifier),
           isMaxLevel, canBeUpgraded);
}

void ArmoryCardDetailPopup::PopulateChampion(const game::ICardData& card, int level,
                                             bool isMaxLevel, bool canBeUpgraded) {
  if (!m_CardStatistics) return;
  const ChampionCardStatistics now = m_CardStatistics->ChampionStatistics(card.ReferenceId(), level);
  const ChampionCardStatistics next =
      isMaxLevel ? now : m_CardStatistics->ChampionStatistics(card.ReferenceId(), level + 1);
  // Giants have their own fields and rows, including strength; other champions show only health
  // and speed.
  if (now.IsGiant) {
    ShowInts(m_GiantStrengthStat.Get(), now.GiantStrength, next.GiantStrength, isMaxLevel, canBeUpgraded);
    ShowInts(m_GiantHealthStat.Get(), now.GiantHealth, next.GiantHealth,
             isMaxLevel, canBeUpgraded);
    ShowInts(m_GiantSpeedStat.Get(), SpeedPercent(now.GiantSpeedModifier),
             SpeedPercent(next.GiantSpeedModifier), isMaxLevel, canBeUpgraded);
  } else {
    ShowInts(m_ChampionHealthStat.Get(), now.Health, next.Health, isMaxLevel, canBeUpgraded);
    ShowInts(m_ChampionSpeedStat.Get(), SpeedPercent(now.SpeedModifier),
             SpeedPercent(next.SpeedModifier), isMaxLevel, canBeUpgraded);
  }
  if (AmoryCardDetailSkillsController* skills = m_ChampionSkillsController.Get()) {
    // The skill list is the one for the current level. Next values are not taken from the next
    // level's list, but from each skill's StatForLevel.
    skills->Init(now.Skills, level, isMaxLevel, m_CardStatistics->AreUltimatesEnabled(), canBeUpgraded);
  }
}

}  // namespace collection
