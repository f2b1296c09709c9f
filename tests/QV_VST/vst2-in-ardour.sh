#!/usr/bin/env bash
# Plays the built VST 2 module in Ardour 7, headless, through the host kit of the shared folder.
#   vst2-in-ardour.sh chord|two_instances SHARED_DIR PLUGIN.so WORK_DIR SOURCE_DIR
# chord: a held C major chord renders to a WAV whose strongest partials are the chord's notes.
# two_instances: a second instance of the module in the same track, session saved and reloaded, still plays.
# Exit 3 (skipped) only when Ardour 7 is not installed.
set -uo pipefail
check="$1" shared="$2" plugin="$3" work="$4" source="$5"
kit="$shared/hosts/ardour/render-vst2"
here="$(cd "$(dirname "$0")" && pwd)"

if [ -z "$shared" ] || [ ! -f "$kit" ]; then
  echo "FAIL: the host kit is missing: expected hosts/ardour/render-vst2 in the shared folder beside the sources" \
       "(../shared or ../../shared, or -DVOXARUM_SHARED_DIR=...)" >&2
  exit 1
fi
if ! bash "$kit" --check >/dev/null 2>&1; then
  echo "SKIP: Ardour 7 is not installed and could not be installed" \
       "(apt-get install -y --no-install-recommends ardour)"
  exit 3
fi

# A host without the sanitizers cannot load a module built with them: the sanitizer build plays a plain
# Release build of the same sources (made once next to it; ccache keeps it cheap).
if ldd "$plugin" | grep -q libasan; then
  plain="$(dirname "$(dirname "$plugin")")/plugin-plain"
  echo "building the plug-in without sanitizers in $plain"
  env -u LD_PRELOAD cmake -S "$source" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF \
      -DVOXARUM_SANITIZE=OFF >/dev/null &&
    cmake --build "$plain" -j3 --target pindra3_vst2 >"$plain.log" 2>&1 ||
    { tail -20 "$plain.log" >&2; echo "FAIL: the plain plug-in build failed" >&2; exit 1; }
  plugin="$plain/vst/Pindra3.so"
fi

rm -rf "$work" && mkdir -p "$work"
wav="$work/render.wav"
case "$check" in
  chord) args=(--notes "60 64 67" --seconds 4) ;;
  two_instances) args=(--notes "60 64 67" --seconds 4 --fx "$plugin") ;;
  *) echo "unknown check $check" >&2; exit 2 ;;
esac
out="$(bash "$kit" "$plugin" "$wav" --isolate "${args[@]}" 2>"$work/kit.err")"
rc=$?
echo "$out"
if [ $rc -ne 0 ]; then
  cat "$work/kit.err" >&2
  [ $rc -eq 3 ] && echo "SKIP: Ardour 7 is not installed"
  exit $rc
fi
case "$out" in OK\ plugin=*) ;; *) echo "FAIL: unexpected kit output" >&2; exit 1 ;; esac
python3 "$here/chord_partials.py" "$wav" 60 64 67
