#!/usr/bin/env bash
# `make install-plugin` and `make uninstall-plugin` (scripts/package-plugin) with stand-ins for what `make plugin`
# builds, in a mount namespace of their own with an empty /usr/local, run as a musician runs them: by ordinary users
# of the test's own (tests/QV_VST/musician.sh) who take the machine-wide step with sudo:
# - an install and its uninstall leave the home and /usr/local as they were, also where the stand-in sound-set tool
#   writes beside the factory folder and its receipt (the product's own files of the user, which no uninstall
#   touches); the record of the machine-wide part is root's;
# - the manifest is the user's file, which any program of the user may write: the uninstall removes none of the
#   entries it adds outside the install's places, nor another product's files in the maker's folder, nor a place it
#   reaches through a link of the user's, says so for each, and still removes what the install wrote;
# - two users install: the first uninstall keeps the machine-wide part for the second and says so, the second's
#   removes it;
# - run as root, an uninstall removes nothing through a place that is itself a link;
# - an install refused for a line break in the home's path leaves nothing behind.
#   InstallManifestTest.sh SOURCE_DIR
# Exit 3 (skipped) when no mount namespace can be made; also, after every case has run and passed, when no ordinary
# user with sudo can be made here (only root can make one): the users are then the test's own self with two homes,
# and the sudo steps are not taken.
set -uo pipefail
source="$1"
source "$source/tests/QV_VST/musician.sh"

if [ -z "${MANIFEST_TEST_NAMESPACE:-}" ]; then
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
  "${namespace[@]}" true 2>/dev/null ||
    { echo "SKIP: no private mount namespace here (${namespace[*]}), and the test must not write to /usr/local"; exit 3; }
  no_musician="$(musician_can_be_made sudo)"
  MANIFEST_TEST_NAMESPACE=1 MANIFEST_TEST_NO_MUSICIAN="$no_musician" exec "${namespace[@]}" bash "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
# As on a machine, /usr/local is open to root only (a tmpfs is open to everyone unless told).
mount -t tmpfs -o mode=755 tmpfs /usr/local || fail "no private /usr/local"
unset VST_DIR VOXARUM_ROOT XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME
work="$(mktemp -d)"
trap 'musician_cleanup; rm -rf "$work"' EXIT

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
chmod -R a+rX "$work"
chmod +x "$plain/tools/"*

# --- The users: two musicians (their names, uids and homes by letter), or this process with two homes.
declare -A user_name user_uid user_home
if [ -z "$MANIFEST_TEST_NO_MUSICIAN" ]; then
  for who in A B; do
    musician_make "$work/$who" || fail "the test's own user $who could not be made"
    user_name[$who]="$musician_name" user_uid[$who]="$musician_uid" user_home[$who]="$musician_home"
  done
  musician_reach source "$source" && musician_reach plain "$plain" || fail "the users cannot reach the build"
else
  for who in A B; do
    user_name[$who]="$(id -un)" user_uid[$who]="$(id -u)" user_home[$who]="$work/$who/home"
  done
fi
for who in A B; do mkdir -p "${user_home[$who]}/.local/share" "${user_home[$who]}/Documents"; done
# A user's home, after the test put something into it.
own_home() { [ -n "$MANIFEST_TEST_NO_MUSICIAN" ] || chown -h -R "${user_uid[$1]}:${user_uid[$1]}" "${user_home[$1]}"; }
own_home A
own_home B

# as_user A|B COMMAND...: the command as that user, in that user's home.
as_user() {
  local who="$1"
  shift
  if [ -n "$MANIFEST_TEST_NO_MUSICIAN" ]; then HOME="${user_home[$who]}" "$@"
  else musician_uid="${user_uid[$who]}" musician_home="${user_home[$who]}" musician_name="${user_name[$who]}" as_musician "$@"; fi
}
install_plugin() { as_user "$1" bash "$source/scripts/package-plugin" install "$plain" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install-plugin failed for ${user_name[$1]}"; }; }
uninstall_plugin() { as_user "$1" bash "$source/scripts/package-plugin" uninstall >"$work/uninstall-$1.log" 2>&1 ||
  { cat "$work/uninstall-$1.log" >&2; fail "make uninstall-plugin failed for ${user_name[$1]}"; }; }
snapshot() { find /usr/local "${user_home[A]}" "${user_home[B]}" | sort; }
manifest_of() { echo "${user_home[$1]}/.local/state/Pindra3/installed-files"; }
record=/usr/local/share/vost/Pindra3/installed-files
sum() { sha256sum <"$1" | cut -d' ' -f1; }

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
[ "$(stat -c %u "$record")" = 0 ] && { [ -n "$MANIFEST_TEST_NO_MUSICIAN" ] || ! as_user A test -w "$record"; } ||
  fail "the record of the machine-wide part is not root's alone: $(ls -l "$record")"
uninstall_plugin A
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

# --- Two users of one machine: the machine-wide part is one for both, and stays until the last of them uninstalls.
# B installs last, so that the link for Ardour points at B's plug-in, and uninstalls first. Each user has deleted the
# product's own files (its preferences) before, so that the uninstall keeps nothing of the user's.
before="$(snapshot)"
install_plugin A
install_plugin B
for who in A B; do rm -r "${user_home[$who]}/.local/share/vost/Pindra3/Preferences.txt"; done
uninstall_plugin B
machine_files="$(awk -F '\t' '$1 == "file" && $2 ~ /^\/usr\/local\// { print $2 }' "$(manifest_of A)")"
[ -n "$machine_files" ] || fail "the first user's manifest lists no machine-wide file"
while IFS= read -r path; do
  [ -e "$path" ] || { cat "$work/uninstall-B.log" >&2; fail "the second user's uninstall removed $path, which the first user's install uses"; }
done <<<"$machine_files"
grep -qF "kept the machine-wide part (" "$work/uninstall-B.log" &&
  grep -qF "the install of ${user_name[A]} ($(manifest_of A)) still uses it" "$work/uninstall-B.log" &&
  grep -qx "removed: what the install wrote for ${user_name[B]}; the machine-wide part stays for ${user_name[A]}" "$work/uninstall-B.log" ||
  { cat "$work/uninstall-B.log" >&2; fail "the second user's uninstall did not say it kept the machine-wide part for the first user"; }
[ "$(readlink /usr/local/lib/linux_vst/Pindra3.so)" = "${user_home[A]}/.vst/Pindra3.so" ] ||
  fail "the link for Ardour does not point at the first user's plug-in: $(readlink /usr/local/lib/linux_vst/Pindra3.so)"
[ ! -e "${user_home[B]}/.vst/Pindra3.so" ] || fail "the second user's uninstall did not remove its own plug-in"
uninstall_plugin A
grep -qx "removed: everything the install wrote" "$work/uninstall-A.log" ||
  { cat "$work/uninstall-A.log" >&2; fail "the last uninstall did not say it removed everything"; }
after="$(snapshot)"
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the two uninstalls left what the installs made"; }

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
echo "OK the uninstall removes only the install's places, the machine's part from its record and only with its last" \
     "user, nothing through a link as root; a refused install leaves nothing"
if [ -n "$MANIFEST_TEST_NO_MUSICIAN" ]; then
  echo "SKIP: the users were this process with two homes, and no step went through sudo: $MANIFEST_TEST_NO_MUSICIAN"
  exit 3
fi
