#include "battle/bridge/mobs_installer.h"

#include "battle/bridge/mobs_manager.h"
#include "collection/i_armory_manager.h"
#include "collection/i_mob_quorin_tune_overrides.h"
#include "level/i_progression_manager.h"

namespace battle {

void MobsInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<MobsConfigs>().FromInstance(*m_MobsConfigs);
  MobsConfigs* configs = m_MobsConfigs;
  container.Bind<IMobsManager, MobsManager>()
      .FromMethod([configs](engine::di::Container& c) {
        return CreateMobsManager(*configs, c.Resolve<collection::IArmoryManager>(),
                                 c.Resolve<level::IProgressionManager>(),
                                 c.Resolve<collection::IMobQuorinTuneOverrides>());
      });
}

}  // namespace battle
