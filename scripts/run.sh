#!/usr/bin/env bash
# Sets up the machine, builds the client and runs it against the local stand-in servers:
# in a window when a display exists, headless otherwise. Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset dev
cmake --build --preset dev

bin=build/dev
data="${FW_DATA_DIR:-$HOME/.local/share/fernwhistle}"
mkdir -p "$data"
args=(--data-dir "$data")

if [ -x "$bin/tools/standin/fernwhistle-standin" ]; then
  endpoints="$data/standin-endpoints.json"
  rm -f "$endpoints"
  "$bin/tools/standin/fernwhistle-standin" --endpoints-out "$endpoints" &
  standin=$!
  trap 'kill $standin 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$endpoints" ] && break; sleep 0.05; done
  args+=(--config "$endpoints")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args+=(--headless --frames "${FW_FRAMES:-600}")
fi
"$bin/src/fernwhistle" "${args[@]}" "$@"
