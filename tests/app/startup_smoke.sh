#!/bin/sh
# Boots the game twice on a fresh data folder: a new player goes from the start-up road into
# gameplay; after the first-time flag is cleared in the saved record, the next run finds the
# records it saved and ends in the main menu.
set -eu
velmora="$1"
data="$2"
rm -rf "$data"
log1="$data.run1.log"
log2="$data.run2.log"

"$velmora" --headless --frames 600 --data-dir "$data" >"$log1" 2>&1

fail() { echo "startup smoke: $*"; echo "--- log:"; cat "$3"; exit 1; }
expect_order() {  # log, then the lines in order
  log="$1"; shift
  last=0
  for text in "$@"; do
    line=$(grep -n -F "$text" "$log" | head -n 1 | cut -d: -f1)
    [ -n "$line" ] || fail "'$text' missing" x "$log"
    [ "$line" -gt "$last" ] || fail "'$text' out of order" x "$log"
    last=$line
  done
}
expect_order "$log1" "Buying Paper Bags" "Feeding chickens" "Chickens full" \
  "Bear hibernation finished" "All Ready"
[ "$(grep -c 'Channel event "Load"' "$log1")" -eq 1 ] || fail "\"Load\" not sent once" x "$log1"
last_state=$(grep -o 'Game flow enters [A-Za-z]*' "$log1" | tail -n 1)
[ "$last_state" = "Game flow enters GameplayState" ] || fail "new player ended in '$last_state'" x "$log1"

record=$(ls "$data"/NakamaLocal_*/PlayerData.data)
[ -s "$record" ] || fail "no player record saved" x "$log1"
base64 -d "$record" | sed 's/"IsFTUE":true/"IsFTUE":false/' | base64 -w 0 >"$record.new"
mv "$record.new" "$record"

"$velmora" --headless --frames 600 --data-dir "$data" >"$log2" 2>&1
if grep -q "set to its defaults\|InitFromDefaults\|Created new device id" "$log2"; then
  fail "the second run did not find its records" x "$log2"
fi
last_state=$(grep -o 'Game flow enters [A-Za-z]*' "$log2" | tail -n 1)
[ "$last_state" = "Game flow enters MainMenuState" ] || fail "returning player ended in '$last_state'" x "$log2"
expect_order "$log2" "Buying Paper Bags" "Feeding chickens" "Chickens full" \
  "Bear hibernation finished" "All Ready"
echo "startup smoke: ok"
