# Sourced by the server's script tests: starts the server program ($server) on a free port with
# its database in $work, waits until it listens, and sets $pid and $port. The caller defines
# fail (message, log), which kills $pid, and may set $server_args (more options, word-split).
# shellcheck disable=SC2086
"$server" --host 127.0.0.1 --port 0 --db "$work/server.db" ${server_args:-} >"$work/server.log" 2>&1 &
pid=$!
i=0
until grep -q "listening on" "$work/server.log"; do
  i=$((i + 1))
  [ $i -lt 1200 ] || fail "the server did not start in a minute" "$work/server.log"
  kill -0 "$pid" 2>/dev/null || fail "the server exited" "$work/server.log"
  sleep 0.05
done
port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/server.log" | grep -o '[0-9]*$')
