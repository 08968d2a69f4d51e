/*
 * Turns a list of chunk links into a chain of placed chunks and then tracks which one is being
 * played. GenerateLevel drops links that cannot be built, lets SetUpChunk place each chunk from
 * the step base of the one before, picks the game mode and announces the result.
 * HideChunkAndUpdate later sinks the current content and moves on to the next chunk. Inject must
 * run before generation, and ResetState tears the level down. The chunk list may hold more chunks
 * than the level uses, so m_ChunkCount marks the valid part.
 */
#include "level/generation/level_generator.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "foundation/utils/random_source.h"
#include "game/progress/i_progression_manager.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/level_templates.h"
#include "level/generation/level_tutorial.h"
#include "level/generation/platform.h"

namespace level {

namespace {

// A missing or null key silently keeps the value already in out, which is how defaults survive.
// Integers are accepted as well; another type is logged and ignored.
void ReadFloat(const nlohmann::json& data, const char* key, float& out) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return;
  if (!it->is_number()) {
    engine::log::Error("LevelGenerator settings: '{}' must be a number; {} is used", key, out);
    return;
  }
  out = it->get<float>();
}

void ReadString(const nlohmann::json& data, const char* key, std::string& out) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return;
  if (!it->is_string()) {
    engine::log::Error("LevelGenerator settings: '{}' must be a resource name; '{}' is used", key,
                       out);
    return;
  }
  out = it->get<std::string>();
}

// The game mode a chunk's tags stand for, when they stand for one.
std::optional<game::GameMode> ModeOfTags(ELDChunkTags tags) {
  // The order of these tests is the priority: a chunk tagged both BONUS_CHUNK and BOSS_CHUNK
  // counts as Bonus.
  if (HasAnyTag(tags, ELDChunkTags::BONUS_CHUNK)) return game::GameMode::Bonus;
  if (HasAnyTag(tags, ELDChunkTags::BOSS_CHUNK)) return game::GameMode::Boss;
  if (HasAnyTag(tags, ELDChunkTags::MULTI_FACTION_CHUNK)) return game::GameMode::Multifaction;
  if (HasAnyTag(tags, ELDChunkTags::AI_CHUNK)) return game::GameMode::AI;
  return std::nullopt;
}

}  // namespace

LevelGeneratorSettings LevelGeneratorSettings::FromJson(const nlohmann::json& data) {
  LevelGeneratorSettings s;
  if (!data.is_object()) {
    engine::log::Error("LevelGenerator settings are not a JSON object; defaults are used");
    return s;
  }
  ReadFloat(data, "m_StepBaseOffset", s.m_StepBaseOffset);
  if (auto it = data.find("m_AngleMinMax"); it != data.end()) {
    // Both ends are checked before either is stored, so the range is replaced whole or not at all:
    // [-10, 15] is taken, [15, -10] is refused.
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number() &&
        (*it)[0].get<float>() <= (*it)[1].get<float>()) {
      s.m_AngleMinMax = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    } else {
      engine::log::Error(
          "LevelGenerator settings: 'm_AngleMinMax' must be [min, max] with min <= max; no turn "
          "between chunks is used");
    }
  }
  ReadFloat(data, "m_DioramaPlatformExtension", s.m_DioramaPlatformExtension);
  ReadFloat(data, "m_HideOffset", s.m_HideOffset);
  ReadFloat(data, "m_HideDuration", s.m_HideDuration);
  ReadString(data, "m_TutorialTemplate", s.m_TutorialTemplate);
  std::string startChunk;
  ReadString(data, "m_StartChunkLDLink", startChunk);
  // An empty name is not turned into a link, since GenerateLevel would then try to build a start
  // chunk from it.
  if (!startChunk.empty()) s.m_StartChunkLDLink = ChunkLink{startChunk};
  ReadFloat(data, "m_StartChunkStepBaseOffset", s.m_StartChunkStepBaseOffset);
  return s;
}

LevelGenerator::LevelGenerator() = default;
LevelGenerator::~LevelGenerator() = default;

