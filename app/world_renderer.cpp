/*
 * Turns the loaded scenes and the battle's mobs into plain snapshots, and draws those snapshots
 * into a DrawList as seen by a camera. CollectWorld and CollectBases walk the game objects and
 * copy out what is shown; DrawWorld and DrawBases then read just the snapshot, the camera and the
 * sprites. A Projector built per draw call maps world points to pixels, with y growing upwards.
 * Depth is handled by drawing order: ground first, then things sorted farthest first, then
 * overlays. With null sprites the same snapshot is drawn as plain rectangles and discs.
 */
#include "app/world_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <typeinfo>

#include <fmt/format.h>

#include "battle/bridge/game_controller_bridge.h"
#include "battle/bridge/mob_bridge.h"
#include "battle/core/opti_records.h"
#include "battle/opponents/i_opponent.h"
#include "battle/hazards/moving_hazards.h"
#include "battle/pushables/pushable.h"
#include "battle/structures/attackable.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "home/building_progress_controller.h"
#include "home/diorama_controller.h"
#include "home/diorama_pvp_flag.h"
#include "home/diorama_world_controller.h"
#include "home/number_diorama_controller.h"
#include "level/cameras/gameplay_camera_settings.h"
#include "game/screens/render_camera.h"
#include "level/cannon/character.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/platform.h"
#include "level/lane/gate.h"
#include "level/lane/obstacles.h"
#include "online/match_widgets.h"

namespace app {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using Element = WorldSnapshot::Element;

// Nearer than this (world units along the view) a point is not drawn.
constexpr float kNearDepth = 0.3f;
constexpr int kLaneSlices = 24;
// Walk frames a second of a unit with no authored clip.
constexpr float kWalkFramesPerSecond = 8.0f;

// The result keeps the alpha of `a`; that of `b` is ignored.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// Shown life: stored as hundredths.
std::string LifeLabel(std::int32_t stored) {
  // Rounds up, so a last sliver of life still shows as 1: 250 gives 3, 1 gives 1 and 0 gives 0.
  // Negative life is shown as 0.
  return fmt::format("{}", std::max(0, (stored + 99) / 100));
}

// A gate's label from its authored fields: a multiplier ("m_StartMultiplier") or an operation
// with a value ("m_Operation", "m_Value").
std::string GateLabel(const nlohmann::json& data) {
  // An empty string stands for a missing or non-numeric field, which the callers below test for.
  // Whole numbers print as they are; others go through {:g}, so 1.5 prints "1.5" and 2.0 prints
  // "2".
  auto number = [&](const char* key) -> std::string {
    const auto v = data.find(key);
    if (v == data.end() || !v->is_number()) return {};
    return v->is_number_integer() ? fmt::format("{}", v->get<long long>())
                                  : fmt::format("{:g}", v->get<double>());
  };
  // A start multiplier wins over an operation when both are authored.
  if (std::string m = number("m_StartMultiplier"); !m.empty()) return "\xC3\x97" + m;  // ×
  const std::string value = number("m_Value");
  if (value.empty()) return {};
  const auto op = data.find("m_Operation");
  const std::string operation = op != data.end() && op->is_string() ? op->get<std::string>() : "";
  if (operation == "Multiply") return "\xC3\x97" + value;
  if (operation == "Add") return "+" + value;
  if (operation == "Subtract") return "-" + value;
  if (operation == "Divide") return "\xC3\xB7" + value;  // ÷
  // An operation that is missing or not one of the four shows the bare value.
  return value;
}

bool IsSuperGate(const nlohmann::json& data) {
  const auto type = data.find("m_DefaultGateType");
  // An integer m_DefaultGateType settles the matter alone, even when it says the gate is not
  // super. m_VisualType is consulted only when that field is missing or not an integer.
  if (type != data.end() && type->is_number_integer()) return type->get<int>() == 1;
  const auto visual = data.find("m_VisualType");
  return visual != data.end() && visual->is_string() && visual->get<std::string>() == "Super";
}

float Width(const nlohmann::json& data, float fallback) {
  const auto w = data.find("m_Width");
  return w != data.end() && w->is_number() ? w->get<float>() : fallback;
}

// What CollectObject reads a component as: the first of these kinds that it is.
enum class Role : std::uint8_t {
  None, Unit, Gate, Platform, Element, Particles, Doors, Pushable, Opponent, Attackable, Player
};

// The order of the tests is the priority for a type that fits several kinds: one that were both an
// opponent and an attackable would be read as an opponent. CollectObject casts statically on the
// strength of the answer, so a role must be returned only for a type that really is of that class.
Role RoleOf(const engine::Component& c) {
  if (dynamic_cast<const battle::UnitBridgeBase*>(&c)) return Role::Unit;
  if (dynamic_cast<const level::Gate*>(&c)) return Role::Gate;
  if (dynamic_cast<const level::Platform*>(&c)) return Role::Platform;
  if (dynamic_cast<const level::AuthoredElement*>(&c)) return Role::Element;
  if (dynamic_cast<const engine::ParticleSystem*>(&c)) return Role::Particles;
  if (dynamic_cast<const battle::MultiOpenDoors*>(&c)) return Role::Doors;
  if (dynamic_cast<const battle::Pushable*>(&c)) return Role::Pushable;
  if (dynamic_cast<const battle::IOpponent*>(&c)) return Role::Opponent;
  if (dynamic_cast<const battle::Attackable*>(&c)) return Role::Attackable;
  if (dynamic_cast<const level::HumanPlayer*>(&c)) return Role::Player;
  return Role::None;
}

// The roles of the component types met in one collection, each found once: a scene holds a
// few dozen types of component and hundreds of components (most of them transforms), and
// trying every kind on each of them was most of a frame's collecting.
class Roles {
 public:
  Role Of(const engine::Component& c) {
    // typeid on a reference to a polymorphic object gives its dynamic type, and the answer of
    // RoleOf depends on that type alone, which is why one component can answer for others of its
    // type. Comparing addresses is enough: a type with two type_info objects would merely take two
    // entries.
    const std::type_info* type = &typeid(c);
    for (std::size_t i = 0; i < m_Count; ++i) {
      if (m_Types[i] == type) return m_Roles[i];
    }
    const Role role = RoleOf(c);
    // When the table is full, further types are still answered correctly, but are tried against
    // the kinds again on each meeting.
    if (m_Count < kTypes) {
      m_Types[m_Count] = type;
      m_Roles[m_Count++] = role;
    }
    return role;
  }

