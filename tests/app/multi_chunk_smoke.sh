#!/bin/sh
# Plays levels of three chunks through the program. A winning run on the seventh level: the
# cannon is carried from chunk to chunk, each chunk is won and paid once, and the level is won.
# A losing run on the eleventh level (a sequence that only a win advances): the first chunk is
# lost through the defence line, the level is lost, and the next attempt plays the same level.
# Every check reads a line the program prints.
set -eu
velmora="$1"
data="$2"
rm -rf "$data"
mkdir -p "$data"
win="$data/win.log"
lose="$data/lose.log"

fail() {  # message, log
  echo "multi-chunk smoke: $1"
  echo "--- log:"
  cat "$2"
  exit 1
}
count() {  # log, text: the lines holding the text
  grep -c -F -- "$2" "$1" || true
}
expect_count() {  # log, text, count
  [ "$(count "$1" "$2")" -eq "$3" ] || fail "'$2' printed $(count "$1" "$2") times, not $3" "$1"
}

# The console sets the level once the game scene is up, before the first level is chosen.
"$velmora" --headless --autoplay --seed 1 --data-dir "$data/win" \
  --console "Gameplay.PlayerLevel=6" > "$win" 2>&1 || fail "the winning run failed" "$win"
chunks=$(grep -F "Level 7 chunks: " "$win" | head -n 1 | sed 's/.*Level 7 chunks: //')
[ -n "$chunks" ] || fail "level 7 was not played" "$win"
[ "$(echo "$chunks" | tr ',' '\n' | wc -l)" -eq 3 ] || fail "level 7 has not three chunks: $chunks" "$win"
expect_count "$win" "Chunk 1 won" 1
expect_count "$win" "Chunk 2 won" 1
expect_count "$win" "Chunk 3 won (last chunk)" 1
expect_count "$win" "no player transporter" 0
expect_count "$win" "Level outcome: success" 1
expect_count "$win" "Level ended: Success" 1

"$velmora" --headless --autoplay lose --levels 2 --seed 1 --data-dir "$data/lose" \
  --console "Gameplay.PlayerLevel=10" > "$lose" 2>&1 || fail "the losing run failed" "$lose"
[ "$(count "$lose" "Level 11 chunks: ")" -eq 2 ] || fail "level 11 was not played twice" "$lose"
expect_count "$lose" "Level 12 chunks: " 0
expect_count "$lose" "Chunk 1 lost: an enemy crossed the line" 2
expect_count "$lose" " won" 0
expect_count "$lose" "Level outcome: failure" 2
echo "multi-chunk smoke: passed"
