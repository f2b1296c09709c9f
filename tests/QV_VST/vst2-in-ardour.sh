#!/usr/bin/env bash
# Plays the built VST 2 module in Ardour 7, headless, through the host kit of the shared folder.
#   vst2-in-ardour.sh chord|two_instances SHARED_DIR PLUGIN.so WORK_DIR SOURCE_DIR
# chord: a held C major chord renders to a WAV whose strongest partials are the chord's notes.
# two_instances: a second instance of the module in the same track, session saved and reloaded, still plays.
# Exit 3 (skipped) only when Ardour 7 is not installed, or, run as root, no user of its own can be made.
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

# A host without the sanitizers cannot load a module built with them: the tests pass the plain Release build
# (pindra3_plain_module), which the build makes and vst2_module_current checks first.
if nm -D --undefined-only "$plugin" | grep " __asan_" >/dev/null; then
  echo "FAIL: $plugin needs the sanitizer runtime, which Ardour does not load: give the plain build's module" >&2
  exit 1
fi

# Run as root (CI), Ardour plays as an ordinary user of the test's own (musician.sh), in a mount namespace of its own
# where that user exists, as a musician's Ardour does; anyone else plays as themselves.
if [ "$(id -u)" = 0 ]; then
  source "$here/musician.sh"
  reason="$(musician_can_be_made)" || { echo "SKIP: $reason"; exit 3; }
  if [ -z "${VST2_ARDOUR_NAMESPACE:-}" ]; then
    unshare --mount --propagation private true 2>/dev/null || { echo "SKIP: no private mount namespace here"; exit 3; }
    VST2_ARDOUR_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$check" "$shared" "$plugin" "$work" \
      "$source"
  fi
  rm -rf "$work" && mkdir -p "$work" || exit 1
  trap musician_cleanup EXIT
  musician_make "$work" || { echo "FAIL: the test's own user could not be made" >&2; exit 1; }
  chown "$musician_uid:$musician_uid" "$work"
  musician_reach shared "$shared" && musician_reach plugin_dir "$(dirname "$plugin")" && musician_reach work "$work" &&
    musician_reach source "$source" || { echo "FAIL: the user cannot reach the build" >&2; exit 1; }
  as_musician bash "$source/tests/QV_VST/vst2-in-ardour.sh" "$check" "$shared" "$plugin_dir/$(basename "$plugin")" \
    "$work" "$source"
  exit $?
fi

# The work folder may be a mount point (musician.sh): what it holds goes, not the folder.
rm -rf "$work" 2>/dev/null
mkdir -p "$work" || exit 1
wav="$work/render.wav"

# Ardour 7.3 now and then lists no plug-in at all on its first start after the module was built (exit 6, "did not
# list the plug-in"); a second start finds it. Any other failure, or a second 6, stands.
run_kit() {
  local rc
  bash "$kit" "$@" 2>"$work/kit.err"
  rc=$?
  if [ $rc -eq 6 ] && grep -q "did not list the plug-in" "$work/kit.err"; then
    echo "Ardour listed no plug-in; starting it once more" >&2
    bash "$kit" "$@" 2>"$work/kit.err"
    rc=$?
  fi
  return $rc
}

if [ "$check" = chord ]; then
  out="$(run_kit "$plugin" "$wav" --notes "60 64 67" --seconds 4)"
  rc=$?
  echo "$out"
  if [ $rc -ne 0 ]; then cat "$work/kit.err" >&2; exit $rc; fi
  exec python3 "$here/chord_partials.py" "$wav" 60 64 67
fi
[ "$check" = two_instances ] || { echo "unknown check $check" >&2; exit 2; }

# Two instances on one track (the second after the first); the kit saves, reopens and renders the session.
# Then each instance gets its own setting of one parameter, the session is saved, reopened, and read back.
out="$(run_kit "$plugin" "$wav" --fx "$plugin" --keep --notes "60 64 67" --seconds 4)"
rc=$?
echo "$out"
kept="$(sed -n 's/^render-vst2: kept //p' "$work/kit.err" | tail -n1)"
trap '[ -n "$kept" ] && rm -rf "$kept"' EXIT
if [ $rc -ne 0 ]; then cat "$work/kit.err" >&2; exit $rc; fi
[ -d "$kept/session" ] || { echo "FAIL: the kit kept no session" >&2; exit 1; }
patches() {
  HOME="$kept/home" XDG_CONFIG_HOME="$kept/home/.config" XDG_CACHE_HOME="$kept/home/.cache" \
  XDG_DATA_HOME="$kept/home/.local/share" XDG_RUNTIME_DIR="$kept/run" LXVST_PATH="$(dirname "$plugin")" \
  IP_SESSION_DIR="$kept/session" IP_SESSION_NAME=render IP_PLUGIN=Pindra3 IP_MODE="$1" IP_PARAM=0 \
    timeout -k 5 120 ardour7-lua "$here/instance_patches.lua" </dev/null 2>&1 | tee "$work/patches-$1.log" |
    sed -n 's/^IP_VALUE: //p'
}
set_values="$(patches set)"
got_values="$(patches get)"
echo "set: $(echo $set_values) / after reopening: $(echo $got_values)"
expected="$(printf '1 0.2500\n2 0.7500')"
if [ "$set_values" != "$expected" ] || [ "$got_values" != "$expected" ]; then
  cat "$work/patches-set.log" "$work/patches-get.log" | grep -v '^  ' | tail -30 >&2
  echo "FAIL: the instances did not keep their own settings across save and reopen" >&2
  exit 1
fi
# The saved states are the plug-in's own chunks, one per instance, and they differ.
python3 - "$kept/session/render.ardour" <<'PY'
import base64, re, sys
text = open(sys.argv[1]).read()
chunks = [base64.b64decode(c) for c in re.findall(r"<chunk[^>]*>([^<]*)</chunk>", text)]
if len(chunks) != 2 or chunks[0] == chunks[1] or not all(c.startswith(b"#pgm=") for c in chunks):
    sys.exit("FAIL: expected two different saved states starting with #pgm=, found %d" % len(chunks))
print("OK two instances, two saved states")
PY
