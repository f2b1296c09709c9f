#!/usr/bin/env bash
# The built module in MusE 4, the second real host, played by an ordinary user as a musician plays it (the test's own
# user when run as root): installed as `make install-plugin` installs it, MusE (on a JACK server with the dummy
# driver, under the test's own Xvfb) scans it among whatever other VST 2 plug-ins the machine has, loads a prepared
# song that plays a chord through it on a synth track and shows its editor; the editor shows the product (a
# picture's pixels are checked), the chord recorded from MusE's output has the chord's partials, the editor closes
# and MusE ends cleanly. MusE must list the other makers' plug-ins beside Pindra3 (other-makers.sh). The resources are
# the machine's, root's and read-only to the musician, as `make install-plugin` leaves them: run as root, the test's
# user installs with sudo into a private /usr/local; run as anyone else, into a root of the test's own, made
# read-only after the install.
#   vst2-in-muse.sh SOURCE_DIR PLAIN_DIR PROBE WORK_DIR SHARED_DIR
# PROBE is the x11_window_probe program, SHARED_DIR the shared folder with the Ardour kit (its WAV measure, printed
# when it is there).
# Exit 3 (skipped) when MusE, JACK or Xvfb are not installed, or, run as root, no user of its own with sudo can be
# made; also, after all else has passed, when the other makers' plug-ins are not where MusE looks. Every wait is for a
# condition, with a generous limit.
set -uo pipefail
source="$1" plain="$2" probe="$3" work="$4" shared="$5"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/other-makers.sh"

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/muse.log" ] && grep -v '^\s*$' "$work/muse.log" | tail -n 40 >&2
  exit 1
}

missing=()
for program in muse jackd jack_wait jack_rec jack_transport jack_lsp Xvfb python3; do
  command -v "$program" >/dev/null || missing+=("$program")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: MusE and JACK are not installed and could not be installed (missing: ${missing[*]};" \
       "apt-get install -y --no-install-recommends muse jackd2 xvfb python3)"
  exit 3
fi

# Run as root (CI), the test plays as an ordinary user of its own (musician.sh), in a mount namespace of its own
# where that user exists; anyone else plays as themselves.
if [ "$(id -u)" = 0 ]; then
  source "$here/musician.sh"
  reason="$(musician_can_be_made sudo)" || { echo "SKIP: $reason"; exit 3; }
  if [ -z "${VST2_MUSE_NAMESPACE:-}" ]; then
    unshare --mount --propagation private true 2>/dev/null || { echo "SKIP: no private mount namespace here"; exit 3; }
    VST2_MUSE_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
  fi
  # As on a machine, /usr/local is open to root only: the install's machine-wide step takes sudo.
  mount -t tmpfs -o mode=755 tmpfs /usr/local || fail "no private /usr/local"
  export VST2_MUSE_MACHINE=1
  rm -rf "$work" && mkdir -p "$work" || fail "no work folder $work"
  trap musician_cleanup EXIT
  musician_make "$work" || fail "the test's own user could not be made"
  chown "$musician_uid:$musician_uid" "$work"
  musician_reach source "$source" && musician_reach plain "$plain" && musician_reach work "$work" &&
    musician_reach probe_dir "$(dirname "$probe")" || fail "the user cannot reach the build"
  if [ -d "$shared" ]; then musician_reach shared "$shared" || fail "the user cannot reach $shared"; fi
  echo "the musician: $musician_name (uid $musician_uid)"
  as_musician bash "$source/tests/QV_VST/vst2-in-muse.sh" "$source" "$plain" "$probe_dir/$(basename "$probe")" "$work" \
    "$shared"
  exit $?
fi

# The work folder may be a mount point (musician.sh): what it holds goes, not the folder (an earlier run's read-only
# resources among it).
chmod -R u+w "$work" 2>/dev/null
rm -rf "$work" 2>/dev/null
mkdir -p "$work/home" "$work/run" || fail "no work folder $work"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
if [ -n "${VST2_MUSE_MACHINE:-}" ]; then unset VOXARUM_ROOT; else export VOXARUM_ROOT="$work/root"; fi
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
unset LXVST_PATH VST_PATH DISPLAY
# A server of this test's own: parallel runs and a musician's JACK never meet it.
export JACK_DEFAULT_SERVER="pindra3-test-$$"
export JACK_NO_AUDIO_RESERVATION=1

started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT

# Whether a process this script started has ended (a child that ended stays a zombie until it is waited for).
ended() { [ ! -d "/proc/$1" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]; }

