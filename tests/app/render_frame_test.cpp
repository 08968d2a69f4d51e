// The game's frame as a person sees it, drawn offscreen from the running game: the lane where
// the camera puts it on the grass, the allies' units in the allies' colour, drawn from the
// sprite atlas rather than flat fills, a button's text inside the button; the screenshot option
// writes that picture; texts are measured alike without window.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/fresh_folder.h"
#include "app/game_flow_manager.h"
#include "app/game_host.h"
#include "app/world_renderer.h"
#include "battle/bridge/game_controller_bridge.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "home/main_menu_screen.h"
#include "home/main_menu_state.h"
#include "level/cameras/camera_manager.h"
#include "level/cannon/character.h"
#include "level/gameplay_state.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

std::string Fresh(const std::string& name) {
  auto dir = ::test_support::FreshFolder("velmora_render_" + name);
  return dir.string();
}

app::GameOptions Options(const std::string& name) {
  app::GameOptions options;
  options.dataDir = Fresh(name);
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  return options;
}

bool Near(Color a, Color b, float tolerance = 0.03f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}

// The lane's paving: a grey, darker at its edges and far end than in its middle.
bool LaneLike(Color c) {
  const float hi = std::max({c.r, c.g, c.b});
  const float lo = std::min({c.r, c.g, c.b});
  return hi - lo < 0.12f && hi > 0.2f && hi < 0.7f;
}
bool GrassLike(Color c) { return c.g > c.r + 0.1f && c.g > c.b + 0.05f; }
// Which team's colour dominates.
bool BlueLike(Color c) { return c.b > c.r + 0.15f; }

// A PNG's pixels, read with y up as the game's screen.
class Png {
 public:
  explicit Png(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
      m_Surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Png() {
    if (m_Surface) SDL_FreeSurface(m_Surface);
  }
  bool Loaded() const { return m_Surface != nullptr; }
  Vector2 Size() const { return {static_cast<float>(m_Surface->w), static_cast<float>(m_Surface->h)}; }
  Color At(Vector2 p) const {
    const int x = static_cast<int>(p.x);
    const int y = m_Surface->h - 1 - static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= m_Surface->w || y >= m_Surface->h) return Color::Clear();
    const auto* px = static_cast<const Uint8*>(m_Surface->pixels) + y * m_Surface->pitch + x * 4;
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1.0f};
  }

 private:
  SDL_Surface* m_Surface = nullptr;
};

TEST(RenderFrame, ALevelInPlayShowsTheLaneWhereTheCameraPutsItAndTheAlliesInTheirColour) {
  engine::log::SetConsoleEnabled(false);
  app::GameOptions options = Options("level");
  options.autoplay = true;
  options.frames = 600;
  options.screenshot = (std::filesystem::path(options.dataDir).parent_path() /
                        "velmora_render_level.png").string();
  std::filesystem::remove(options.screenshot);
  app::GameHost host(options);
  ASSERT_TRUE(host.Boot());
  EXPECT_FALSE(host.HasWindow());
  ASSERT_EQ(host.Run({}), 0);

  // The game is still there after its last frame: what it shows is read from it.
  Png png(options.screenshot);
  ASSERT_TRUE(png.Loaded()) << options.screenshot;
  auto& ui = host.Project().Resolve<engine::ui::UISystem>();
  EXPECT_EQ(png.Size(), ui.ScreenSize());
  ASSERT_NE(host.GameScene(), nullptr);
  const auto* cameras = host.GameScene()->TryResolve<level::SceneCameras>();
  ASSERT_TRUE(cameras && cameras->main);
  const app::WorldSnapshot world = app::CollectWorld(
      host.Loop().Scenes(), host.GameScene()->TryResolve<battle::GameControllerBridge>());
  const game::RenderCamera camera = app::ViewCamera(*cameras->main, world);

  ASSERT_FALSE(world.lanes.empty());
  const app::WorldSnapshot::Lane& lane = world.lanes.front();
  auto onLane = [&](float along, float side) {
    const Vector3 p = lane.start + (lane.end - lane.start) * along + Vector3{side, 0.0f, 0.0f};
    const Vector3 s = camera.WorldToScreenPoint(p);
    return Vector2{s.x, s.y};
  };
  // The lane's edges, where nothing stands on it, and the grass beside it.
  for (float along : {0.15f, 0.5f}) {
    for (float side : {-0.4f, 0.4f}) {
      const Vector2 at = onLane(along, side * lane.width);
      const Color c = png.At(at);
      EXPECT_TRUE(LaneLike(c)) << along << " " << side << " at " << at.x << "," << at.y << ": "
                               << c.r << " " << c.g << " " << c.b;
    }
    int besideShown = 0;
    for (float side : {-1.0f, 1.0f}) {
      const Vector2 beside = onLane(along, side * lane.width * 0.75f);
      if (beside.x < 0.0f || beside.x >= png.Size().x || beside.y < 0.0f || beside.y >= png.Size().y) continue;
      ++besideShown;
      EXPECT_TRUE(GrassLike(png.At(beside))) << along << " " << side;
    }
    EXPECT_GT(besideShown, 0) << along;
  }

  // Every ally on the field is drawn; most show their body in the allies' colour (others may
  // cover a few).
  int allies = 0;
  int shown = 0;
  for (const app::WorldSnapshot::Unit& u : world.units) {
    if (u.team != 0 || u.dead) continue;
    ++allies;
    const Vector3 foot = camera.WorldToScreenPoint(u.position);
    const Vector3 top = camera.WorldToScreenPoint(u.position + Vector3{0.0f, u.radius, 0.0f});
    const float h = (top.y - foot.y) * 2.0f * app::kUnitSpriteScale;
    const Color c = png.At({foot.x, foot.y + h * 0.38f});
    shown += BlueLike(c) ? 1 : 0;
  }
  ASSERT_GT(allies, 0) << "the scripted player put no unit on the field";
  EXPECT_GE(shown * 2, allies) << shown << " of " << allies;
  // An enemy's colour is not an ally's.
  EXPECT_FALSE(Near(app::UnitColor(1, battle::UnitType::NORMAL),
                    app::UnitColor(0, battle::UnitType::NORMAL), 0.2f));
}

