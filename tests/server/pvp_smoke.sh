#!/bin/sh
# PvP between two devices through the local game server program: device A attacks B (B is the
# server's proposed opponent of A's level); B's next sync shows the attack RECEIVED, its base
# loses the stolen bricks once and its acknowledgement makes it ACKED; the emoji A picked at its
# won level's end is the one B's presentation of the attack shows; B's revenge marks that
# attack REVENGED in B's data and reaches A as a new RECEIVED attack. A's result screen shows
# its opponent's card. Each run plays one level
# and ends at home; a completed base puts a bonus level (no rivals) before the next one, so a
# device plays on until the level it waits for has come.
set -eu
velmora="$1"
server="$2"
work="$3"
config="$(dirname "$0")/../../assets/config/pvp_on.json"
rm -rf "$work"
mkdir -p "$work"
pid=""
fail() {
  echo "pvp smoke: $1"
  [ -n "${2:-}" ] && tail -n 40 "$2"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}
. "$(dirname "$0")/start_server.sh"
play() {  # data folder, log
  "$velmora" --headless --autoplay --levels 1 --seed 1 --data-dir "$1" --server "http://127.0.0.1:$port" \
    --config "$config" >"$2" 2>&1 || fail "the game failed" "$2"
}
sync_only() {  # data folder, log: a returning player's start at home, which syncs, and no level
  "$velmora" --headless --frames 600 --seed 1 --data-dir "$1" --server "http://127.0.0.1:$port" \
    --config "$config" >"$2" 2>&1 || fail "the game failed" "$2"
}
user_of() { grep -o 'Logged in with id. [0-9a-f-]*' "$1" | tail -n 1 | cut -d' ' -f5; }

played() {  # log, opponent: the first attack on the opponent played to its end
  grep -oE "PvP: attack [0-9a-f-]* on $2 ended (SUCCESSFUL|FAILED|DEFENDED_WITH_SHIELD)" "$1" |
    head -n 1 | cut -d' ' -f3
}

# A first-time player's first level has no matchmaking.
play "$work/a" "$work/a0.log"
play "$work/b" "$work/b1.log"
b=$(user_of "$work/b1.log")
attack=""
for run in 1 2 3; do
  play "$work/a" "$work/a1.log"
  attack=$(played "$work/a1.log" "$b")
  [ -z "$attack" ] || break
done
a=$(user_of "$work/a1.log")
[ -n "$a" ] && [ -n "$b" ] && [ "$a" != "$b" ] || fail "two devices, two accounts" "$work/a1.log"
[ -n "$attack" ] || fail "A's level against B, the server's opponent, did not end" "$work/a1.log"
grep -q "PvP: the server's opponent" "$work/a1.log" || fail "A met no server opponent" "$work/a1.log"
grep -qE "Autoplay: the (success|lose) screen shows the opponent's card \(level [0-9]+\)" "$work/a1.log" ||
  fail "A's result screen showed no opponent's card" "$work/a1.log"

# B's next start takes the attack and attacks back; the revenge is its next level but one if a
# bonus level comes first.
: >"$work/b2.log"
revenge=""
for run in 2 3; do
  play "$work/b" "$work/b$run.run.log"
  cat "$work/b$run.run.log" >>"$work/b2.log"
  revenge=$(played "$work/b2.log" "$a")
  [ -z "$revenge" ] || break
done
grep -q "PvP sync: 1 received attack(s) \[$attack RECEIVED" "$work/b2.log" || fail "B did not see the attack RECEIVED" "$work/b2.log"
[ "$(grep -c "PvP: received attack $attack .* applied to the base" "$work/b2.log")" = 1 ] ||
  fail "B's base did not take the attack exactly once" "$work/b2.log"
grep -q "\[$attack ACKED" "$work/b2.log" || fail "B's acknowledgement did not make it ACKED" "$work/b2.log"
# A picked its emoji through the menu at the won level's end; B's banner shows that one.
if grep -qE "PvP: attack $attack on $b ended (SUCCESSFUL|DEFENDED_WITH_SHIELD)" "$work/a1.log"; then
  chosen=$(grep -o "Autoplay: emoji [A-Za-z_]* (id [0-9]*) chosen" "$work/a1.log" | tail -n 1 | grep -o "id [0-9]*")
  [ -n "$chosen" ] || fail "A won its attack and picked no emoji" "$work/a1.log"
  grep -q "\[$attack RECEIVED [A-Z_]* [0-9]* bricks, emoji ${chosen#id }\]" "$work/b2.log" ||
    fail "B's sync did not carry A's emoji ($chosen)" "$work/b2.log"
  grep -q "Received attack emoji: [A-Za-z_]* ($chosen), the attacker's choice" "$work/b2.log" ||
    fail "B's presentation did not show A's emoji ($chosen)" "$work/b2.log"
else
  echo "pvp smoke: A lost its attack, so no emoji went with it"
fi
grep -q "Autoplay: attacking back .* for attack $attack" "$work/b2.log" || fail "B did not attack back" "$work/b2.log"
grep -q "\[$attack REVENGED" "$work/b2.log" || fail "B's revenge did not mark the attack REVENGED" "$work/b2.log"
[ -n "$revenge" ] || fail "B's revenge on A did not end" "$work/b2.log"

sync_only "$work/a" "$work/a2.log"
grep -q "\[$revenge RECEIVED" "$work/a2.log" || fail "the revenge did not reach A as RECEIVED" "$work/a2.log"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "pvp smoke: ok"
