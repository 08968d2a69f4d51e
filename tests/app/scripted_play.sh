#!/bin/sh
# A scripted run of three levels with their home visits on a fresh data folder, played only
# through the device input (taps on what shows, drags and holds): it must end by itself, back
# home, with exit code 0 and no stuck line. Usage: scripted_play.sh VELMORA DATA
# headless|window|season|piggy|selector|achievements|lastbase (the headless run plays a fourth
# level, the first against a rival, whose enemy bases fly the rival's flag; the window run goes under xvfb-run and writes its last frame as a PNG;
# the season run plays two levels headless with the season pass on and visits the pass; in a
# developer build the console gives it a season's points but one mission's, so that the run
# earns a stars tier and collects it at the star machine; the piggy run plays two levels with a
# race run on the device whose tiers are a few bricks long: the player joins it after the first
# level, and the construction run after the second moves the player's tier; the selector and
# achievements runs play two levels with the card selector or the achievements switched on, and
# visit their screens from the home screen; the lastbase run, in a developer build, plays two
# levels on the last authored base, almost built, so that the construction run after the first
# completes it and the contact popup shows, which the player closes; the window run, in a
# developer build, opens the debug console with F1 before its last level and picks that level's
# chunks in the cheats menu's levels panel).
set -eu
velmora="$1"
data="$2"
mode="$3"
rm -rf "$data" "$data".*
mkdir -p "$(dirname "$data")"
log="$data.log"

fail() {
  echo "scripted play ($mode): $1"
  [ -f "$log" ] && { echo "--- log:"; cat "$log"; }
  exit 1
}
expect() {
  grep -q -F -- "$1" "$log" || fail "'$1' missing"
}

levels=3
if [ "$mode" = window ]; then
  set -- --window 540x960 --screenshot "$data.end.png"
elif [ "$mode" = season ]; then
  levels=2
  set -- --headless --config "$(dirname "$0")/../../assets/config/season_on.json" \
    --console-file "$(dirname "$0")/../../assets/config/season_stars.console"
elif [ "$mode" = piggy ]; then
  levels=2
  set -- --headless --config "$(dirname "$0")/../../assets/config/piggy_race_tiers_on.json"
elif [ "$mode" = lastbase ]; then
  levels=2
  set -- --headless --config "$(dirname "$0")/../../assets/config/last_base_on.json"
elif [ "$mode" = selector ] || [ "$mode" = achievements ]; then
  levels=2
  switch=card_selector_on
  [ "$mode" = achievements ] && switch=achievements_on
  set -- --headless --config "$(dirname "$0")/../../assets/config/$switch.json"
else
  levels=4
  set -- --headless
fi
code=0
"$velmora" "$@" --autoplay --seed 1 --levels "$levels" --data-dir "$data" >"$log" 2>&1 || code=$?
if grep -q -F "Autoplay: stuck on" "$log"; then fail "$(grep -F 'Autoplay: stuck on' "$log" | head -n 1)"; fi
[ "$code" -eq 0 ] || fail "exit code $code"
expect "velmora: $levels levels played"
expect "Autoplay: play pressed on the home screen"
expect "Autoplay: home pressed on the success screen"
if [ "$mode" = headless ]; then
  expect "Autoplay: the enemy base Opponent_A flies "
fi
if [ "$mode" = lastbase ] && ! grep -q -F "the configuration's DioramaCheats are for developer builds" "$log"; then
  # No first base here: the last authored one is built, and the contact popup follows.
  expect "Base: the last authored base is built: contact popup"
  expect "Autoplay: the contact popup showed after the last base was built; closed"
else
  expect "Autoplay: the base celebration's popup accepted"
fi
expect "Autoplay: armory opened from the navigation bar"
expect "Autoplay: back to the home screen from the armory"
if [ "$mode" = season ]; then
  # The season's missions take the place of the daily ones: the pass is visited instead.
  expect "Autoplay: season pass opened from the navigation bar"
  expect "mission's skip asks to skip or keep it"
  expect "Autoplay: skipping a season "
  expect "Autoplay: claiming the season's daily missions"
  expect "doubled by a rewarded video"
  expect "Autoplay: claiming the season's tier rewards"
  if ! grep -q -F "the debug console exists only in developer builds" "$log"; then
    expect "Console: Seasons.AddPoints pressed"
    expect "Autoplay: a stars tier collected at the season's star machine"
    expect "stars flew into the star counter, which reads"
  fi
  expect "Autoplay: back to the home screen from the season pass with the back key"
  expect "Home: back to the home screen"
  if grep -q "Autoplay: back to the home screen from the season pass$" "$log"; then
    fail "the back key did not leave the season pass"
  fi
else
  expect "Autoplay: missions opened from the navigation bar"
fi
if [ "$mode" = selector ]; then
  expect "Autoplay: the card selector opened from the home screen's cannon deck"
  expect "Autoplay: the card selector closed"
fi
if [ "$mode" = achievements ]; then
  expect "Autoplay: the profile's achievements tab shows"
fi
if [ "$mode" = piggy ]; then
  expect "Autoplay: joining the piggy race"
  # The build panel's track follows the bricks as they are spent and moves on to the next tier.
  expect "Piggy race: the construction track moves on to tier"
  expect "Base: the construction run moved the player's piggy race tier: its status popup shows"
  expect "Autoplay: the piggy race's status popup showed the player in tier"
fi
expect "Autoplay: settings opened from the home screen"
expect "Autoplay: settings closed"
expect "Autoplay: base viewer opened from the home screen"
expect "Autoplay: base viewer closed"
expect "Autoplay: free coins taken for a rewarded video in the shop"
# The tickets bought after the first level stand for the next success screen's video.
expect "Autoplay: a skip ticket spent for the success screen's video"
expect "sound 'Skipet_Used' played, counted by the advert pacing as a shown rewarded video"
expect "Autoplay: the home visit is over; the run ends at home"
if [ "$mode" = window ]; then
  expect "Autoplay: the cheats menu's levels panel played chunks "
  expect "velmora: screenshot written to '$data.end.png'"
  if grep -q -F "running headless" "$log"; then fail "no window"; fi
  [ -s "$data.end.png" ] || fail "no PNG"
fi
echo "scripted play ($mode): ok"