// Drawn from the atlas, the picture has the many shades of shaded, anti-aliased sprites: the 12
// most common colours cover well under the whole of it (flat fills: nearly all of it).
TEST(RenderFrame, ALevelInPlayIsDrawnFromTheAtlasNotFromFlatFills) {
  engine::log::SetConsoleEnabled(false);
  app::GameOptions options = Options("atlas");
  options.autoplay = true;
  options.frames = 600;
  app::GameHost host(options);
  ASSERT_TRUE(host.Boot());
  ASSERT_EQ(host.Run({}), 0);
  ASSERT_NE(host.GameScene(), nullptr);
  const app::WorldSnapshot world = app::CollectWorld(
      host.Loop().Scenes(), host.GameScene()->TryResolve<battle::GameControllerBridge>());
  ASSERT_FALSE(world.units.empty());
  ASSERT_TRUE(std::any_of(world.elements.begin(), world.elements.end(), [](const auto& e) {
    return e.kind == app::WorldSnapshot::Element::Kind::Gate;
  })) << "no gate in the picture";

  const Vector2 screen = host.Project().Resolve<engine::ui::UISystem>().ScreenSize();
  const int w = static_cast<int>(screen.x);
  const int h = static_cast<int>(screen.y);
  auto renderer = engine::render::Renderer::Offscreen(w, h);
  ASSERT_NE(renderer, nullptr);
  host.DrawFrame(*renderer);
  EXPECT_GT(renderer->SpriteBatches(), 0u);
  const std::vector<std::uint8_t> px = renderer->ReadPixels();
  ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h * 4u);
  std::unordered_map<std::uint32_t, std::size_t> counts;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    ++counts[static_cast<std::uint32_t>(px[i]) << 16 | static_cast<std::uint32_t>(px[i + 1]) << 8 | px[i + 2]];
  }
  std::vector<std::size_t> sorted;
  for (const auto& [colour, n] : counts) sorted.push_back(n);
  std::sort(sorted.rbegin(), sorted.rend());
  std::size_t top = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(12, sorted.size()); ++i) top += sorted[i];
  const double share = static_cast<double>(top) / (static_cast<double>(w) * h);
  EXPECT_LT(share, 0.85) << counts.size() << " colours";
  // The frame is opaque, and the field beside the lane shows the ground, not the clear target.
  std::size_t clear = 0;
  for (std::size_t i = 3; i < px.size(); i += 4) clear += px[i] < 255 ? 1 : 0;
  EXPECT_EQ(clear, 0u);
  for (float x : {0.05f, 0.95f}) {
    for (float y : {0.3f, 0.5f}) {
      const Color c = renderer->PixelAt(static_cast<int>(x * static_cast<float>(w)), static_cast<int>(y * static_cast<float>(h)));
      EXPECT_TRUE(GrassLike(c)) << x << "," << y << ": " << c.r << " " << c.g << " " << c.b;
    }
  }
}

