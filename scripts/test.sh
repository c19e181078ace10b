#!/usr/bin/env bash
# Installs what is missing, builds Drivolan twice (normal, and with the address
# and undefined-behaviour sanitizers) and runs every test in both builds. The
# window tests run on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

for preset in default asan; do
  echo "=== ${preset} build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "=== ${preset} tests"
  ctest --preset "$preset" --parallel 2
done

echo "=== fuzzers (20 s each)"
bash scripts/fuzz.sh 20