 private:
  static constexpr std::size_t kTypes = 96;
  std::array<const std::type_info*, kTypes> m_Types{};
  std::array<Role, kTypes> m_Roles{};
  std::size_t m_Count = 0;
};

// Walks the object and its children depth first, adding to `out` as it goes. An inactive object
// ends the walk for its whole subtree. `roles` is shared by the whole collection, so the types
// learnt on one object serve the next.
void CollectObject(const engine::GameObject& go, Roles& roles, WorldSnapshot& out) {
  if (!go.ActiveInHierarchy()) return;
  bool isUnit = false;
  for (const auto& owned : go.Components()) {
    const engine::Component* c = owned.get();
    if (!c->Enabled()) continue;
    switch (roles.Of(*c)) {
      case Role::None:
        break;
      case Role::Unit:
        // This leaves the switch and not the loop: other components of the same object are still
        // collected. The flag takes effect after the loop, where the children are skipped.
        isUnit = true;  // drawn from the bridge's records
        break;
      case Role::Gate: {
        const auto* gate = static_cast<const level::Gate*>(c);
        // A live gate: its multiplier and look as they are now.
        Element e;
        // Power-up is asked first, so a gate that answers yes to both questions is shown as a
        // power-up gate.
        e.kind = gate->IsPowerUpGate() ? Element::Kind::PowerUpGate
                 : gate->IsSuperGate() ? Element::Kind::SuperGate
                                       : Element::Kind::Gate;
        e.position = go.GetTransform().Position();
        // A live gate gets a fixed width by kind: 4 for a plain gate, 7 for super and power-up
        // gates. The authored gates below read theirs from their data.
        e.width = e.kind == Element::Kind::Gate ? 4.0f : 7.0f;
        e.label = gate->MultiplierText();
        e.dimmed = !gate->IsActive();
        out.elements.push_back(std::move(e));
        break;
      }
      case Role::Platform: {
        const auto* platform = static_cast<const level::Platform*>(c);
        // A platform becomes a lane only when both of its ends are set. A width of zero or less is
        // replaced by 8.
        if (platform->m_StartTr && platform->m_EndTr) {
          out.lanes.push_back({platform->m_StartTr->Position(), platform->m_EndTr->Position(),
                               platform->m_Width > 0.0f ? platform->m_Width : 8.0f});
        }
        break;
      }
      case Role::Element: {
        const auto* element = static_cast<const level::AuthoredElement*>(c);
        Element e;
        e.position = go.GetTransform().Position();
        const std::string& type = element->TypeName();
        // Having a start multiplier is enough to be read as a gate, whatever the type's name. Such
        // a gate is labelled from its authored data, whereas Role::Gate takes the label from the
        // running gate.
        if (type == "Gate" || element->Data().contains("m_StartMultiplier")) {
          const bool super = IsSuperGate(element->Data());
          e.kind = super ? Element::Kind::SuperGate : Element::Kind::Gate;
          e.width = Width(element->Data(), super ? 7.0f : 4.0f);
          e.label = GateLabel(element->Data());
        } else if (type == "EnemyBase" || type == "Structure") {
          e.kind = type == "EnemyBase" ? Element::Kind::Base : Element::Kind::Structure;
          e.width = 3.0f;
          const auto team = element->Data().find("m_Team");
          if (team != element->Data().end() && team->is_number_integer()) e.team = team->get<int>();
          // The running life on the same object comes before the authored one. They differ in
          // scale: CurrentLife is in hundredths, so 1250 shows as 13, while m_Lives is printed
          // unchanged.
          if (const auto* life = go.GetComponent<battle::Attackable>()) {
            e.label = LifeLabel(life->CurrentLife());
          } else if (const auto lives = element->Data().find("m_Lives");
                     lives != element->Data().end() && lives->is_number()) {
            e.label = fmt::format("{}", lives->get<long long>());
          }
        } else if (dynamic_cast<const level::Effector*>(c)) {
          // Both kinds are effectors; the obstacle test only picks which of the two it is shown
          // as. The width comes from the data, or is 2 without it.
          e.kind = dynamic_cast<const level::Obstacle*>(c) ? Element::Kind::Obstacle
                                                           : Element::Kind::LaneElement;
          e.width = Width(element->Data(), 2.0f);
        } else {
          // Leaves the switch before the push below, so no element is added for these.
          break;  // champions and the like have no shape of their own yet
        }
        out.elements.push_back(std::move(e));
        break;
      }
      case Role::Particles: {
        const auto* particles = static_cast<const engine::ParticleSystem*>(c);
        // A canvas's particles are the UI painter's.
        if (go.GetComponent<engine::ui::RectTransform>()) break;
        for (const engine::Particle& p : particles->Particles()) {
          // Particles join the same list as the effects of WorldEffects, so DrawEffects grows and
          // fades them by their normalized age. The size factor is the same as in
          // CollectParticles, which keeps sparks alike in battle and at home.
          out.effects.push_back({WorldSnapshot::Effect::Kind::Spark, p.position, particles->size * 0.02f,
                                 p.NormalizedAge(), particles->color});
        }
        break;
      }
      case Role::Doors:
        // The doors are separate transforms, so one component yields an element for each door that
        // is set, at that door's own position.
        for (const engine::Transform* door : static_cast<const battle::MultiOpenDoors*>(c)->m_Doors) {
          if (!door) continue;
          Element e;
          e.kind = Element::Kind::Door;
          e.position = door->Position();
          e.width = 2.5f;
          out.elements.push_back(std::move(e));
        }
        break;
      case Role::Pushable: {
        Element e;
        e.kind = dynamic_cast<const battle::DrawBridge*>(c) ? Element::Kind::Bridge
                                                            : Element::Kind::Pushable;
        e.position = go.GetTransform().Position();
        e.width = e.kind == Element::Kind::Bridge ? 6.0f : 1.6f;
        out.elements.push_back(std::move(e));
        break;
      }
      case Role::Opponent: {
        const auto* opponent = static_cast<const battle::IOpponent*>(c);
        // An opponent with no life left adds nothing, so its base, label and flag disappear
        // together.
        if (opponent->CurrentLife() <= 0) break;
        Element e;
        e.kind = Element::Kind::Base;
        e.position = go.GetTransform().Position();
        e.width = 2.5f;
        e.team = opponent->TeamId();
        e.label = LifeLabel(opponent->CurrentLife());
        if (const auto* flag = go.GetComponent<online::OpponentFlagController>()) {
          const engine::ui::Image* image = flag->m_PlayerProfileFlag.Get();
          // ActiveSelf looks at the image's own switch and not at its parents', so a flag image
          // under a hidden parent still counts. `flagged` is set even when there is no name;
          // DrawRivalFlag then leaves out the name plate.
          if (image && image->GetGameObject().ActiveSelf()) {
            e.flagged = true;
            e.flagAvatar = image->Sprite();
            if (const engine::ui::Text* name = flag->m_PlayerName.Get())
              e.flagName = name->GetText();
          }
        }
        out.elements.push_back(std::move(e));
        break;
      }
      case Role::Attackable: {
        const auto* attackable = static_cast<const battle::Attackable*>(c);
        // Without this test a structure that has both components on one object would be added
        // twice, once here and once as an authored element.
        if (go.GetComponent<level::AuthoredElement>()) break;  // labelled with its element
        Element e;
        e.kind = Element::Kind::Structure;
        e.position = go.GetTransform().Position();
        e.width = 2.0f;
        e.team = attackable->TeamID();
        e.label = LifeLabel(attackable->CurrentLife());
        out.elements.push_back(std::move(e));
        break;
      }
      case Role::Player: {
        const auto* player = static_cast<const level::HumanPlayer*>(c);
        out.hasCannon = true;
        const engine::Transform* visual = player->Visuals();
        // The visuals are preferred because they are what is seen; the physics transform stands in
        // when there are none. If several players are met, the last one visited sets the cannon's
        // place.
        out.cannon = visual ? visual->Position() : player->PhysicTransform().Position();
        break;
      }
    }
  }
  // What hangs below a unit belongs to the unit, which CollectWorld adds from the bridge, so the
  // walk stops here.
  if (isUnit) return;
  for (std::size_t i = 0; i < go.ChildCount(); ++i) CollectObject(*go.GetChild(i), roles, out);
}

struct Projected {
  Vector2 at;
  float depth = 0.0f;
  float pixelsPerUnit = 0.0f;
  bool visible = false;
};

// The camera's WorldToScreenPoint, with what it works out for every point (the inverse of its
// turn, the tangent of its half view angle, its aspect) worked out once for the frame's
// thousands of points: the same arithmetic, so the same pixels.
class Projector {
 public:
  // Keeps a reference to the camera, which must outlive the projector. m_Focal is pixels per world
  // unit at depth 1 and is computed from m_Tan, so m_Tan has to stay declared before it. With a
  // height of 1000 and a 90 degree view the tangent is 1 and the focal 500, so at depth 10 one
  // unit covers 50 pixels.
  explicit Projector(const game::RenderCamera& camera)
      : m_Camera(camera),
        m_Inverse(camera.Rotation.Inverse()),
        m_Tan(std::tan(camera.FieldOfView * 0.5f * engine::Quaternion::kDegToRad)),
        m_Aspect(camera.PixelHeight > 0.0f ? camera.PixelWidth / camera.PixelHeight : 1.0f),
        m_Focal(camera.PixelHeight / (2.0f * m_Tan)) {}

  Projected operator()(Vector3 world) const {
    const Vector3 s = ToScreen(world);
    Projected p;
    p.at = {s.x, s.y};
    p.depth = s.z;
    // Callers must test `visible` before using `at`: a point behind the camera still gets
    // coordinates, but mirrored ones. pixelsPerUnit is 0 for such a point, while `depth` is filled
    // in either way and can be sorted on.
    p.visible = s.z > kNearDepth && std::isfinite(s.x) && std::isfinite(s.y);
    p.pixelsPerUnit = p.visible ? m_Focal / s.z : 0.0f;
    return p;
  }

