// The scripted run's armory visit: booster packs and new cards presented on screen are tapped
// through (a tap on the screen); back home after each level it opens the armory with the bar's
// button, takes the rewarded-video booster pack once (its opening is tapped through), taps the
// front cannon's card and closes its detail popup (the first visit), levels up the first card
// it plays with (its deck's front card) that the coins can pay with its button (the mob card
// first: a cannon card's level also makes the enemies stronger), waits for the presentation and
// goes home again with the bar's button. Each step is printed.

#include <string>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "collection/armory_screen.h"
#include "collection/booster_pack_opening.h"
#include "collection/card_controller.h"
#include "collection/card_detail_popup.h"
#include "collection/card_unlock_presentation.h"
#include "collection/card_upgraders.h"
#include "collection/i_armory_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_card_data.h"
#include "game/economy/i_currency_manager.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/nav_bar.h"

namespace autoplay {
namespace {

// Frames given to the armory to offer a card the coins can pay (the coins counter settles,
// another step may still be buying coins) before the visit ends without a level-up.
constexpr int kFramesToFindACard = 240;
// Frames a presentation is looked at before each tap.
constexpr int kFramesPerTap = 20;
// The bar's buttons.
constexpr const char* kArmoryButton = "ArmoryButton";
constexpr const char* kHomeButton = "HomeButton";

class ArmoryStep final : public Step {
 public:
  void Inject(engine::di::Container& c) override {
    m_Armory = c.TryResolve<collection::IArmoryManager>();
    m_Coins = c.TryResolve<game::ICurrencyManager>();
  }

  bool Update(const Context& run) override {
    if (TapPresentations(run)) return true;
    // Every level brings coins: the armory is visited again after each one.
    if (m_State == State::Done && run.levelsPlayed > m_VisitLevel) m_State = State::Open;
    if (!run.atHome || run.levelsPlayed < 1 || m_State == State::Done) return false;
    auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    home::NavBarScreensController* nav = menu ? menu->NavBarScreens() : nullptr;
    auto* screen = nav ? dynamic_cast<collection::ArmoryScreen*>(nav->ArmoryScreen()) : nullptr;
    if (!screen) {
      engine::log::Info("Autoplay: the home side has no armory screen");
      m_State = State::Done;
      return false;
    }
    switch (m_State) {
      case State::Open:
        // From the home screen only: another visit may have the bar elsewhere.
        if (nav->SelectedScreen() != static_cast<game::INavBarScreen*>(nav->GetHomeScreen())) return false;
        if (!run.hand.Tap(kArmoryButton)) return false;
        engine::log::Info("Autoplay: armory opened from the navigation bar");
        m_VisitLevel = run.levelsPlayed;
        m_State = !m_PackTaken ? State::Pack : m_DetailShown ? State::Pick : State::Detail;
        m_Frames = 0;
        m_Waited = 0;
        return true;
      case State::Pack: return TakePack(*screen, run);
      case State::WaitPack:
        if (run.frame.IsOpen<collection::BoosterPackOpeningSequence>()) m_PackShown = true;
        if ((m_PackShown && !run.frame.IsOpen<collection::BoosterPackOpeningSequence>()) ||
            ++m_Frames > kFramesToFindACard) {
          m_State = State::Detail;
          m_Frames = 0;
        }
        return true;
      case State::Detail: return ShowDetail(*screen, run);
      case State::Pick: return Pick(*screen, run);
      case State::Paying: return WaitForPayment(run);
      case State::Leaving: return GoHome(*nav, run);
      case State::Done: return false;
    }
    return false;
  }

 private:
  enum class State { Open, Pack, WaitPack, Detail, Pick, Paying, Leaving, Done };

  // Taps the front cannon's card, prints what its detail popup shows and closes it.
  bool ShowDetail(collection::ArmoryScreen& screen, const Context& run) {
    const foundation::UIFrame& frame = run.frame;
    if (auto* popup = frame.GetScreen<collection::ArmoryCardDetailPopup>();
        popup && frame.IsOpen<collection::ArmoryCardDetailPopup>()) {
      if (++m_Frames < kFramesPerTap) return true;
      const auto* card = popup->CardData();
      const auto* fireRate = popup->m_FireRateStat.Get();
      engine::log::Info("Autoplay: card detail of {}: level {}, fire rate {} next {}",
                        card ? card->CardNameKey() : "?",
                        popup->m_CardLevel ? popup->m_CardLevel->GetText() : "?",
                        fireRate ? fireRate->CurrentText() : "-", fireRate ? fireRate->NextText() : "-");
      if (!run.hand.Tap(popup->m_CloseButton.Get())) return true;
      m_DetailShown = true;
      m_State = State::Pick;
      m_Frames = 0;
      return true;
    }
    collection::ArmorySection* cannons = screen.Section(game::CardType::Cannon);
    if (!cannons || cannons->Cells().empty() || m_Frames > kFramesToFindACard) {
      m_State = State::Pick;
      m_Frames = 0;
      return true;
    }
    collection::CardController* face = cannons->Cells().front().second->m_CardController.Get();
    if (m_Frames == 0 && run.hand.Tap(face)) {
      engine::log::Info("Autoplay: card tapped in the armory grid");
      m_Frames = 1;
    } else if (m_Frames > 0) {
      ++m_Frames;  // the popup opens
    } else if (++m_Waited > kFramesToFindACard) {
      m_State = State::Pick;  // the card does not show
    }
    return true;
  }