void LevelGenerator::Inject(engine::di::Container& container) {
  m_Instantiator = &container;
  m_Templates = &container.Resolve<LevelTemplates>();
  m_ProgressionManager = &container.Resolve<game::IProgressionManager>();
  m_Random = &container.Resolve<foundation::IRandomSource>();
  // The settings are copied, so later changes to the bound object do not reach this generator.
  if (auto* settings = container.TryResolve<LevelGeneratorSettings>()) m_Settings = *settings;
}

void LevelGenerator::OnDestroy() {
  // The chunks' objects are children of the generator and go with it.
  m_LevelChunks.clear();
  m_StartChunk.reset();
  m_CurrentChunk = nullptr;
  m_LevelPath.clear();
}

// Judges a link from the template's JSON tree, without instantiating anything. It confirms that
// the platform template can be fetched, not that its root has a Platform; SetPlatform finds that
// out when it builds.
bool LevelGenerator::CanBuild(const ChunkLink& link) {
  const LevelTemplates::Entry* entry = m_Templates->Get(link.m_Name);
  if (!entry) return false;
  std::string platform;
  if (auto components = entry->tree.find("components");
      components != entry->tree.end() && components->is_array()) {
    for (const auto& c : *components) {
      if (c.is_object() && c.value("type", std::string()) == "LevelDesignChunk") {
        auto p = c.find("m_PlatformTemplate");
        if (p != c.end() && p->is_string()) platform = p->get<std::string>();
      }
    }
  }
  if (platform.empty()) {
    engine::log::Error("Level chunk '{}' has no LevelDesignChunk naming its platform template",
                       link.m_Name);
    return false;
  }
  return m_Templates->Get(platform) != nullptr;
}

