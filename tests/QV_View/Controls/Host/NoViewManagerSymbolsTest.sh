#!/usr/bin/env bash
# The proof that the controls' program links no view manager fails on each program where it would prove nothing or
# the opposite: a stripped one, one without the control base, one with the view manager.
#   NoViewManagerSymbolsTest.sh <program without controls> <program with the view manager>
set -euo pipefail
check="$(dirname "$0")/NoViewManagerSymbols.sh"
without_controls=$1
with_view_manager=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strip -o "$work/stripped" "$without_controls"

failures=0
# plant <name> <program> <text the failure must print>
plant() {
  if bash "$check" "$2" > "$work/out" 2>&1; then
    echo "FAIL ($1): the proof passed:"; cat "$work/out"; failures=$((failures + 1))
  elif ! grep -qF "$3" "$work/out"; then
    echo "FAIL ($1): expected '$3' in:"; cat "$work/out"; failures=$((failures + 1))
  fi
}
plant "a stripped program" "$work/stripped" "no symbols read"
plant "no program" "$work/missing" "no symbols read"
plant "a program without the control base" "$without_controls" "not the controls' program"
plant "a program with the view manager" "$with_view_manager" "view manager symbols in"
[ "$failures" -eq 0 ] && echo "the proof fails on a stripped program, none, one without the controls and one with the view manager"
exit "$failures"
