#pragma once
// The level-design content of one chunk (the root component of its template) and the content
// that stands on a step base.
//
//   {"name": "LD_Plain_01", "components": [{"type": "LevelDesignChunk", "m_Tags": [],
//     "m_PlatformTemplate": "Platform_Lane_30", "m_Effectors": ["Lane/Gate_A"]}],
//    "children": [...]}

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/opponents/i_opponent.h"
#include "battle/opponents/i_opponent_controller.h"
#include "engine/scene/component.h"
#include "level/generation/eld_chunk_tags.h"

namespace level {

class Effector;
using Opponent = battle::IOpponent;
using OpponentController = battle::IOpponentController;
using AIPlayer = battle::IAIPlayer;

class LevelDesignChunk : public engine::Component {
 public:
  // Opponents at this local z or further are the far ones, moved back for the rival base.
  static constexpr float kFarOpponentLocalZ = 34.0f;
  static constexpr float kFarOpponentShift = 3.0f;

  void Load(const nlohmann::json& data) override;

  ELDChunkTags m_Tags = ELDChunkTags::NONE;
  int m_AdditionalGain = 0;
  bool m_OverrideDefaultAverageMultiplier = false;
  float m_OverrideAverageMultiplier = 6.0f;
  bool m_OverrideMaxXMovement = false;
  float m_OverrideMaxXMovementValue = 5.3f;
  std::vector<Effector*> m_Effectors;
  // The resource name of the platform template the chunk stands on.
  std::string m_PlatformTemplate;

  // Filled by Init.
  std::vector<Opponent*> Opponents;
  std::vector<OpponentController*> SecondaryOpponentControllers;
  std::vector<AIPlayer*> AIPlayers;
  float BaseOverrideAverageMultiplier = 6.0f;

  // Collects the opponents, AI players and controllers among the active descendants, sorts the
  // lane elements by world z and, when asked, moves the far opponents 3 units along their own
  // forward axis.
  void Init(bool shouldMoveStepBaseOpponents);
  // Forgets the collected elements and the platform template.
  void DeInit();
  // Every bit of tag is set.
  bool ContainsTag(ELDChunkTags tag) const { return HasAllTags(m_Tags, tag); }
  bool IsTag(ELDChunkTags tag) const { return m_Tags == tag; }

 private:
  std::vector<std::string> m_EffectorPaths;
};

class LevelDesignStepBase : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  // Resolves the centre and finds the opponents among its descendants, once.
  void Awake() override;

  // Its own transform when not authored.
  engine::Transform* m_Center = nullptr;
  std::vector<Opponent*> Opponents;

 private:
  std::string m_CenterPath;
};

}  // namespace level
