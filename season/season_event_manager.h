#pragma once
// The season pass on the timed-event life cycle (foundation/timed_events): a monthly occurrence
// joined by itself and announced as soon as it is placed, whose join, tick, claim and reset run
// the season pass's hooks.
//
// InstallSeasonPass binds, while the remote SeasonsConfiguration switches the season pass on,
// its record, designer settings, the pass (as ISeasonsManager), the season-point rewards, the
// life cycle and the developer operations (ISeasonCheats); off, nothing (the goals installer
// binds the do-nothing pass).

namespace engine::di {
class Container;
}

namespace season {

void InstallSeasonPass(engine::di::Container& container);

}  // namespace season