 private:
  Vector3 ToScreen(Vector3 world) const {
    const Vector3 v = m_Inverse * (world - m_Camera.Position);
    const float t = m_Tan;
    // Avoids dividing by a depth or tangent of about zero. The middle of the screen is returned
    // with the true depth, so a point this close still fails the near test in operator().
    if (std::fabs(v.z) < 1e-6f || t <= 0.0f) return {m_Camera.PixelWidth * 0.5f, m_Camera.PixelHeight * 0.5f, v.z};
    // nx and ny run from -1 to 1 across the view and are then stretched to pixels. With a height
    // of 1000 and a tangent of 1, a point 5 up at depth 10 has ny 0.5 and lands at 750. That is
    // 250 above the middle, which agrees with 50 pixels per unit.
    const float nx = v.x / (v.z * t * m_Aspect);
    const float ny = v.y / (v.z * t);
    return {(nx + 1.0f) * 0.5f * m_Camera.PixelWidth, (ny + 1.0f) * 0.5f * m_Camera.PixelHeight, v.z};
  }

  const game::RenderCamera& m_Camera;
  engine::Quaternion m_Inverse;
  float m_Tan;
  float m_Aspect;
  float m_Focal;
};

// Ground-plane sideways axis of a direction.
Vector3 Side(Vector3 along) {
  // Turns the direction a quarter on the ground: along +z gives +x. The height is ignored, and a
  // direction without ground length falls back to the x axis rather than dividing by zero.
  Vector3 s{along.z, 0.0f, -along.x};
  const float len = std::sqrt(s.x * s.x + s.z * s.z);
  return len > 1e-6f ? Vector3{s.x / len, 0.0f, s.z / len} : Vector3{1.0f, 0.0f, 0.0f};
}

// A flat rectangle on the ground: centre, sideways half width, lengthwise half depth.
void GroundRect(const Projector& project, Vector3 centre, Vector3 side, Vector3 along,
                float halfWidth, float halfDepth, Color color, engine::render::DrawList& out) {
  const Projected a = project(centre - side * halfWidth - along * halfDepth);
  const Projected b = project(centre + side * halfWidth - along * halfDepth);
  const Projected c = project(centre + side * halfWidth + along * halfDepth);
  const Projected d = project(centre - side * halfWidth + along * halfDepth);
  // There is no clipping: one corner too near or behind the camera drops the whole rectangle. Long
  // surfaces therefore have to be drawn in short pieces, as the lanes are.
  if (!a.visible || !b.visible || !c.visible || !d.visible) return;
  out.AddQuad({a.at, b.at, c.at, d.at}, color);
}

// Used for the plain shapes. Of these kinds only a base looks at its team: team 0 is blue and any
// other number red.
Color ElementColor(const Element& e) {
  switch (e.kind) {
    case Element::Kind::Gate:
      return {0.25f, 0.80f, 0.95f, 0.85f};
    case Element::Kind::SuperGate:
      return {0.98f, 0.78f, 0.20f, 0.90f};
    case Element::Kind::PowerUpGate:
      return {0.75f, 0.45f, 0.95f, 0.90f};
    case Element::Kind::LaneElement:
      return {0.55f, 0.50f, 0.45f, 1.0f};
    case Element::Kind::Base:
      return e.team == 0 ? Color{0.15f, 0.35f, 0.75f} : Color{0.60f, 0.12f, 0.15f};
    case Element::Kind::Structure:
      return {0.50f, 0.40f, 0.35f, 1.0f};
    case Element::Kind::Obstacle:
    case Element::Kind::Pushable:
    case Element::Kind::Door:
    case Element::Kind::Bridge:
      return {0.55f, 0.50f, 0.45f, 1.0f};
  }
  return Color::White();
}

}  // namespace

// The bridge may be null, for instance outside a battle; the snapshot then has the scenes'
// elements but no units. Nothing in the snapshot's units refers back to the mob except the id,
// which is just a number.
WorldSnapshot CollectWorld(const engine::SceneManager& scenes,
                           const battle::GameControllerBridge* bridge) {
  WorldSnapshot out;
  Roles roles;
  for (const engine::Scene* scene : scenes.LoadedScenes()) {
    for (const engine::GameObject* root : scene->GetRootGameObjects()) CollectObject(*root, roles, out);
  }
  if (!bridge) return out;
  out.units.reserve(bridge->Mobs().size());
  for (const engine::Handle<battle::MobBridge>& handle : bridge->Mobs()) {
    const battle::MobBridge* mob = handle.Get();
    // A handle can be empty, and a mob can be switched off while still listed; neither is drawn.
    if (!mob || !mob->GetGameObject().ActiveInHierarchy()) continue;
    const std::shared_ptr<battle::UnitOpti>& data = mob->Data();
    WorldSnapshot::Unit u;
    u.position = mob->BodyWorldPosition();
    // The collider's radius is local, so it is scaled to world units. The x scale alone is used,
    // which treats the unit as evenly scaled.
    u.radius = mob->ColliderRadius() * mob->GetTransform().LossyScale().x;
    // A mob without a data record is shown as a normal unit of team 0.
    u.team = data ? data->TeamId : 0;
    u.type = data ? data->Type : battle::UnitType::NORMAL;
    u.dead = mob->IsWaitingToDisappear();
    // The address serves as an identity only. WorldEffects matches units between frames by it and
    // ignores 0, so it has to stay the same for as long as the mob exists.
    u.id = reinterpret_cast<std::uintptr_t>(mob);
    if (const battle::UnitOptiBridge2d* visual = mob->m2d) {
      if (visual->CurrentAnimation()) {
        u.direction = static_cast<int>(visual->CurrentDirection());
        u.frame = visual->CurrentFrame();
      } else {
        // No clip authored: the side from the view angle, the step from the shared clock.
        u.direction = DirectionForAngle(visual->CurrentAngle());
        // The frame number keeps growing and is not wrapped here. At 1.5 s with an offset of 3 it
        // is 3 + 12 = 15; the offset keeps units from stepping in unison.
        u.frame = visual->Offset() + static_cast<int>(bridge->AnimationTime() * kWalkFramesPerSecond);
      }
    }
    out.units.push_back(u);
  }
  return out;
}

game::RenderCamera ViewCamera(const game::RenderCamera& camera, const WorldSnapshot& world) {
  // A camera with both the default position and the default rotation is taken as not yet placed. A
  // change in either one is enough for it to be returned untouched.
  const bool placed = !(camera.Position == Vector3{}) || !(camera.Rotation == engine::Quaternion{});
  if (placed) return camera;
  const level::GameplayCameraSettings settings;
  // The view is built around the cannon, else the start of the first lane, else the origin.
  // CollectWorld must have run on the same scenes for that to be meaningful.
  Vector3 target = world.hasCannon ? world.cannon
                   : world.lanes.empty() ? Vector3{}
                                         : world.lanes.front().start;
  // Starts from a copy so that the pixel size, which the projection needs, is kept; position,
  // rotation and field of view are then replaced.
  game::RenderCamera view = camera;
  view.Position = {target.x, target.y + settings.m_YOffset, target.z + settings.m_ZOffset};
  view.Rotation = engine::Quaternion::Euler(settings.m_XRotation, 0.0f, 0.0f);
  view.FieldOfView = settings.m_FOV;
  return view;
}

int DirectionForAngle(float angle) {
  // The negated range also catches NaN, which fails the comparisons after it too and so gives 4.
  // Angles around zero, above 337.5 or up to 22.5, give 0.
  if (!(angle > 22.5f && angle <= 337.5f)) return angle > 337.5f || angle <= 22.5f ? 0 : 4;
  // 22.5..67.5 top left (7), then left, down left, down, down right, right, top right.
  const int step = static_cast<int>(std::ceil((angle - 22.5f) / 45.0f));  // 1..7
  return (8 - step) % 8;
}

