#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer configuration and runs every test, then builds
# the libFuzzer programs with clang and replays their seed corpora.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci "$@"
scripts/fuzz.sh
