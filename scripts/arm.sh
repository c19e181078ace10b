#!/usr/bin/env bash
# Cross-builds drivolan-cli and drivolan-record for 64-bit ARM Linux (the
# "aarch64" preset: Debian's g++-aarch64-linux-gnu, statically linked, the
# software extended format since long double is another format there) and
# checks the record under qemu-aarch64, in one part per core: every script of
# tests/record gives the recorded output. drivolan-cli itself then replays the
# scripts whose output the record keeps whole and must print exactly that.
# Does nothing when the cross compiler or the emulator is missing.
#
#   bash scripts/arm.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v aarch64-linux-gnu-g++ >/dev/null || ! command -v qemu-aarch64 >/dev/null; then
  echo "arm: no aarch64-linux-gnu-g++ or qemu-aarch64; skipped"
  exit 0
fi

cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64

cli=build/aarch64/src/cli/drivolan-cli
record=build/aarch64/tools/record/drivolan-record
for program in "$cli" "$record"; do
  file "$program" | grep -q 'ARM aarch64' || {
    echo "arm: $program is not an ARM program"
    exit 1
  }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The record in as many parts as the machine has cores, one emulator each;
# between them the parts must check every script.
parts="$(nproc)"
pids=()
for ((part = 1; part <= parts; ++part)); do
  qemu-aarch64 "$record" --check tests/record --part "$part/$parts" >"$work/part$part.log" 2>&1 &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
cat "$work"/part*.log
((failed == 0)) || exit 1
checked=$(cat "$work"/part*.log | awk '/scripts reproduce the record/ {sum += $1; total = $3} END {print sum "/" total}')
[[ "${checked%/*}" == "${checked#*/}" && "${checked%/*}" -gt 0 ]] || {
  echo "arm: the parts checked $checked scripts of the record"
  exit 1
}
echo "arm: all ${checked#*/} scripts of the record reproduced"

qemu-aarch64 "$record" --scripts "$work"
for kept in tests/record/*.jsonl; do
  name="$(basename "$kept" .jsonl)"
  qemu-aarch64 "$cli" replay --decimal-separator . "$work/$name.replay" >"$work/$name.out"
  cmp "$kept" "$work/$name.out" || {
    echo "arm: drivolan-cli replay of $name differs from the record"
    exit 1
  }
done
echo "arm: drivolan-cli replays the scripts kept whole as recorded"
