#!/usr/bin/env bash
# Runs a check on a virtual X screen again when its program could not reach the screen
# at all: xvfb-run now and then hands over a screen that refuses the first clients.
# Any other failure fails at once.
# Usage: on-screen.sh COMMAND [ARG]...
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2 3; do
  "$@" >"$log" 2>&1
  status=$?
  cat "$log"
  if [ $status -eq 0 ] || ! grep -q "could not connect to display" "$log"; then
    exit $status
  fi
  echo "(the virtual screen refused the program; trying again, attempt $((attempt + 1)))"
done
exit $status