  bool TakePack(collection::ArmoryScreen& screen, const Context& run) {
    if (!screen.IsReadyToBeShown()) return true;
    auto* pack = screen.GetGameObject().GetComponentInChildren<collection::ArmoryBoosterPackRv>();
    engine::ui::Button* button = pack ? pack->m_Button.Get() : nullptr;
    if (!run.hand.CanTap(button)) {
      // The screen may still be coming in.
      if (++m_Frames < kFramesPerTap * 3) return true;
      m_PackTaken = true;
      engine::log::Info("Autoplay: the armory offers no booster pack");
      m_State = State::Detail;
      m_Frames = 0;
      return true;
    }
    m_PackTaken = true;
    engine::log::Info("Autoplay: booster pack taken for a rewarded video in the armory");
    run.hand.Tap(button);
    m_State = State::WaitPack;
    m_Frames = 0;
    return true;
  }

  // Taps through a booster-pack opening or a card unlock on screen; true while one shows.
  bool TapPresentations(const Context& run) {
    const foundation::UIFrame& frame = run.frame;
    if (auto* packs = frame.GetScreen<collection::BoosterPackOpeningSequence>();
        packs && frame.IsOpen<collection::BoosterPackOpeningSequence>()) {
      if (packs->IsWaitingForClick() && ++m_TapFrames > kFramesPerTap) {
        m_TapFrames = 0;
        std::size_t shown = 0;
        bool counting = false;
        for (const collection::BoosterPackCardController* card : packs->CachedCards()) {
          if (!card->GetGameObject().ActiveSelf()) continue;
          ++shown;
          counting = counting || !card->IsComplete();
        }
        if (shown == 0) {
          engine::log::Info("Autoplay: booster pack tapped open");
        } else if (counting) {
          engine::log::Info("Autoplay: booster pack tapped while its {} cards count up: final counts shown", shown);
        } else {
          engine::log::Info("Autoplay: booster pack of {} cards tapped to close", shown);
        }
        run.hand.TapScreen();
      }
      return true;
    }
    if (auto* unlock = frame.GetScreen<collection::CardUnlockedSequenceScreen>();
        unlock && frame.IsOpen<collection::CardUnlockedSequenceScreen>()) {
      if (++m_TapFrames > kFramesPerTap) {
        m_TapFrames = 0;
        const game::ICardData* card = unlock->ShownCard();
        engine::log::Info("Autoplay: new card {} presented, tapped", card ? card->CardNameKey() : "?");
        run.hand.TapScreen();
      }
      return true;
    }
    m_TapFrames = 0;
    return false;
  }

  bool Pick(collection::ArmoryScreen& screen, const Context& run) {
    if (!screen.IsReadyToBeShown()) return true;
    for (game::CardType type : {game::CardType::Mob, game::CardType::Cannon,
                                      game::CardType::Champion}) {
      collection::ArmorySection* section = screen.Section(type);
      if (!section) continue;
      for (auto [id, cell] : section->Cells()) {
        collection::CardUpgradeButton* button = cell->m_CardUpgradeButton.Get();
        engine::ui::Button* pay = button ? button->m_UpgradeButton.Get() : nullptr;
        if (!run.hand.CanTap(pay)) continue;
        const game::ICardData* card = cell->CardData();
        // Only the cards it plays with: a level on a card left in the deck buys nothing in
        // the level, and the coins it keeps buy fire-rate steps for the cannon in play.
        if (m_Armory && card && !m_Armory->IsCardSelected(*card)) continue;
        engine::log::Info("Autoplay: card {} levelled up for {} coins (level {}, coins {})",
                          card ? card->CardNameKey() : std::to_string(id), cell->CurrentPrice(),
                          card ? card->Level() : 0, m_Coins ? m_Coins->Coins() : -1);
        run.hand.Tap(pay);
        m_Paying = cell;
        m_State = State::Paying;
        return true;
      }
    }
    if (++m_Frames < kFramesToFindACard) return true;
    engine::log::Info("Autoplay: no card can be levelled up with {} coins", m_Coins ? m_Coins->Coins() : -1);
    m_State = State::Leaving;
    return true;
  }

  bool WaitForPayment(const Context&) {
    if (m_Paying && m_Paying->IsAnimatingLevelUpSpending()) return true;
    const game::ICardData* card = m_Paying ? m_Paying->CardData() : nullptr;
    engine::log::Info("Autoplay: level-up presented, card {} now level {}, coins {}",
                      card ? card->CardNameKey() : "?", card ? card->Level() : 0,
                      m_Coins ? m_Coins->Coins() : -1);
    m_State = State::Leaving;
    return true;
  }

  bool GoHome(home::NavBarScreensController& nav, const Context& run) {
    if (nav.SelectedScreen() == static_cast<game::INavBarScreen*>(nav.GetHomeScreen())) {
      m_State = State::Done;
      return false;
    }
    if (m_Frames++ == 0 && run.hand.Tap(kHomeButton)) {
      engine::log::Info("Autoplay: back to the home screen from the armory");
    }
    if (m_Frames > kFramesPerTap) m_Frames = 0;  // pressed again if the bar did not take it
    return true;
  }

  collection::IArmoryManager* m_Armory = nullptr;
  game::ICurrencyManager* m_Coins = nullptr;
  collection::ArmoryCardUpgrader* m_Paying = nullptr;
  State m_State = State::Open;
  int m_Frames = 0;
  int m_TapFrames = 0;
  int m_Waited = 0;
  bool m_PackTaken = false;
  bool m_PackShown = false;
  bool m_DetailShown = false;
  int m_VisitLevel = 0;
};

}  // namespace

std::unique_ptr<Step> MakeArmoryStep() { return std::make_unique<ArmoryStep>(); }

}  // namespace autoplay
