#!/usr/bin/env bash
# `make install-plugin` and `make uninstall-plugin` (scripts/package-plugin) with stand-ins for what `make plugin`
# builds, in a mount namespace of their own with an empty /usr/local, run as a musician runs them: by an ordinary user
# of the test's own (install-rig.sh) who takes the machine-wide step with sudo:
# - an install and its uninstall leave the home and /usr/local as they were, also where the stand-in sound-set tool
#   writes beside the factory folder and its receipt (the product's own files of the user, which no uninstall
#   touches); the record of the machine-wide part is root's; each asks for root once (one sudo a run);
# - the manifest is the user's file, which any program of the user may write: the uninstall removes none of the
#   entries it adds outside the install's places, nor another product's files in the maker's folder, nor a place it
#   reaches through a link of the user's, says so for each, and still removes what the install wrote;
# - run as root, an uninstall removes nothing through a place that is itself a link;
# - an install refused for a line break in the home's path leaves nothing behind.
# Two users and installs at the same moment: InstallSharedTest.sh.
#   InstallManifestTest.sh SOURCE_DIR
# Exit 3 (skipped) when no mount namespace can be made; also, after every case has run and passed, when no ordinary
# user with sudo can be made here (only root can make one): the user is then the test's own self, and the sudo steps
# are not taken.
set -uo pipefail
source="$1"
source "$source/tests/QV_VST/musician.sh"
source "$source/tests/scripts/install-rig.sh"
install_rig_enter "$0" "$@"
install_rig_make

# --- An install and its uninstall, into a home with its usual folders and a machine with an empty /usr/local.
mkdir -p /usr/local/share /usr/local/lib
before="$(snapshot)"
install_plugin A
home="${user_home[A]}" manifest="$(manifest_of A)"
for path in "$home/.vst/Pindra3.so" /usr/local/lib/linux_vst/Pindra3.so /usr/local/share/vost/Pindra3/Scripts/Pindra3.txt \
            "$home/.local/share/Audio/Presets/vost/Pindra3/Factory/Pads/Warm Pad.kfp" \
            "$home/.local/share/vost/Pindra3/Receipts/Pindra3 Factory.json"; do
  grep -qF "$path" "$manifest" || fail "the manifest does not list $path"
done
! grep -qF "$home/.local/share/vost/Pindra3/Preferences.txt" "$manifest" ||
  fail "the manifest lists a file the product writes of its own accord"
[ "$(stat -c %u "$record")" = 0 ] && { [ -n "$install_rig_no_musician" ] || ! as_user A test -w "$record"; } ||
  fail "the record of the machine-wide part is not root's alone: $(ls -l "$record")"
uninstall_plugin A
if [ -z "$install_rig_no_musician" ]; then
  [ "$(wc -l <"$work/sudo-calls")" = 2 ] ||
    { cat "$work/sudo-calls" >&2; fail "the install and the uninstall did not ask for root once each"; }
fi
rm -r "$home/.local/share/vost"
after="$(snapshot)"
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the uninstall left what the install made"; }

# --- Entries any program of the user may have added: each names a path outside the install's places, a place of
# another product in the maker's folder, or a place reached through a link of the user's, with the right checksum or
# link target, so that only its place keeps it. The other product's files are root's, as its install made them.
install_plugin A
vost=/usr/local/share/vost
mkdir -p /usr/local/etc/empty.d "$home/.local/share/Audio/Presets/vost/Pindra3/Other" "$vost/Kestrel/Scripts" \
  "$vost/Kestrel/Empty" "$vost/Fonts"
echo "my song" >"$home/Documents/song.txt"
echo machine >/usr/local/etc/machine.conf
echo mine >"$home/.local/share/Audio/Presets/vost/Pindra3/Other/Mine.kfp"
echo other >"$vost/Kestrel/Scripts/Kestrel.txt"
echo other-theme >"$vost/Themes/Dark/Scripts/Kestrel.txt"
echo font >"$vost/Fonts/Shared.ttf"
ln -s /usr/local/etc/machine.conf "$home/mylink"
# The factory folder reached through a link into the machine's folders; the maker's folder through one in ~/.vst.
ln -s /usr/local/etc "$home/.local/share/Audio/Presets/vost/Pindra3/Factory/Pads/up"
ln -s "$vost" "$home/.vst/vost"
own_home A
outside="not a place the install writes"
other="another product's place in the maker's folder"
unlaid="the install did not lay it out"
foreign=(
  "file|$home/Documents/song.txt|$(sum "$home/Documents/song.txt")|$outside"
  "file|/usr/local/etc/machine.conf|$(sum /usr/local/etc/machine.conf)|$outside"
  "file|$home/.vst/../Documents/song.txt|$(sum "$home/Documents/song.txt")|$outside"
  "file|$vost/../../etc/machine.conf|$(sum /usr/local/etc/machine.conf)|$outside"
  "file|$home/.local/share/Audio/Presets/vost/Pindra3/Factory/Pads/up/machine.conf|$(sum /usr/local/etc/machine.conf)|$outside"
  "file|$home/.local/share/Audio/Presets/vost/Pindra3/Other/Mine.kfp|$(sum "$home/.local/share/Audio/Presets/vost/Pindra3/Other/Mine.kfp")|$outside"
  "link|$home/mylink|/usr/local/etc/machine.conf|$outside"
  "link|$vost/Pindra3/Scripts/Pindra3.txt|script|$outside"
  "dir|/usr/local/etc/empty.d||$outside"
  "dir|/usr/local||$outside"
  "dir|$home||$outside"
  "dir|$home/.local/share/Audio/Presets/vost/Pindra3/Other/..||$outside"
  "dir|relative/folder||$outside"
  "gone|$home/Documents/song.txt||$outside"
  "file|$vost/Kestrel/Scripts/Kestrel.txt|$(sum "$vost/Kestrel/Scripts/Kestrel.txt")|$other"
  "file|$vost/Fonts/Shared.ttf|$(sum "$vost/Fonts/Shared.ttf")|$other"
  "dir|$vost/Kestrel/Empty||$other"
  "dir|$vost/Kestrel||$other"
  "file|$vost/Themes/Dark/Scripts/Kestrel.txt|$(sum "$vost/Themes/Dark/Scripts/Kestrel.txt")|$unlaid"
  "file|$home/.vst/vost/Kestrel/Scripts/Kestrel.txt|$(sum "$vost/Kestrel/Scripts/Kestrel.txt")|$unlaid"
  "file|$home/.vst/vost/Pindra3/Scripts/Pindra3.txt|$(sum "$vost/Pindra3/Scripts/Pindra3.txt")|$unlaid"
)
for entry in "${foreign[@]}"; do
  IFS='|' read -r kind path extra _ <<<"$entry"
  printf '%s\t%s\t%s\n' "$kind" "$path" "$extra" >>"$manifest"
