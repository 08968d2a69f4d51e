#!/bin/sh
# The game in a real window on a virtual display: a returning player's main menu and a level in
# play, each written as a PNG of the last frame. Runs under xvfb-run; every check reads the
# program's output or the files it wrote (the pixels themselves are checked in app_tests).
set -eu
velmora="$1"
# A folder of this run's own: two runs on one machine never share one.
data="$2.$$"
rm -rf "$data" "$data".*
mkdir -p "$(dirname "$data")"

fail() {  # message, log
  echo "screenshot smoke: $1"
  [ -f "$2" ] && { echo "--- log:"; cat "$2"; }
  exit 1
}
expect() {  # log, text
  grep -q -F -- "$2" "$1" || fail "'$2' missing" "$1"
}
expect_none() {  # log, text
  if grep -q -F -- "$2" "$1"; then fail "'$2' unexpected" "$1"; fi
}
expect_no_errors() {  # log: error lines other than the unreachable time server fail the run
  if grep -F '[error]' "$1" | grep -v -F 'ERROR in Trusted Time.' >/dev/null; then
    fail "unexpected error lines" "$1"
  fi
}
expect_png() {  # file, log: a PNG of the window's size (not the headless 1080x1920)
  [ -s "$1" ] || fail "no PNG at $1" "$2"
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$1 is no PNG" "$2"
  size=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' ')
  [ "$size" != " 0 0 4 56 0 0 7 128" ] || fail "$1 was drawn headless" "$2"
}

# A returning player: one headless run makes the record, then the first-time flag is cleared.
"$velmora" --headless --frames 300 --data-dir "$data/menu" >"$data.setup.log" 2>&1 ||
  fail "setup run failed" "$data.setup.log"
record=$(ls "$data"/menu/NakamaLocal_*/PlayerData.data 2>/dev/null | head -n 1)
[ -n "$record" ] || fail "no player record saved" "$data.setup.log"
base64 -d "$record" | sed 's/"IsFTUE":true/"IsFTUE":false/' | base64 -w 0 >"$record.new"
mv "$record.new" "$record"

# The debug console's panel is open over the menu (a developer build's), driven by commands.
"$velmora" --frames 240 --window 360x640 --data-dir "$data/menu" --screenshot "$data.menu.png" \
  --console Console.Open --console Gameplay.AddCurrency \
  >"$data.menu.log" 2>&1 || fail "main menu run failed" "$data.menu.log"
expect "$data.menu.log" "Game flow enters MainMenuState"
expect "$data.menu.log" "Console: Console.Open pressed"
expect "$data.menu.log" "Console: Gameplay.AddCurrency pressed"
expect "$data.menu.log" "velmora: screenshot written to '$data.menu.png'"
expect_none "$data.menu.log" "running headless"
expect_no_errors "$data.menu.log"
expect_png "$data.menu.png" "$data.menu.log"

"$velmora" --frames 600 --autoplay --seed 1 --data-dir "$data/level" --screenshot "$data.level.png" \
  >"$data.level.log" 2>&1 || fail "level run failed" "$data.level.log"
expect "$data.level.log" "Sub-phase ROUND_PLAY"
expect "$data.level.log" "velmora: screenshot written to '$data.level.png'"
expect_none "$data.level.log" "running headless"
expect_no_errors "$data.level.log"
expect_png "$data.level.png" "$data.level.log"
echo "screenshot smoke: ok"
