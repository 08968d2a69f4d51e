/*
 * Joins the piggy race to the online rival generator through a small adapter, then installs the
 * race and its UI.
 */
#include "app/piggy_race_wiring.h"

#include <memory>

#include "events/piggy_race/i_piggy_race_rival_pool.h"
#include "events/piggy_race/piggy_race_installer.h"
#include "events/piggy_race/piggy_race_ui.h"
#include "online/rivals_generator.h"

namespace app {

namespace {

// Each call goes straight to the generator; the adapter keeps no rivals of its own.
class RivalsGeneratorPool final : public events::IPiggyRaceRivalPool {
 public:
  explicit RivalsGeneratorPool(online::RivalsGenerator& rivals) : m_Rivals(rivals) {}
  int PoolSize() const override { return m_Rivals.PoolSize(); }
  int GetRandomRivalId() override { return m_Rivals.GetRandomRivalId(); }
  game::UserProfile GetRival(int rivalId) override { return m_Rivals.GetRival(rivalId); }

 private:
  // Not owned: the generator must outlive this pool.
  online::RivalsGenerator& m_Rivals;
};

}  // namespace

void PiggyRaceWiringInstaller::InstallBindings(engine::di::Container& c) {
  // The generator is resolved inside the factory method, when a pool is made, not while bindings
  // are installed.
  c.Bind<events::IPiggyRaceRivalPool>().FromMethod([](engine::di::Container& c) {
    return std::make_unique<RivalsGeneratorPool>(c.Resolve<online::RivalsGenerator>());
  });
  c.Install<events::PiggyRaceInstaller>();
  events::InstallPiggyRaceUi(c);
}

}  // namespace app
