#!/bin/sh
# The champions league end to end: three data folders (three devices) play levels against the
# local game server; their stars place them in one league; the leader is promoted, and its next
# start shows the promotion (climb, acknowledgement, rank-up screen) once, never again after.
# The server's league rules beside its database promote the leader of a full league once it has
# 40 stars: more than a first level's syncs report, so nobody is promoted while the three devices
# still overtake each other; the leader then starts again alone with its first base's stars and
# passes the mark. Last, a device left in league 0 starts with server PvP on as well and looks up
# its league's other player from the profile's league tab: the row opens the rival's tooltip.
set -eu
velmora="$1"
server="$2"
work="$3"
config="$(pwd)/assets/config/league_e2e_remote_config.json"
rm -rf "$work"
mkdir -p "$work"
pid=""
fail() {
  echo "league e2e: $1"
  [ -n "${2:-}" ] && tail -n 40 "$2"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}
echo '{"leagues": 3, "promotion_points": 40, "min_participants": 3}' >"$work/server.db.league.json"
. "$(dirname "$0")/start_server.sh"

play() {  # device, run
  "$velmora" --headless --autoplay --seed 1 --levels 1 --data-dir "$work/$1" --config "$config" \
    --server "http://127.0.0.1:$port" >"$work/$1$2.log" 2>&1 || fail "the game failed" "$work/$1$2.log"
}
# The devices play side by side; each run waits for its own game only.
round() {  # run, devices...
  run="$1"
  shift
  games=""
  for d in "$@"; do
    play "$d" "$run" &
    games="$games $!"
  done
  for g in $games; do wait "$g" || exit 1; done
}
synced() { grep -c "Champions league: league" "$1" || true; }
promotions() { cat "$@" | grep -c "Champions league: promoted from league 0 to league 1" || true; }

# First starts: every device is placed in league 0.
round 1 a b c
for d in a b c; do
  [ "$(synced "$work/${d}1.log")" -ge 1 ] || fail "device $d got no league data" "$work/${d}1.log"
  grep -q "Champions league: league 0 " "$work/${d}1.log" || fail "device $d is not in league 0" "$work/${d}1.log"
done
grep -q "Champions league: league 0 position [0-9]* of 3 " "$work/a1.log" "$work/b1.log" "$work/c1.log" ||
  fail "the three devices are not in one league" "$work/c1.log"

[ "$(promotions "$work"/a1.log "$work"/b1.log "$work"/c1.log)" -eq 0 ] ||
  fail "a promotion before the mark" "$work/a1.log"

# The league's leader after the first round plays again: past the mark in a full league, it is
# promoted and shown the promotion.
leader=""
for d in a b c; do
  last=$(grep "Champions league: league 0 position" "$work/${d}1.log" | tail -n 1)
  case "$last" in *"position 1 of 3"*) leader="$d" ;; esac
done
[ -n "$leader" ] || fail "no leader after the first round" "$work/c1.log"
round 2 "$leader"
[ "$(promotions "$work/${leader}2.log")" -eq 1 ] || fail "not exactly one promotion" "$work/${leader}2.log"
grep -q "Champions league: the popup shows the climb" "$work/${leader}2.log" || fail "no climb shown" "$work/${leader}2.log"
grep -q "Champions league: the rank-up screen shows league 1" "$work/${leader}2.log" ||
  fail "no rank-up screen" "$work/${leader}2.log"
grep -q "Autoplay: closed the league's rank-up screen" "$work/${leader}2.log" ||
  fail "the rank-up screen was not closed" "$work/${leader}2.log"

# The leader's next start: in league 1, and the promotion is not shown again.
play "$leader" 3
grep -q "Champions league: league 1 " "$work/${leader}3.log" || fail "the leader is not in league 1" "$work/${leader}3.log"
[ "$(promotions "$work/${leader}3.log")" -eq 0 ] || fail "the promotion was shown twice" "$work/${leader}3.log"
! grep -q "the rank-up screen shows" "$work/${leader}3.log" || fail "the rank-up screen came back" "$work/${leader}3.log"
other=a
[ "$leader" = a ] && other=b
config="$(pwd)/assets/config/league_pvp_on.json"
play "$other" 4
grep -q "Autoplay: the tooltip of [0-9a-f]* opened from the profile's league row" "$work/${other}4.log" ||
  fail "device $other opened no rival's tooltip from its league row" "$work/${other}4.log"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "league e2e: ok (leader $leader)"
