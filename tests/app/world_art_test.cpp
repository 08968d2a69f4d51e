// The world drawn from the atlas: every unit picture exists and a unit shows the side it walks
// on and its step; giants are drawn larger; gates carry their plate; the clips' direction rule
// picks the side; deaths and gate copies leave pooled effects; the drawn camera blends over a
// cut and is the game's camera otherwise; every sound event is heard as one of the effects;
// each emoji of the list is drawn as a face of its own from the icon font.

#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_sounds.h"
#include "app/world_art.h"
#include "app/world_effects.h"
#include "app/world_renderer.h"
#include "engine/render/font.h"
#include "online/emoji_configs.h"
#include "game/screens/render_camera.h"
#include "tests/app/lane_camera.h"

namespace {

using engine::Vector3;
using engine::audio::SoundEffect;
using Kind = engine::render::DrawCommand::Kind;

game::RenderCamera Camera() { return ::test_support::LaneCamera(); }

class WorldArt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    atlas = app::BuildGameAtlas().release();
    sprites = new app::WorldSprites(app::WorldSprites::From(*atlas));
  }
  static void TearDownTestSuite() {
    delete sprites;
    delete atlas;
  }
  static engine::render::SpriteAtlas* atlas;
  static app::WorldSprites* sprites;
};
engine::render::SpriteAtlas* WorldArt::atlas = nullptr;
app::WorldSprites* WorldArt::sprites = nullptr;

TEST_F(WorldArt, EveryUnitPictureExistsAndTheSidesAndStepsDiffer) {
  for (int team = 0; team < app::kUnitTeams; ++team) {
    for (int kind = 0; kind < app::kUnitKinds; ++kind) {
      for (int size = 0; size < app::kUnitSizes; ++size) {
        for (int dir = 0; dir < app::kUnitDirections; ++dir) {
          for (int frame = 0; frame < app::kWalkFrames; ++frame) {
            ASSERT_NE(sprites->units[team][kind][size][dir][frame], nullptr)
                << team << " " << kind << " " << size << " " << dir << " " << frame;
          }
        }
      }
    }
  }
  for (auto* r : {sprites->gate, sprites->superGate, sprites->powerUpGate, sprites->plate, sprites->crate,
                  sprites->barrel, sprites->door, sprites->bridge, sprites->base, sprites->tower,
                  sprites->carrier, sprites->cannon, sprites->coin, sprites->brick, sprites->star,
                  sprites->shield, sprites->spark, sprites->puff, sprites->house, sprites->plot}) {
    EXPECT_NE(r, nullptr);
  }
  // Seen from the front (walking towards the camera) and from behind, and two steps apart, a
  // unit's pictures differ.
  auto pixels = [&](const engine::render::AtlasRegion* r) {
    std::vector<engine::Color> out;
    for (int y = 0; y < static_cast<int>(r->size.y); ++y) {
      for (int x = 0; x < static_cast<int>(r->size.x); ++x) {
        out.push_back(atlas->PixelAt(static_cast<int>(r->u * atlas->Width()) + x,
                                     static_cast<int>(r->v * atlas->Height()) + y));
      }
    }
    return out;
  };
  const auto& unit = sprites->units[0][0][1];
  EXPECT_NE(pixels(unit[4][0]), pixels(unit[0][0]));
  EXPECT_NE(pixels(unit[4][0]), pixels(unit[4][1]));
  EXPECT_NE(pixels(unit[2][0]), pixels(unit[6][0]));
  // Teams differ in colour.
  EXPECT_NE(pixels(sprites->units[0][0][1][4][0]), pixels(sprites->units[1][0][1][4][0]));
}

TEST_F(WorldArt, AUnitIsDrawnFromItsSideAndStepAndAGiantLarger) {
  app::WorldSnapshot world;
  app::WorldSnapshot::Unit u;
  u.position = {0.0f, 0.0f, 10.0f};
  u.radius = 0.5f;
  u.direction = 2;
  u.frame = 3;
  world.units.push_back(u);
  u.position.x = 3.0f;
  u.type = battle::UnitType::GIANT;
  world.units.push_back(u);
  engine::render::DrawList list;
  app::DrawWorld(world, Camera(), list, sprites);
  ASSERT_EQ(list.Sprites().size(), 2u);
  EXPECT_TRUE(list.Discs().empty());
  // Each quad's picture, by its texture corner.
  auto height = [](const engine::render::SpriteQuad& q) { return q.points[3].y - q.points[0].y; };
  const engine::render::SpriteQuad* giant = nullptr;
  const engine::render::SpriteQuad* plain = nullptr;
  for (const auto& q : list.Sprites()) {
    for (int size = 0; size < app::kUnitSizes; ++size) {
      const auto* r = sprites->units[0][static_cast<int>(battle::UnitType::NORMAL)][size][2][3];
      if (std::fabs(q.uv[3].x - r->u) < 1e-6f && std::fabs(q.uv[3].y - r->v) < 1e-6f) plain = &q;
      const auto* g = sprites->units[0][static_cast<int>(battle::UnitType::GIANT)][size][2][3];
      if (std::fabs(q.uv[3].x - g->u) < 1e-6f && std::fabs(q.uv[3].y - g->v) < 1e-6f) giant = &q;
    }
  }
  ASSERT_NE(plain, nullptr) << "the normal unit is not drawn from its side's and step's picture";
  ASSERT_NE(giant, nullptr);
  EXPECT_GT(height(*giant), height(*plain) * 1.2f);
}

