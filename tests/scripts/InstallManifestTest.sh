#!/usr/bin/env bash
# `make install-plugin` and `make uninstall-plugin` (scripts/package-plugin) with stand-ins for what `make plugin`
# builds, in a mount namespace of their own with an empty /usr/local:
# - an install and its uninstall leave the home and /usr/local as they were, also where the stand-in sound-set tool
#   writes beside the factory folder and its receipt (the product's own files of the user, which no uninstall
#   touches);
# - the manifest is the user's file, which any program of the user may write: the uninstall removes none of the
#   entries it adds outside the install's places, says so for each, and still removes what the install wrote;
# - an install refused for a line break in the home's path leaves nothing behind.
#   InstallManifestTest.sh SOURCE_DIR
# Exit 3 (skipped) when no mount namespace can be made.
set -uo pipefail
source="$1"

if [ -z "${MANIFEST_TEST_NAMESPACE:-}" ]; then
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
  "${namespace[@]}" true 2>/dev/null ||
    { echo "SKIP: no private mount namespace here (${namespace[*]}), and the test must not write to /usr/local"; exit 3; }
  MANIFEST_TEST_NAMESPACE=1 exec "${namespace[@]}" bash "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
# As on a machine, /usr/local is open to root only (a tmpfs is open to everyone unless told).
mount -t tmpfs -o mode=755 tmpfs /usr/local || fail "no private /usr/local"
unset VST_DIR VOXARUM_ROOT XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# What `make plugin` builds, in small: the resource tool makes the maker's folder, the sound-set tool writes the
# factory presets and their receipt and, as the product's engine does when it starts, a preferences file of the
# user's own.
plain="$work/plain"
mkdir -p "$plain/vst" "$plain/tools" "$plain/soundsets"
echo module >"$plain/vst/Pindra3.so"
echo set >"$plain/soundsets/Pindra3 Factory.krl-soundset"
cat >"$plain/tools/pindra3_resources" <<'EOF'
#!/bin/sh
mkdir -p "$2/vost/Pindra3/Scripts" "$2/vost/Themes/Dark/Scripts" && echo script >"$2/vost/Pindra3/Scripts/Pindra3.txt" &&
  echo theme >"$2/vost/Themes/Dark/Scripts/Pindra3.txt"
EOF
cat >"$plain/tools/pindra3_soundset" <<'EOF'
#!/bin/sh
data="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$data/Audio/Presets/vost/Pindra3/Factory/Pads" "$data/vost/Pindra3/Receipts" &&
  echo pad >"$data/Audio/Presets/vost/Pindra3/Factory/Pads/Warm Pad.kfp" && echo prefs >"$data/vost/Pindra3/Preferences.txt" &&
  echo receipt >"$data/vost/Pindra3/Receipts/Pindra3 Factory.json"
EOF
chmod +x "$plain/tools/"*

