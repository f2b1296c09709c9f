#!/usr/bin/env bash
# Two musicians on one machine, homes closed to each other (0700), with `make install-plugin` and
# `make uninstall-plugin` (stand-ins for what `make plugin` builds, install-rig.sh):
# - B, who has only A's built clone (readable, not B's to write), installs from it with `make install-plugin`, with a
#   umask that closes new files to others; after both installs each reads every file of the machine-wide part, the
#   plug-in for Ardour among them; the first uninstall keeps the part for the other, who still reads it all, and the
#   last removes it and says so;
# - a user whose account is gone from the machine no longer holds the part: the other's uninstall removes it;
# - an install, or an uninstall, started while another install is half-way waits for it: the record then lists
#   every install that uses the part, and the part stays whole for them;
# - one that waits longer than its bound gives up, says why, and changes nothing.
#   InstallSharedTest.sh SOURCE_DIR
# Exit 3 (skipped) when no mount namespace can be made; also, after every case has run and passed, when no ordinary
# user with sudo can be made here (only root can make them): the users are then the test's own self with two homes.
set -uo pipefail
source="$1"
source "$source/tests/QV_VST/musician.sh"
source "$source/tests/scripts/install-rig.sh"
install_rig_enter "$0" "$@"
install_rig_make

# The files of the machine-wide part, as its record lists them.
machine_files() { awk -F '\t' '$1 == "file" { print $2 }' "$record"; }
# Whether each of the users reads the plug-in for Ardour as it was built, and every file of the machine-wide part.
read_machine_part() {
  local who path
  for who in "$@"; do
    as_user "$who" cmp -s "$for_ardour" "$plain/vst/Pindra3.so" ||
      fail "${user_name[$who]}'s Ardour does not find the plug-in in $for_ardour: $(ls -l "$for_ardour")"
  done
  [ -f "$record" ] && grep -qxF "$for_ardour" <(machine_files) || fail "the record does not list $for_ardour"
  for who in "$@"; do
    while IFS= read -r path; do
      as_user "$who" cat "$path" >/dev/null 2>&1 || fail "${user_name[$who]} cannot read $path: $(ls -l "$path")"
    done < <(machine_files)
  done
}
# The installs the record says use the machine-wide part, as their manifests' paths.
record_lists() { [ -f "$record" ] && awk -F '\t' -v m="$(realpath -m "$(manifest_of "$1")")" '$1 == "user" && $2 == m { f = 1 } END { exit !f }' "$record"; }

# --- A's built clone, which B may read and not write: B installs from it with make install-plugin.
clone="$work/clone"
mkdir -p "$clone/build"
for part in Makefile scripts Projects skin tests; do ln -s "$source/$part" "$clone/$part"; done
cp -R "$plain" "$clone/build/release"
: >"$clone/build/release/CMakeCache.txt"
[ -n "$install_rig_no_musician" ] || chown -R "${user_uid[A]}:${user_uid[A]}" "$clone"
chmod -R a+rX,go-w "$clone"
before="$(snapshot)"
if [ -z "$install_rig_no_musician" ]; then
  as_user B sh -c 'umask 077 && exec make --no-print-directory -C "$1" install-plugin' sh "$clone" >"$work/install-B.log" 2>&1 ||
    { cat "$work/install-B.log" >&2; fail "make install-plugin failed for ${user_name[B]} in ${user_name[A]}'s built clone"; }
else
  # The test's own self may write the clone: it installs from the clone's build as make would.
  (umask 077 && install_plugin B)
fi
record_lists B || { cat "$work/install-B.log" >&2; fail "the record does not list B's install"; }
install_plugin A
read_machine_part A B

# --- The first uninstall keeps the part for the other, who still reads it; the last removes it and says so.
for who in A B; do rm -r "${user_home[$who]}/.local/share/vost/Pindra3/Preferences.txt"; done
uninstall_plugin A
grep -qF "kept the machine-wide part (" "$work/uninstall-A.log" &&
  grep -qF "the install of ${user_name[B]} ($(manifest_of B)) still uses it" "$work/uninstall-A.log" &&
  grep -qx "removed: what the install wrote for ${user_name[A]}; the machine-wide part stays for ${user_name[B]}" "$work/uninstall-A.log" ||
  { cat "$work/uninstall-A.log" >&2; fail "the first uninstall did not say it kept the machine-wide part for the other user"; }
[ ! -e "${user_home[A]}/.vst/Pindra3.so" ] || fail "the first uninstall did not remove its own plug-in"
read_machine_part B
uninstall_plugin B
grep -q "^removed: the machine-wide part (.*): no other install on this machine uses it$" "$work/uninstall-B.log" &&
  grep -qx "removed: everything the install wrote" "$work/uninstall-B.log" ||
  { cat "$work/uninstall-B.log" >&2; fail "the last uninstall did not say it removed the machine-wide part"; }
