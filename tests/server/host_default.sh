#!/bin/sh
# The server program listens on 127.0.0.1 unless --host says otherwise: started without it, its
# port is open on the loopback address and on no other (/proc/net/tcp lists listening sockets,
# state 0A, with the address in hexadecimal: 0100007F is 127.0.0.1).
set -eu
server="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
"$server" --port 0 --db "$work/server.db" >"$work/server.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
i=0
until grep -q "listening on" "$work/server.log"; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "host default: the server did not start"; cat "$work/server.log"; exit 1; }
  sleep 0.05
done
port=$(grep -o 'listening on http://[0-9.]*:[0-9]*' "$work/server.log" | grep -o '[0-9]*$')
hex=$(printf '%04X' "$port")
listening=$(awk -v p=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { print $2 }' /proc/net/tcp)
[ "$listening" = "0100007F:$hex" ] || { echo "host default: port $port listens on '$listening'"; exit 1; }
echo "host default: ok"