namespace {

WorldSprites::Region EffectSprite(const WorldSprites& sprites, WorldSnapshot::Effect::Kind kind) {
  switch (kind) {
    case WorldSnapshot::Effect::Kind::Puff: return sprites.puff;
    // A sheet without a star shows stars as sparks. The region returned can still be null, which
    // DrawEffects tests for.
    case WorldSnapshot::Effect::Kind::Star: return sprites.star ? sprites.star : sprites.spark;
    case WorldSnapshot::Effect::Kind::Spark: break;
  }
  return sprites.spark;
}

void DrawEffects(const std::vector<WorldSnapshot::Effect>& effects, const Projector& project,
                 const WorldSprites& sprites, engine::render::DrawList& out) {
  for (const WorldSnapshot::Effect& e : effects) {
    const Projected p = project(e.position);
    const auto* region = EffectSprite(sprites, e.kind);
    if (!p.visible || !region) continue;
    // Grows as it fades.
    const float size = e.size * p.pixelsPerUnit * (0.6f + e.age * 0.8f);
    Color c = e.color;
    // Multiplies the colour's own alpha, so an effect that starts translucent stays so. The clamp
    // covers ages outside 0 to 1.
    c.a *= std::clamp(1.0f - e.age, 0.0f, 1.0f);
    // The picture sits 30 % below its point and 70 % above it, since it rises from there.
    out.AddSprite(*region, engine::Rect{p.at.x - size * 0.5f, p.at.y - size * 0.3f, size, size}, c);
  }
}

// A sprite standing on the ground at `foot`, facing the camera: `width` and `height` world
// units, its bottom `sink` of its height below the foot (where its shadow is drawn).
void Standing(const Projector& project, const engine::render::AtlasRegion* region, Vector3 foot,
              float width, float height, float sink, Color tint, engine::render::DrawList& out) {
  const Projected p = project(foot);
  if (!region || !p.visible) return;
  // Both sides are scaled by the depth of the foot, so the sprite keeps its shape and takes no
  // perspective of its own. With a height of 100 pixels and a sink of 0.08 the bottom edge lies 8
  // pixels under the foot.
  const float w = width * p.pixelsPerUnit;
  const float h = height * p.pixelsPerUnit;
  out.AddSprite(*region, engine::Rect{p.at.x - w * 0.5f, p.at.y - h * sink, w, h}, tint);
}

// A sprite standing across the lane from `left` to `right`, `height` world units tall.
void Upright(const Projector& project, const engine::render::AtlasRegion& region, Vector3 left,
             Vector3 right, float height, Color tint, engine::render::DrawList& out) {
  // Unlike in Standing, the four corners are projected one by one, so the sprite follows the
  // perspective across the lane. They go round from the bottom left, and the sprite is dropped if
  // one of them is not visible.
  const Projected a = project(left);
  const Projected b = project(right);
  const Projected c = project(right + Vector3{0.0f, height, 0.0f});
  const Projected d = project(left + Vector3{0.0f, height, 0.0f});
  if (!a.visible || !b.visible || !c.visible || !d.visible) return;
  out.AddSprite(region, {a.at, b.at, c.at, d.at}, tint);
}

// A label on a plate: centred on `at` (pixels), `pixels` tall text.
void Plate(const WorldSprites& sprites, const std::string& label, Vector2 at, int pixels,
           engine::render::DrawList& out) {
  const float h = static_cast<float>(pixels) * 1.35f;
  // The width is estimated from the label's length, with a minimum of 1.6 heights for short ones.
  // At 20 pixels the height is 27; three bytes give 37.2 + 18.9 = 56.1, above the minimum of 43.2.
  // size() counts bytes, so a multiplication sign counts twice and widens the plate a little.
  const float w = std::max(h * 1.6f, static_cast<float>(pixels) * 0.62f * static_cast<float>(label.size()) + h * 0.7f);
  const engine::Rect box{at.x - w * 0.5f, at.y - h * 0.5f, w, h};
  // Without a plate picture the text is still drawn, in the same box.
  if (sprites.plate) out.AddSliced(*sprites.plate, box, h * 0.4f, Color::White());
  out.AddText(label, pixels, box, engine::ui::TextAnchor::MiddleCenter, Color::White());
}

// The rival's flag, planted beside its base on the side of the screen's middle, since the
// top of a base at the far end of the lane is often out of view: its banner bears the rival's
// avatar (the icon its sprite stands for, a person's without one), and the rival's name is on a
// plate below the banner.
template <class Project>
void DrawRivalFlag(const Project& project, const WorldSprites* sprites,
                   const WorldSnapshot::Element& e, float baseWidth, float screenMiddle, int pixels,
                   engine::render::DrawList& out) {
  const Projected centre = project(e.position);
  if (!centre.visible) return;
  // A base right of the middle gets its flag on the -x side, others on the +x side.
  const Vector3 side{centre.at.x > screenMiddle ? -1.0f : 1.0f, 0.0f, 0.0f};
  // The flag's picture is 48 by 64, its pole at the left, its banner across the top half.
  const float w = baseWidth * 0.7f;
  const float h = w * (64.0f / 48.0f);
  // The offset clears the base's half width and most of the flag's own. For a base 4 wide the flag
  // is 2.8 wide and its foot stands 2 + 1.26 = 3.26 from the centre.
  const Vector3 foot = e.position + side * (baseWidth * 0.5f + w * 0.45f);
  if (sprites && sprites->flag) {
    Standing(project, sprites->flag, foot, w, h, 0.0f, Color::White(), out);
  } else if (const Projected p = project(foot); p.visible) {
    // Stands in for the picture: a white cloth over roughly the area the banner would take, so
    // that the icon drawn next has a background.
    out.AddRect({p.at.x - w * 0.3f * p.pixelsPerUnit, p.at.y + h * 0.55f * p.pixelsPerUnit,
                 w * 0.7f * p.pixelsPerUnit, h * 0.4f * p.pixelsPerUnit},
                Color::White());
  }
  // The banner's middle: 56 % across the picture, 73 % up it.
  const Projected banner = project(foot + Vector3{w * 0.06f, h * 0.73f, 0.0f});
  if (banner.visible) {
    const auto icon = IconForSprite(e.flagAvatar);
    // Kept at 8 pixels or more, so the icon stays readable on a distant base.
    const float size = std::max(8.0f, h * 0.3f * banner.pixelsPerUnit);
    out.AddIcon(icon ? icon->glyph : "\uf007", static_cast<int>(size),
                {banner.at.x - size, banner.at.y - size * 0.5f, size * 2.0f, size},
                Color{0.15f, 0.15f, 0.2f, 1.0f});
  }
  const Projected below = project(foot + Vector3{0.0f, h * 0.42f, 0.0f});
  if (e.flagName.empty() || !below.visible) return;
  // DrawWorld calls this with and without sprites, so `sprites` can be null here; the name then
  // goes up without a plate.
  if (sprites) {
    Plate(*sprites, e.flagName, below.at, pixels, out);
  } else {
    out.AddText(
        e.flagName, pixels,
        {below.at.x - pixels * 4.0f, below.at.y - pixels * 0.65f, pixels * 8.0f, pixels * 1.3f},
        engine::ui::TextAnchor::MiddleCenter, Color::White());
  }
}

// A lane on the ground: the way along it, the way across it, and the length of one of its
// slices; none for a lane of no length.
struct LaneAxes {
  Vector3 dir;
  Vector3 side;
  float slice = 0.0f;
};
std::optional<LaneAxes> AxesOf(const WorldSnapshot::Lane& lane) {
  const Vector3 along = lane.end - lane.start;
  // Measured on the ground, with the difference in height left out. The direction is flat too, so
  // the slices stay at the height of the lane's start even when its end is higher.
  const float length = std::sqrt(along.x * along.x + along.z * along.z);
  if (length <= 0.0f) return std::nullopt;
  const Vector3 dir{along.x / length, 0.0f, along.z / length};
  return LaneAxes{dir, Side(dir), length / kLaneSlices};
}

void DrawLanesShaded(const Projector& project, const WorldSnapshot& world,
                     engine::render::DrawList& out) {
  // Near and far refer to the start and the end of the lane, not to the distance from the camera.
  const Color near = engine::render::Lighter(kLaneColor, 0.08f);
  const Color far = engine::render::Darker(kLaneColor, 0.18f);
  const Color rail{0.30f, 0.26f, 0.22f};
  for (const WorldSnapshot::Lane& lane : world.lanes) {
    const std::optional<LaneAxes> axes = AxesOf(lane);
    if (!axes) continue;
    const auto& [dir, side, slice] = *axes;
    const float half = lane.width * 0.5f;
    for (int i = 0; i < kLaneSlices; ++i) {
      const float t0 = static_cast<float>(i) / kLaneSlices;
      const float t1 = static_cast<float>(i + 1) / kLaneSlices;
      // Tiles alternate, the middle lighter than the edges, the far end darker.
      const float tile = i % 2 ? 0.0f : 0.05f;
      const Vector3 p0 = lane.start + dir * (slice * static_cast<float>(i));
      // Reaches 2 % into the next slice, so rounding leaves no gap between them. The slice after
      // it is drawn over the overlap.
      const Vector3 p1 = lane.start + dir * (slice * (static_cast<float>(i) + 1.02f));
      // The tile's shade is added to both ends after the blend along the lane, so the gradient
      // runs on smoothly while the tiles still differ.
      const Color c0 = engine::render::Lighter(Color::Lerp(near, far, t0), tile);
      const Color c1 = engine::render::Lighter(Color::Lerp(near, far, t1), tile);
      const Color e0 = engine::render::Darker(c0, 0.22f);
      const Color e1 = engine::render::Darker(c1, 0.22f);
      // The lane is split along its middle line because a quad has colours at its corners alone:
      // two halves are needed for the middle to be lighter than both edges.
      for (int half2 = 0; half2 < 2; ++half2) {
        // From the middle out to one edge.
        const float s = half2 == 0 ? -1.0f : 1.0f;
        const Projected a = project(p0);
        const Projected b = project(p0 + side * (half * s));
        const Projected c = project(p1 + side * (half * s));
        const Projected d = project(p1);
        // Skips this half only; the other half and the rails of the slice are tested separately.
        if (!a.visible || !b.visible || !c.visible || !d.visible) continue;
        // The colours match the corners in order: near middle, near edge, far edge, far middle.
        out.AddQuad({a.at, b.at, c.at, d.at}, {c0, e0, e1, c1});
      }
      // The rails along both edges.
      for (float s : {-1.0f, 1.0f}) {
        // The rail is 0.6 wide and centred 0.25 outside the edge, so it covers the lane's last
        // 0.05. On a lane 8 wide it runs from 3.95 to 4.55 from the middle. It is drawn after the
        // surface to hide the seam.
        const Vector3 centre = lane.start + dir * (slice * (static_cast<float>(i) + 0.5f)) + side * ((half + 0.25f) * s);
        GroundRect(project, centre, side, dir, 0.3f, slice * 0.51f, engine::render::Darker(rail, tile * 2.0f), out);
      }
    }
  }
}

}  // namespace

