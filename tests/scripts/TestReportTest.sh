#!/usr/bin/env bash
# What the end of `make test` prints (scripts/test-report) of a run of `make run-asan` in a build folder of a few
# stand-in topics: each skipped topic with the reason it gave (a shell test's "SKIP:" line, a GoogleTest skip's
# message) or why ctest did not run it, and a host topic's line naming the other makers' plug-ins, which comes at the
# end of an output longer than ctest keeps of a passing topic by default; a record older than the make is left out.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/project"
cat > "$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(stand_ins NONE)
enable_testing()
add_test(NAME host COMMAND sh ${CMAKE_SOURCE_DIR}/host.sh)
add_test(NAME shell_skip COMMAND sh -c "echo 'SKIP: no mount namespace here'; exit 3")
add_test(NAME gtest_skip COMMAND sh -c "printf '[ RUN      ] Volumes.Second\nVolumesTest.cpp:9: Skipped\nno second volume\n\n[  SKIPPED ] Volumes.Second (0 ms)\n'; exit 3")
add_test(NAME fails COMMAND sh -c "exit 1")
add_test(NAME after_failure COMMAND true)
set_tests_properties(shell_skip gtest_skip PROPERTIES SKIP_RETURN_CODE 3)
set_tests_properties(fails PROPERTIES FIXTURES_SETUP stand_in)
set_tests_properties(after_failure PROPERTIES FIXTURES_REQUIRED stand_in)
CMAKE
cat > "$work/project/host.sh" <<'HOST'
seq 1 3000
echo "beside Pindra3, Ardour lists the other makers' Other (/x/Other.so)"
echo OK
HOST
cmake -S "$work/project" -B "$work/build" > /dev/null

since=$(date +%s)
if make -C "$source_dir" --no-print-directory run-asan ASAN_DIR="$work/build" JOBS=2 > "$work/run.out" 2>&1; then
  echo "FAIL: make run-asan passed with a failing topic"; cat "$work/run.out"; exit 1
fi
"$source_dir/scripts/test-report" --since "$since" "$work/build" > "$work/report"

failures=0
while IFS= read -r expected; do
  grep -qxF "$expected" "$work/report" || { echo "FAIL: the report lacks: $expected"; failures=$((failures + 1)); }
done <<'EXPECTED'
skipped shell_skip: no mount namespace here
skipped gtest_skip: Volumes.Second: no second volume
not run after_failure: Fixture dependency failed (Failed test dependencies: fails)
host: beside Pindra3, Ardour lists the other makers' Other (/x/Other.so)
EXPECTED
grep -q "5 topics, 1 passed, 1 failed, 3 skipped or not run" "$work/report" ||
  { echo "FAIL: the report miscounts the topics"; failures=$((failures + 1)); }
"$source_dir/scripts/test-report" --since "$(($(date +%s) + 60))" "$work/build" > "$work/later"
grep -q "no test run in this make" "$work/later" && ! grep -q "^skipped" "$work/later" ||
  { echo "FAIL: the report printed a run older than the make:"; cat "$work/later"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || { echo "the report:"; cat "$work/report"; exit 1; }
echo "test-report: the skips' reasons, the run that did not happen and the host's line are printed"