# Waits up to $1 seconds for the command after it to succeed, trying every tenth of a second.
wait_for() {
  local limit="$1" started_at=$SECONDS
  shift
  until "$@"; do
    [ $((SECONDS - started_at)) -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# --- The plug-in where `make install-plugin` puts it (~/.vst: MusE looks there), its resources root's in the private
# /usr/local, or in the test's own root, read-only.
bash "$source/scripts/package-plugin" install "$plain" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install-plugin failed"; }
touch "$work/installed.stamp"
if [ -n "${VOXARUM_ROOT:-}" ]; then
  resources="$VOXARUM_ROOT/local/vost"
  chmod -R a-w "$resources" || fail "the resources could not be made read-only"
else
  resources=/usr/local/share/vost
  [ "$(stat -c %u "$resources/Pindra3")" = 0 ] || fail "the install did not leave the resources root's"
fi
[ ! -w "$resources/Pindra3" ] || fail "the musician may write the resources in $resources"

# --- MusE's settings: the questions a musician answers once (instrument initialisation, tips, bad timing, file
# versions) are answered; MusE follows the JACK transport.
mkdir -p "$XDG_CONFIG_HOME/MusE/MusE"
cat >"$XDG_CONFIG_HOME/MusE/MusE/MusE-seq.cfg" <<'EOF'
<?xml version="1.0"?>
<muse version="3.3">
  <configuration>
    <warnInitPending>0</warnInitPending>
    <midiSendInit>0</midiSendInit>
    <warnIfBadTiming>0</warnIfBadTiming>
    <warnOnFileVersions>0</warnOnFileVersions>
    <didYouKnow>0</didYouKnow>
    <showSplashScreen>0</showSplashScreen>
    <useJackTransport>1</useJackTransport>
    </configuration>
  </muse>
EOF
cp "$here/muse-chord.med" "$work/chord.med"

# --- An X server and a JACK server of the test's own.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
started+=($!)
wait_for 60 grep -q '^[0-9]' "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# JACK waits for every client to finish each period (synchronous mode), for up to 20 s before it gives up on one: a
# busy machine makes the periods late, never loses one (in JACK's default mode a period that MusE has not finished
# in time goes out as it stands).
jackd --no-realtime --sync --timeout 20000 --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 \
  >"$work/jackd.log" 2>&1 &
started+=($!)
jack_wait --wait --timeout 60 --server "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 || fail "the JACK server did not start"

# --- MusE with the song: it scans the plug-in, puts it on the synth track and shows its editor.
muse -j -F "$work/chord.med" >"$work/muse.log" 2>&1 &
muse_pid=$!
started=("$muse_pid" "${started[@]}")
editor="$("$probe" wait "$DISPLAY" "Pindra3-1:Pindra3" 240)" || fail "MusE showed no editor of the plug-in"
editor="${editor%% *}"
main="$("$probe" wait "$DISPLAY" "MusE Project: chord" 60)" || fail "MusE showed no main window"
main="${main%% *}"
# Other makers' plug-ins on the machine are scanned too: only Pindra3's entries count.
scanned="$(grep -o 'plugin file="[^"]*"' "$XDG_CACHE_HOME"/MusE/MusE/scanner/linux_vst_plugins.scan 2>/dev/null)"
ours="$(grep '/Pindra3\.so"$' <<<"$scanned")"
[ "$ours" = "plugin file=\"$HOME/.vst/Pindra3.so\"" ] ||
  fail "MusE's scan did not find the plug-in in ~/.vst once (it found: ${ours:-nothing}; of ${scanned:-nothing})"
echo "MusE scanned $HOME/.vst/Pindra3.so (and $(grep -vc '/Pindra3\.so"$' <<<"$scanned") other plug-in files) and" \
  "opened its editor (window $editor)"
# MusE's own search path (muse -h) for Linux VST plug-ins.
other_makers_on "$HOME/lxvst" "$HOME/.lxvst" /usr/local/lib64/lxvst /usr/local/lib/lxvst /usr/lib64/lxvst /usr/lib/lxvst \
  "$HOME/vst" "$HOME/.vst" /usr/local/lib64/vst /usr/local/lib/vst /usr/lib64/vst /usr/lib/vst
unlisted="$(other_makers_unlisted "$(sed 's/^plugin file="\(.*\)"$/\1/' <<<"$scanned")")"
[ -z "$unlisted" ] || fail "MusE did not list, beside Pindra3, the other makers' plug-ins where it looks: $(echo $unlisted)"

# --- The editor shows the product: the picture is not black and holds the skin's colours, not a blank window.
editor_shows_product() {
  "$probe" picture "$DISPLAY" "$editor" "$work/editor.ppm" >/dev/null &&
    python3 "$here/picture_colours.py" "$work/editor.ppm" >"$work/editor-colours.txt"
}
wait_for 120 editor_shows_product ||
  fail "the editor does not show the product: $(cat "$work/editor-colours.txt" 2>/dev/null)"
echo "editor: $(cat "$work/editor-colours.txt")"

# --- The chord, recorded from MusE's output: the recorder listens before the transport starts, and the song plays the
# chord from 0.1 s to 3.1 s, so the recording holds silence and then the chord. A transport that starts so late that
# the chord misses the recording's 20 s (a machine too busy to start it) is not a fault of the plug-in: the song is
# played again from its start, into a new recording, up to three times.
recording() { jack_lsp -c "MusE:Out 1-0" 2>/dev/null | grep -q '^ *jackrec:'; }
start_transport() { wait_for 60 recording && echo play | jack_transport >>"$work/transport.log" 2>&1; }
record_chord() {
  { echo stop; echo "locate 0"; } | jack_transport >>"$work/transport.log" 2>&1
  start_transport &
  local starter=$!
  timeout -k 5 300 jack_rec -f "$work/chord.wav" -d 20 -b 16 -B 524288 "MusE:Out 1-0" "MusE:Out 1-1" \
    >"$work/jack_rec.log" 2>&1 || { cat "$work/jack_rec.log" >&2; fail "the recording of MusE's output failed"; }
  wait "$starter" || fail "the JACK transport did not start while the recorder listened"
  echo stop | jack_transport >>"$work/transport.log" 2>&1
  [ -f "$shared/hosts/ardour/wav_stats.py" ] &&
    echo "recorded: $(python3 "$shared/hosts/ardour/wav_stats.py" "$work/chord.wav")"
}
for round in 1 2 3; do
  record_chord
  python3 "$here/chord_partials.py" "$work/chord.wav" 60 64 67
  played=$?
  [ $played = 2 ] || break  # 2: the chord is not whole in the recording
  echo "round $round: the chord is not whole in the recording; playing the song again"
done
[ $played = 0 ] || fail "MusE did not play the chord"

# --- The editor closes with its window, then MusE ends, cleanly.
"$probe" close "$DISPLAY" "$editor" || fail "the editor's window could not be asked to close"
"$probe" gone "$DISPLAY" "$editor" 60 || fail "the editor's window did not close"
# The plug-in says so in its log: in the state folder of the product's folders ($VOXARUM_ROOT/state), or, installed
# machine-wide, in the musician's own ($XDG_STATE_HOME, by default ~/.local/state).
if [ -n "${VOXARUM_ROOT:-}" ]; then log_file="$VOXARUM_ROOT/state/Pindra3/Pindra3.log"
else log_file="${XDG_STATE_HOME:-$HOME/.local/state}/Pindra3/Pindra3.log"; fi
wait_for 60 grep -q '^closed editor\.' "$log_file" ||
  fail "the plug-in was not told its editor closed"
# The recorder's connection changed MusE's project: MusE asks whether to save it, and the default answer (Save) is
# given, as a musician's Return gives it.
"$probe" close "$DISPLAY" "$main" || fail "MusE's window could not be asked to close"
question() { "$probe" list "$DISPLAY" | awk '$3 == "MusE" && NF == 3 { print $1 }' | head -n1; }
asked=""
muse_ends() {
  ended "$muse_pid" && return 0
  [ -z "$asked" ] && asked="$(question)" && [ -n "$asked" ] && "$probe" key "$DISPLAY" "$asked" Return
  return 1
}
wait_for 120 muse_ends || fail "MusE did not end; its windows: $("$probe" list "$DISPLAY")"
wait "$muse_pid"
status=$?
[ $status = 0 ] || fail "MusE ended with status $status"
written="$(find "$resources" -newer "$work/installed.stamp")"
[ -z "$written" ] || fail "the session wrote into the installed resources: $(echo $written | head -c 600)"
! grep -E -i 'double free|corrupted|segmentation|AddressSanitizer|terminate called' "$work/muse.log" >&2 ||
  fail "MusE's log reports a crash"
[ ${#other_makers[@]} = 0 ] || echo "beside Pindra3, MusE lists the other makers' ${other_makers[*]}"
other_makers_skip MusE
echo "OK MusE scanned, loaded and played the plug-in, showed and closed its editor, and ended cleanly"
