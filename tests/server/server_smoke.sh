#!/bin/sh
# The game against the local game server program: two data folders (two devices) sign in and
# save to it as two accounts; with the server gone the game plays on with its records on the
# device; once the server is back on the same database those records reach it.
set -eu
velmora="$1"
server="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
pid=""
fail() {
  echo "server smoke: $1"
  [ -n "${2:-}" ] && tail -n 40 "$2"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}
start_server() {  # port
  "$server" --host 127.0.0.1 --port "$1" --db "$work/server.db" >"$work/server.$1.log" 2>&1 &
  pid=$!
  i=0
  until grep -q "listening on" "$work/server.$1.log"; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the server did not start" "$work/server.$1.log"
    kill -0 "$pid" 2>/dev/null || fail "the server exited" "$work/server.$1.log"
    sleep 0.05
  done
}
stop_server() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}
play() {  # data folder, log
  "$velmora" --headless --autoplay --seed 1 --frames 3600 --data-dir "$1" --server "http://127.0.0.1:$port" >"$2" 2>&1 ||
    fail "the game failed" "$2"
}
user_of() { grep -o 'Logged in with id. [0-9a-f-]*' "$1" | tail -n 1 | cut -d' ' -f5; }

# Port 0 picks a free port; the program says which.
start_server 0
port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/server.0.log" | grep -o '[0-9]*$')
[ -n "$port" ] || fail "no port" "$work/server.0.log"

play "$work/a" "$work/a1.log"
play "$work/b" "$work/b1.log"
for log in "$work/a1.log" "$work/b1.log"; do
  grep -q "Saved to cloud: PlayerData" "$log" || fail "no cloud save" "$log"
done
[ "$(user_of "$work/a1.log")" != "$(user_of "$work/b1.log")" ] || fail "one account for two devices" "$work/b1.log"

# The server goes away in the middle of a run: the game plays on with its records on the device.
"$velmora" --headless --autoplay --seed 1 --frames 3600 --data-dir "$work/a" \
  --server "http://127.0.0.1:$port" >"$work/a2.log" 2>&1 &
game=$!
i=0
until grep -q "Logged in with id" "$work/a2.log"; do
  i=$((i + 1))
  [ $i -lt 200 ] || fail "the game did not sign in" "$work/a2.log"
  sleep 0.05
done
stop_server
wait "$game" || fail "the game failed without the server" "$work/a2.log"
grep -q "Level outcome: success" "$work/a2.log" || fail "the level did not end" "$work/a2.log"
local_record=$(ls "$work"/a/NakamaLocal_*/PlayerData.data | head -n 1)
[ -s "$local_record" ] || fail "no local record" "$work/a2.log"

# The server is back with its database: the same account, and the records reach it.
start_server "$port"
play "$work/a" "$work/a3.log"
[ "$(user_of "$work/a3.log")" = "$(user_of "$work/a1.log")" ] || fail "another account after the restart" "$work/a3.log"
grep -q "Saved to cloud" "$work/a3.log" || fail "records did not reach the server again" "$work/a3.log"
stop_server
echo "server smoke: ok"
