#!/usr/bin/env bash
# Installs what is missing, builds Drivolan twice (normal, and with the address
# and undefined-behaviour sanitizers) and runs every test in both builds; in
# between, each fuzzer runs briefly. The window tests run on Qt's offscreen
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

echo "=== fuzzers (20 s each)"
bash scripts/fuzz.sh 20

run_preset asan
