#pragma once
// Whether this is a developer build (the build's VELMORA_DEVELOPER option, on for Debug): only
// then do the cheats, their shortcuts and the debug console act.

namespace engine::debug {

bool IsDeveloperBuild();

}  // namespace engine::debug
