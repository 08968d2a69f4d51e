/*
 * Builds small counters and banners for the game and season screens in code, and hands them to
 * those screens as callbacks bound in a container. The two Bind functions at the end run first and
 * only store lambdas; a widget is built when a screen calls its lambda with the parent object, so
 * services are looked up at that moment and not at binding time. The builders create the objects,
 * connect their components through handles, then resolve or inject what comes from the container.
 * The brick and star counters share one helper for their flying particles.
 */
#include "app/game_screen_widgets.h"

#include <memory>
#include <string>

#include "collection/i_armory_manager.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "game/economy/i_card_data.h"
#include "game/economy/i_stars_manager.h"
#include "game/screens/i_camera_manager.h"
#include "home/collect_stars_display.h"
#include "home/collected_resources.h"
#include "home/home_screen.h"
#include "home/i_diorama_progress.h"
#include "level/hud/game_screen.h"
#include "level/i_true_pvp_manager.h"
#include "online/match_widgets.h"
#include "season/season_screen.h"

namespace app {

namespace {

// A brick counter under the coins; each brick picked up flies for half a second from where it
// lay into the counter.
// The particles that fly a counter's units in to it, landing on `target`.
foundation::TargetedParticleSpawner& CounterParticles(engine::GameObject& root, const char* sprite,
                                                      float lifetime, float size,
                                                      engine::Transform& target) {
  // The particle system and the spawner both go on the root, so a root can serve one counter. Both
  // callers pass a target on a child of that root, which keeps the target in the same hierarchy as
  // the spawner that aims at it.
  auto& particles = root.AddComponent<engine::ParticleSystem>();
  particles.startLifetime = lifetime;
  particles.sprite = sprite;
  particles.size = size;
  auto& spawner = root.AddComponent<foundation::TargetedParticleSpawner>();
  spawner.m_ParticleSystem = engine::Handle<engine::ParticleSystem>(&particles);
  spawner.SetTarget(&target);
  foundation::CounterFlight::ShapeForCounter(spawner);
  return spawner;
}

// The number display sits on the label's own object, while the particles and the widget driving
// them sit on the root. Bricks fly to the label itself, since this counter has no icon.
engine::GameObject* MakeCollectedResources(engine::di::Container& c, engine::GameObject& screen) {
  namespace build = engine::ui::build;
  engine::GameObject& root = build::Rect(screen, "CollectedResources", {360, 80}, {300, 770});
  engine::ui::Text& label = build::Label(root, "Bricks", "0", {0, 0}, 48);
  auto& display = label.GetGameObject().AddComponent<home::EarnedResourcesDisplay>();
  display.m_Text = engine::Handle<engine::ui::Text>(&label);
  auto& spawner = CounterParticles(root, "brick", 0.5f, 40.0f, label.GetTransform());
  auto& collected = root.AddComponent<home::CollectedResources>();
  collected.m_ResourcesDisplay = engine::Handle<home::EarnedResourcesDisplay>(&display);
  collected.m_ParticleSpawner = engine::Handle<foundation::TargetedParticleSpawner>(&spawner);
  collected.m_UpdatedSfxEvent = {"Play_Brick"};
  // Only this component is injected, and only after its handles are set; the display and the
  // spawner get nothing from the container here.
  collected.Inject(c);
  return &root;
}

// One caption per kind of attack; the widget lights the one being played.
engine::GameObject* MakeBattleType(engine::di::Container& c, engine::GameObject& screen) {
  namespace build = engine::ui::build;
  engine::GameObject& root = build::Rect(screen, "BattleType", {600, 80}, {0, 450});
  // The root and its four captions all start inactive, so adding this widget to a screen shows
  // nothing until the root and one caption are activated.
  root.SetActive(false);
  auto& widget = root.AddComponent<home::BattleTypeWidget>();
  // The widget keeps a plain pointer, so the manager must outlive it. Resolve is used because this
  // widget needs the binding, unlike the stars manager below, which may be absent.
  widget.m_TruePvpManager = &c.Resolve<level::ITruePvpManager>();
  // The captions share one position and would overlap if two were active together.
  auto caption = [&root](const char* name, const char* text) {
    engine::GameObject& go = build::Label(root, name, text, {0, 0}, 52).GetGameObject();
    go.SetActive(false);
    return engine::Handle<engine::GameObject>(&go);
  };
  widget.m_RevengeRoot = caption("Revenge", "Revenge!");
  widget.m_CounterAttackRoot = caption("CounterAttack", "Counter-attack!");
  widget.m_DirectAttackRoot = caption("DirectAttack", "Attack!");
  widget.m_NormalBattleRoot = caption("NormalBattle", "Battle!");
  return &root;
}

// The player's stars, counted up as star particles land on them; always shown on the screen
// that holds it. Stars granted elsewhere while it shows fly in too, and stars granted without
// particles show at once.
class StarsCounterLabel final : public engine::Component {
 public:
  engine::Handle<home::CollectStarsDisplay> m_Display;
  // Null when no stars manager is bound; the label then keeps the text it was built with, as far
  // as this component is concerned.
  game::IStarsManager* m_Stars = nullptr;
  engine::Handle<engine::ui::Text> m_Text;