install_plugin() { bash "$source/scripts/package-plugin" install "$plain" >"$work/install.log" 2>&1; }
uninstall_plugin() { bash "$source/scripts/package-plugin" uninstall >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log" >&2; fail "make uninstall-plugin failed"; }; }
snapshot() { find /usr/local "$HOME" | sort; }

# --- An install and its uninstall, into a home with its usual folders and a machine with an empty /usr/local.
export HOME="$work/home"
mkdir -p "$HOME/.local/share" "$HOME/Documents" /usr/local/share /usr/local/lib
before="$(snapshot)"
install_plugin || { cat "$work/install.log" >&2; fail "make install-plugin failed"; }
manifest="$HOME/.local/state/Pindra3/installed-files"
for path in "$HOME/.vst/Pindra3.so" /usr/local/lib/linux_vst/Pindra3.so /usr/local/share/vost/Pindra3/Scripts/Pindra3.txt \
            "$HOME/.local/share/Audio/Presets/vost/Pindra3/Factory/Pads/Warm Pad.kfp" \
            "$HOME/.local/share/vost/Pindra3/Receipts/Pindra3 Factory.json"; do
  grep -qF "$path" "$manifest" || fail "the manifest does not list $path"
done
! grep -qF "$HOME/.local/share/vost/Pindra3/Preferences.txt" "$manifest" ||
  fail "the manifest lists a file the product writes of its own accord"
uninstall_plugin
rm -r "$HOME/.local/share/vost"
after="$(snapshot)"
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the uninstall left what the install made"; }

# --- Entries any program of the user may have added: each names a path outside the install's places, with the right
# checksum or link target, so that only its place keeps it.
install_plugin || { cat "$work/install.log" >&2; fail "make install-plugin failed"; }
mkdir -p /usr/local/etc/empty.d "$HOME/.local/share/Audio/Presets/vost/Pindra3/Other"
echo "my song" >"$HOME/Documents/song.txt"
echo machine >/usr/local/etc/machine.conf
echo mine >"$HOME/.local/share/Audio/Presets/vost/Pindra3/Other/Mine.kfp"
ln -s /usr/local/etc/machine.conf "$HOME/mylink"
# The factory folder reached through a link into the machine's folders.
ln -s /usr/local/etc "$HOME/.local/share/Audio/Presets/vost/Pindra3/Factory/Pads/up"
sum() { sha256sum <"$1" | cut -d' ' -f1; }
foreign=(
  "file|$HOME/Documents/song.txt|$(sum "$HOME/Documents/song.txt")"
  "file|/usr/local/etc/machine.conf|$(sum /usr/local/etc/machine.conf)"
  "file|$HOME/.vst/../Documents/song.txt|$(sum "$HOME/Documents/song.txt")"
  "file|/usr/local/share/vost/../../etc/machine.conf|$(sum /usr/local/etc/machine.conf)"
  "file|$HOME/.local/share/Audio/Presets/vost/Pindra3/Factory/Pads/up/machine.conf|$(sum /usr/local/etc/machine.conf)"
  "file|$HOME/.local/share/Audio/Presets/vost/Pindra3/Other/Mine.kfp|$(sum "$HOME/.local/share/Audio/Presets/vost/Pindra3/Other/Mine.kfp")"
  "link|$HOME/mylink|/usr/local/etc/machine.conf"
  "link|/usr/local/share/vost/Pindra3/Scripts/Pindra3.txt|script"
  "dir|/usr/local/etc/empty.d|"
  "dir|/usr/local|"
  "dir|$HOME|"
  "dir|$HOME/.local/share/Audio/Presets/vost/Pindra3/Other/..|"
  "dir|relative/folder|"
  "gone|$HOME/Documents/song.txt|"
)
for entry in "${foreign[@]}"; do
  IFS='|' read -r kind path extra <<<"$entry"
  printf '%s\t%s\t%s\n' "$kind" "$path" "$extra" >>"$manifest"
done
printf 'file\t%s\r\t%s\n' "$HOME/Documents/song.txt" "$(sum "$HOME/Documents/song.txt")" >>"$manifest"
uninstall_plugin
for path in "$HOME/Documents/song.txt" /usr/local/etc/machine.conf /usr/local/etc/empty.d "$HOME/mylink" \
            "$HOME/.local/share/Audio/Presets/vost/Pindra3/Other/Mine.kfp"; do
  [ -e "$path" ] || [ -L "$path" ] || fail "the uninstall removed $path, which its manifest named beside its own entries"
done
for entry in "${foreign[@]}"; do
  IFS='|' read -r kind path extra <<<"$entry"
  grep -qF "refused $(printf '%q' "$path"): not a place the install writes" "$work/uninstall.log" ||
    { cat "$work/uninstall.log" >&2; fail "the uninstall did not say it refused $kind $path"; }
done
[ ! -e "$HOME/.vst/Pindra3.so" ] && [ ! -e /usr/local/share/vost/Pindra3/Scripts/Pindra3.txt ] &&
  [ ! -e "$HOME/.local/share/Audio/Presets/vost/Pindra3/Factory/Pads/Warm Pad.kfp" ] ||
  fail "the uninstall did not remove what the install wrote"
! grep -q "^removed: everything" "$work/uninstall.log" || fail "the uninstall said it removed everything"

# --- A home whose path holds a line break: refused before anything is written.
export HOME="$work/line
break"
mkdir -p "$HOME"
install_plugin && fail "an install into a home with a line break in its path was not refused"
grep -q "refusing a path with a tab or a line break" "$work/install.log" || { cat "$work/install.log" >&2; fail "the refusal was not said"; }
left="$(find "$HOME" -mindepth 1)"
[ -z "$left" ] || fail "the refused install left: $left"
echo "OK the uninstall removes only the install's places; a refused install leaves nothing"
