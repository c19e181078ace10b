#!/usr/bin/env bash
# The test command, in two tiers.
#
#   bash scripts/test.sh         installs what is missing, builds the normal
#                                configuration and runs all its tests: each
#                                layer's tests, the window tests (on Qt's
#                                offscreen platform), the record, and the
#                                package, desktop-file and manual-page checks.
#   bash scripts/test.sh --all   the same, then the other configurations, each
#                                with what can fail there: the arithmetic in
#                                software (soft-float, without the window),
#                                64-bit ARM under qemu-aarch64 (the record), the
#                                WebAssembly core (the record under Node) with
#                                the web page in headless Chromium, each fuzzer
#                                briefly, and the address and undefined-behaviour
#                                sanitizers. CI runs this tier (.ci/run).
#
# The record (tests/record) is checked in every configuration. Each stage
# prints its name and, when done, its time; the run ends with the list of
# stages and their times.
set -euo pipefail
cd "$(dirname "$0")/.."

all=0
case "${1:-}" in
  "") ;;
  --all) all=1 ;;
  *)
    echo "usage: bash scripts/test.sh [--all]" >&2
    exit 2
    ;;
esac

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
times=()
begun=$SECONDS

stage() { # NAME COMMAND...
  local name="$1" start=$SECONDS
  shift
  echo "=== $name"
  if ! "$@"; then
    echo "=== $name: FAILED after $((SECONDS - start)) s"
    exit 1
  fi
  echo "=== $name: $((SECONDS - start)) s"
  times+=("$(printf '%-34s %6d s' "$name" $((SECONDS - start)))")
}

build() { # PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

tests() { # PRESET
  ctest --preset "$1" --parallel "$jobs"
}

stage "packages (scripts/setup.sh)" bash scripts/setup.sh
stage "default: build" build default
stage "default: tests" tests default
if ((all)); then
  stage "soft-float: build" build soft-float
  stage "soft-float: tests" tests soft-float
  stage "aarch64: build, record (qemu)" bash scripts/arm.sh
  stage "wasm: build, record, page" bash scripts/web-test.sh
  stage "fuzzers (10 s each)" bash scripts/fuzz.sh 10
  stage "asan: build" build asan
  stage "asan: tests" tests asan
fi

echo "=== all passed"
printf '%s\n' "${times[@]}"
printf '%-34s %6d s\n' "total" $((SECONDS - begun))