TEST_F(WorldArt, AGateStandsWithItsPlateAndLabel) {
  app::WorldSnapshot world;
  world.lanes.push_back({{0, 0, 0}, {0, 0, 40}, 10.0f});
  app::WorldSnapshot::Element gate;
  gate.kind = app::WorldSnapshot::Element::Kind::Gate;
  gate.position = {0.0f, 0.0f, 12.0f};
  gate.width = 4.0f;
  gate.label = "x2";
  world.elements.push_back(gate);
  engine::render::DrawList list;
  app::DrawWorld(world, Camera(), list, sprites);
  int texts = 0;
  for (const auto& c : list.Commands()) texts += c.kind == Kind::Text && c.text == "x2" ? 1 : 0;
  EXPECT_EQ(texts, 1);
  auto uses = [&](const engine::render::AtlasRegion* r) {
    for (const auto& q : list.Sprites()) {
      if (q.uv[0].x >= r->u - 1e-6f && q.uv[1].x <= r->u + r->uWidth + 1e-6f &&
          q.uv[2].y >= r->v - 1e-6f && q.uv[0].y <= r->v + r->vHeight + 1e-6f) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(uses(sprites->gate));
  EXPECT_TRUE(uses(sprites->plate));
}

// The code point of a glyph of the icon font (three UTF-8 bytes).
char32_t CodePoint(const std::string& utf8) {
  if (utf8.size() != 3) return 0;
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

TEST(WorldArtRules, EachEmojiOfTheListIsAFaceOfItsOwnInTheIconFont) {
  std::ifstream file("assets/online/EmojiConfigs.json");
  ASSERT_TRUE(file) << "run from the project folder";
  const online::EmojiConfigs emojis = online::EmojiConfigs::FromJson(nlohmann::json::parse(file));
  ASSERT_GE(emojis.m_Configs.size(), 2u);
  std::unique_ptr<engine::render::Font> font = engine::render::Font::Open(app::kIconFontPath);
  ASSERT_NE(font, nullptr) << "scripts/setup installs the icon font";
  auto* ttf = static_cast<TTF_Font*>(font->AtSize(32));
  ASSERT_NE(ttf, nullptr);
  std::set<std::string> faces;
  for (const online::EmojiConfig& emoji : emojis.m_Configs) {
    // The menu draws the face's template, the received attack its effect: the same face.
    const auto face = app::IconForSprite(emoji.m_Prefab);
    const auto received = app::IconForSprite(emoji.m_ReceivedAttackUIFxPrefab);
    ASSERT_TRUE(face && received) << emoji.m_Prefab;
    EXPECT_EQ(received->glyph, face->glyph) << emoji.m_Prefab;
    EXPECT_TRUE(TTF_GlyphIsProvided32(ttf, static_cast<Uint32>(CodePoint(face->glyph)))) << emoji.m_Prefab;
    faces.insert(face->glyph);
  }
  EXPECT_EQ(faces.size(), emojis.m_Configs.size()) << "two faces are two glyphs";
  // A sprite that only shares a face's word is not an emoji ("cool" in a cooldown).
  const auto cooldown = app::IconForSprite("CooldownTimer");
  ASSERT_TRUE(cooldown);
  EXPECT_NE(cooldown->glyph, app::IconForSprite("Emoji_Cool")->glyph);
}

TEST(WorldArtRules, TheClipsDirectionRulePicksTheSide) {
  struct Case {
    float angle;
    int direction;
  };
  const Case cases[] = {{0.0f, 0},    {22.5f, 0},   {22.6f, 7},  {67.5f, 7},  {90.0f, 6},
                        {135.0f, 5},  {180.0f, 4},  {202.5f, 4}, {225.0f, 3}, {270.0f, 2},
                        {300.0f, 1},  {337.5f, 1},  {337.6f, 0}, {359.9f, 0}, {NAN, 4}};
  for (const Case& c : cases) EXPECT_EQ(app::DirectionForAngle(c.angle), c.direction) << c.angle;
}

TEST(WorldArtRules, EverySoundEventIsHeardAsOneOfTheEffects) {
  struct Case {
    const char* event;
    std::optional<SoundEffect> effect;
  };
  const Case cases[] = {{"Play_Cannon_Shoot", SoundEffect::Shot},
                        {"Play_Cannon_Shoot_Big", SoundEffect::Shot},
                        {"Diorama_Damage", SoundEffect::Hit},
                        {app::kUnitDeathEvent, SoundEffect::Death},
                        {app::kGateCopyEvent, SoundEffect::Gate},
                        {app::kRewardArrivedEvent, SoundEffect::Coin},
                        {"Play_Card_Amount_Increase", SoundEffect::Coin},
                        {"Play_Card_LevelUp", SoundEffect::Celebration},
                        {"Play_Fever_Full", SoundEffect::Celebration},
                        {"Play_UI_CardDetail", SoundEffect::Button},
                        {"Play_LoadingScreen_Show", SoundEffect::Button},
                        {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(app::SoundForEvent(c.event), c.effect) << c.event;
}

TEST(WorldEffects, DeathsAndGateCopiesLeaveEffectsFromAFixedPool) {
  app::WorldEffects effects;
  app::WorldSnapshot world;
  app::WorldSnapshot::Element gate;
  gate.kind = app::WorldSnapshot::Element::Kind::Gate;
  gate.position = {0.0f, 0.0f, 10.0f};
  gate.width = 4.0f;
  world.elements.push_back(gate);
  app::WorldSnapshot::Unit u;
  u.id = 1;
  u.position = {0.0f, 0.0f, 2.0f};
  world.units.push_back(u);
  effects.Update(world, 1.0f / 60.0f);
  EXPECT_EQ(effects.Live(), 0u);
  // It dies, and a copy appears at the gate.
  world.units[0].dead = true;
  u.id = 2;
  u.position = {0.5f, 0.0f, 10.5f};
  world.units.push_back(u);
  world.effects.clear();
  effects.Update(world, 1.0f / 60.0f);
  EXPECT_EQ(effects.Deaths(), 1);
  EXPECT_EQ(effects.Copies(), 1);
  ASSERT_EQ(world.effects.size(), 2u);
  // A unit appearing away from any gate is no copy; the effects end with their time.
  u.id = 3;
  u.position = {0.0f, 0.0f, 30.0f};
  world.units.push_back(u);
  effects.Update(world, 1.0f / 60.0f);
  EXPECT_EQ(effects.Copies(), 1);
  world.effects.clear();
  effects.Update(world, 1.0f);
  EXPECT_EQ(effects.Live(), 0u);

  // A crowd dying at once: only so many new ones a frame, never more than the pool.
  app::WorldSnapshot crowd;
  for (std::uintptr_t i = 1; i <= 2000; ++i) {
    app::WorldSnapshot::Unit m;
    m.id = 100 + i;
    crowd.units.push_back(m);
  }
  app::WorldEffects many;
  many.Update(crowd, 0.0f);
  for (auto& m : crowd.units) m.dead = true;
  many.Update(crowd, 0.0f);
  EXPECT_EQ(static_cast<int>(many.Live()), app::WorldEffects::kMaxNewPerFrame);
  for (int frame = 0; frame < 100; ++frame) {
    for (auto& m : crowd.units) {
      m.dead = !m.dead;
    }
    many.Update(crowd, 0.0f);
  }
  EXPECT_LE(many.Live(), app::WorldEffects::kCapacity);
}

TEST(CameraBlend, TheDrawnCameraIsTheGamesUntilACutThenGlidesToIt) {
  app::CameraBlend blend;
  game::RenderCamera camera = Camera();
  EXPECT_EQ(blend.Follow(camera, 1.0f / 60.0f).Position, camera.Position);
  camera.Position.z += 0.5f;  // following: no blend
  EXPECT_EQ(blend.Follow(camera, 1.0f / 60.0f).Position, camera.Position);
  const Vector3 before = camera.Position;
  camera.Position.x += 20.0f;  // a cut
  const game::RenderCamera first = blend.Follow(camera, 1.0f / 60.0f);
  EXPECT_TRUE(blend.Blending());
  EXPECT_LT(std::fabs(first.Position.x - before.x), 1.0f);
  game::RenderCamera drawn = first;
  for (int i = 0; i < 60; ++i) drawn = blend.Follow(camera, 1.0f / 60.0f);
  EXPECT_FALSE(blend.Blending());
  EXPECT_EQ(drawn.Position, camera.Position);
  // Another place altogether: no glide across the world.
  camera.Position.y -= 3000.0f;
  EXPECT_EQ(blend.Follow(camera, 1.0f / 60.0f).Position, camera.Position);
}

}  // namespace