void LevelGenerator::GenerateLevel(const std::vector<ChunkLink>& chunkLinks, bool isBonusLevel) {
  m_IsBonusLevel = isBonusLevel;
  if (!m_Instantiator || !m_Templates) {
    engine::log::Error("LevelGenerator on '{}' was not injected; no level is built", Name());
    return;
  }
  std::vector<ChunkLink> links;
  // Filtering comes first so that indices and the last-chunk test count only buildable links. With
  // three links and the middle one refused, n is 2 and the third link becomes index 1, the last
  // chunk.
  for (const ChunkLink& link : chunkLinks) {
    if (CanBuild(link)) {
      links.push_back(link);
    } else {
      engine::log::Error("Level chunk '{}' cannot be built; it is left out of the level",
                         link.m_Name);
    }
  }
  const std::size_t n = links.size();
  // Chunks from an earlier generation are reused, which lets SetPlatform keep a platform whose
  // template is unchanged. The list only grows here.
  while (m_LevelChunks.size() < n) {
    m_LevelChunks.push_back(std::make_unique<LevelChunk>(*m_Instantiator, *m_Templates));
  }
  m_LevelPath.clear();

  engine::Vector3 p = (m_StartPositionTr ? *m_StartPositionTr : GetTransform()).Position();
  float startOffset = 0.0f;
  float yaw = 0.0f;

  if (m_Settings.m_StartChunkLDLink) {
    if (!m_StartChunk) m_StartChunk = std::make_unique<LevelChunk>(*m_Instantiator, *m_Templates);
    if (CanBuild(*m_Settings.m_StartChunkLDLink) &&
        SetUpChunk(*m_StartChunk, p, 0.0f, 0.0f, m_Settings.m_StartChunkStepBaseOffset,
                   *m_Settings.m_StartChunkLDLink, false)) {
      // The first regular chunk continues from the start chunk's step base, set off by the usual
      // gap. Without a start chunk it stands right at the start position with offset 0.
      if (StepBase* stepBase = m_StartChunk->GetStepBase()) p = stepBase->GetCenterTr().Position();
      startOffset = m_Settings.m_StepBaseOffset;
    } else {
      engine::log::Error("The start chunk '{}' cannot be built; the level starts without it",
                         m_Settings.m_StartChunkLDLink->m_Name);
      m_StartChunk->Destroy();
      m_StartChunk.reset();
    }
  }

  m_ChunkCount = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) {
      // The previous step base has its final place by now, so its centre can anchor this chunk.
      // The turn is drawn anew for each chunk after the first and is not added to the previous
      // one.
      if (StepBase* previous = m_LevelChunks[i - 1]->GetStepBase()) {
        p = previous->GetCenterTr().Position();
      }
      startOffset = m_Settings.m_StepBaseOffset;
      yaw = RandomYaw();
    }
    SetUpChunk(*m_LevelChunks[i], p, yaw, startOffset, m_Settings.m_StepBaseOffset, links[i],
               i + 1 == n);
    ++m_ChunkCount;
  }
  // Surplus chunks are switched off but kept, ready for a longer level.
  for (std::size_t i = n; i < m_LevelChunks.size(); ++i) m_LevelChunks[i]->DisableChunk();

  m_LevelGameMode = game::GameMode::Normal;
  // The first chunk whose tags name a mode decides for the whole level: plain, boss, bonus gives
  // Boss.
  for (std::size_t i = 0; i < n; ++i) {
    if (LevelDesignChunk* ld = m_LevelChunks[i]->LDChunk()) {
      if (auto mode = ModeOfTags(ld->m_Tags)) {
        m_LevelGameMode = mode;
        break;
      }
    }
  }

  // This needs the final m_ChunkCount. In an empty level, 0 is already out of range and the
  // current chunk becomes null.
  SetCurrentChunkID(0);
  m_Round = 0;

  if (LevelTutorial* old = m_Tutorial.Get()) engine::Destroy(old->GetGameObject());
  m_Tutorial.Reset();
  if (!m_Settings.m_TutorialTemplate.empty()) {
    const LevelTemplates::Entry* entry = m_Templates->Get(m_Settings.m_TutorialTemplate);
    engine::GameObject* hand =
        entry ? m_Instantiator->InstantiatePrefab(entry->templ, &GetTransform()) : nullptr;
    // The search includes inactive objects, so a hand authored as hidden is still found.
    m_Tutorial = hand ? hand->GetComponentInChildren<LevelTutorial>(true) : nullptr;
    if (!m_Tutorial) {
      engine::log::Error("The tutorial hand template '{}' cannot be built; no hand is shown",
                         m_Settings.m_TutorialTemplate);
      if (hand) engine::Destroy(*hand);
    }
  }

  // Raised last, when the chunks, mode, current chunk and tutorial are all in place for listeners
  // to read.
  onLevelGenerated.Invoke(*this);
}

