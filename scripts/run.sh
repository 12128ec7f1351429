#!/usr/bin/env bash
# Sets up the machine, builds the client and runs it against the local stand-in servers:
# in a window when a display exists, headless otherwise. Extra arguments go to the client;
# FW_STANDIN_ARGS holds options of the stand-in (fernwhistle-standin --help), such as
# faults: FW_STANDIN_ARGS="--fault video.finish=error:0xab" scripts/run.sh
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
  # The stand-in keeps its players in the data directory, so that they outlive restarts.
  # shellcheck disable=SC2086
  "$bin/tools/standin/fernwhistle-standin" --endpoints-out "$endpoints" \
    --data-dir "$data/standin" ${FW_STANDIN_ARGS:-} &
  standin=$!
  trap 'kill $standin 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$endpoints" ] && break; sleep 0.05; done
  args+=(--config "$endpoints")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args+=(--headless --frames "${FW_FRAMES:-600}")
fi
"$bin/src/fernwhistle" "${args[@]}" "$@"