  // The text is refreshed first because changes made while disabled were not heard. The zero token
  // means not subscribed, so enabling twice in a row adds no second handler.
  void OnEnable() override {
    Show();
    if (m_Stars && m_Token == 0) {
      // The handler captures this component, so it has to be removed before the component goes
      // away; OnDisable does that and clears the token so a later enable subscribes again.
      m_Token = m_Stars->onStarsCollected.Add([this](game::EStarsSource, std::int32_t) { Show(); });
    }
  }
  void OnDisable() override {
    if (m_Stars && m_Token != 0) m_Stars->onStarsCollected.Remove(m_Token);
    m_Token = 0;
  }

 private:
  // The count as it stands (a count running shows its own figure).
  void Show() {
    // The counting display writes to the same label. With a count at 12 on its way to 15, writing
    // the manager's total here would jump the label to 15 before the particles land.
    home::CollectStarsDisplay* display = m_Display.Get();
    if (m_Stars && m_Text.Get() && !(display && display->IsCounting())) m_Text.Get()->SetText(std::to_string(m_Stars->Stars()));
  }
  engine::EventToken m_Token = 0;
};

engine::GameObject* MakeStarsCounter(engine::di::Container& c, engine::GameObject& header) {
  namespace build = engine::ui::build;
  engine::GameObject& root = build::Rect(header, "StarsCounter", {220, 80}, {0, 0});
  engine::ui::Image& icon = build::Panel(root, "StarIcon", {56, 56}, {-70, 0});
  icon.SetSprite("star");
  icon.SetColor({1.0f, 0.85f, 0.2f, 1.0f});
  engine::ui::Text& label = build::Label(root, "Stars", "0", {30, 0}, 44);
  if (auto* rect = label.GetGameObject().GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta({140, 70});
  // Stars land on the icon, not on the number as the bricks do.
  auto& spawner = CounterParticles(root, "star", 0.6f, 44.0f, icon.GetTransform());
  auto& display = root.AddComponent<home::CollectStarsDisplay>();
  display.m_Type = game::ERewardConfigType::Stars;
  display.m_PlayerProfileAlwaysVisible = true;
  display.m_ParticleSpawner = engine::Handle<foundation::TargetedParticleSpawner>(&spawner);
  // The counter's own root serves as the profile widget, paired with the always-visible flag
  // above.
  display.m_PlayerProfileWidget = engine::Handle<engine::GameObject>(&root);
  display.m_StarsText = engine::Handle<engine::ui::Text>(&label);
  display.m_OnStarArrivedToCounterEvent = {"Play_Star_Arrived"};
  auto& shown = root.AddComponent<StarsCounterLabel>();
  shown.m_Display = engine::Handle<home::CollectStarsDisplay>(&display);
  shown.m_Text = engine::Handle<engine::ui::Text>(&label);
  shown.m_Stars = c.TryResolve<game::IStarsManager>();
  // Injection comes last, once both components exist and their handles are set.
  c.InjectGameObject(root);
  return &root;
}

}  // namespace

void BindSeasonScreenWidgets(engine::di::Container& c) {
  auto widgets = std::make_unique<season::SeasonScreenWidgets>();
  engine::di::Container* container = &c;
  widgets->StarsCounter = [container](engine::GameObject& header) { return MakeStarsCounter(*container, header); };
  // The armory is looked up on each call, so it may be bound after this function runs.
  widgets->SelectCard = [container](int cardId) {
    auto* armory = container->TryResolve<collection::IArmoryManager>();
    // A missing armory and an unknown card id both give null and end in the same error. A non-null
    // card implies a non-null armory, so the call below needs no check of its own.
    if (const game::ICardData* card = armory ? armory->GetCard(cardId) : nullptr) {
      armory->SelectCard(*card);
    } else {
      engine::log::Error("Missions: the collection has no card {} to select", cardId);
    }
  };
  c.BindInstance<season::SeasonScreenWidgets>(std::move(widgets));
}

void BindGameScreenWidgets(engine::di::Container& c) {
  auto widgets = std::make_unique<level::GameScreenWidgets>();
  // The lambdas keep this pointer and the container receives the widget set that holds them, so
  // they must not be called once the container is gone.
  engine::di::Container* container = &c;
  widgets->CollectedResources = [container](engine::GameObject& screen) {
    return MakeCollectedResources(*container, screen);
  };
  widgets->BattleType = [container](engine::GameObject& screen) {
    return MakeBattleType(*container, screen);
  };
  // The rivals at the top between the home button and the counters; the opponent's card beside
  // the result screen's rewards.
  widgets->Rivals = [container](engine::GameObject& screen) {
    engine::GameObject& root = online::BuildLevelRivals(screen, {0, 860}).GetGameObject();
    // The online builder takes no container, so its components get their services here, after the
    // whole widget is built.
    container->InjectGameObject(root);
    return &root;
  };
  widgets->OpponentCard = [container](engine::GameObject& screen) {
    engine::GameObject& root = online::BuildOpponentCardWidget(screen, {360, 380}).GetGameObject();
    container->InjectGameObject(root);
    return &root;
  };
  c.BindInstance<level::GameScreenWidgets>(std::move(widgets));
}

}  // namespace app