// Builds one chunk in a fixed order: platform, its pose, optional rival base, step base, then
// content laid over the platform. It returns false only if the template or platform is
// unavailable; missing content is logged and the chunk stays with its platform alone.
bool LevelGenerator::SetUpChunk(LevelChunk& chunk, engine::Vector3 p, float yaw, float startOffset,
                                float endOffset, const ChunkLink& link, bool last) {
  chunk.SetLink(link);
  const LevelTemplates::Entry* entry = m_Templates->Get(link.m_Name);
  if (!entry) return false;
  // The platform is named by the template's root component; read it without building.
  std::string platformTemplate;
  for (const auto& c : entry->tree.value("components", nlohmann::json::array())) {
    if (c.is_object() && c.value("type", std::string()) == "LevelDesignChunk") {
      platformTemplate = c.value("m_PlatformTemplate", std::string());
    }
  }
  engine::Transform& self = GetTransform();
  if (!chunk.SetPlatform(platformTemplate, self)) return false;

  Platform& platform = *chunk.GetPlatform();
  engine::Transform& platformTr = platform.GetTransform();
  platformTr.SetPosition(p);
  platformTr.SetRotation(engine::Quaternion::Euler({0.0f, yaw, 0.0f}));
  // Forward depends on the rotation, so the yaw must be set before this push. From p (0, 0, 30)
  // with forward (0, 0, 1) and startOffset 2, the platform ends at (0, 0, 32).
  platformTr.SetPosition(platformTr.Position() + platformTr.Forward() * startOffset);

  const bool isFtue = m_ProgressionManager && m_ProgressionManager->IsFTUE();
  ELDChunkTags tags = ELDChunkTags::NONE;
  // The tags are read from the JSON because the rival base is decided before the content exists.
  for (const auto& c : entry->tree.value("components", nlohmann::json::array())) {
    if (c.is_object() && c.value("type", std::string()) == "LevelDesignChunk" &&
        c.contains("m_Tags")) {
      tags = ReadChunkTags(c["m_Tags"], "Level chunk '" + link.m_Name + "'");
    }
  }
  // Any tag at all rules the rival base out. The start chunk is set up with last false, so it gets
  // none either.
  const bool receivesRivalBase = last && !isFtue && tags == ELDChunkTags::NONE;
  if (receivesRivalBase) {
    platform.ExtendPlatform(m_Settings.m_DioramaPlatformExtension);
    if (StepBase* stepBase = chunk.GetStepBase()) stepBase->InstantiateDioramaObstacle();
  }
  // This has to follow the extension and precede the return, because the next chunk starts from
  // the step base's centre.
  platform.PlaceStepBase(endOffset);

  // The content is a child of the generator, not of the platform, so the platform's pose is copied
  // to it below.
  engine::GameObject* content = m_Instantiator->InstantiatePrefab(entry->templ, &self);
  LevelDesignChunk* ld = content ? content->GetComponent<LevelDesignChunk>() : nullptr;
  if (!ld) {
    engine::log::Error("Level chunk '{}' has no LevelDesignChunk at its root", link.m_Name);
    if (content) engine::Destroy(*content);
    chunk.SetLDChunk(nullptr);
  } else {
    // Init may shift opponents while the content is still unposed; posing it afterwards moves the
    // whole content, so the shift is kept relative to the rest.
    ld->Init(receivesRivalBase);
    chunk.SetLDChunk(ld);
    content->GetTransform().SetPosition(platformTr.Position());
    content->GetTransform().SetRotation(platformTr.Rotation());
    content->SetName(link.m_Name);
  }

  chunk.InitChunk();
  // Path points are added in walking order, the player's position before the step base's centre. A
  // chunk adds at most two, and the start chunk's come first.
  if (platform.m_PlayerPosition) m_LevelPath.emplace_back(platform.m_PlayerPosition);
  if (StepBase* stepBase = chunk.GetStepBase()) m_LevelPath.emplace_back(&stepBase->GetCenterTr());
  return true;
}

// Scales a random fraction into the angle range: for -10 to 30, a draw of 0.25 gives -10 + 40 *
// 0.25 = 0. An empty range returns min without drawing, so the random sequence does not advance.
float LevelGenerator::RandomYaw() {
  const float min = m_Settings.m_AngleMinMax.x;
  const float max = m_Settings.m_AngleMinMax.y;
  if (!m_Random || max <= min) return min;
  return min + (max - min) * static_cast<float>(m_Random->NextDouble());
}

bool LevelGenerator::IsNormalLevel() const {
  const LevelDesignChunk* ld = m_CurrentChunk ? m_CurrentChunk->LDChunk() : nullptr;
  // This is an exact match on no tags, so a single tag makes it false, as does having no current
  // chunk or content.
  return ld && ld->IsTag(ELDChunkTags::NONE);
}

bool LevelGenerator::CurrentHas(ELDChunkTags tag) const {
  const LevelDesignChunk* ld = m_CurrentChunk ? m_CurrentChunk->LDChunk() : nullptr;
  return ld && ld->ContainsTag(tag);
}

std::vector<engine::Transform*> LevelGenerator::Path() const {
  std::vector<engine::Transform*> path;
  for (const auto& point : m_LevelPath) {
    // Points whose objects are gone are left out, so the result can be shorter than the stored
    // path but holds no null.
    if (engine::Transform* t = point.Get()) path.push_back(t);
  }
  return path;
}

void LevelGenerator::SetCurrentChunkID(int id) {
  m_CurrentChunkId = id;
  // The id is stored even when out of range; only the pointer becomes null. That is the state
  // after the last chunk has been hidden.
  m_CurrentChunk = id >= 0 && id < m_ChunkCount ? m_LevelChunks[static_cast<std::size_t>(id)].get()
                                                : nullptr;
}

