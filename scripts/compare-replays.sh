#!/usr/bin/env bash
# Runs the same replay scripts through two builds of drivolan-cli and compares
# their dumps byte for byte: every catalogue entry under all 15 sort keys in
# both directions, each speed unit and ratio mode with several engine speeds
# and a second tyre, with a full stop and with a comma as decimal separator.
#
#   bash scripts/compare-replays.sh REFERENCE_CLI OTHER_CLI [RUNNER...]
#
# RUNNER (e.g. qemu-aarch64) runs OTHER_CLI when it is built for another
# processor. Exits non-zero when any dump differs.
set -euo pipefail

reference="$1"
other="$2"
shift 2
runner=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The entries, as `drivolan-cli list` prints them: a category, then its
# entries indented by two blanks.
category=""
entries=()
while IFS= read -r line; do
  if [[ "$line" == "  "* ]]; then
    entries+=("${category}"$'\t'"${line#  }")
  else
    category="$line"
  fi
done < <("$reference" list)

write_script() { # separator
  local separator="$1" rpm point
  point="."
  [[ "$separator" == "," ]] && point=","
  echo "separator $separator"
  echo "type Width_2 205"
  echo "type Profile_2 55"
  echo "type Wheel_2 16"
  local n=0
  for entry in "${entries[@]}"; do
    echo "pick ComboBox_Vehicle_Gearbox \"${entry%%$'\t'*}\""
    echo "pick ComboBox_Models \"${entry#*$'\t'}\""
    for key in $(seq 0 14); do
      for direction in 0 1; do
        echo "select RadioGroup_Sort $key"
        echo "select RadioGroup_AD $direction"
        echo "dump"
      done
    done
    for unit in 0 1 2; do
      for mode in 0 1 2; do
        case $(((n + unit * 3 + mode) % 4)) in
          0) rpm=3000 ;; 1) rpm="\"\"" ;; 2) rpm=650 ;; *) rpm="7999${point}5" ;;
        esac
        echo "select RadioGroup_km_h_m_s $unit"
        echo "select RadioGroup_GearRatio_GearRatioNumber $mode"
        echo "type rpm $rpm"
        echo "select RadioGroup_cm_in_mm $(((unit + mode) % 3))"
        echo "dump"
      done
    done
    echo "type rpm 3000"
    n=$((n + 1))
  done
}

failed=0
for separator in . ,; do
  script="${work}/script${separator}.txt"
  write_script "$separator" >"$script"
  "$reference" replay "$script" >"${work}/reference.out" 2>&1 || true
  "${runner[@]}" "$other" replay "$script" >"${work}/other.out" 2>&1 || true
  dumps=$(grep -c '^{' "${work}/reference.out" || true)
  if cmp -s "${work}/reference.out" "${work}/other.out"; then
    echo "separator '$separator': ${#entries[@]} entries, $dumps dumps, identical"
  else
    echo "separator '$separator': the dumps differ"
    diff "${work}/reference.out" "${work}/other.out" | head -n 20
    failed=1
  fi
done
exit "$failed"