after="$(snapshot)"
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the two uninstalls left what the installs made"; }

# --- A user whose account is gone no longer holds the machine-wide part: the other's uninstall is the last.
if [ -z "$install_rig_no_musician" ]; then
  install_plugin A
  install_plugin B
  musician_remove "${user_name[B]}"
  uninstall_plugin A
  grep -qF "the install of ${user_name[B]} ($(manifest_of B)) no longer holds the machine-wide part" "$work/uninstall-A.log" &&
    grep -q "^removed: the machine-wide part" "$work/uninstall-A.log" ||
    { cat "$work/uninstall-A.log" >&2; fail "the uninstall kept the machine-wide part for a user who is gone"; }
  [ -z "$(find /usr/local/share /usr/local/lib -mindepth 1)" ] || fail "the machine-wide part stayed: $(find /usr/local)"
  rm -rf "${user_home[B]:?}/"{.vst,.local}
  musician_make "$work/B2" || fail "the test's own user B could not be made again"
  user_name[B]="$musician_name" user_uid[B]="$musician_uid" user_home[B]="$musician_home"
  mkdir -p "${user_home[B]}/.local/share"
  own_home B
fi

# --- At the same moment: A's install is held half-way (its sound set), and meanwhile B installs, or B uninstalls:
# B waits for A and then does its part; what the record and the files say after both is checked.
# wait_for_start LOG PID: until B says it waits for the other install; B must not end before A's install. No bound
# of its own: however slow the machine, B either says it waits or ends, and a B that hangs meets the topic's limit.
wait_for_start() {
  until grep -q "waiting for it to end" "$1" 2>/dev/null; do
    kill -0 "$2" 2>/dev/null || { cat "$1" >&2; fail "B ran to its end while A's install was half-way"; }
    sleep 0.1
  done
}
# held_install A COMMAND...: A's install held at its sound set while the command runs in the background, then let go.
held_install() {
  local gate="$work/gates/gate" held other
  mkdir -p "$work/gates" && chmod 1777 "$work/gates"
  rm -f "$gate" "$gate.waiting"
  ( export INSTALL_RIG_GATE="$gate"; install_plugin A ) &
  held=$!
  while [ ! -e "$gate.waiting" ]; do kill -0 $held 2>/dev/null || { wait $held; fail "A's install ended before its sound set"; }; sleep 0.1; done
  "${@:2}" &
  other=$!
  wait_for_start "$work/$1-B.log" $other
  : >"$gate"
  wait $held || fail "A's install failed while another ran"
  wait $other || { cat "$work/$1-B.log" >&2; fail "B's $1 failed while A's install ran"; }
}
held_install install install_plugin B
record_lists A && record_lists B || { cat "$record" >&2; fail "the record lost one of two installs made at the same moment"; }
uninstall_plugin A
uninstall_plugin B
[ -z "$(find /usr/local/share /usr/local/lib -mindepth 1)" ] || fail "two installs at the same moment left: $(find /usr/local)"

install_plugin B
held_install uninstall uninstall_plugin B
record_lists A && ! record_lists B || { cat "$record" >&2; fail "an uninstall during another install left the record wrong"; }
while IFS= read -r path; do
  [ -e "$path" ] || fail "an uninstall during another install removed $path, which that install uses"
done < <(awk -F '\t' '$1 == "file" && $2 ~ /^\/usr\/local\// { print $2 }' "$(manifest_of A)")
uninstall_plugin A

# --- One that waits longer than its bound gives up, says so, and changes nothing.
before="$(snapshot)"
exec {holder}</usr/local
flock "$holder" || fail "the lock could not be taken"
PINDRA3_INSTALL_WAIT=1 as_user A bash "$source/scripts/package-plugin" install "$plain" >"$work/install-A.log" 2>&1 &&
  fail "an install ran while another held the lock"
exec {holder}<&-
grep -q "still runs after 1 s" "$work/install-A.log" || { cat "$work/install-A.log" >&2; fail "the install did not say why it gave up"; }
[ "$before" = "$(snapshot)" ] || { diff <(echo "$before") <(snapshot) >&2; fail "the install that gave up changed something"; }

echo "OK two users read the machine-wide part after each other's installs and keep it for each other; one who is gone" \
     "keeps it no longer; installs at the same moment wait for each other, within a bound"
if [ -n "$install_rig_no_musician" ]; then
  echo "SKIP: the users were this process with two homes, and no step went through sudo: $install_rig_no_musician"
  exit 3
fi
