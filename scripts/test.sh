#!/usr/bin/env bash
# Installs what is missing, builds Drivolan three times (normal, with the
# arithmetic in software, and with the address and undefined-behaviour
# sanitizers) and runs every test in each build; the dumps of the software
# build's replays are compared with the normal build's, and, where the cross
# tools are installed, those of a 64-bit ARM build under emulation. The core
# built as WebAssembly is compared with drivolan-cli under Node and the web
# page is tested in headless Chromium. In between, each fuzzer runs briefly. The window tests run on Qt's offscreen
# platform.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

run_preset() {
  echo "=== $1 build"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  echo "=== $1 tests"
  ctest --preset "$1" --parallel 2
}

run_preset default
run_preset soft-float
echo "=== replays: software arithmetic against the normal build"
bash scripts/compare-replays.sh build/default/src/cli/drivolan-cli \
  build/soft-float/src/cli/drivolan-cli
echo "=== 64-bit ARM build under emulation"
bash scripts/arm.sh

echo "=== web page: the WebAssembly core against drivolan-cli, the page in Chromium"
bash scripts/web-test.sh

echo "=== fuzzers (20 s each)"
bash scripts/fuzz.sh 20

run_preset asan
