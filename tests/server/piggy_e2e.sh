#!/bin/sh
# The piggy race end to end on the local game server program: two data folders (two devices)
# join the same race through its launch screen, the bricks each level pays (spent on the base at
# home) move both players' standings, the race ends on the server's schedule, and each claims
# its prize once with the result screen's claim button. (The server's refusal of a second end is
# its own test's, PiggyRaceModuleTest.)
# The server's race rules beside its database make an hour's race that started a minute ago;
# its second start runs its clock an hour on, past that race's end, so the test never waits
# for the schedule.
set -eu
velmora="$1"
server="$2"
work="$3"
config="$(pwd)/assets/config/piggy_race_on.json"
rm -rf "$work"
mkdir -p "$work"
pid=""
fail() {
  echo "piggy e2e: $1"
  [ -n "${2:-}" ] && tail -n 40 "$2"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}
now=$(date +%s)
echo "{\"period_seconds\": 7200, \"duration_seconds\": 3600, \"cycle_start\": $((now - 60))}" \
  >"$work/server.db.piggy_race.json"
. "$(dirname "$0")/start_server.sh"

play() {  # device, run, levels
  "$velmora" --headless --autoplay --seed 1 --levels "$3" --data-dir "$work/$1" --config "$config" \
    --server "http://127.0.0.1:$port" >"$work/$1$2.log" 2>&1 || fail "the game failed" "$work/$1$2.log"
}
round() {  # run, levels: both devices side by side
  play a "$1" "$2" &
  ga=$!
  play b "$1" "$2" &
  gb=$!
  wait "$ga" || exit 1
  wait "$gb" || exit 1
}
stop_server() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}
# The last standing a device's log reports: "race R position P of N with B bricks".
standing() { grep -o "piggy race [0-9]* standing: position [0-9]* of [0-9]* with [0-9]* bricks" "$1" | tail -n 1; }
field() { echo "$1" | cut -d' ' -f"$2"; }

# The race runs: both join it from the home screen after their first level (a first-time player
# starts in a level), and report what their second level paid.
round 1 2
for d in a b; do
  grep -q "Autoplay: joining the piggy race" "$work/${d}1.log" || fail "device $d did not join" "$work/${d}1.log"
  [ -n "$(standing "$work/${d}1.log")" ] || fail "device $d reported no standing" "$work/${d}1.log"
done
sa=$(standing "$work/a1.log")
sb=$(standing "$work/b1.log")
race=$(field "$sa" 3)
[ "$race" = "$(field "$sb" 3)" ] || fail "the devices are in different races ($sa / $sb)" "$work/b1.log"
[ "$(field "$sa" 10)" -gt 0 ] || fail "A's bricks did not reach the race ($sa)" "$work/a1.log"
[ "$(field "$sb" 10)" -gt 0 ] || fail "B's bricks did not reach the race ($sb)" "$work/b1.log"
grep -q "piggy race $race standing: position [12] of 2 " "$work/a1.log" "$work/b1.log" ||
  fail "no device saw both players in the race" "$work/a1.log"

# An hour on, the race is over on the server's schedule: each claims its result once.
stop_server
server_args="--clock-offset 3600"
. "$(dirname "$0")/start_server.sh"
round 2 1
positions=""
for d in a b; do
  log="$work/${d}2.log"
  grep -q "Piggy race: the server has race $race FINISHED with 2 players" "$log" || fail "device $d saw no result" "$log"
  [ "$(grep -c "Piggy race: claimed at position" "$log")" -eq 1 ] || fail "device $d did not claim exactly once" "$log"
  positions="$positions $(grep -o "Piggy race: claimed at position [0-9]*" "$log" | grep -o '[0-9]*$')"
  grep -q "Autoplay: claiming the result of piggy race $race" "$log" || fail "device $d pressed no claim" "$log"
done
[ "$(echo "$positions" | tr ' ' '\n' | sort | tr -d '\n')" = "12" ] || fail "the positions are not 1 and 2 ($positions)"
stop_server
echo "piggy e2e: ok (race $race, positions$positions)"
