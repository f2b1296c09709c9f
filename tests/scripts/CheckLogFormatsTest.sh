#!/usr/bin/env bash
# The log-format check passes on the tree and fails, naming the file and line, on each format the log writer does
# not know, planted in a tree of one file; formats it knows pass.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$source_dir/scripts/check-log-formats" --root "$source_dir" > "$work/tree.out" || {
  echo "FAIL: the check fails on the tree:"; cat "$work/tree.out"; exit 1; }

failures=0
planted=QV_View/Controls/Knobs/PlantedKnob.cpp
# plant <name> <lines of C++> <conversion the finding must name, or "" for a format that passes>
plant() {
  local name=$1 code=$2 expected=$3
  rm -rf "$work/copy" && mkdir -p "$work/copy/$(dirname "$planted")"
  printf '#include "VoxarumFrame/Base/QV_STD.h"\n\n%s\n' "$code" > "$work/copy/$planted"
  local line; line=$(grep -n 'print' "$work/copy/$planted" | tail -n1 | cut -d: -f1)
  if "$source_dir/scripts/check-log-formats" --root "$work/copy" > "$work/out"; then
    [ -z "$expected" ] && return
    echo "FAIL ($name): the check passed"; failures=$((failures + 1)); return
  fi
  if [ -z "$expected" ]; then
    echo "FAIL ($name): a format the log knows was refused:"; cat "$work/out"; failures=$((failures + 1)); return
  fi
  if ! grep -F "$planted:$line: " "$work/out" | grep -qF -- "$expected"; then
    echo "FAIL ($name): expected '$planted:$line: ...$expected' in:"; cat "$work/out"; failures=$((failures + 1))
  fi
}
plant "size" 'void f(size_t n) { QV_STD::printMessage("wrote %zu files", n); }' '%zu'
plant "long long" 'void f(long long n) { QV_STD::printMessage("index (%lld)", n); }' '%lld'
plant "long hex" 'void f(unsigned long long w) { QV_STD::printMessage("window 0x%llx", w); }' '%llx'
plant "general float" 'void f(double x) { QV_STD::printMessage("beyond x %g", x); }' '%g'
plant "pointer" 'void f(void* p) { QV_STD::printMessage("refused: %p", p); }' '%p'
plant "negative precision" 'void f(double x) { QV_STD::printMessage("%.-2f", x); }' '%.-2f'
plant "literals over lines" 'void f(size_t n) {
    QV_STD::printMessage("first part "
                         "%zu second", n); }' '%zu'
plant "a branch of ?:" 'void f(bool b, int n) { QV_STD::printMessage(b ? "%d fine" : "%ld not", n); }' '%ld'
plant "a named format" 'constexpr char kFormat[] = "%u of %zu";
void f(int a, size_t b) { QV_STD::printMessage(kFormat, a, b); }' '%zu'
plant "standard output" 'void f(size_t n) { QV_STD::printToStandardOutput("%zu bytes", n); }' '%zu'
plant "known conversions" 'void f(int n, double x, const char* s) {
    QV_STD::printMessage("%d %u %x %X %c %s %M %m %f %.3f %.f %.+0f %.-0f %v 100%%", n, n, n, n, n, s, n, n, x, x, x, x, x, s); }' ''
plant "comments and fmt" '// QV_STD::printMessage("%zu in a comment");
void f(size_t n) { QV_FormattedLog::print("{} files", n); }' ''
[ "$failures" = 0 ] && echo "OK: the check refuses every planted format the log does not know"
exit "$failures"
