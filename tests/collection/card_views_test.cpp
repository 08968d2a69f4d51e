/*
 * Checks what a card cell displays for a given card state: its face, level text, progress bar and
 * progress particles. The fixture builds the cell by hand from separate widgets and joins them
 * through a CardController, which passes card data on to the visual and the progress effect. Tests
 * go through the controller for whole-card looks and call the effect directly for bar positions
 * and timing. The small duplicate counter is tested on its own at the end.
 */
#include <memory>

#include <gtest/gtest.h>

#include "collection/card_controller.h"
#include "collection/card_data.h"
#include "collection/card_progress_effect.h"
#include "collection/card_visual.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "tests/collection/collection_fixtures.h"

namespace collection {
namespace {

// One card cell: face, progress bar with edge, particle emitter and one particle system.
struct CardCell : ::testing::Test {
  CardCell() {
    localization.Set("ArmoryUpgradeMax", "MAX");
    localization.Set("card_1", "Twin");
    engine::GameObject& root = loop.Scenes().CreateGameObject("Card");
    // Creates a named object under the card's root, so that the parts form one hierarchy.
    auto child = [&root, this](const char* name) -> engine::GameObject& {
      engine::GameObject& go = loop.Scenes().CreateGameObject(name);
      go.GetTransform().SetParent(&root.GetTransform());
      return go;
    };
    visual = &root.AddComponent<CardVisual>();
    visual->m_Localization = &localization;
    visual->m_MainImage = child("Main").AddComponent<engine::ui::Image>();
    visual->m_BgImage = child("Bg").AddComponent<engine::ui::Image>();
    outline = &child("Outline").AddComponent<engine::ui::Image>();
    visual->m_BackgroundImage = outline;
    name = &child("Name").AddComponent<engine::ui::Text>();
    visual->m_CannonNameText = name;
    level = &child("Level").AddComponent<engine::ui::Text>();
    visual->m_LevelValue = level;
    label = &child("LevelLabel");
    visual->m_LevelLabel = label;
    selected = &child("Selected");
    visual->m_SelectedBackground = selected;
    visual->m_SelectedCheckMark = child("Check");
    visual->m_BgSpriteActive = "bg_active";
    visual->m_BgSpriteLocked = "bg_locked";
    visual->m_TextColorDefault = engine::Color{0.5f, 0.5f, 0.5f, 1.0f};

    progressRoot = &child("Progress");
    effect = &root.AddComponent<CardProgressEffect>();
    effect->m_ProgressRoot = progressRoot;
    fill = &child("Fill").AddComponent<engine::ui::Image>();
    effect->m_FillProgressImage = fill;
    edge = &child("Edge").AddComponent<engine::ui::RectTransform>();
    effect->m_EdgeFollowProgressTransform = edge;
    emitter = &child("Emitter").AddComponent<engine::ui::RectTransform>();
    effect->m_ParticleFollowProgressTransform = emitter;
    // The edge travels from -100 to 100, while the emitter is held within -80 to 80. The narrower
    // range makes the two differ at both ends, so a missing clamp would be noticed.
    effect->m_PosMinY = -100.0f;
    effect->m_PosMaxY = 100.0f;
    effect->m_ClampMinY = -80.0f;
    effect->m_ClampMaxY = 80.0f;
    particle = &child("Particles").AddComponent<foundation::UIParticle>();
    effect->m_UIParticles = {particle};

    controller = &root.AddComponent<CardController>();
    controller->m_CardVisual = visual;
    controller->m_CardProgressEffect = effect;
  }

