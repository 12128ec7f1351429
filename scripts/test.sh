#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer configuration and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci "$@"