TEST(RenderFrame, TheMainMenuDrawsAButtonsTextInsideItsRectangle) {
  engine::log::SetConsoleEnabled(false);
  app::GameHost host(Options("menu"));
  ASSERT_TRUE(host.Boot());
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
  };
  auto flow = [&] { return host.Loop().Scenes().FindObjectOfType<app::GameFlowManager>(); };
  frames(120);
  ASSERT_NE(flow(), nullptr);
  flow()->GetGameplayState()->FinishGameplay();
  frames(120);
  ASSERT_EQ(flow()->CurrentState(), flow()->GetMainMenuState());

  // The menu's screen holds no widget of its own yet: a button like the ones it will hold.
  auto& frame = host.GameScene()->Resolve<foundation::UIFrame>();
  auto* menu = frame.GetScreen<home::MainMenuScreen>();
  ASSERT_NE(menu, nullptr);
  // The home screen's own widgets (the deck strip) would be drawn around the test's button.
  menu->HideEverything();
  engine::GameObject& button = menu->GetGameObject().CreateChild("PlayButton");
  auto& rect = engine::ui::EnsureRectTransform(button);
  rect.SetSizeDelta({600, 180});
  auto& image = button.AddComponent<engine::ui::Image>();
  image.SetColor({0.1f, 0.6f, 0.2f, 1.0f});
  button.AddComponent<engine::ui::Button>();
  engine::GameObject& label = button.CreateChild("Label");
  engine::ui::EnsureRectTransform(label).Stretch();
  auto& text = label.AddComponent<engine::ui::Text>();
  text.SetText("PLAY");
  text.SetFontSize(96);
  text.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  frames(1);

  auto& ui = host.Project().Resolve<engine::ui::UISystem>();
  auto renderer = engine::render::Renderer::Offscreen(static_cast<int>(ui.ScreenSize().x),
                                                      static_cast<int>(ui.ScreenSize().y));
  ASSERT_NE(renderer, nullptr);
  host.DrawFrame(*renderer);
  const engine::Rect r = rect.WorldRect();
  ASSERT_GT(r.width, 0.0f);
  int white = 0;
  int whiteOutside = 0;
  for (float y = r.y - 40; y < r.y + r.height + 40; y += 1.0f) {
    for (float x = r.x - 40; x < r.x + r.width + 40; x += 1.0f) {
      const Color c = renderer->PixelAt(static_cast<int>(x), static_cast<int>(y));
      if (!(c.r > 0.8f && c.g > 0.8f && c.b > 0.8f)) continue;
      (r.Contains({x, y}) ? white : whiteOutside)++;
    }
  }
  EXPECT_GT(white, 200) << "the label's text is not drawn";
  EXPECT_EQ(whiteOutside, 0);
  // The button's own image is drawn in its colour inside it, with rounded corners.
  const Color inside = renderer->PixelAt(static_cast<int>(r.x + r.width * 0.1f), static_cast<int>(r.y + r.height * 0.6f));
  EXPECT_GT(inside.g, inside.r + 0.2f);
  EXPECT_GT(inside.g, inside.b + 0.2f);
  EXPECT_FALSE(Near(renderer->PixelAt(static_cast<int>(r.x + 1), static_cast<int>(r.y + r.height - 2)), inside, 0.1f));
  // And it takes a click where it is drawn.
  int clicks = 0;
  button.GetComponent<engine::ui::Button>()->onClick.Add([&] { ++clicks; });
  ui.Click(r.Center());
  frames(1);
  EXPECT_EQ(clicks, 1);

  // Headless, the texts are measured with the font all the same (layouts match a window's).
  EXPECT_NE(ui.TextMeasurer(), nullptr);
  EXPECT_NE(text.PreferredSize(), text.EstimatedSize());
}

// Sets an environment variable for one scope (unset when `value` is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_Name(name) {
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_Old) {
      setenv(m_Name, m_Old->c_str(), 1);
    } else {
      unsetenv(m_Name);
    }
  }

 private:
  const char* m_Name;
  std::optional<std::string> m_Old;
};

TEST(RenderFrame, AWindowWithoutADisplayIsOneErrorLineAndTheGameRunsHeadless) {
  engine::log::SetConsoleEnabled(false);
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  app::GameOptions options = Options("no_display");
  options.headless = false;
  options.frames = 3;
  engine::log::Capture log;
  app::GameHost host(options);
  ASSERT_TRUE(host.Boot());
  EXPECT_FALSE(host.HasWindow());
  EXPECT_EQ(host.Run({}), 0);
  EXPECT_EQ(log.Count("no display"), 1u);
  std::size_t errors = 0;  // the game server's clock is not running in tests: its error is expected
  for (const auto& line : log.Lines()) {
    if (line.level >= engine::log::Level::Error &&
        line.text.find("Trusted Time") == std::string::npos) {
      ++errors;
    }
  }
  EXPECT_EQ(errors, 1u);
  EXPECT_EQ(log.Count("starting headless"), 1u);
}

