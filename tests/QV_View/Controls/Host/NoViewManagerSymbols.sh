#!/usr/bin/env bash
# Fails when the program holds any symbol of the view manager: its controls reach the editor only through the
# control host. A program whose symbols it cannot read (stripped, or no program at all), or that lacks the control
# base's own symbols, proves nothing and fails too.
set -euo pipefail
program=$1
symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
nm -C "$program" > "$symbols" 2>/dev/null || true
count=$(wc -l < "$symbols")
if [ "$count" -eq 0 ]; then
  echo "FAIL: no symbols read from $program"
  exit 1
fi
for expected in 'QV_ViewControl::QV_ViewControl(' 'QV_ControlHost::detached()'; do
  if ! grep -qF "$expected" "$symbols"; then
    echo "FAIL: $program has no $expected among its $count symbols: not the controls' program"
    exit 1
  fi
done
found=$(grep -c 'QV_ViewMan::' "$symbols" || true)
if [ "$found" -ne 0 ]; then
  echo "FAIL: $found view manager symbols in $program, among them:"
  grep -m 5 'QV_ViewMan::' "$symbols"
  exit 1
fi
echo "no view manager symbol among the $count symbols of $program"
