#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang-14 with the address
# and undefined-behaviour sanitizers) and runs each for SECONDS seconds
# (default 60), one after the other, on a copy of its seed corpus in a
# temporary directory, so that the committed corpus never grows.
#
#   bash scripts/fuzz.sh [SECONDS]
#
# Exits non-zero when a fuzzer reports a finding; the input that caused it is
# kept in build/fuzz/findings/ and the end of the fuzzer's log is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
targets=(number_reader number_writer window replay replay_stream chart options extended find
         chart_gearboxes gearbox_file)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="build/fuzz/findings"
mkdir -p "$findings"

failed=()
for target in "${targets[@]}"; do
  cp -r "fuzz/corpus/${target}" "${work}/${target}"
  options=(-max_total_time="$seconds" -timeout=30 -print_final_stats=1
           -artifact_prefix="${findings}/${target}-")
  # The targets that read replay scripts share the replay words.
  dict="fuzz/${target}.dict"
  if [[ "$target" == replay_stream || "$target" == chart ]]; then
    dict="fuzz/replay.dict"
  fi
  if [[ -f "$dict" ]]; then
    options+=(-dict="$dict")
  fi
  log="${work}/${target}.log"
  echo "=== fuzz_${target}: ${seconds} s"
  if "build/fuzz/fuzz/fuzz_${target}" "${options[@]}" "${work}/${target}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" || true
  else
    tail -n 40 "$log"
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "Findings in: ${failed[*]} (inputs in ${findings}/)"
  exit 1
fi
echo "No findings."