done
printf 'file\t%s\r\t%s\n' "$home/Documents/song.txt" "$(sum "$home/Documents/song.txt")" >>"$manifest"
uninstall_plugin A
for path in "$home/Documents/song.txt" /usr/local/etc/machine.conf /usr/local/etc/empty.d "$home/mylink" \
            "$home/.local/share/Audio/Presets/vost/Pindra3/Other/Mine.kfp" "$vost/Kestrel/Scripts/Kestrel.txt" \
            "$vost/Fonts/Shared.ttf" "$vost/Kestrel/Empty" "$vost/Themes/Dark/Scripts/Kestrel.txt"; do
  [ -e "$path" ] || [ -L "$path" ] || fail "the uninstall removed $path, which its manifest named beside its own entries"
done
for entry in "${foreign[@]}"; do
  IFS='|' read -r kind path extra reason <<<"$entry"
  grep -qF "refused $(printf '%q' "$path"): $reason" "$work/uninstall-A.log" ||
    { cat "$work/uninstall-A.log" >&2; fail "the uninstall did not say it refused $kind $path ($reason)"; }
done
[ ! -e "$home/.vst/Pindra3.so" ] && [ ! -e "$vost/Pindra3/Scripts/Pindra3.txt" ] && [ ! -e "$record" ] &&
  [ ! -e "$vost/Themes/Dark/Scripts/Pindra3.txt" ] &&
  [ ! -e "$home/.local/share/Audio/Presets/vost/Pindra3/Factory/Pads/Warm Pad.kfp" ] ||
  fail "the uninstall did not remove what the install wrote"
! grep -q "^removed: everything" "$work/uninstall-A.log" || fail "the uninstall said it removed everything"
rm -rf /usr/local/* "$home/.local/share/vost" "$home/.vst" "$home/mylink" "$home/.local/share/Audio" \
  "$home/Documents/song.txt"
mkdir -p /usr/local/share /usr/local/lib

# --- Run as root, with a place the install wrote to replaced by a link to a copy elsewhere: the uninstall removes
# nothing of the copy, and says why.
export HOME="$work/root-home"
for place in /usr/local/share/vost /usr/local/share/vost/Themes/Dark "$HOME/.local/share/Audio/Presets/vost/Pindra3/Factory"; do
  mkdir -p "$HOME/.local/share"
  bash "$source/scripts/package-plugin" install "$plain" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "make install-plugin failed as root"; }
  copy="/usr/local/copy-of-$(basename "$place")"
  cp -a "$place" "$copy" && rm -rf "$place" && ln -s "$copy" "$place" || fail "no link at $place"
  files_before="$(find "$copy" -type f | sort)"
  bash "$source/scripts/package-plugin" uninstall >"$work/uninstall.log" 2>&1 || fail "make uninstall-plugin failed as root"
  [ -n "$files_before" ] && [ "$(find "$copy" -type f | sort)" = "$files_before" ] ||
    { cat "$work/uninstall.log" >&2; fail "run as root, the uninstall removed files of $copy through the link $place"; }
  grep -q "reached through a link" "$work/uninstall.log" ||
    { cat "$work/uninstall.log" >&2; fail "the uninstall did not say why it kept what lies behind the link $place"; }
  rm -rf /usr/local/* "$HOME"
  mkdir -p /usr/local/share /usr/local/lib
done

# --- A home whose path holds a line break: refused before anything is written.
export HOME="$work/line
break"
mkdir -p "$HOME"
bash "$source/scripts/package-plugin" install "$plain" >"$work/install.log" 2>&1 &&
  fail "an install into a home with a line break in its path was not refused"
grep -q "refusing a path with a tab or a line break" "$work/install.log" || { cat "$work/install.log" >&2; fail "the refusal was not said"; }
left="$(find "$HOME" -mindepth 1)"
[ -z "$left" ] || fail "the refused install left: $left"
echo "OK the uninstall removes only the install's places, the machine's part from its record, nothing through a link" \
     "as root, each with one sudo; a refused install leaves nothing"
if [ -n "$install_rig_no_musician" ]; then
  echo "SKIP: the user was this process, and no step went through sudo: $install_rig_no_musician"
  exit 3
fi