  engine::FrameLoop loop;
  foundation::InMemoryLocalization localization;
  // These pointers own nothing; they refer to objects created through loop and are kept so tests
  // can read the widgets directly.
  CardVisual* visual;
  engine::ui::Image* outline;
  engine::ui::Text* name;
  engine::ui::Text* level;
  engine::GameObject* label;
  engine::GameObject* selected;
  engine::GameObject* progressRoot;
  CardProgressEffect* effect;
  engine::ui::Image* fill;
  engine::ui::RectTransform* edge;
  engine::ui::RectTransform* emitter;
  foundation::UIParticle* particle;
  CardController* controller;
  // A maximum level of 5 keeps the top level within easy reach, and the price of 1500 is the base
  // for the progress fractions.
  CardConfig config = test_support::Card(1, game::CardType::Cannon, 0, 1500, 10, 5);
};

TEST_F(CardCell, MaximumLevelShowsTheMaxTextSmaller) {
  // Level 5 equals the config's maximum, so the card starts out complete.
  CardData card(config, std::make_shared<CardState>(true, 1500, 5, 0));
  controller->InitDeck(card, false, false, true, false);
  EXPECT_EQ(level->GetText(), "MAX");
  EXPECT_EQ(level->FontSize(), 40);
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_FALSE(progressRoot->ActiveSelf());
  EXPECT_FALSE(selected->ActiveSelf());
  // The state is changed behind the controller's back, then only the level is updated. Going from
  // MAX back to a number must restore the larger font and the level label too.
  card.State()->Level = 4;
  controller->UpdateLevel();
  EXPECT_EQ(level->GetText(), "4");
  EXPECT_EQ(level->FontSize(), 60);
  EXPECT_TRUE(label->ActiveSelf());
}

TEST_F(CardCell, LockedArmoryCardLooksLocked) {
  CardData card(config, std::make_shared<CardState>(false, 1500, 1, 0));
  controller->InitArmory(card, false, false);
  EXPECT_EQ(visual->MainImageMaterial(), "CardLocked");
  EXPECT_FALSE(outline->Enabled());
  EXPECT_FALSE(level->GetGameObject().ActiveSelf());
  EXPECT_FALSE(progressRoot->ActiveSelf());
  EXPECT_EQ(name->GetText(), "Twin");
  EXPECT_FLOAT_EQ(name->GetColor().r, 0.5f);

  CardData owned(config, std::make_shared<CardState>(true, 750, 1, 0));
  // The same cell is reused for an owned card, as when a grid is refilled, so each locked look has
  // to be undone: the material, the outline and the hidden progress.
  controller->InitArmory(owned, true, true);
  EXPECT_TRUE(visual->MainImageMaterial().empty());
  EXPECT_TRUE(outline->Enabled());
  EXPECT_TRUE(selected->ActiveSelf());
  EXPECT_TRUE(progressRoot->ActiveSelf());
  // 750 of 1500 coins are still owed, so (1500 - 750) / 1500 = 0.5 of the bar is filled.
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
}

TEST_F(CardCell, ProgressMovesTheEdgeAndClampsTheEmitter) {
  struct Case {
    float progress;
    float edgeY;
    float emitterY;
  };
  // The edge sits at -100 + 200 * progress, so 0.5 gives 0. Progress above 1 is treated as 1: 2.0
  // puts the edge at 100, not 300.
  for (const Case& c : {Case{0.0f, -100.0f, -80.0f}, Case{1.0f, 100.0f, 80.0f},
                        Case{0.5f, 0.0f, 0.0f}, Case{2.0f, 100.0f, 80.0f}}) {
    effect->UpdateProgress(c.progress, false);
    EXPECT_FLOAT_EQ(edge->AnchoredPosition().y, c.edgeY) << c.progress;
    EXPECT_FLOAT_EQ(emitter->AnchoredPosition().y, c.emitterY) << c.progress;
  }
}

TEST_F(CardCell, ParticlesStopAfterTheLastStep) {
  effect->UpdateProgress(0.3f, true);
  EXPECT_TRUE(particle->IsPlaying());
  effect->Tick(0.15f);
  effect->UpdateProgress(0.4f, true);  // a new coin keeps them going
  // By now 0.3 s have passed since the first step but only 0.15 s since the second, so the
  // particles play on only if each step restarts their time.
  effect->Tick(0.15f);
  EXPECT_TRUE(particle->IsPlaying());
  // This brings the time since the last step to 0.25 s, which must be enough to stop them.
  effect->Tick(0.1f);
  EXPECT_FALSE(particle->IsPlaying());
}

TEST(AmountOfCardsProgressTest, TextAndBar) {
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Amount");
  auto& amount = go.AddComponent<AmountOfCardsProgressController>();
  auto& text = go.AddComponent<engine::ui::Text>();
  auto& bar = go.AddComponent<engine::ui::Image>();
  amount.m_CardProgressLabel = text;
  amount.m_ProgressBar = bar;
  // Four of five gives the text 4/5 and a fill of 4 / 5 = 0.8.
  amount.SetProgress(4, 5);
  EXPECT_EQ(text.GetText(), "4/5");
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.8f);
}

}  // namespace
}  // namespace collection
