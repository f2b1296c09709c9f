#!/usr/bin/env bash
# Fails when the program holds any symbol of the view manager: its controls reach the editor only through the
# control host.
set -euo pipefail
program=$1
symbols=$(nm -C "$program")
found=$(grep -c 'QV_ViewMan::' <<< "$symbols" || true)
if [ "$found" -ne 0 ]; then
  echo "FAIL: $found view manager symbols in $program, among them:"
  grep 'QV_ViewMan::' <<< "$symbols" | head -5
  exit 1
fi
echo "no view manager symbol in $program"
