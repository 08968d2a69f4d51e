/*
 * Turns the attacks the PvP manager has processed into a popup list and lets the player pay coins
 * to strike back. The widget's click copies the attacks into popup properties; OnOpening splits
 * and sorts them and builds one cell per attack; the cell keeps its own copy, draws it and prices
 * it. A cell must be injected before Init, which reads the managers and the localization.
 * Multiplier, price and tracked name all derive from AttackBackType, so they stay in step.
 */
#include "online/received_attacks_list.h"

#include <algorithm>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_currency_manager.h"
#include "online/opponent_tooltip.h"
#include "online/rival_ui.h"

namespace online {

namespace {

using namespace engine::ui::build;

// Replaces the first "{0}" only; the 3 is the length of that token. "x{0}" with "3" gives "x3",
// and a text without the token comes back unchanged.
std::string ReplacePlaceholder(std::string text, const std::string& value) {
  const std::size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// These strings go to economy tracking as well as the log, so renaming one changes what is
// reported. A value outside the enum also ends as "None".
const char* AttackTypeName(TruePvpAttackType type) {
  switch (type) {
    case TruePvpAttackType::Revenge: return "Revenge";
    case TruePvpAttackType::CounterAttack: return "CounterAttack";
    case TruePvpAttackType::DirectAttack: return "DirectAttack";
    case TruePvpAttackType::RandomBattle: return "RandomBattle";
    case TruePvpAttackType::None: break;
  }
  return "None";
}

}  // namespace

// Stolen resources alone decide: 120 stolen gives Revenge, while 0 stolen gives CounterAttack even
// if a shield was broken.
TruePvpAttackType AttackBackType(const ReceivedAttackData& attack) {
  return attack.StolenResources != 0 ? TruePvpAttackType::Revenge : TruePvpAttackType::CounterAttack;
}

// ---- cell ----

void TruePvpReceivedAttackCell::Inject(engine::di::Container& c) {
  // The TryResolve results may be null and are tested before use; the services taken with Resolve
  // come as references, so their pointers are set from here on.
  m_UIFrame = c.TryResolve<foundation::UIFrame>();
  m_CurrencyManager = &c.Resolve<game::ICurrencyManager>();
  m_TruePvpManager = &c.Resolve<ITruePvpManager>();
  m_Localization = c.TryResolve<foundation::ILocalization>();
  m_EconomyTracking = &c.Resolve<foundation::IEconomyTracking>();
  m_InternetRequired = c.TryResolve<InternetRequiredNotice>();
  // Copied by value, so the cell keeps its own mapping; with none bound, the default-constructed
  // one stays in use.
  if (const auto* names = c.TryResolve<PlayerNameMapping>()) m_Names = *names;
}

void TruePvpReceivedAttackCell::Build() {
  // The attack button doubles as the "already built" mark, so Init can call Build on each run
  // without adding the views twice.
  if (m_AttackButton.Get()) return;
  engine::GameObject& root = GetGameObject();
  engine::GameObject& rival = Rect(root, "RivalUI", {300, 140}, {-280, 0});
  engine::ui::Image& tap = Panel(rival, "Tap", {300, 140}, {0, 0});
  // Alpha 0 makes the panel invisible, yet it still gives the button an area to receive taps over
  // the whole rival block.
  tap.SetColor({0, 0, 0, 0});
  m_RivalButton = engine::Handle<engine::ui::Button>(&tap.GetGameObject().AddComponent<engine::ui::Button>());
  // Only the name view is filled in, and RivalUI skips its empty handles. Its own m_Button stays
  // empty too, so taps on the attacker go through this cell's OnRivalTapped.
  auto& rivalUi = rival.AddComponent<RivalUI>();
  rivalUi.m_RivalName = engine::Handle<engine::ui::Text>(&Label(rival, "Name", "", {0, 0}, 36));
  m_RivalUI = engine::Handle<RivalUI>(&rivalUi);
  m_InfoText = engine::Handle<engine::ui::Text>(&Label(root, "Info", "", {20, 30}, 30));
  m_MultiplierText = engine::Handle<engine::ui::Text>(&Label(root, "Multiplier", "", {20, -30}, 30));
  engine::ui::Button& button = LabelledButton(root, "AttackButton", "", {300, 0}, {240, 120});
  m_AttackButton = engine::Handle<engine::ui::Button>(&button);
  m_AttackCostText = engine::Handle<engine::ui::Text>(&Label(button.GetGameObject(), "Cost", "", {0, 0}, 32));
  engine::GameObject& disabled = Rect(root, "AttackButtonDisableState", {240, 120}, {300, 0});
  disabled.SetActive(false);
  m_AttackButtonDisableState = engine::Handle<engine::GameObject>(&disabled);
  engine::GameObject& badge = Rect(root, "NewBadge", {60, 60}, {-420, 60});
  badge.SetActive(false);
  m_NewBadge = engine::Handle<engine::GameObject>(&badge);
}

void TruePvpReceivedAttackCell::OnRivalTapped() {
  if (!m_UIFrame || !m_TruePvpManager) return;
  const RivalUI* rival = m_RivalUI.Get();
  // Without a rival view or a rect transform the tooltip still opens, at the zero position.
  const auto* rect = rival ? rival->GetGameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  OpenOpponentTooltip(*m_UIFrame, *m_TruePvpManager, m_AttackData.Rival.UserId,
                      rect ? rect->WorldPosition() : engine::Vector2{}, false);
}

void TruePvpReceivedAttackCell::Init(const ReceivedAttackData& attackData, bool isNew) {
  Build();
  // Stored before anything else because RefreshAffordability, at the end, prices m_AttackData and
  // not the parameter.
  m_AttackData = attackData;
  if (RivalUI* rival = m_RivalUI.Get()) {
    // The mapped name goes into a copy used for display; m_AttackData keeps the name as received,
    // which is the one the press handler logs.
    game::UserProfile profile = attackData.Rival;
    profile.Name = m_Names(profile.Name);
    rival->RefreshUI(profile, -1);
  }
  if (engine::ui::Button* button = m_AttackButton.Get()) {
    // Clearing first keeps one listener per button when Init runs again. With two, a single press
    // would run the attack and its payment twice.
    button->onClick.Clear();
    button->onClick.Add([this] { OnAttackButtonClick(); });
  }
  if (engine::ui::Button* button = m_RivalButton.Get()) {
    button->onClick.Clear();
    button->onClick.Add([this] { OnRivalTapped(); });
  }
  if (engine::GameObject* badge = m_NewBadge.Get()) badge->SetActive(isNew);
  std::string info;
  // Without localization the key itself is shown, so the line is never blank for lack of a
  // service.
  auto translate = [this](const char* key) {
    return m_Localization ? m_Localization->GetTranslation(key) : std::string(key);
  };
  if (attackData.StolenResources != 0) {
    info = ReplacePlaceholder(translate(StoleBricksTranslatorKey), std::to_string(attackData.StolenResources));
  } else {
    info = translate(attackData.BrokenShields > 0 ? BrokeShieldTranslatorKey : FailedTranslatorKey);
  }
  if (engine::ui::Text* text = m_InfoText.Get()) text->SetText(std::move(info));
  const TruePvpAttackType kind = AttackBackType(attackData);
  if (engine::ui::Text* text = m_MultiplierText.Get()) {
    // With no manager the multiplier falls back to 1 and the text reads "x1".
    const int multiplier = m_TruePvpManager ? m_TruePvpManager->GetRewardMultiplier(kind) : 1;
    text->SetText(ReplacePlaceholder(RewardMultiplierFormat, std::to_string(multiplier)));
  }
  RefreshAffordability();
}

// Asks the manager on each call and caches nothing, so a later call can return another price than
// the one drawn. Without a manager it is 0.
int TruePvpReceivedAttackCell::GetAttackCost() const {
  return m_TruePvpManager ? m_TruePvpManager->GetAttackCost(AttackBackType(m_AttackData)) : 0;
}

// An exact balance is enough: a price of 1400 is affordable with 1400 coins and not with 1399. A
// missing currency manager counts as unaffordable even at price 0. The overlay, the button and the
// price text are set together from one reading.
void TruePvpReceivedAttackCell::RefreshAffordability() {
  const int price = GetAttackCost();
  const bool affordable = m_CurrencyManager && m_CurrencyManager->Coins() >= price;
  if (engine::GameObject* disabled = m_AttackButtonDisableState.Get()) disabled->SetActive(!affordable);
  if (engine::ui::Button* button = m_AttackButton.Get()) button->SetInteractable(affordable);
  if (engine::ui::Text* text = m_AttackCostText.Get()) {
    text->SetText(ReplacePlaceholder(ResourcesCounterFormat, std::to_string(price)));
  }
}

void TruePvpReceivedAttackCell::OnAttackButtonClick() {
  if (!m_TruePvpManager) return;
  // Read once, so the check, the amount removed and the amount tracked are the same number
  // throughout this press.
  const int price = GetAttackCost();
  const int coins = m_CurrencyManager ? m_CurrencyManager->Coins() : 0;
  // Checked before the level starts: a level once started cannot be taken back.
  if (!m_CurrencyManager || coins < price) {
    engine::log::Error("Received attacks: attacking back {} costs {} coins now and {} are held; nothing is started",
                       m_AttackData.Rival.Name, price, coins);
    // Redraws the cell with the price that refused the press, so the button and its text stop
    // showing the older state.
    RefreshAffordability();
    return;
  }
  const TruePvpAttackType kind = AttackBackType(m_AttackData);
  if (!m_TruePvpManager->Attack(m_AttackData)) {
    engine::log::Warning("Received attacks: attack {} is gone; no coin is spent", m_AttackData.AttackId);
    // Show is tested as well as the pointer, because calling an empty std::function throws.
    if (m_InternetRequired && m_InternetRequired->Show) m_InternetRequired->Show();
    return;
  }
  engine::log::Info("Received attacks: {} on {} for {} coins", AttackTypeName(kind), m_AttackData.Rival.Name, price);
  // Also while it still grows in (the attack pressed at once): it closes after its opening.
  if (m_UIFrame) m_UIFrame->TryClose<TruePvpReceivedAttacksPopup>();
  // Closing the popup can lead to ClearItems, which destroys this cell. The destruction waits for
  // the end of the frame, so the members are still readable here; an immediate one would break
  // these lines.
  m_CurrencyManager->RemoveCoins(price);
  if (m_EconomyTracking) {
    // The balance is read after the removal, so tracking gets what is left: 2000 coins held and a
    // price of 1400 report 600.
    m_EconomyTracking->TrackPvpAttack(AttackTypeName(kind), price, m_CurrencyManager->Coins());
  }
}

// ---- popup ----

void TruePvpReceivedAttacksPopup::Inject(engine::di::Container& c) { m_Instantiator = &c; }

void TruePvpReceivedAttacksPopup::OnCreated() {
  // Builds the parts that stay between openings. Rows go under Content only, so ClearItems can
  // empty it without touching the panel or the close button.
  engine::GameObject& root = GetGameObject();
  Panel(root, "Panel", {1000, 1600}, {0, 0});
  m_ContentRoot = engine::Handle<engine::GameObject>(&Rect(root, "Content", {960, 1300}, {0, 80}));
  engine::ui::Button& close = LabelledButton(root, "CloseButton", "Close", {0, -700});
  m_CloseButton = engine::Handle<engine::ui::Button>(&close);
  close.onClick.Add([this] { UI_Close(); });
}

void TruePvpReceivedAttacksPopup::ClearItems() {
  engine::GameObject* content = m_ContentRoot.Get();
  if (!content) return;
  // Counting upward works because Destroy is deferred and the child count holds during the loop.
  // If children left at once, every second one would be skipped.
  for (std::size_t i = 0; i < content->ChildCount(); ++i) {
    if (engine::GameObject* child = content->GetChild(i)) {
      // Hidden now, gone at the end of the frame.
      child->SetActive(false);
      engine::Destroy(child);
    }
  }
}

bool TruePvpReceivedAttacksPopup::IsNew(const ReceivedAttackData& attack) const {
  if (!Properties || !Properties->NewReceivedAttacks) return false;
  const auto& fresh = *Properties->NewReceivedAttacks;
  // Attacks match by AttackId alone: with ids 4 and 7 listed as new, attack 7 gets the badge
  // whatever its other fields hold.
  return std::any_of(fresh.begin(), fresh.end(),
                     [&](const ReceivedAttackData& a) { return a.AttackId == attack.AttackId; });
}

void TruePvpReceivedAttacksPopup::OnOpening() {
  // Rows of an earlier opening go first, otherwise the new ones would be laid over them.
  ClearItems();
  engine::GameObject* content = m_ContentRoot.Get();
  if (!content || !Properties) return;
  // An attack that broke a shield but stole nothing belongs to the repelled group.
  std::vector<ReceivedAttackData> robberies;
  std::vector<ReceivedAttackData> repelled;
  for (const ReceivedAttackData& attack : Properties->AllReceivedAttacks) {
    (attack.StolenResources > 0 ? robberies : repelled).push_back(attack);
  }
  // The comparison has to be strict, as the sort requires. Attacks with equal dates keep their
  // incoming order, because the sort is stable.
  auto newestFirst = [](const ReceivedAttackData& a, const ReceivedAttackData& b) {
    return a.AttackDateUnix > b.AttackDateUnix;
  };
  std::stable_sort(robberies.begin(), robberies.end(), newestFirst);
  std::stable_sort(repelled.begin(), repelled.end(), newestFirst);
  // One running position shared by both groups. With two robberies the header sits at 560, the
  // cells at 460 and 280, and the next group's header at 100.
  float y = 560.0f;
  auto add = [&](const std::vector<ReceivedAttackData>& group, const char* header, const char* cell,
                 const char* revengedCell) {
    // An empty group adds no header and takes no height, so the other one moves up.
    if (group.empty()) return;
    Rect(*content, header, {940, 80}, {0, y});
    y -= 100.0f;
    for (const ReceivedAttackData& attack : group) {
      engine::GameObject& object = Rect(*content, attack.AttackedBack ? revengedCell : cell, {940, 160}, {0, y});
      y -= 180.0f;
      auto& view = object.AddComponent<TruePvpReceivedAttackCell>();
      // Injection reaches the component only once it has been added, and Init needs its result: an
      // uninjected cell would show price 0, "x1" and a disabled button.
      if (m_Instantiator) m_Instantiator->InjectGameObject(object);
      view.Init(attack, IsNew(attack));
      engine::log::Info("Received attacks list: {} {} (attack {}), {} coins to attack back",
                        view.m_Names(attack.Rival.Name),
                        attack.StolenResources > 0 ? "stole " + std::to_string(attack.StolenResources) + " bricks"
                                                   : std::string(attack.BrokenShields > 0 ? "broke a shield" : "failed"),
                        attack.AttackId, view.GetAttackCost());
    }
  };
  add(robberies, kAttackedHeader, "AttackedCell", "AttackedCellRevenged");
  add(repelled, kDefendedHeader, "DefendedCell", "DefendedCellRevenged");
}

void TruePvpReceivedAttacksPopup::OnClosed() {
  // Cleared before the callback runs, so a callback that asks for Cells() gets an empty list.
  ClearItems();
  if (Properties && Properties->OnClosedCallback) Properties->OnClosedCallback();
}

std::vector<TruePvpReceivedAttackCell*> TruePvpReceivedAttacksPopup::Cells() const {
  std::vector<TruePvpReceivedAttackCell*> cells;
  const engine::GameObject* content = m_ContentRoot.Get();
  if (!content) return cells;
  for (std::size_t i = 0; i < content->ChildCount(); ++i) {
    engine::GameObject* child = content->GetChild(i);
    // Rows hidden by ClearItems stay in the content until the frame ends; skipping them keeps old
    // cells out after a quick reopening. Headers drop out below because they carry no cell
    // component. The returned pointers are not owned.
    if (!child || !child->ActiveSelf()) continue;
    if (auto* cell = child->GetComponent<TruePvpReceivedAttackCell>()) cells.push_back(cell);
  }
  return cells;
}

// ---- home-screen widget ----

void ReceivedAttacksHomeScreenWidget::Inject(engine::di::Container& c) {
  // A pointer set beforehand is kept; the container only fills what is still null.
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
  if (!m_UIFrame) m_UIFrame = c.TryResolve<foundation::UIFrame>();
}

bool ReceivedAttacksHomeScreenWidget::IsVisible() const {
  if (!m_TruePvpManager || !m_TruePvpManager->IsFeatureEnabled()) return false;
  const std::vector<ReceivedAttackData> attacks = m_TruePvpManager->GetProcessedAttacks();
  // False for an empty list, and also once each attack has been answered.
  return std::any_of(attacks.begin(), attacks.end(), [](const ReceivedAttackData& a) { return !a.AttackedBack; });
}

void ReceivedAttacksHomeScreenWidget::Update() {
  // One-time setup on the first update. m_Buttons has to be filled by then, since a button added
  // later gets no listener.
  if (m_Started) return;
  m_Started = true;
  for (const auto& handle : m_Buttons) {
    if (engine::ui::Button* button = handle.Get()) button->onClick.Add([this] { OnClicked(); });
  }
  if (m_TruePvpManager) {
    m_DataToken = m_TruePvpManager->OnReceivedAttacksDataUpdated.Add([this] { OnReceivedAttacksDataUpdated(); });
  }
  // The event reports later changes only, so the current state is applied once by hand.
  Refresh();
}

void ReceivedAttacksHomeScreenWidget::OnDestroy() {
  // The listener captures this, so it must not outlive the widget. Token 0 means no subscription
  // was made, as when the widget goes before its first update.
  if (m_TruePvpManager && m_DataToken) m_TruePvpManager->OnReceivedAttacksDataUpdated.Remove(m_DataToken);
  m_DataToken = 0;
}

void ReceivedAttacksHomeScreenWidget::Refresh() {
  const bool any = m_TruePvpManager && !m_TruePvpManager->GetProcessedAttacks().empty();
  // Switches the children and leaves the widget's own object as it is.
  for (std::size_t i = 0; i < GetGameObject().ChildCount(); ++i) {
    if (engine::GameObject* child = GetGameObject().GetChild(i)) child->SetActive(any);
  }
}

void ReceivedAttacksHomeScreenWidget::OnClicked() {
  if (!m_UIFrame || !m_TruePvpManager) return;
  // Each click takes a new snapshot of the attacks. The list of new ones is left unset, so no cell
  // opened from here carries a badge.
  auto properties = std::make_shared<TruePvpReceivedAttacksPopupProperties>();
  properties->AllReceivedAttacks = m_TruePvpManager->GetProcessedAttacks();
  m_UIFrame->Open<TruePvpReceivedAttacksPopup>(properties);
}

}  // namespace online
