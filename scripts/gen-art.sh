#!/usr/bin/env bash
# Paints the game's art from tools/artgen/manifest into res/ (the images are committed).
# Builds the generator in the dev preset first. Arguments go to fw-artgen, e.g.
#   scripts/gen-art.sh --only popup/daka/
#   scripts/gen-art.sh --check --contact-sheet /tmp/art.png
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
[ -d build/dev ] || cmake --preset dev >/dev/null
cmake --build --preset dev --target fw-artgen fw-resscan >/dev/null
build/dev/tools/artgen/fw-artgen --root . "$@"
# What layouts and code name that is still missing (the resource tests fail on these).
build/dev/tools/artgen/fw-resscan --root . --missing || true
