#include "app/enemy_base_flag.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "level/generation/level_design_elements.h"
#include "online/match_widgets.h"

namespace app {

namespace {

// The authored element, which tells its flag the team it was authored with.
class FlaggedEnemyBase final : public level::AuthoredElement {
 public:
  online::OpponentFlagController* m_Flag = nullptr;

  void Load(const nlohmann::json& data) override {
    AuthoredElement::Load(data);
    const auto team = Data().find("m_Team");
    if (m_Flag && team != Data().end() && team->is_number_integer()) {
      m_Flag->m_OpponentTeamId = team->get<int>();
    }
  }
};

}  // namespace

void RegisterFlaggedEnemyBases(engine::ComponentRegistry& registry) {
  registry.Register("EnemyBase", [](engine::GameObject& go) -> engine::Component& {
    auto& base = go.AddComponent<FlaggedEnemyBase>();
    base.m_Flag = &online::AddOpponentFlag(go);
    return base;
  });
}

}  // namespace app