void LevelGenerator::HideChunkAndUpdate() {
  LevelChunk* chunk = m_CurrentChunk;
  if (!chunk || !chunk->LDChunk()) {
    engine::log::Warning("LevelGenerator: no current chunk to hide");
    return;
  }
  // Movers are stopped before the sink starts, inactive ones included, so that they do not keep
  // travelling while their content goes down.
  for (MoveOnSpline* mover : chunk->LDChunk()->GetGameObject().GetComponentsInChildren<MoveOnSpline>(true)) {
    mover->Stop();
  }
  StartCoroutine(HideChunkRoutine(m_CurrentChunkId));
}

// Sinks a chunk's content over several frames, then hides it and selects the next chunk. The index
// must be valid and the content present at the start, which HideChunkAndUpdate checks before
// starting it.
engine::Routine LevelGenerator::HideChunkRoutine(int chunkIndex) {
  // The content is held by handle: a level torn down under the routine ends it quietly.
  engine::Handle<engine::GameObject> content(
      &m_LevelChunks[static_cast<std::size_t>(chunkIndex)]->LDChunk()->GetGameObject());
  const engine::Vector3 from = content->GetTransform().Position();
  const engine::Vector3 to = from + engine::Vector3::Down() * m_Settings.m_HideOffset;
  const float duration = m_Settings.m_HideDuration;
  float elapsed = 0.0f;
  // A duration of zero or less skips the loop, so there is no division by zero and the content
  // drops at once. With duration 0.5 and frames of 0.2, the fractions are 0.4, 0.8 and then 1.2
  // held to 1.
  while (elapsed < duration) {
    co_yield nullptr;
    if (!content) co_return;
    elapsed += GetTime().DeltaTime();
    content->GetTransform().SetPosition(
        engine::Vector3::Lerp(from, to, std::min(elapsed / duration, 1.0f)));
  }
  if (!content) co_return;
  content->GetTransform().SetPosition(to);
  content->SetActive(false);
  // Progress moves on only after the sink has finished; a routine ended early leaves the current
  // chunk as it was. After index 2 of three chunks, id 3 gives a null current chunk.
  SetCurrentChunkID(chunkIndex + 1);
}

void LevelGenerator::ResetState() {
  // A sink still running belongs to the level being torn down.
  StopAllCoroutines();
  RemoveStartChunk();
  // Each chunk must be destroyed before the list is cleared, because LevelChunk has no destructor
  // that removes its scene objects.
  for (auto& chunk : m_LevelChunks) chunk->Destroy();
  if (LevelTutorial* hand = m_Tutorial.Get()) engine::Destroy(hand->GetGameObject());
  m_Tutorial.Reset();
  m_LevelPath.clear();
  m_LevelChunks.clear();
  m_ChunkCount = 0;
  m_CurrentChunk = nullptr;
  m_LevelGameMode.reset();
}

void LevelGenerator::RemoveStartChunk() {
  if (!m_StartChunk) return;
  m_StartChunk->Destroy();
  m_StartChunk.reset();
}

void LevelGenerator::ApplyToAllOpponents(
    const std::function<void(OpponentController&)>& action) const {
  // Only chunks of the present level are visited, in level order; surplus chunks and the start
  // chunk are passed over.
  for (int i = 0; i < m_ChunkCount; ++i) {
    const LevelDesignChunk* ld = m_LevelChunks[static_cast<std::size_t>(i)]->LDChunk();
    if (!ld) continue;
    for (OpponentController* controller : ld->SecondaryOpponentControllers) action(*controller);
  }
}

void LevelGenerator::ShowHandTutorialIfNeeded() {
  if (IsInitialChunk()) {
    if (LevelTutorial* hand = m_Tutorial.Get()) hand->ShowHand();
  }
}

void LevelGenerator::HideHandTutorial() {
  // Hiding works on whichever chunk is current, while showing is limited to the initial one.
  if (LevelTutorial* hand = m_Tutorial.Get()) hand->HideHand();
}

}  // namespace level
