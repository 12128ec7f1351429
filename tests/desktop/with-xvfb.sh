#!/usr/bin/env bash
# Runs a command on a private virtual X display: Xvfb on the first free display number
# (it reports the number itself), stopped when the command ends. Listing the tests of a
# program needs no display.
set -euo pipefail

for arg in "$@"; do
  if [[ $arg == --gtest_list_tests ]]; then exec "$@"; fi
done

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  if [[ -n $xvfb ]]; then
    kill "$xvfb" 2>/dev/null || true
    # A server that does not stop within two seconds is killed outright.
    for _ in $(seq 20); do
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb=$!
if ! read -r -t 30 number <"$work/display"; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$number"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}"
"$@"
