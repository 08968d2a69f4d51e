/*
 * Reads a chunk's level-design settings from JSON and later gathers the battle and lane elements
 * found under its object. Load only stores effector paths; Init turns them into pointers, sorts
 * them and may shift distant opponents. DeInit empties the effector list, which lets a later Init
 * resolve the paths afresh. The step-base variant does its lookup in Awake instead.
 */
#include "level/generation/level_design_chunk.h"

#include <algorithm>

#include "engine/log/log.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_design_elements.h"

namespace level {

using detail::ReadAuthored;

void LevelDesignChunk::Load(const nlohmann::json& data) {
  if (auto tags = data.find("m_Tags"); tags != data.end()) {
    m_Tags = ReadChunkTags(*tags, "LevelDesignChunk on '" + Name() + "'");
  }
  ReadAuthored(data, "m_AdditionalGain", m_AdditionalGain, *this, "LevelDesignChunk");
  ReadAuthored(data, "m_OverrideDefaultAverageMultiplier", m_OverrideDefaultAverageMultiplier,
               *this, "LevelDesignChunk");
  ReadAuthored(data, "m_OverrideAverageMultiplier", m_OverrideAverageMultiplier, *this,
               "LevelDesignChunk");
  ReadAuthored(data, "m_OverrideMaxXMovement", m_OverrideMaxXMovement, *this, "LevelDesignChunk");
  ReadAuthored(data, "m_OverrideMaxXMovementValue", m_OverrideMaxXMovementValue, *this,
               "LevelDesignChunk");
  ReadAuthored(data, "m_PlatformTemplate", m_PlatformTemplate, *this, "LevelDesignChunk");
  if (auto effectors = data.find("m_Effectors"); effectors != data.end()) {
    if (!effectors->is_array()) {
      engine::log::Error("LevelDesignChunk on '{}': m_Effectors must be a list of paths", Name());
    } else {
      // A bad entry is logged and skipped; the valid paths around it are kept in authored order.
      for (const auto& path : *effectors) {
        if (path.is_string()) {
          m_EffectorPaths.push_back(path.get<std::string>());
        } else {
          engine::log::Error("LevelDesignChunk on '{}': an entry of m_Effectors is not a path",
                             Name());
        }
      }
    }
  }
}

void LevelDesignChunk::Init(bool shouldMoveStepBaseOpponents) {
  BaseOverrideAverageMultiplier = m_OverrideAverageMultiplier;
  Opponents = GetGameObject().GetComponentsInChildren<Opponent>();
  AIPlayers = GetGameObject().GetComponentsInChildren<AIPlayer>();
  SecondaryOpponentControllers = GetGameObject().GetComponentsInChildren<OpponentController>();

  // Paths are resolved only into an empty list. A repeated Init without DeInit would otherwise
  // append every effector twice.
  if (m_Effectors.empty()) {
    for (const std::string& path : m_EffectorPaths) {
      if (auto* e = detail::FindReferencedComponent<Effector>(*this, path, "LevelDesignChunk",
                                                               "m_Effectors")) {
        m_Effectors.push_back(e);
      }
    }
  }
  // Effectors with equal z keep their authored order. The generator calls Init before it poses the
  // content, so z is measured where the content was instantiated.
  std::stable_sort(m_Effectors.begin(), m_Effectors.end(), [](Effector* a, Effector* b) {
    return a->GetTransform().Position().z < b->GetTransform().Position().z;
  });

  if (shouldMoveStepBaseOpponents) {
    for (Opponent* opponent : Opponents) {
      engine::Transform& t = opponent->GetTransform();
      // The test uses local z but the move is made in world space. With a forward axis of (0, 0,
      // -1), an opponent at local z 34 and world z 36 ends at world z 33, while one at local z
      // 33.9 stays.
      if (t.LocalPosition().z >= kFarOpponentLocalZ) {
        t.SetPosition(t.Position() + t.Forward() * kFarOpponentShift);
      }
    }
  }
}

void LevelDesignChunk::DeInit() {
  Opponents.clear();
  AIPlayers.clear();
  m_Effectors.clear();
  m_PlatformTemplate.clear();
}

void LevelDesignStepBase::Load(const nlohmann::json& data) {
  ReadAuthored(data, "m_Center", m_CenterPath, *this, "LevelDesignStepBase");
}

void LevelDesignStepBase::Awake() {
  engine::GameObject* center =
      detail::FindReferenced(*this, m_CenterPath, "LevelDesignStepBase", "m_Center");
  // Falling back to its own transform means m_Center is set once Awake has run.
  m_Center = center ? &center->GetTransform() : &GetTransform();
  Opponents = GetGameObject().GetComponentsInChildren<Opponent>(true);
}

}  // namespace level
