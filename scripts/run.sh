#!/usr/bin/env bash
# Installs what is missing, builds Drivolan and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target drivolan drivolan-cli

exec ./build/default/src/ui/drivolan "$@"
