#!/usr/bin/env bash
# Completes command lines as a user's shell would, with the built
# drivolan-cli on the path and a data folder of own gearboxes.
#   completion_test.sh CLI_DIR SOURCE_DIR
set -uo pipefail
cli_dir=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH=$cli_dir:$PATH

drivolan-cli gearbox add "my JB3 4.21" --from "JB3 010" --final 4.21 --data-dir "$work" >/dev/null &&
  drivolan-cli gearbox add Rally --ratios 3.1 2.0 --final 4 --data-dir "$work" >/dev/null ||
  { echo "FAIL: own gearboxes not added"; exit 1; }

drivolan-cli engine add "1.4 55 kW" --power 55@5500 --peak-torque 140@3000 --data-dir "$work" >/dev/null &&
  drivolan-cli car add Clio --mass 1000 --cda 0.65 --data-dir "$work" >/dev/null ||
  { echo "FAIL: engine and car not saved"; exit 1; }

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1091
source "$source/data/completion/drivolan-cli"

failures=0
# complete LINE WANT: the words offered for the last word of LINE, in order.
complete_line() {
  local line=$1 want=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  _drivolan_cli drivolan-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got="${COMPREPLY[*]}"
  if [[ $got != "$want" ]]; then
    echo "FAIL: '$line' completes to '$got', want '$want'"
    failures=$((failures + 1))
  fi
}

complete_line "drivolan-cli show jb" "JB0 JB2 JB4 JB1 JB3 JB5"
complete_line "drivolan-cli show x5" "X53 X57 X56 X54 X53C"
complete_line "drivolan-cli find --family nd" "ND0 ND4"
complete_line "drivolan-cli rank --gears " "4 5 6"
complete_line "drivolan-cli gearbox remove --data-dir $work " 'my\ JB3\ 4.21 Rally'
complete_line "drivolan-cli gearbox remove --data-dir $work m" 'my\ JB3\ 4.21'
complete_line "drivolan-cli chart --data-dir $work JB1 r" "Rally"
complete_line "drivolan-cli gearbox add x --from jc" "JC5 JC7"
complete_line "drivolan-cli perform --data-dir $work --engine " '1.4\ 55\ kW'
complete_line "drivolan-cli rank --data-dir $work --car c" "Clio"
complete_line "drivolan-cli car remove --data-dir $work " "Clio"
complete_line "drivolan-cli engine " "list add remove --help"
((failures == 0))
