#!/usr/bin/env bash
# Installs what the build, the tests and the desktop run need, with apt-get, and only
# what is missing: a second run on a ready machine returns at once.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libfmt-dev libspdlog-dev libcli11-dev libutfcpp-dev
  libssl-dev libcurl4-openssl-dev libasio-dev libzip-dev libpng-dev libcpp-httplib-dev libqrencode-dev
  libsqlite3-dev libsqlitecpp-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libpixman-1-dev
  libcairo2-dev libpango1.0-dev libjpeg-dev
  fonts-wqy-microhei xvfb xauth openssl
  protobuf-compiler libprotobuf-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for step in "$here"/setup.d/*.sh; do
  [ -e "$step" ] && bash "$step"
done
exit 0
