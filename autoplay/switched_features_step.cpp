// The screens that a feature switch file brings to the home screen, visited once a run after
// the first level, as a person looks at what is new: the card selector that a press on the
// cannon deck's card opens (card_selector_on.json), closed with its close button; and, with achievements on
// and no server PvP (whose step looks up a rival there), the profile that the home screen's
// profile button opens on its achievements tab, closed once its badges have been read.

#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "collection/card_controller.h"
#include "collection/decks.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "online/i_true_pvp_manager.h"
#include "online/profile_screen.h"
#include "season/achievement_screens.h"
#include "season/achievements_manager.h"

namespace autoplay {

namespace {

class SwitchedFeaturesStep final : public Step {
 public:
  void Inject(engine::di::Container& c) override {
    m_Achievements = c.TryResolve<season::AchievementsManager>();
    m_Pvp = c.TryResolve<online::ITruePvpManager>();
  }

  bool Update(const Context& run) override {
    switch (m_Phase) {
      case Phase::Idle:
        if (!run.atHome || run.levelsPlayed < 1) return false;
        Next(Phase::Deck);
        return true;
      case Phase::Deck: {
        // The deck shows once the screens before it have gone (a closing popup takes no taps).
        collection::DeckController* deck = CannonDeck(run);
        if (deck && PressCard(run, *deck)) {
          Next(Phase::Selector);
          return true;
        }
        if (deck && Wait(Phase::Profile)) return true;
        Next(Phase::Profile);
        return true;
      }
      case Phase::Selector: {
        const auto* popup = run.frame.GetScreen<collection::CardSelectorPopup>();
        if (!popup || popup->GetState() != foundation::ScreenState::Opened) return Wait(Phase::Profile);
        if (!Looked()) return true;
        engine::log::Info("Autoplay: the card selector opened from the home screen's cannon deck ({} cards)",
                          popup->Cells().size());
        if (run.hand.Tap(popup->m_CloseButton.Get())) engine::log::Info("Autoplay: the card selector closed");
        Next(Phase::Profile);
        return true;
      }
      case Phase::Profile:
        if (!run.atHome || !m_Achievements || !m_Achievements->IsFeatureEnabled() ||
            (m_Pvp && m_Pvp->IsFeatureEnabled())) {
          return Done();
        }
        if (run.hand.Tap(ProfileButton(run.frame))) {
          Next(Phase::Achievements);
          return true;
        }
        return Wait(Phase::Done);
      case Phase::Achievements: {
        auto* profile = run.frame.GetScreen<online::ProfileScreen>();
        if (!profile || profile->GetState() != foundation::ScreenState::Opened) return Wait(Phase::Done);
        if (!Looked()) return true;
        engine::GameObject* tab = profile->m_AchievementsScreen.Get();
        const auto* list = tab && tab->ActiveInHierarchy() ? tab->GetComponent<season::AchievementsScreen>() : nullptr;
        if (list) {
          engine::log::Info("Autoplay: the profile's achievements tab shows {} achievements", list->Badges().size());
        } else {
          engine::log::Warning("Autoplay: the profile opened without its achievements tab");
        }
        run.hand.Tap(profile->m_CloseButton.Get());
        return Done();
      }
      case Phase::Done:
        return false;
    }
    return false;
  }

 private:
  enum class Phase { Idle, Deck, Selector, Profile, Achievements, Done };
  // Half a second to read a screen; two seconds for one to open.
  static constexpr int kLookFrames = 30;
  static constexpr int kOpenFrames = 120;

  void Next(Phase phase) {
    m_Phase = phase;
    m_Looked = 0;
    m_Waited = 0;
  }
  bool Looked() { return ++m_Looked > kLookFrames; }
  // Holds while the screen may still open; then goes on without it.
  bool Wait(Phase otherwise) {
    if (++m_Waited < kOpenFrames) return true;
    Next(otherwise);
    return otherwise != Phase::Done;
  }
  bool Done() {
    m_Phase = Phase::Done;
    return false;
  }

  // The home screen's cannon deck, when its tap opens the card selector.
  static collection::DeckController* CannonDeck(const Context& run) {
    const auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    home::HomeScreen* home = menu ? menu->GetHomeScreen() : nullptr;
    if (!home) return nullptr;
    for (auto* deck : home->GetGameObject().GetComponentsInChildren<collection::DeckController>(false)) {
      if (deck->GetCardType() == game::CardType::Cannon && deck->OpensCardSelector()) return deck;
    }
    return nullptr;
  }

  // The deck's tap area lies unseen over its card: a person presses the card where it shows.
  static bool PressCard(const Context& run, const collection::DeckController& deck) {
    const engine::GameObject* face = deck.m_FrontCard.Get() ? &deck.m_FrontCard.Get()->GetGameObject() : nullptr;
    const auto* rect = face && face->ActiveInHierarchy() ? face->GetComponent<engine::ui::RectTransform>() : nullptr;
    const engine::ui::Button* button = deck.m_DeckButton.Get();
    if (!rect || !button || run.hand.Look().HitAt(rect->WorldRect().Center()) != &button->GetGameObject()) return false;
    run.hand.Down(rect->WorldRect().Center());
    run.hand.Up();
    return true;
  }

  static engine::GameObject* ProfileButton(const foundation::UIFrame& frame) {
    const auto* menu = frame.GetScreen<home::MainMenuScreen>();
    const home::HomeScreen* home = menu ? menu->GetHomeScreen() : nullptr;
    engine::GameObject* widget = home ? home->GetGameObject().FindInChildren("PlayerProfileWidget") : nullptr;
    return widget ? widget->FindInChildren("Button") : nullptr;
  }

  season::AchievementsManager* m_Achievements = nullptr;
  online::ITruePvpManager* m_Pvp = nullptr;
  Phase m_Phase = Phase::Idle;
  int m_Looked = 0;
  int m_Waited = 0;
};

}  // namespace

std::unique_ptr<Step> MakeSwitchedFeaturesStep() { return std::make_unique<SwitchedFeaturesStep>(); }

}  // namespace autoplay