// A person's mouse in a window (SDL's dummy video driver stands in for the display): held down
// on the lane and dragged right, the cannon carrier follows and fires; a resized window gives
// the UI and the rendering camera the new screen.
TEST(RenderFrame, APersonPlaysWithTheMouseInAWindow) {
  engine::log::SetConsoleEnabled(false);
  ScopedEnv display("DISPLAY", ":velmora-test");
  ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  // No session bus for SDL to start (its start-up leaves a buffer the leak check reports).
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  app::GameOptions options = Options("mouse");
  options.headless = false;
  options.windowWidth = 360;
  options.windowHeight = 640;
  options.frames = 600;
  app::GameHost host(options);
  ASSERT_TRUE(host.Boot());
  ASSERT_TRUE(host.HasWindow());
  auto& ui = host.Project().Resolve<engine::ui::UISystem>();
  EXPECT_EQ(ui.ScreenSize(), (Vector2{360, 640}));

  auto push = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  level::HumanPlayer* player = nullptr;
  float startX = 0.0f;
  int mostAllies = 0;
  int frame = 0;
  // Called once before every frame: the person's hand.
  auto hand = [&] {
    ++frame;
    if (!player) player = host.Loop().Scenes().FindObjectOfType<level::HumanPlayer>();
    if (frame == 200 && player) {
      startX = player->PhysicTransform().Position().x;
      push(SDL_MOUSEBUTTONDOWN, 180, 500);
    }
    if (frame > 200 && frame <= 260) push(SDL_MOUSEMOTION, 180 + (frame - 200) * 2, 500);
    if (frame == 450) {
      SDL_SetWindowSize(static_cast<SDL_Window*>(host.GetWindow()->NativeHandle()), 400, 700);
    }
    if (frame == 500) push(SDL_MOUSEBUTTONUP, 300, 500);
    if (host.GameScene()) {
      if (auto* bridge = host.GameScene()->TryResolve<battle::GameControllerBridge>()) {
        int allies = 0;
        for (const auto& mob : bridge->Mobs()) {
          if (mob.Get() && mob.Get()->Data() && mob.Get()->Data()->TeamId == 0) ++allies;
        }
        mostAllies = std::max(mostAllies, allies);
      }
    }
    return false;
  };
  ASSERT_EQ(host.Run(hand), 0);
  ASSERT_NE(player, nullptr);
  EXPECT_GT(player->PhysicTransform().Position().x, startX + 0.5f) << "the carrier did not follow the drag";
  EXPECT_GT(mostAllies, 0) << "holding the button fired nothing";
  EXPECT_EQ(ui.ScreenSize(), (Vector2{400, 700}));
  const auto* cameras = host.GameScene()->TryResolve<level::SceneCameras>();
  ASSERT_TRUE(cameras && cameras->main);
  EXPECT_EQ(cameras->main->PixelWidth, 400.0f);
  EXPECT_EQ(cameras->main->PixelHeight, 700.0f);
}

TEST(RenderFrame, AMissingFontIsOneErrorLineAndTheEstimate) {
  engine::log::SetConsoleEnabled(false);
  app::GameOptions options = Options("no_font");
  options.fontFile = "/no-such-folder/font.ttf";
  engine::log::Capture log;
  app::GameHost host(options);
  ASSERT_TRUE(host.Boot());
  host.Loop().Frame(app::GameHost::kFixedFrameDt);
  EXPECT_EQ(log.Count("font file '/no-such-folder/font.ttf' not found"), 1u);
  EXPECT_EQ(host.Project().Resolve<engine::ui::UISystem>().TextMeasurer(), nullptr);
}

TEST(RenderFrame, AScreenshotThatCannotBeWrittenFailsTheRunWithAnError) {
  engine::log::SetConsoleEnabled(false);
  app::GameOptions options = Options("bad_shot");
  options.frames = 2;
  options.screenshot = "/no-such-folder/shot.png";
  engine::log::Capture log;
  app::GameHost host(options);
  ASSERT_TRUE(host.Boot());
  EXPECT_EQ(host.Run({}), 1);
  EXPECT_EQ(log.Count("cannot write the screenshot '/no-such-folder/shot.png'"), 1u);
}

}  // namespace
