/*
 * Plays a construction run: it spends an amount segment by segment, sends bricks from the panel's
 * counter to the building and waits for the fill animations. AllSegmentsSequence shows the panel,
 * splits the amount, awaits SingleSegmentSequence for each part and hides the panel again.
 * Spending follows the landings: the panel ages the bricks in Update, each ordinary brick that
 * lands adds to a sum in the controller, and LateUpdate hands that sum to the manager. The tuning
 * decides how much one brick carries and whether the button must be held. Inject has to run before
 * Awake, which connects the panel's button to the controller.
 */
#include "home/diorama_animation_sequence_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/config/asset_loader.h"
#include "home/diorama_controller.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "game/screens/i_nav_bar_screen.h"
#include "game/screens/i_camera_manager.h"
#include "level/i_true_pvp_manager.h"

namespace home {

using engine::Vector2;
using engine::Vector3;

// ---- tuning ---------------------------------------------------------------------------------

namespace {

// A missing key leaves `out` as it was, so the coded default stands. A value of the wrong type
// does the same after a log line, as the assignment happens only once the conversion has
// succeeded.
template <class T>
void Read(const nlohmann::json& json, const char* key, T& out) {
  if (!json.contains(key)) return;
  try {
    out = json.at(key).get<T>();
  } catch (const nlohmann::json::exception& e) {
    engine::log::Error("{} has an unreadable {}: {}", DioramaSpendingTuning::kAssetName, key,
                       e.what());
  }
}

void ReadPair(const nlohmann::json& json, const char* key, Vector2& out) {
  std::vector<float> v;
  Read(json, key, v);
  // An array of any other length is refused whole. A value that Read could not convert leaves the
  // list empty and so is logged twice, there and here.
  if (v.size() == 2) {
    out = {v[0], v[1]};
  } else if (json.contains(key)) {
    engine::log::Error("{}: {} needs two numbers", DioramaSpendingTuning::kAssetName, key);
  }
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Ease in and out between (0, 0) and (1, 1).
float SpendingTimeCurve(float t) {
  // For example, 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5.
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

DioramaSpendingTuning DioramaSpendingTuning::FromJson(const nlohmann::json& json,
                                                      const std::string& assetName) {
  DioramaSpendingTuning t;
  if (!json.is_object()) {
    engine::log::Error("{} is not a JSON object; the coded tuning is used", assetName);
    return t;
  }
  ReadPair(json, "m_MinMaxSpendingTime", t.m_MinMaxSpendingTime);
  ReadPair(json, "m_MinMaxSpendingResources", t.m_MinMaxSpendingResources);
  std::vector<float> offset;
  Read(json, "m_ParticleTargetOffset", offset);
  if (offset.size() == 3) t.m_ParticleTargetOffset = {offset[0], offset[1], offset[2]};
  Read(json, "m_FillAcceleration", t.m_FillAcceleration);
  Read(json, "m_MaxFillSpeed", t.m_MaxFillSpeed);
  Read(json, "m_WaitForCurrentSegmentCompletion", t.m_WaitForCurrentSegmentCompletion);
  Read(json, "m_HideHudDelay", t.m_HideHudDelay);
  Read(json, "m_NextSegmentDelay", t.m_NextSegmentDelay);
  Read(json, "m_ShouldHoldToSpend", t.m_ShouldHoldToSpend);

  const DioramaSpendingTuning defaults;
  // The run divides by the range's width and by its time.
  if (!(t.m_MinMaxSpendingResources.y > t.m_MinMaxSpendingResources.x)) {
    engine::log::Error("{}: the spending resource range {}..{} does not increase; {}..{} is used",
                       assetName, t.m_MinMaxSpendingResources.x, t.m_MinMaxSpendingResources.y,
                       defaults.m_MinMaxSpendingResources.x, defaults.m_MinMaxSpendingResources.y);
    t.m_MinMaxSpendingResources = defaults.m_MinMaxSpendingResources;
  }
  // Equal times pass: the run then takes the same time for every amount.
  if (!(t.m_MinMaxSpendingTime.x > 0.0f && t.m_MinMaxSpendingTime.y >= t.m_MinMaxSpendingTime.x)) {
    engine::log::Error("{}: the spending times {}..{} s are not positive and increasing; {}..{} s "
                       "are used",
                       assetName, t.m_MinMaxSpendingTime.x, t.m_MinMaxSpendingTime.y,
                       defaults.m_MinMaxSpendingTime.x, defaults.m_MinMaxSpendingTime.y);
    t.m_MinMaxSpendingTime = defaults.m_MinMaxSpendingTime;
  }
  // One bad value replaces both.
  if (!(t.m_MaxFillSpeed > 0.0f) || !(t.m_FillAcceleration > 0.0f)) {
    // A fill that never moves would hold the run for ever.
    engine::log::Error("{}: the fill speed {} and acceleration {} must be positive; {} and {} are "
                       "used",
                       assetName, t.m_MaxFillSpeed, t.m_FillAcceleration, defaults.m_MaxFillSpeed,
                       defaults.m_FillAcceleration);
    t.m_MaxFillSpeed = defaults.m_MaxFillSpeed;
    t.m_FillAcceleration = defaults.m_FillAcceleration;
  }
  return t;
}

DioramaSpendingTuning DioramaSpendingTuning::Load(const foundation::AssetLoader& assets) {
  if (std::optional<nlohmann::json> json = assets.Load(kAssetName)) {
    return FromJson(*json, kAssetName);
  }
  engine::log::Error("{} is missing; the coded construction tuning is used", kAssetName);
  return {};
}

float DioramaSpendingTuning::SpendingTime(int r) const {
  const float x = m_MinMaxSpendingResources.x;
  const float y = m_MinMaxSpendingResources.y;
  // With resources 100..1100 and times 1..5 s, an amount of 350 gives t = 0.25, a curve value of
  // 0.156 and 1.625 s. Amounts outside the range get the time at its nearer end. The division
  // relies on the range check in FromJson.
  const float t = Clamp01((static_cast<float>(r) - x) / (y - x));
  const float c = Clamp01(SpendingTimeCurve(t));
  return m_MinMaxSpendingTime.x + (m_MinMaxSpendingTime.y - m_MinMaxSpendingTime.x) * c;
}

int DioramaSpendingTuning::ResourcesPerParticle(int r) const {
  const float perSecond = DioramaAnimationSequenceController::kParticlesPerSecond;
  // Rounded up so that the particles fit into the spending time: at 30 a second for 2 s, 100
  // resources give 100 / 60, so 2 each and 50 particles. The minimum of 1 keeps an amount of 0
  // from giving a step of 0.
  return std::max(1, static_cast<int>(std::ceil(static_cast<float>(r) /
                                                (SpendingTime(r) * perSecond))));
}

// ---- the build panel ------------------------------------------------------------------------

void DioramaBuildButton::OnPointerDown(engine::ui::PointerEventData& e) {
  Selectable::OnPointerDown(e);
  DioramaConstructionSequence* panel = m_Panel.Get();
  // m_Held pairs the calls: the panel gets one release for each press it was told of, and a press
  // on a disabled button is not reported.
  if (!panel || m_Held || !IsInteractable()) return;
  m_Held = true;
  panel->HoldButtonDown();
}

void DioramaBuildButton::OnPointerUp(engine::ui::PointerEventData& e) {
  Selectable::OnPointerUp(e);
  if (!std::exchange(m_Held, false)) return;
  if (DioramaConstructionSequence* panel = m_Panel.Get()) panel->HoldButtonUp();
}

// A button hidden in mid-press ends the hold here, otherwise the run would still count it as held.
// A pointer-up that comes later finds m_Held false and does nothing.
void DioramaBuildButton::OnDisable() {
  Selectable::OnDisable();
  if (!std::exchange(m_Held, false)) return;
  if (DioramaConstructionSequence* panel = m_Panel.Get()) panel->HoldButtonUp();
}

void DioramaConstructionSequence::Inject(engine::di::Container& c) {
  if (!m_DotEvents) m_DotEvents = c.TryResolve<game::IHomeDotEvents>();
  if (!m_UiFrame) m_UiFrame = c.TryResolve<foundation::UIFrame>();
}

void DioramaConstructionSequence::Awake() {
  GetGameObject().SetActive(false);
}

void DioramaConstructionSequence::OnDestroy() {
  // The view hangs under the frame's canvas and not under this object, so it has to be destroyed
  // separately.
  if (engine::GameObject* view = m_PanelView.Get()) engine::Destroy(view);
}

void DioramaConstructionSequence::ShowView(bool shown) {
  engine::GameObject* view = m_PanelView.Get();
  // Built on the first showing, once there is a canvas; a call that hides builds nothing. Without
  // a frame the panel keeps its state and times its particles with nothing drawn.
  if (!view && shown && m_UiFrame && m_UiFrame->MainCanvas()) {
    namespace build = engine::ui::build;
    // Beside the frame's layers, after them: drawn in front of the home screen and its bar.
    engine::GameObject& root = build::Rect(m_UiFrame->MainCanvas()->GetGameObject(), "DioramaBuildPanel",
                                           {1080, 1920}, {0, 0});
    build::Panel(root, "ResourcesBackground", {360, 90}, {0, -240}).SetColor({0.1f, 0.1f, 0.15f, 0.85f});
    m_ResourcesLabel = engine::Handle<engine::ui::Text>(&build::Label(root, "ResourcesCounter", "", {0, -240}, 44));
    engine::ui::Image& face = build::Panel(root, "BuildButton", {560, 170}, {0, -420});
    face.SetColor({0.95f, 0.6f, 0.15f, 1});
    build::Label(face.GetGameObject(), "Label", "HOLD TO BUILD", {0, 0}, 52);
    face.GetGameObject().AddComponent<DioramaBuildButton>().m_Panel = engine::Handle<DioramaConstructionSequence>(this);
    face.GetGameObject().SetActive(false);
    m_BuildButton = engine::Handle<engine::GameObject>(&face.GetGameObject());
    // The bricks in flight, drawn where Update puts them (the system itself stands still).
    auto& bricks = root.AddComponent<engine::ParticleSystem>();
    bricks.sprite = "brick";
    bricks.size = 40.0f;
    bricks.Pause();
    m_BrickView = engine::Handle<engine::ParticleSystem>(&bricks);
    m_PanelView = engine::Handle<engine::GameObject>(&root);
    view = &root;
    OnViewBuilt.Invoke(root);
  }
  if (!view) return;
  // Repeated on each call, since layers added to the canvas after the view was built would
  // otherwise cover it.
  view->GetTransform().SetAsLastSibling();
  view->SetActive(shown);
  if (engine::GameObject* button = m_BuildButton.Get()) button->SetActive(shown && m_BuildButtonShown);
  if (engine::ui::Text* label = m_ResourcesLabel.Get()) label->SetText(std::to_string(m_ResourcesCounter));
}

void DioramaConstructionSequence::Update() {
  const float dt = GetTime().DeltaTime();
  // Landings can start new emissions: the callbacks run after the list is settled.
  std::vector<std::function<void()>> landed;
  for (Particle& p : m_Particles) p.age += dt;
  // The stable partition moves finished particles to the tail and keeps both groups in emission
  // order, so landings are reported in the order they were sent.
  auto it = std::stable_partition(m_Particles.begin(), m_Particles.end(),
                                  [this](const Particle& p) { return p.age < m_ParticleFlightTime; });
  for (auto done = it; done != m_Particles.end(); ++done) {
    // A particle without a callback, such as the one sent for a segment's remainder, just
    // disappears.
    if (done->onDead) landed.push_back(std::move(done->onDead));
  }
  m_Particles.erase(it, m_Particles.end());
  ShowParticles();
  for (auto& callback : landed) callback();
}

// Each brick drawn on its way from the counter to the building, easing in as it goes.
void DioramaConstructionSequence::ShowParticles() {
  engine::ParticleSystem* view = m_BrickView.Get();
  if (!view) return;
  // The floor keeps a flight time of 0 from dividing by zero below.
  const float flight = std::max(1e-3f, m_ParticleFlightTime);
  // The view is emptied and refilled each time so that it holds one particle per brick; positions
  // and lifetimes are then overwritten from m_Particles, which holds the real state.
  view->Clear();
  engine::ParticleSystem::EmitParams params;
  params.startLifetime = flight;
  view->Emit(params, static_cast<int>(m_Particles.size()));
  view->GetParticles(m_DrawnParticles);
  // The view may hand back fewer particles than were asked for, so the smaller count bounds both
  // lists.
  const std::size_t n = std::min(m_DrawnParticles.size(), m_Particles.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Particle& p = m_Particles[i];
    const float t = std::clamp(p.age / flight, 0.0f, 1.0f);
    m_DrawnParticles[i].position = p.from + (p.to - p.from) * (t * t * (3.0f - 2.0f * t));
    m_DrawnParticles[i].remainingLifetime = std::max(1e-3f, flight - p.age);
  }
  view->SetParticles(m_DrawnParticles, static_cast<int>(n));
}

void DioramaConstructionSequence::SetResourceElementInitialPlacement() {
  switch (m_ResourcesTransition) {
    case ResourcesTransition::FromSuccessScreen:
      m_ResourcesElementPosition = m_OriginalResourceElementPosition;
      return;
    case ResourcesTransition::FromMiddle:
      m_ResourcesElementPosition = m_PanelPosition;
      return;
    case ResourcesTransition::None:
      // Start and goal are the same here, so the intro moves nothing but still takes its full
      // duration.
      m_ResourcesElementPosition = m_ResourcesElementTargetPosition;
      return;
  }
  // Reached only by a value outside the enumeration, as each case returns.
  throw std::out_of_range("ResourcesTransition");
}

engine::Routine DioramaConstructionSequence::IntroSequence(int initialResources) {
  GetGameObject().SetActive(true);
  m_BuildButtonShown = false;
  ShowView(true);
  SetResourceCounterText(initialResources);
  SetResourceElementInitialPlacement();
  const Vector3 from = m_ResourcesElementPosition;
  const Vector3 to = m_ResourcesElementTargetPosition;
  // In-out cubic over the entry.
  float elapsed = 0.0f;
  // The yield comes before the time is added, so the counter stays at its start for the rest of
  // the first frame.
  while (elapsed < kEntryDuration) {
    co_yield nullptr;
    elapsed += GetTime().DeltaTime();
    const float t = std::min(elapsed / kEntryDuration, 1.0f);
    // The two halves mirror each other: t = 0.25 gives 0.0625, t = 0.75 gives 0.9375, and they
    // meet at 0.5.
    const float e = t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    m_ResourcesElementPosition = from + (to - from) * e;
  }
  m_ResourcesElementPosition = to;
  m_BuildButtonShown = ShouldShowBuildButton;
  // Called again so that the changed button flag takes effect; until the counter has arrived the
  // button stays hidden and cannot be pressed.
  ShowView(true);
  if (m_DotEvents) m_DotEvents->DoEvent("Panel", "scene", "build_panel");
}

engine::Routine DioramaConstructionSequence::OutroSequence() {
  m_BuildButtonShown = false;
  ShowView(false);
  GetGameObject().SetActive(false);
  co_return;
}

void DioramaConstructionSequence::SetResourceCounterText(int resources) {
  // Kept beside the label because ShowView rewrites the text from it, also for a label that is
  // built later.
  m_ResourcesCounter = resources;
  if (engine::ui::Text* label = m_ResourcesLabel.Get()) label->SetText(std::to_string(resources));
  engine::log::Debug("SDK: SetResourceCounterText");
}

void DioramaConstructionSequence::EmitParticleFromResourceDisplayToTarget(
    Vector3 target, int amount, std::function<void()> onParticleDead) {
  ++m_EmitCalls;
  for (int i = 0; i < amount; ++i) {
    // Each particle carries its own copy of the callback, so it runs once per particle and not
    // once per call.
    m_Particles.push_back({m_ResourcesElementPosition, target, 0.0f, onParticleDead});
  }
  ShowParticles();
}

// ---- the run --------------------------------------------------------------------------------

void DioramaAnimationSequenceController::Inject(engine::di::Container& c) {
  if (!m_DioramaManager) m_DioramaManager = c.TryResolve<IDioramaManager>();
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  if (!m_CameraManager) m_CameraManager = c.TryResolve<game::ICameraManager>();
  if (!m_TruePvpManager) m_TruePvpManager = c.TryResolve<level::ITruePvpManager>();
  if (!m_DotEvents) m_DotEvents = c.TryResolve<game::IHomeDotEvents>();
  if (!m_DioramaConstructionSequenceUI.Get()) {
    m_DioramaConstructionSequenceUI = c.TryResolve<DioramaConstructionSequence>();
  }
  // Copied by value, so later changes to the registered tuning do not reach this controller;
  // without one, the present tuning stays.
  if (const auto* tuning = c.TryResolve<DioramaSpendingTuning>()) m_Tuning = *tuning;
}

void DioramaAnimationSequenceController::Awake() {
  if (DioramaConstructionSequence* panel = m_DioramaConstructionSequenceUI.Get()) {
    panel->OnHoldButtonDown = [this] { OnHoldButtonDown(); };
    panel->OnHoldButtonUp = [this] { OnHoldButtonUp(); };
  }
}

void DioramaAnimationSequenceController::OnDestroy() {
  if (DioramaConstructionSequence* panel = m_DioramaConstructionSequenceUI.Get()) {
    // The callbacks hold a plain pointer to this controller, and the panel can outlive it.
    panel->OnHoldButtonDown = nullptr;
    panel->OnHoldButtonUp = nullptr;
  }
}

DioramaController* DioramaAnimationSequenceController::Diorama() const {
  return GetComponent<DioramaController>();
}

void DioramaAnimationSequenceController::OnResourceArrivedToTarget() {
  // The amount is read on landing, not on sending, so m_ResourcesPerParticle must not change while
  // particles are in flight.
  m_LandedResources += m_ResourcesPerParticle;
  ++m_ParticleHits;
}

void DioramaAnimationSequenceController::SpendLandedResources() {
  if (m_LandedResources <= 0) return;
  const int amount = m_LandedResources;
  // Emptied before the manager is called, so that anything the call sets off cannot spend the same
  // resources twice.
  m_LandedResources = 0;
  if (m_DioramaManager) m_DioramaManager->SpendResources(amount);
}

void DioramaAnimationSequenceController::LateUpdate() {
  // Gathers a frame's landings into one call: three particles of 5 become a single
  // SpendResources(15).
  SpendLandedResources();
}

engine::Routine DioramaAnimationSequenceController::InitUiSequence(int resources) {
  DioramaConstructionSequence* panel = m_DioramaConstructionSequenceUI.Get();
  if (!panel) co_return;
  panel->ShouldShowBuildButton = m_Tuning.m_ShouldHoldToSpend;
  co_await panel->IntroSequence(resources);
}

engine::Routine DioramaAnimationSequenceController::AllSegmentsSequence(int resources) {
  DioramaController* diorama = Diorama();
  if (!diorama || !m_DioramaProgress || !m_DioramaManager) {
    engine::log::Error("A construction run needs its base, the progress rules and the resources");
    co_return;
  }
  m_IsHoldingButton = false;
  m_CompleteParticlesPlayed = false;
  diorama->SetHudSettings(m_Tuning.m_HideHudDelay, m_Tuning.m_FillAcceleration,
                          m_Tuning.m_MaxFillSpeed, m_Tuning.m_ParticleTargetOffset);
  co_await InitUiSequence(resources);

  const game::IDioramaProgressData* data = m_DioramaProgress->Data();
  const DioramaConfiguration* configuration = m_DioramaProgress->CurrentDioramaConfiguration();
  // From here the loop keeps its own segment index and remaining cost and does not ask for them
  // again, because landings are passed to the manager while it runs.
  int target = data ? data->DioramaSegmentIndex() : 0;
  const int segments = configuration ? configuration->SegmentsCount() : 0;
  int remaining = m_DioramaProgress->RemainingResourcesToCompleteCurrentSegment();
  int fullCost = configuration ? configuration->GetSegmentResources(target) : 0;

  // The particle size is based on what the base can still take: with 500 in hand and 200 left to
  // pay, it is worked out for 200.
  const int r = std::min(resources, m_DioramaProgress->RemainingResourcesToFinishDiorama());
  m_ResourcesPerParticle = m_Tuning.ResourcesPerParticle(r);

  int amount = resources;
  while (amount > 0 && target < segments) {
    // With 100 in hand and 30 left of a segment costing 40, 30 is spent and the fill ends at 1. A
    // next segment costing 200 then takes the other 70: 130 stays open and the fill ends at 1 -
    // 130 / 200 = 0.35.
    const int after = std::max(remaining - amount, 0);
    const int spend = std::min(remaining, amount);
    diorama->StartRefreshSegment(target);
    const float endFill =
        fullCost > 0 ? 1.0f - static_cast<float>(after) / static_cast<float>(fullCost) : 1.0f;
    co_await SingleSegmentSequence(target, spend, amount, endFill);
    diorama->StopRefreshSegment(target);
    amount -= spend;
    // Something left to pay means that the whole amount went into this segment, so amount is now 0
    // and the loop ends after this frame.
    if (after > 0) {
      co_yield nullptr;
      continue;
    }
    if (m_Tuning.m_WaitForCurrentSegmentCompletion) {
      // Waiting holds the next segment back until the animation is over; the other branch starts
      // it and goes on after the delay alone.
      co_await diorama->WaitForSegmentCompleteAnimation(target);
    } else {
      diorama->PlaySegmentCompleteAnimation(target);
    }
    co_await engine::WaitForSeconds{m_Tuning.m_NextSegmentDelay};
    ++target;
    if (target < segments) {
      remaining = fullCost = configuration->GetSegmentResources(target);
    }
    co_yield nullptr;
  }
  // Also set when no segment was open at the start and the loop did not run.
  if (target >= segments) m_CompleteParticlesPlayed = true;
  if (DioramaConstructionSequence* panel = m_DioramaConstructionSequenceUI.Get()) {
    co_await panel->OutroSequence();
  }
}

engine::Routine DioramaAnimationSequenceController::SingleSegmentSequence(
    int targetSegmentIndex, int resourcesToSpend, int totalResources,
    float segmentProgressAtEndOfAnimation) {
  DioramaController* diorama = Diorama();
  DioramaConstructionSequence* panel = m_DioramaConstructionSequenceUI.Get();
  const int per = std::max(1, m_ResourcesPerParticle);
  int spend = resourcesToSpend;
  int total = totalResources;
  // The part that does not fill a whole particle is split off first, so the loop steps exactly to
  // its end. Spending 23 at 5 each gives four particles and an extra of 3; a total of 100 shows 97
  // less 5 per particle and ends at 77.
  const int extra = spend % per;
  spend -= extra;
  total -= extra;
  // Worked out once per segment, so bricks sent later do not follow a camera that moves meanwhile.
  Vector3 target = diorama->GetSegmentWorldPosition(targetSegmentIndex);
  if (m_CameraManager) target = m_CameraManager->WorldToScreenPoint(target);
  int emitted = 0;
  float clock = 0.0f;
  while (emitted < spend) {
    // While the button is up the loop just yields. The clock stands still too, so pressing again
    // does not release a burst for the time spent waiting.
    if (!(m_Tuning.m_ShouldHoldToSpend && !m_IsHoldingButton)) {
      if (m_TruePvpManager && m_TruePvpManager->IsFeatureEnabled()) {
        m_DioramaManager->RepairDioramaBySpendingResources();
      }
      // Time owed is carried between frames: a long frame sends several particles in one call, a
      // short one may send none.
      clock -= GetTime().DeltaTime();
      int n = 0;
      while (clock < 0.0f && emitted < spend) {
        emitted += per;
        total -= per;
        clock += 1.0f / kParticlesPerSecond;
        ++n;
      }
      if (n > 0) {
        if (panel) {
          panel->SetResourceCounterText(total);
          panel->EmitParticleFromResourceDisplayToTarget(target, n,
                                                         [this] { OnResourceArrivedToTarget(); });
        } else {
          // Without a panel the particles land at once.
          for (int i = 0; i < n; ++i) OnResourceArrivedToTarget();
        }
        engine::log::Debug("Audio: {}", m_OnParticleSentEvent);
      }
    }
    // No yield after the last particle, so the remainder below leaves in the same frame.
    if (emitted < spend) co_yield nullptr;
  }
  if (extra > 0) {
    // The remainder in one step this frame, with one particle that spends nothing on landing.
    m_LandedResources += extra;
    if (panel) panel->EmitParticleFromResourceDisplayToTarget(target, 1, nullptr);
  }
  if (m_DotEvents) {
    // The factor is read as the last particle leaves, before those still in flight have been
    // handed to the manager.
    m_DotEvents->DoEvent("Game", "levelPro",
                         fmt::format("{}", m_DioramaProgress->CurrentDioramaProgressFactor()));
  }
  // Everything has been sent by now, but bricks may still be flying; waiting for the fill keeps
  // the run from closing the segment early.
  co_await diorama->WaitForSegmentProgressAnimation(targetSegmentIndex,
                                                    segmentProgressAtEndOfAnimation);
}

}  // namespace home