void DrawWorld(const WorldSnapshot& world, const game::RenderCamera& camera,
               engine::render::DrawList& out, const WorldSprites* sprites) {
  // The order of the passes decides what covers what: ground and lanes, elements, units, effects,
  // and the cannon on top. Elements and units are sorted within their own pass only, so a unit is
  // drawn over an element even if it stands behind it.
  const Projector project(camera);
  if (sprites) {
    // The field below the lane: grass, lighter towards the horizon.
    const float w = camera.PixelWidth;
    const float h = camera.PixelHeight;
    const Color grassNear{0.20f, 0.42f, 0.22f};
    const Color grassFar{0.42f, 0.62f, 0.38f};
    // Fills the whole window and would hide whatever this function drew before it, so it has to be
    // the first quad.
    out.AddQuad({Vector2{0.0f, 0.0f}, Vector2{w, 0.0f}, Vector2{w, h}, Vector2{0.0f, h}},
                {grassNear, grassNear, grassFar, grassFar});
    DrawLanesShaded(project, world, out);
  } else {
    // The lanes in slices, so that a lane reaching behind the camera still shows its front.
    for (const WorldSnapshot::Lane& lane : world.lanes) {
      const std::optional<LaneAxes> axes = AxesOf(lane);
      if (!axes) continue;
      const auto& [dir, side, slice] = *axes;
      for (int i = 0; i < kLaneSlices; ++i) {
        const Vector3 centre = lane.start + dir * (slice * (static_cast<float>(i) + 0.5f));
        // Slightly deeper than a slice, so neighbours overlap with no seam.
        GroundRect(project, centre, side, dir, lane.width * 0.5f, slice * 0.51f, kLaneColor, out);
      }
    }
  }
  // Lane elements flat on the ground, then bases standing up, farthest first.
  std::vector<const Element*> elements;
  // Pointers are sorted instead of the elements, whose labels would be costly to move. They stay
  // good because the snapshot is not changed while drawing.
  for (const Element& e : world.elements) elements.push_back(&e);
  std::sort(elements.begin(), elements.end(), [&](const Element* a, const Element* b) {
    return project(a->position).depth > project(b->position).depth;
  });
  const Vector3 forward{0.0f, 0.0f, 1.0f};
  const Vector3 across{1.0f, 0.0f, 0.0f};
  for (const Element* e : elements) {
    const Projected centre = project(e->position);
    // An element is judged by its centre: when that is out of view its label and flag are left out
    // as well.
    if (!centre.visible) continue;
    Color color = ElementColor(*e);
    if (e->dimmed) color.a *= 0.4f;
    const bool standing = e->kind == Element::Kind::Base || e->kind == Element::Kind::Structure;
    if (sprites) {
      const Color tint{1.0f, 1.0f, 1.0f, e->dimmed ? 0.45f : 1.0f};
      // The label's height follows the distance within limits: 50 pixels per unit gives 55, while
      // far elements stop at 10 and near ones at 80.
      const int pixels = std::clamp(static_cast<int>(centre.pixelsPerUnit * 1.1f), 10, 80);
      // The cases end in `continue`, so with sprites the plain shapes after the switch are not
      // reached. A new kind needs its own case here or it falls through to them.
      switch (e->kind) {
        case Element::Kind::Gate:
        case Element::Kind::SuperGate:
        case Element::Kind::PowerUpGate: {
          const auto* region = e->kind == Element::Kind::Gate        ? sprites->gate
                               : e->kind == Element::Kind::SuperGate ? sprites->superGate
                                                                     : sprites->powerUpGate;
          // A gate 4 wide is 2.2 tall, with its label at 60 % of that, 1.32 above the ground.
          const float height = e->width * 0.55f;
          // The shadow comes before the gate so that the gate covers it. It and the label are
          // drawn even when the gate has no picture.
          GroundRect(project, e->position, across, forward, e->width * 0.5f, 0.35f, {0.0f, 0.0f, 0.0f, 0.25f}, out);
          if (region) {
            Upright(project, *region, e->position - across * (e->width * 0.5f),
                    e->position + across * (e->width * 0.5f), height, tint, out);
          }
          const Projected top = project(e->position + Vector3{0.0f, height * 0.6f, 0.0f});
          if (!e->label.empty() && top.visible) Plate(*sprites, e->label, top.at, pixels, out);
          continue;
        }
        case Element::Kind::Obstacle:
        case Element::Kind::LaneElement:
          Standing(project, sprites->crate, e->position, e->width, e->width * 1.12f, 0.08f, tint, out);
          continue;
        case Element::Kind::Pushable:
          Standing(project, sprites->barrel, e->position, e->width, e->width * 1.28f, 0.08f, tint, out);
          continue;
        case Element::Kind::Door:
          Standing(project, sprites->door, e->position, e->width, e->width, 0.0f, tint, out);
          continue;
        case Element::Kind::Bridge:
          if (sprites->bridge) {
            // The bridge lies flat: a square as long as it is wide, its corners projected one by
            // one so the picture follows the ground.
            const Projected a = project(e->position - across * (e->width * 0.5f) - forward * (e->width * 0.5f));
            const Projected b = project(e->position + across * (e->width * 0.5f) - forward * (e->width * 0.5f));
            const Projected c = project(e->position + across * (e->width * 0.5f) + forward * (e->width * 0.5f));
            const Projected d = project(e->position - across * (e->width * 0.5f) + forward * (e->width * 0.5f));
            if (a.visible && b.visible && c.visible && d.visible) out.AddSprite(*sprites->bridge, {a.at, b.at, c.at, d.at}, tint);
          }
          continue;
        case Element::Kind::Base:
        case Element::Kind::Structure: {
          const bool base = e->kind == Element::Kind::Base;
          // The drawn size is larger than the collected width: a base of 2.5 becomes 4 wide and
          // 5.5 tall. This enlarged width is also what places the rival's flag beside the base.
          const float width = e->width * (base ? 1.6f : 1.4f);
          const float height = width * (base ? 1.375f : 1.4f);
          Standing(project, base ? sprites->base : sprites->tower, e->position, width, height, 0.06f, tint, out);
          // The team's banner on top; a rival's base also flies the rival's flag beside it.
          const Color team =
              e->team < 0 ? Color{0.6f, 0.6f, 0.6f}
                          : UnitColor(std::min(e->team, kUnitTeams - 1), battle::UnitType::NORMAL);
          Standing(project, sprites->flag, e->position + Vector3{0.0f, height * 0.9f, 0.0f}, width * 0.4f,
                   width * 0.53f, 0.0f, team, out);
          const Projected top = project(e->position + Vector3{0.0f, height * 1.25f, 0.0f});
          if (!e->label.empty() && top.visible) Plate(*sprites, e->label, top.at, pixels, out);
          if (e->flagged)
            DrawRivalFlag(project, sprites, *e, width, camera.PixelWidth * 0.5f, pixels, out);
          continue;
        }
      }
    }
    if (standing) {
      const Projected top = project(e->position + Vector3{0.0f, e->width, 0.0f});
      const float half = e->width * 0.5f * centre.pixelsPerUnit;
      // The height comes from the projected top, or from the width when the top is out of view.
      // The lower limit keeps a distant base one pixel tall.
      const float height = std::max(1.0f, top.visible ? top.at.y - centre.at.y : half * 2.0f);
      out.AddRect({centre.at.x - half, centre.at.y, half * 2.0f, height}, color);
    } else {
      GroundRect(project, e->position, across, forward, e->width * 0.5f, 0.6f, color, out);
    }
    if (!e->label.empty()) {
      const int pixels = std::clamp(static_cast<int>(centre.pixelsPerUnit * 1.2f), 10, 96);
      const float w = static_cast<float>(pixels) * 4.0f;
      // Raises the label above a standing box; on flat elements it stays at the centre.
      const float lift = standing ? e->width * centre.pixelsPerUnit : 0.0f;
      out.AddText(e->label, pixels,
                  {centre.at.x - w * 0.5f, centre.at.y + lift, w, static_cast<float>(pixels) * 1.3f},
                  engine::ui::TextAnchor::LowerCenter, Color::White());
    }
    if (e->flagged)
      DrawRivalFlag(project, sprites, *e, e->width, camera.PixelWidth * 0.5f, 16, out);
  }
  // Units: farthest first, so nearer ones cover them.
  struct Drawn {
    Vector2 at;
    float depth, radius;
    Color color;
    const WorldSnapshot::Unit* unit;
  };
  std::vector<Drawn> units;
  units.reserve(world.units.size());
  for (const WorldSnapshot::Unit& u : world.units) {
    // Sprites stand on their foot, so the ground position is projected; discs are centred on the
    // body, one radius higher. `at` therefore means two different things, which the disc fallback
    // further down has to allow for.
    const Projected p = project(sprites ? u.position : u.position + Vector3{0.0f, u.radius, 0.0f});
    if (!p.visible) continue;
    Color color = UnitColor(u.team, u.type);
    if (u.dead) color.a = 0.35f;
    // At least one pixel, so distant units do not vanish. The pointer refers into world.units,
    // which must stay unchanged until the units are drawn.
    units.push_back({p.at, p.depth, std::max(1.0f, u.radius * p.pixelsPerUnit), color, &u});
  }
  std::sort(units.begin(), units.end(),
            [](const Drawn& a, const Drawn& b) { return a.depth > b.depth; });
  for (const Drawn& d : units) {
    if (!sprites) {
      out.AddDisc(d.at, d.radius, d.color);
      continue;
    }
    const WorldSnapshot::Unit& u = *d.unit;
    const bool big = u.type == battle::UnitType::GIANT || u.type == battle::UnitType::CHAMPION;
    // The body's diameter times the sprite scale, a further 1.3 times larger for giants and
    // champions. The radius here is already in pixels and already has its lower limit.
    const float h = d.radius * 2.0f * kUnitSpriteScale * (big ? 1.3f : 1.0f);
    const auto* region = sprites->Unit(u.team, u.type, h, u.direction, u.frame);
    if (!region) {
      // With sprites `at` is the foot, so the disc is lifted by its radius to rest on the ground.
      out.AddDisc({d.at.x, d.at.y + d.radius}, d.radius, d.color);
      continue;
    }
    const float w = h * 0.8f;
    const Color tint = u.dead ? Color{0.55f, 0.55f, 0.55f, 0.5f} : Color::White();
    // A tenth of the height lies below the foot, to leave room for the picture's lower edge around
    // the ground point.
    out.AddSprite(*region, engine::Rect{d.at.x - w * 0.5f, d.at.y - h * 0.1f, w, h}, tint);
  }
  // Effects are drawn after the units they belong to, and only with sprites; the plain view leaves
  // them out.
  if (sprites) DrawEffects(world.effects, project, *sprites, out);
  if (world.hasCannon) {
    const Projected base = project(world.cannon);
    // Both pictures are needed. If one is missing the plain shapes are used for the whole, so the
    // two styles are not mixed.
    if (base.visible && sprites && sprites->carrier && sprites->cannon) {
      // The barrel goes first and the carrier over it, so the carrier hides the barrel's lower
      // end.
      Standing(project, sprites->cannon, world.cannon + Vector3{0.0f, 0.35f, 0.0f}, 0.8f, 1.4f, 0.0f, Color::White(), out);
      Standing(project, sprites->carrier, world.cannon, 2.2f, 1.375f, 0.12f, Color::White(), out);
    } else if (base.visible) {
      const float half = 0.9f * base.pixelsPerUnit;
      out.AddRect({base.at.x - half, base.at.y - half * 0.5f, half * 2.0f, half}, {0.85f, 0.88f, 0.92f});
      out.AddRect({base.at.x - half * 0.25f, base.at.y, half * 0.5f, half * 1.6f}, {0.30f, 0.33f, 0.38f});
    }
  }
}

}  // namespace app

