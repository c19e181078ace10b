#!/usr/bin/env bash
# Installs the Debian packages that Drivolan needs to build, test and run.
# Run as root on Debian 12; does nothing when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev libexpat1-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  xvfb xauth fonts-dejavu-core fonts-liberation
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream groff-base poppler-utils lintian bash-completion
  emscripten chromium python3 brotli librsvg2-bin
  g++-aarch64-linux-gnu qemu-user
)
# Node and npm run the web page's tests; a Node installed another way will do.
if ! command -v node >/dev/null; then
  packages+=(nodejs)
fi
if ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
