#!/usr/bin/env bash
# Checks a file of the desktop integration with the desktop's own tool; any
# complaint, even a hint, fails.
#   validate.sh desktop FILE | metainfo FILE | man FILE
set -uo pipefail
kind=$1 file=$2

case $kind in
  desktop) output=$(desktop-file-validate "$file" 2>&1) ;;
  metainfo)
    output=$(appstreamcli validate --no-net --pedantic --no-color "$file" 2>&1)
    status=$?
    # Success prints a last line of its own; every finding is a line "X: ...".
    if ((status != 0)) || grep -q '^[EWIP]:' <<<"$output"; then
      echo "$output"
      exit 1
    fi
    exit 0
    ;;
  man) output=$(LC_ALL=C.UTF-8 groff -man -z -ww -K utf8 "$file" 2>&1) ;;
  *)
    echo "validate.sh: unknown kind '$kind'" >&2
    exit 2
    ;;
esac
status=$?
if ((status != 0)) || [[ -n $output ]]; then
  echo "$output"
  exit 1
fi