// ---- the home world's bases ------------------------------------------------------------------

namespace app {

namespace {

// A steady colour for a material name.
Color MaterialColor(const std::string& material) {
  // A 32-bit FNV-1a hash, relying on unsigned wrap-around. Written out here, it gives a name the
  // same colour in each run, which std::hash does not promise. The cast makes bytes above 127
  // count the same whether char is signed or not.
  std::uint32_t h = 2166136261u;
  for (char ch : material) h = (h ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  // The hash picks a hue from 0 up to but not including 6, and x is the channel that is rising or
  // falling in that sixth. A remainder of 90 gives hue 1.5 and x 0.5, so case 1 yields {0.5, 1,
  // 0}.
  const float hue = static_cast<float>(h % 360u) / 60.0f;
  const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
  Color c{0.0f, 0.0f, 0.0f, 1.0f};
  switch (static_cast<int>(hue)) {
    case 0: c = {1.0f, x, 0.0f}; break;
    case 1: c = {x, 1.0f, 0.0f}; break;
    case 2: c = {0.0f, 1.0f, x}; break;
    case 3: c = {0.0f, x, 1.0f}; break;
    case 4: c = {x, 0.0f, 1.0f}; break;
    default: c = {1.0f, 0.0f, x}; break;
  }
  // A third of grey takes the glare off: {0.5, 1, 0} becomes about {0.52, 0.84, 0.19}.
  return Mix(c, Color{0.55f, 0.55f, 0.55f}, 0.35f);
}

void CollectParticles(const engine::ParticleSystem* particles, WorldSnapshot::Effect::Kind kind,
                      std::vector<WorldSnapshot::Effect>& out) {
  // Accepts null, so callers can pass a component lookup straight in. Particles of a hidden system
  // are left out even if some are still alive.
  if (!particles || !particles->GetGameObject().ActiveInHierarchy()) return;
  for (const engine::Particle& p : particles->Particles()) {
    out.push_back({kind, p.position, particles->size * 0.02f, p.NormalizedAge(), particles->color});
  }
}

void CollectBase(const home::DioramaController& base, BaseWorldSnapshot& out) {
  // One ground is added here and one ground colour at the end, with no return between them.
  // Drawing reads the two lists by the same index, so they must stay equally long.
  out.grounds.push_back(base.GetTransform().Position());
  const auto* number = dynamic_cast<const home::NumberDioramaController*>(&base);
  std::string groundMaterial;
  for (int s = 0; s < base.SegmentCount(); ++s) {
    const home::DioramaSegmentController* segment = base.m_SegmentControllers[static_cast<std::size_t>(s)].Get();
    if (!segment || !segment->GetGameObject().ActiveInHierarchy()) continue;
    const home::DioramaVisualSegment& view = *segment->m_View.Get();
    const home::BuildingProgressController* fill = view.m_BuildingFillProgress.Get();
    const engine::Transform* building = view.BuildingTransform();
    const engine::Transform* mesh = view.BuildingMeshTransform();
    BaseWorldSnapshot::Segment seg;
    // The mesh is where the building is seen; a segment without one uses its own position.
    seg.position = mesh ? mesh->Position() : segment->GetTransform().Position();
    // The fill is scaled by the mesh's height, so a mesh squashed by an animation shows as a lower
    // building. It is not clamped here and can exceed 1 while the mesh is stretched.
    seg.fill = view.FillAmount() * (mesh ? mesh->LocalScale().y : 1.0f);
    // The full height is the range of the fill control times the building's scale: from 1 to 5 at
    // scale 0.5 gives 2. Without a control the range is taken as 4.
    seg.height = (fill ? fill->maxValue - fill->minValue : 4.0f) * (building ? building->LocalScale().y : 1.0f);
    seg.flat = view.IsFlat();
    // The damage state alone is not enough: the particles must exist and be switched on as well.
    seg.damaged = view.IsShowingDamage() && view.m_DamageParticles.Get() &&
                  view.m_DamageParticles.Get()->ActiveSelf();
    seg.color = MaterialColor(seg.flat ? view.m_MatLocked : view.m_MatActive);
    // A number diorama has a digit piece for a segment, which gives the label and replaces the
    // position found above. There may be fewer pieces than segments, hence the bound.
    if (number && static_cast<std::size_t>(s) < number->Pieces().size()) {
      if (const auto* piece = number->Pieces()[static_cast<std::size_t>(s)].Get()) {
        seg.label = std::to_string(piece->m_Digit);
        seg.position = piece->GetTransform().Position();
      }
    }
    if (const engine::GameObject* fx = view.m_RepairBuildingParticle.Get()) {
      CollectParticles(fx->GetComponent<engine::ParticleSystem>(), WorldSnapshot::Effect::Kind::Spark, out.effects);
    }
    // The ground takes its tone from the first shown segment that names an active material, even
    // if that segment is still flat.
    if (groundMaterial.empty()) groundMaterial = view.m_MatActive;
    out.segments.push_back(seg);
    // The counter's position is already in screen pixels, so it is drawn without going through the
    // projector. A scale of 0 means it is hidden for now.
    if (view.IsHudShown() && view.HudScale() > 0.0f) {
      out.counters.push_back({{view.HudScreenPosition().x, view.HudScreenPosition().y},
                              view.ProgressText(), view.HudScale()});
    }
  }
  // Mostly green, with a tint of the material, so that neighbouring bases differ but still look
  // like land.
  out.groundColors.push_back(Mix(MaterialColor(groundMaterial), Color{0.30f, 0.45f, 0.25f}, 0.6f));
  auto flag = [&](const home::DioramaPvpFlag* f, bool ground) {
    // Flags may be null or hidden, and those are left out. `ground` is stored with the flag and
    // later picks its colour: blue on the ground, red on a segment.
    if (f && f->IsShown() && f->GetGameObject().ActiveInHierarchy()) {
      out.flags.push_back({f->GetTransform().Position(), f->AvatarSprite(), ground, f->PlantedAmount()});
    }
  };
  for (const home::DioramaPvpFlag* f : base.GetSegmentFlags()) flag(f, false);
  for (const home::DioramaPvpFlag* f : base.GetGroundFlags()) flag(f, true);
}

}  // namespace

BaseWorldSnapshot CollectBases(const engine::SceneManager& scenes) {
  BaseWorldSnapshot out;
  for (const engine::Scene* scene : scenes.LoadedScenes()) {
    for (const engine::GameObject* root : scene->GetRootGameObjects()) {
      if (!root->ActiveInHierarchy()) continue;
      // Takes one world controller per root object. Inactive roots are passed over before the
      // search, and single bases are tested again below because they can be hidden separately.
      const auto* world = root->GetComponentInChildren<home::DioramaWorldController>();
      if (!world) continue;
      for (const auto& handle : world->Dioramas()) {
        const home::DioramaController* base = handle.Get();
        if (base && base->GetGameObject().ActiveInHierarchy()) CollectBase(*base, out);
      }
      if (const home::DioramaCompletedCelebrationSequence* celebration = world->m_Celebration.Get()) {
        // The confetti belongs to the world and not to a base, so it is collected once, after the
        // bases.
        CollectParticles(celebration->Confetti(), WorldSnapshot::Effect::Kind::Star, out.effects);
      }
    }
  }
  return out;
}

namespace {

void DrawBasesShaded(const BaseWorldSnapshot& bases, const Projector& project,
                     const WorldSprites& sprites, engine::render::DrawList& out) {
  const Vector3 x{1.0f, 0.0f, 0.0f};
  const Vector3 z{0.0f, 0.0f, 1.0f};
  for (std::size_t i = 0; i < bases.grounds.size(); ++i) {
    // The island is 30 by 30 units around the base's position. Grounds keep the snapshot's order,
    // as they lie flat and are drawn before what stands on them.
    const Vector3 g = bases.grounds[i];
    const Projected a = project(g - x * 15.0f - z * 15.0f);
    const Projected b = project(g + x * 15.0f - z * 15.0f);
    const Projected c = project(g + x * 15.0f + z * 15.0f);
    const Projected d = project(g - x * 15.0f + z * 15.0f);
    if (!a.visible || !b.visible || !c.visible || !d.visible || !sprites.island) continue;
    const Color tint = engine::render::Lighter(bases.groundColors[i], 0.55f);
    out.AddSprite(*sprites.island, {a.at, b.at, c.at, d.at}, tint);
  }
  std::vector<const BaseWorldSnapshot::Segment*> segments;
  for (const auto& s : bases.segments) segments.push_back(&s);
  // Sorted over the segments of all the bases together, so a building of a near base covers one of
  // a farther base.
  std::sort(segments.begin(), segments.end(), [&](const auto* a, const auto* b) {
    return project(a->position).depth > project(b->position).depth;
  });
  for (const BaseWorldSnapshot::Segment* s : segments) {
    const Projected foot = project(s->position);
    if (!foot.visible) continue;
    // A flat segment shows its plot alone, and so does a building when there is no house picture.
    // Damage and label are still drawn over it below.
    if (s->flat || !sprites.house) {
      const Projected a = project(s->position - x * 2.5f - z * 2.5f);
      const Projected b = project(s->position + x * 2.5f - z * 2.5f);
      const Projected c = project(s->position + x * 2.5f + z * 2.5f);
      const Projected d = project(s->position - x * 2.5f + z * 2.5f);
      if (sprites.plot && a.visible && b.visible && c.visible && d.visible) {
        out.AddSprite(*sprites.plot, {a.at, b.at, c.at, d.at}, Color::White());
      }
    } else {
      // The house risen to its fill; the rest of it a faint outline of what is to come.
      const float w = 3.6f * foot.pixelsPerUnit;
      // The height has a floor of 1.1 widths so that the house is not squashed. At 20 pixels per
      // unit the width is 72; a height of 4 gives 64 and is raised to 79.2, while a height of 6
      // gives 96 and is kept.
      const float full = std::max(w * 1.1f, s->height * 0.8f * foot.pixelsPerUnit);
      const float fill = std::clamp(s->fill, 0.0f, 1.0f);
      // The segment's colour on pale walls and roof.
      const Color roof = engine::render::Lighter(s->color, 0.5f);
      const engine::Rect whole{foot.at.x - w * 0.5f, foot.at.y - full * 0.05f, w, full};
      if (fill < 1.0f) {
        // The first rectangle is the part of the picture, in fractions from the bottom; the second
        // is where it goes. With a fill of 0.25 the upper three quarters are drawn faint here and
        // the lower quarter solid below. Both use the same split, so they meet without a gap.
        out.AddSpritePart(*sprites.house, {0.0f, fill, 1.0f, 1.0f - fill},
                          {whole.x, whole.y + full * fill, w, full * (1.0f - fill)},
                          {roof.r, roof.g, roof.b, 0.22f});
      }
      if (fill > 0.0f) {
        out.AddSpritePart(*sprites.house, {0.0f, 0.0f, 1.0f, fill}, {whole.x, whole.y, w, full * fill}, roof);
      }
    }
    const float half = 1.5f * foot.pixelsPerUnit;
    if (s->damaged && sprites.puff) {
      out.AddSprite(*sprites.puff, engine::Rect{foot.at.x - half, foot.at.y + half * 0.6f, half * 2.0f, half * 2.0f},
                    {0.95f, 0.55f, 0.25f, 0.9f});
    }
    if (!s->label.empty()) {
      // The label is sized from the building's half width and not from its fill, so it keeps its
      // place while the house rises.
      const int pixels = std::clamp(static_cast<int>(half * 1.6f), 10, 120);
      out.AddText(s->label, pixels, {foot.at.x - half, foot.at.y, half * 2.0f, half * 2.0f},
                  engine::ui::TextAnchor::MiddleCenter, Color::White());
    }
  }
  for (const BaseWorldSnapshot::Flag& f : bases.flags) {
    // Planting drops it in from above, fading in; pulling lifts it out the same way.
    const float planted = std::clamp(f.planted, 0.0f, 1.0f);
    Color tint = f.onGround ? Color{0.30f, 0.55f, 0.95f} : Color{0.90f, 0.20f, 0.20f};
    // At half planted the flag hangs 3 units above its place with an alpha of 0.625. Even at 0 it
    // is faintly visible, at 0.25.
    tint.a = 0.25f + 0.75f * planted;
    Standing(project, sprites.flag, f.position + Vector3{0.0f, (1.0f - planted) * 6.0f, 0.0f}, 2.2f, 3.0f, 0.0f,
             tint, out);
  }
  DrawEffects(bases.effects, project, sprites, out);
  // The counters come last so that neither buildings nor effects hide them.
  for (const BaseWorldSnapshot::Counter& c : bases.counters) {
    const int pixels = std::clamp(static_cast<int>(48.0f * c.scale), 10, 96);
    // The plate is centred on its point, so it is raised by about half its height to rest on the
    // counter's position. At scale 1 the text is 48 pixels and the lift 31.2, against a half
    // height of 32.4.
    Plate(sprites, c.text, {c.screen.x, c.screen.y + static_cast<float>(pixels) * 0.65f}, pixels, out);
  }
}

}  // namespace

void DrawBases(const BaseWorldSnapshot& bases, const game::RenderCamera& camera,
               engine::render::DrawList& out, const WorldSprites* sprites) {
  const Projector project(camera);
  // Null sprites select the plain drawing below. It shows the same grounds, segments, flags and
  // counters, but not the effects.
  if (sprites) {
    DrawBasesShaded(bases, project, *sprites, out);
    return;
  }
  const Vector3 x{1.0f, 0.0f, 0.0f};
  const Vector3 z{0.0f, 0.0f, 1.0f};
  for (std::size_t i = 0; i < bases.grounds.size(); ++i) {
    GroundRect(project, bases.grounds[i], x, z, 15.0f, 15.0f, bases.groundColors[i], out);
  }
  // Buildings farthest first.
  std::vector<const BaseWorldSnapshot::Segment*> segments;
  for (const auto& s : bases.segments) segments.push_back(&s);
  std::sort(segments.begin(), segments.end(), [&](const auto* a, const auto* b) {
    return project(a->position).depth > project(b->position).depth;
  });
  for (const BaseWorldSnapshot::Segment* s : segments) {
    // A darker footing under the building, 5 by 5 units. It is drawn before the visibility test,
    // as GroundRect tests its own corners.
    GroundRect(project, s->position, x, z, 2.5f, 2.5f, Mix(s->color, Color::Black(), 0.3f), out);
    const Projected foot = project(s->position);
    if (!foot.visible) continue;
    const float half = 1.5f * foot.pixelsPerUnit;
    // A flat segment is a slab 0.3 high. A building of height 4 filled to 0.5 rises 2, and one
    // barely begun still shows 0.15.
    const float rise = s->flat ? 0.3f : std::max(0.15f, s->height * s->fill);
    const Projected top = project(s->position + Vector3{0.0f, rise, 0.0f});
    // When the top is out of view the half width stands in for the height, and one pixel is the
    // least.
    const float height = std::max(1.0f, top.visible ? top.at.y - foot.at.y : half);
    out.AddRect({foot.at.x - half, foot.at.y, half * 2.0f, height}, s->flat ? Color{0.55f, 0.55f, 0.58f} : s->color);
    if (!s->flat && s->fill < 1.0f) {
      // The part still to build, faint above the risen part.
      const Projected full = project(s->position + Vector3{0.0f, s->height, 0.0f});
      if (full.visible) {
        // Starts where the solid part ends and reaches up to the full height. The solid part has
        // minimum heights and can be taller than the full one, so the rest is held at 0 or more.
        out.AddRect({foot.at.x - half, foot.at.y + height, half * 2.0f, std::max(0.0f, full.at.y - foot.at.y - height)},
                    {s->color.r, s->color.g, s->color.b, 0.25f});
      }
    }
    // Sits on top of the risen part, so the mark climbs with the building.
    if (s->damaged) out.AddDisc({foot.at.x, foot.at.y + height}, half * 0.6f, {0.95f, 0.45f, 0.10f, 0.9f});
    if (!s->label.empty()) {
      const int pixels = std::clamp(static_cast<int>(half * 1.6f), 10, 120);
      out.AddText(s->label, pixels, {foot.at.x - half, foot.at.y, half * 2.0f, height},
                  engine::ui::TextAnchor::MiddleCenter, Color::White());
    }
  }
  for (const BaseWorldSnapshot::Flag& f : bases.flags) {
    const Projected foot = project(f.position);
    const Projected top = project(f.position + Vector3{0.0f, 3.0f, 0.0f});
    // Both ends are needed, since the pole is the stretch between them. How far the flag is
    // planted plays no part here: it stands at full height as soon as it is shown.
    if (!foot.visible || !top.visible) continue;
    const float w = std::max(1.0f, 0.15f * foot.pixelsPerUnit);
    out.AddRect({foot.at.x - w * 0.5f, foot.at.y, w, top.at.y - foot.at.y}, {0.25f, 0.2f, 0.15f});
    const float cloth = 1.2f * foot.pixelsPerUnit;
    // The cloth hangs from the top of the pole and starts at its middle. Its size comes from the
    // depth of the foot: 1.2 by 0.84 units.
    out.AddRect({foot.at.x, top.at.y - cloth * 0.7f, cloth, cloth * 0.7f},
                f.onGround ? Color{0.30f, 0.55f, 0.95f} : Color{0.90f, 0.20f, 0.20f});
    if (f.onGround) GroundRect(project, f.position, x, z, 0.8f, 0.3f, {0.0f, 0.0f, 0.0f, 0.35f}, out);
  }
  for (const BaseWorldSnapshot::Counter& c : bases.counters) {
    const int pixels = std::clamp(static_cast<int>(48.0f * c.scale), 10, 96);
    const float w = static_cast<float>(pixels) * 4.0f;
    // The dark box is narrower than the text's area. At scale 1 that area is 192 pixels wide and
    // the box 115.2, both centred on the counter, so a long text can run past the box but is not
    // squeezed.
    out.AddRect({c.screen.x - w * 0.3f, c.screen.y, w * 0.6f, static_cast<float>(pixels) * 1.3f},
                {0.1f, 0.1f, 0.12f, 0.75f});
    out.AddText(c.text, pixels, {c.screen.x - w * 0.5f, c.screen.y, w, static_cast<float>(pixels) * 1.3f},
                engine::ui::TextAnchor::MiddleCenter, Color::White());
  }
}

}  // namespace app
