#!/bin/sh
# Boots the game twice on a fresh data folder: a new player goes from the start-up road into
# gameplay; after the first-time flag is cleared in the saved record, the next run finds the
# device id and the record it saved and ends in the main menu. Every check reads a line the
# program prints, so a broken road, save or flow makes the script fail.
set -eu
velmora="$1"
# A folder of this run's own: two runs on one machine never share one.
data="$2.$$"
rm -rf "$data"
log1="$data.run1.log"
log2="$data.run2.log"

fail() {  # message, log
  echo "startup smoke: $1"
  echo "--- log:"
  cat "$2"
  exit 1
}
line_of() {  # log, text: the first line number holding the text, empty when none
  grep -n -F -- "$2" "$1" | head -n 1 | cut -d: -f1
}
expect() {  # log, text
  [ -n "$(line_of "$1" "$2")" ] || fail "'$2' missing" "$1"
}
expect_none() {  # log, text
  [ -z "$(line_of "$1" "$2")" ] || fail "'$2' unexpected" "$1"
}
expect_once() {  # log, text
  [ "$(grep -c -F -- "$2" "$1")" -eq 1 ] || fail "'$2' not printed exactly once" "$1"
}
expect_before() {  # log, earlier text, later text
  a=$(line_of "$1" "$2")
  b=$(line_of "$1" "$3")
  [ -n "$a" ] || fail "'$2' missing" "$1"
  [ -n "$b" ] || fail "'$3' missing" "$1"
  [ "$a" -lt "$b" ] || fail "'$2' not before '$3'" "$1"
}
expect_road() {  # log: the start-up road's status lines in their order
  expect_before "$1" "Buying Paper Bags" "Feeding chickens"
  expect_before "$1" "Feeding chickens" "Chickens full"
  # The records and the publisher SDK get ready in either order, both before the game scene.
  expect_before "$1" "Chickens full" "All Ready"
  expect_before "$1" "Bear hibernation finished" "All Ready"
  expect_before "$1" "Game flow enters InitialState" "All Ready"
  expect_once "$1" 'Channel event "Load"'
  expect "$1" "velmora: quit after 600 frames"
}
expect_last_state() {  # log, state
  last_state=$(grep -o 'Game flow enters [A-Za-z]*' "$1" | tail -n 1)
  [ "$last_state" = "Game flow enters $2" ] || fail "ended in '$last_state', not in $2" "$1"
}
expect_no_errors() {  # log: error lines other than the unreachable time server fail the run
  if grep -F '[error]' "$1" | grep -v -F 'ERROR in Trusted Time.' >/dev/null; then
    fail "unexpected error lines" "$1"
  fi
}

"$velmora" --headless --frames 600 --data-dir "$data" >"$log1" 2>&1 || fail "first run failed" "$log1"
expect "$log1" "[Nakama] Created new device id"
expect_road "$log1"
expect_once "$log1" "Item transaction: placement seeding item coins amount 1500"
expect_last_state "$log1" GameplayState
expect_no_errors "$log1"

record=$(ls "$data"/NakamaLocal_*/PlayerData.data 2>/dev/null | head -n 1)
[ -n "$record" ] && [ -s "$record" ] || fail "no player record saved" "$log1"
base64 -d "$record" | sed 's/"IsFTUE":true/"IsFTUE":false/' | base64 -w 0 >"$record.new"
mv "$record.new" "$record"

"$velmora" --headless --frames 600 --data-dir "$data" >"$log2" 2>&1 || fail "second run failed" "$log2"
expect "$log2" "[Nakama] Loaded device id"
expect_none "$log2" "Created new device id"
expect "$log2" "[Data] Persistence.PlayerData loaded from NakamaStorage"
expect_none "$log2" "Item transaction: placement seeding"
expect_road "$log2"
expect_last_state "$log2" MainMenuState
expect_no_errors "$log2"
rm -rf "$data" "$log1" "$log2"
echo "startup smoke: ok"
