/*
 * Installs the transit bindings into a container that already holds the clock, the tween manager
 * and the asset loader they draw on, then resolves the settings and the time-scale manager.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "foundation/config/asset_loader.h"
#include "level/transit/player_transporter.h"
#include "level/transit/time_scale_manager.h"
#include "level/transit/transit_installer.h"

namespace {

// The authored settings load without a complaint, and the time-scale manager resolves.
TEST(TransitInstaller, BindsTheManagerAndTheAuthoredTransporterSettings) {
  engine::Time time;
  engine::anim::TweenManager tweens;
  engine::di::Container c;
  c.BindInstance<engine::Time>(time);
  c.BindInstance<engine::anim::TweenManager>(tweens);
  c.BindInstance<foundation::AssetLoader>(std::make_unique<foundation::AssetLoader>("assets"));
  c.Install<level::TransitInstaller>();

  // Opened before the first Resolve, so complaints raised while resolving are counted.
  engine::log::Capture log;
  const auto& settings = c.Resolve<level::PlayerTransporterSettings>();
  EXPECT_GT(settings.m_MoveSpeed, 0.0f);
  c.Resolve<level::ITimeScaleManager>().AnimateToTimeScale(0.5f, 0.0f);
  // 0.01 s at scale 0.5 means a full step of 0.02 s, and shows that the manager acts on the very
  // clock bound above.
  EXPECT_FLOAT_EQ(time.FixedDeltaTime(), 0.01f);
  EXPECT_EQ(log.Count(engine::log::Level::Warning) + log.Count(engine::log::Level::Error), 0u);
}

}  // namespace
