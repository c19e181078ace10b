#!/usr/bin/env bash
# Cross-builds drivolan-cli for 64-bit ARM Linux (the "aarch64" preset:
# Debian's g++-aarch64-linux-gnu, statically linked, the software extended
# format since long double is another format there) and compares its replay
# dumps, run under qemu-aarch64, with those of the normal build.
# Does nothing when the cross compiler or the emulator is missing.
#
#   bash scripts/arm.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v aarch64-linux-gnu-g++ >/dev/null || ! command -v qemu-aarch64 >/dev/null; then
  echo "arm: no aarch64-linux-gnu-g++ or qemu-aarch64; skipped"
  exit 0
fi

cmake --preset default >/dev/null
cmake --build --preset default --target drivolan-cli
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64

file build/aarch64/src/cli/drivolan-cli | grep -q 'ARM aarch64' || {
  echo "arm: build/aarch64/src/cli/drivolan-cli is not an ARM program"
  exit 1
}
bash scripts/compare-replays.sh build/default/src/cli/drivolan-cli \
  build/aarch64/src/cli/drivolan-cli qemu-aarch64
