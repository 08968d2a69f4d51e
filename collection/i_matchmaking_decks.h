#pragma once
// The decks' way from the home screen into a match. Play hands the front card of every
// available card type, with where it is drawn on the home screen, to whatever receives the
// decks (the matchmaking screen); that screen's row of deck slots then flies the cards in, one
// after another, and reports when the last one has landed. The collection owns the row; the
// matchmaking screen builds and drives it through these ports.
//
//   collection::IMatchmakingDecks* decks = factory.CreateDecks(screenRoot);
//   decks->SetContinueAnimation([this] { ContinueAnimation(); });
//   decks->Setup(handedOver);     // when play is pressed
//   decks->TriggerAnimation();    // when the screen shows the decks

#include <functional>
#include <map>

#include "engine/math/vector.h"
#include "game/economy/card_type.h"

namespace engine {
class GameObject;
}

namespace game {
class ICardData;
}  // namespace game

namespace collection {


// A deck's front card and where it is drawn on the home screen.
struct ArmoryDeckFrontCardData {
  const game::ICardData* CardData = nullptr;
  engine::Vector3 CardPosition{};
};
using DeckFrontCards = std::map<game::CardType, ArmoryDeckFrontCardData>;

// Takes the decks when play is pressed.
class IMatchmakingDeckReceiver {
 public:
  virtual ~IMatchmakingDeckReceiver() = default;
  virtual void SetupDeck(const DeckFrontCards& decks) = 0;
};

// The row of flying decks.
class IMatchmakingDecks {
 public:
  virtual ~IMatchmakingDecks() = default;
  virtual void Setup(const DeckFrontCards& decks) = 0;
  virtual void TriggerAnimation() = 0;
  // Decks set up whose flight has not landed yet.
  virtual int PendingCards() const = 0;
  // Runs once the last deck of a set-up has landed.
  virtual void SetContinueAnimation(std::function<void()> continueAnimation) = 0;
  // The row's object (shown and hidden with the screen).
  virtual engine::GameObject& DecksObject() = 0;
};

// Builds a row of decks, one per card type, under `parent`; the row belongs to that parent.
class IMatchmakingDecksFactory {
 public:
  virtual ~IMatchmakingDecksFactory() = default;
  virtual IMatchmakingDecks& CreateDecks(engine::GameObject& parent) = 0;
};

}  // namespace collection
