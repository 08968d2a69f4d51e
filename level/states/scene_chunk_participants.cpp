/*
 * Turns requests about a chunk's parties into calls on the crowds, carrier, units and opponent
 * controllers of the scene. Two events travel the other way: the crossing of the player's line and
 * a press on the level input are raised again as this class's own events, so listeners need not
 * subscribe anew when the scene changes. The one scene object remembered between calls is the
 * input subscribed to. SetPlayerInput renews that subscription, and DetachInput ends it.
 */
#include "level/states/scene_chunk_participants.h"

#include "battle/bridge/i_crowd_controls.h"
#include "battle/bridge/i_match_units.h"
#include "battle/champions/i_match_champions.h"
#include "battle/opponents/i_opponent.h"
#include "battle/opponents/i_opponent_controller.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "level/cannon/game_input.h"
#include "level/cannon/player_carrier_controls.h"
#include "level/cannon/shoot_fever.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_generator.h"

namespace level {

SceneChunkParticipants::SceneChunkParticipants(engine::SceneManager* scenes,
                                               battle::PlayerLineEvents* lineEvents,
                                               CarrierControlsFinder carrierControls)
    : m_Scenes(scenes), m_LineEvents(lineEvents), m_CarrierControls(std::move(carrierControls)) {
  // The handler captures this object and is removed by its token in the destructor, so the line
  // events must outlive this object.
  if (m_LineEvents) m_LineToken = m_LineEvents->onCrossed.Add([this] { OnLineCrossed.Invoke(); });
}

SceneChunkParticipants::~SceneChunkParticipants() {
  if (m_LineEvents) m_LineEvents->onCrossed.Remove(m_LineToken);
  DetachInput();
}

// Compares the remembered pointer with the input the scene has now, so an input that was destroyed
// is not dereferenced.
void SceneChunkParticipants::DetachInput() {
  // The input may have gone with its scene; only a live one is touched.
  if (m_Input && m_Scenes && m_Scenes->FindObjectOfType<GameInput>(true) == m_Input) {
    m_Input->OnInputDown.Remove(m_InputToken);
  }
  // Cleared whether or not a handler was removed, so a second call finds nothing to do.
  m_Input = nullptr;
  m_InputToken = 0;
}

namespace {

// The player's team and the main opponent's.
constexpr int kPlayerTeamId = 0;
constexpr int kMainOpponentTeamId = 1;

}  // namespace

// Searches the scene at each call and returns the first crowd with the team id; nothing is cached,
// so the result should not be kept across a scene change.
battle::ICrowdControls* SceneChunkParticipants::Crowd(int teamId) const {
  if (!m_Scenes) return nullptr;
  for (battle::ICrowdControls* crowd : m_Scenes->FindObjectsOfType<battle::ICrowdControls>()) {
    if (crowd->CrowdTeamId() == teamId) return crowd;
  }
  return nullptr;
}

void SceneChunkParticipants::SetPlayerCrowdMode(PlayerCrowdMode mode) {
  battle::ICrowdControls* crowd = Crowd(kPlayerTeamId);
  if (!crowd) return;
  switch (mode) {
    case PlayerCrowdMode::Normal: crowd->SetNormalGameMode(); break;
    case PlayerCrowdMode::AIGame: crowd->SetAIGameMode(); break;
    case PlayerCrowdMode::BonusLevel: crowd->SetBonusLevelMode(); break;
  }
}

void SceneChunkParticipants::ClearPlayerUnits() {
  if (battle::ICrowdControls* crowd = Crowd(kPlayerTeamId)) crowd->ClearUnits();
}

void SceneChunkParticipants::SetDeathTheatrics(bool enabled) {
  // The two crowds are looked up separately, so when one is absent the other still gets the
  // setting.
  for (int team : {kPlayerTeamId, kMainOpponentTeamId}) {
    if (battle::ICrowdControls* crowd = Crowd(team)) crowd->SetDeathTheatrics(enabled);
  }
}

// Null has two causes, an empty finder or a finder with nothing to give, and callers treat both
// alike.
PlayerCarrierControls* SceneChunkParticipants::CarrierControls() const {
  return m_CarrierControls ? m_CarrierControls() : nullptr;
}

void SceneChunkParticipants::SetCarrierCenter(bool center) {
  if (PlayerCarrierControls* controls = CarrierControls()) controls->SetCarrierCenter(center);
}

void SceneChunkParticipants::ReInitializeCarrier() {
  if (PlayerCarrierControls* controls = CarrierControls()) controls->ReInitializeCarrier();
}

void SceneChunkParticipants::SetFreezeShot(bool freeze) {
  if (PlayerCarrierControls* controls = CarrierControls()) controls->SetFreezeShot(freeze);
}

void SceneChunkParticipants::SetPlayerInput(bool enabled) {
  // Detaching first keeps at most one handler on the input. Without it, enabling twice would raise
  // OnInputDown twice for one press.
  DetachInput();
  GameInput* input = m_Scenes ? m_Scenes->FindObjectOfType<GameInput>() : nullptr;
  // The carrier controls make the carrier ignore input before the level input goes off.
  if (PlayerCarrierControls* controls = CarrierControls()) {
    // With carrier controls the whole switch is left to them; the input is enabled or disabled
    // directly only when there are none.
    controls->SetPlayerInput(enabled);
  } else if (input && !enabled) {
    input->Disable();
  } else if (input) {
    input->Enable();
  }
  // The press handler exists only while input is enabled, so after a call with false no press is
  // passed on.
  if (!input || !enabled) return;
  m_Input = input;
  // The vector that comes with the event is dropped: listeners learn only that a press happened.
  m_InputToken = input->OnInputDown.Add([this](engine::Vector3) { OnInputDown.Invoke(); });
}

// With no match units in the scene the parameters are dropped, not stored for later, so the call
// has to come when the scene is loaded.
void SceneChunkParticipants::SetUpMobs(const battle::GameplayMobsConfiguration& mobs) {
  battle::IMatchUnits* units = m_Scenes ? m_Scenes->FindObjectOfType<battle::IMatchUnits>() : nullptr;
  if (units) units->ApplyMobParameters(mobs);
}

void SceneChunkParticipants::SelectUnitSpeedConfiguration(const std::string& name) {
  battle::IMatchUnits* units = m_Scenes ? m_Scenes->FindObjectOfType<battle::IMatchUnits>() : nullptr;
  if (units) units->SelectUnitSpeedConfiguration(name);
}

void SceneChunkParticipants::SetUpChampions(const battle::GameplayChampionsConfiguration& champions) {
  if (!m_Scenes) return;
  const battle::ChampionParameters& ally = champions.AllyChampionParameters;
  // Without a template there is no champion body to make: a giant plays instead.
  const bool giant = ally.IsGiant || ally.TemplateLink.empty();
  // The fever's unit type is set before the champions lookup, so it is right even in a scene that
  // has fever but no IMatchChampions. For example, IsGiant false with an empty TemplateLink still
  // gives GIANT.
  ShootFever* fever = m_Scenes->FindObjectOfType<ShootFever>();
  if (fever) fever->FeverUnitType = giant ? battle::UnitType::GIANT : battle::UnitType::CHAMPION;
  battle::IMatchChampions* units = m_Scenes->FindObjectOfType<battle::IMatchChampions>();
  if (!units) return;
  if (giant) {
    // A health of 0 or less marks parameters that cannot make a giant, and nothing is applied.
    if (ally.GiantParameters.Health > 0) units->ApplyGiantParameters(ally.GiantParameters);
  } else {
    units->ApplyChampionsConfig(champions);
  }
}

battle::IChampionUltimates* SceneChunkParticipants::Ultimates() {
  return m_Scenes ? m_Scenes->FindObjectOfType<battle::IChampionUltimates>() : nullptr;
}

void SceneChunkParticipants::InitializeOpponents() {
  if (!m_Scenes) return;
  engine::SceneManager* scenes = m_Scenes;
  for (battle::IOpponentController* controller :
       m_Scenes->FindObjectsOfType<battle::IOpponentController>()) {
    // The callback captures the scene manager and not this object, so it does not depend on this
    // object's lifetime. It looks up the generator and chunk each time it runs, and so gives the
    // opponents of the chunk that is current then, not of the one current at initialization.
    controller->Initialize([scenes] {
      battle::OpponentChunk chunk;
      LevelGenerator* generator = scenes->FindObjectOfType<LevelGenerator>();
      LevelChunk* current = generator ? generator->CurrentChunk() : nullptr;
      LevelDesignChunk* content = current ? current->LDChunk() : nullptr;
      // When the generator, its current chunk or the chunk's content is missing, the controller
      // gets a chunk with no opponents added.
      if (content) {
        chunk.Opponents = content->GetGameObject().GetComponentsInChildren<battle::IOpponent>();
      }
      return chunk;
    });
  }
}

void SceneChunkParticipants::DeInitializeOpponents() {
  if (!m_Scenes) return;
  for (battle::IOpponentController* controller :
       m_Scenes->FindObjectsOfType<battle::IOpponentController>()) {
    controller->DeInitialize();
  }
}

void SceneChunkParticipants::ActivateOpponents(const OpponentUnitMultipliers& multipliers,
                                               std::function<void()> onDefeatedAll,
                                               bool lastOpponentShouldStay) {
  std::vector<battle::IOpponentController*> controllers;
  if (m_Scenes) controllers = m_Scenes->FindObjectsOfType<battle::IOpponentController>();
  if (controllers.empty()) {
    // Each chunk of such a scene comes through here, so the flag limits the warning to one for the
    // life of this object.
    if (!m_NoOpponentsLogged) {
      engine::log::Warning("The scene has no opponent controller: chunks have nobody to fight");
      m_NoOpponentsLogged = true;
    }
    // The callback runs inside this call, so the caller must be ready for the defeat before it
    // activates anyone.
    if (onDefeatedAll) onDefeatedAll();
    return;
  }
  // The values are matched by position, so their order must follow the fields of UnitMultipliers.
  const battle::UnitMultipliers unitMultipliers{multipliers.FlowDifficulty,
                                                multipliers.MobSpawnMultiplier,
                                                multipliers.PlayerCannonFactor};
  // The callback is copied and not moved, because each controller needs one and the check after
  // the loop uses it again.
  for (battle::IOpponentController* controller : controllers) {
    controller->ActivateOpponents(unitMultipliers, onDefeatedAll, lastOpponentShouldStay);
  }
  // A controller with nobody left to enable never calls back: when none became active the
  // chunk has nobody to fight.
  if (!AnyOpponentActive() && onDefeatedAll) onDefeatedAll();
}

void SceneChunkParticipants::DisableOpponents() {
  if (!m_Scenes) return;
  for (battle::IOpponentController* controller :
       m_Scenes->FindObjectsOfType<battle::IOpponentController>()) {
    controller->DisableOpponents();
  }
}

// Reads the controllers' present state. ActivateOpponents relies on this right after its loop to
// decide whether the defeat must be reported at once.
bool SceneChunkParticipants::AnyOpponentActive() const {
  if (!m_Scenes) return false;
  for (battle::IOpponentController* controller :
       m_Scenes->FindObjectsOfType<battle::IOpponentController>()) {
    if (controller->IsActive()) return true;
  }
  return false;
}

}  // namespace level
