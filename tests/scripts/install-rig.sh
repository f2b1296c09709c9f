# Sourced by the tests of `make install-plugin` and `make uninstall-plugin` (scripts/package-plugin): stand-ins for
# what `make plugin` builds, in a mount namespace of the test's own with an empty /usr/local, and two musicians A and
# B, ordinary users of the test's own (tests/QV_VST/musician.sh) with homes closed to others (0700) who take the
# machine-wide step with sudo, as a musician does.
#   install_rig_enter SCRIPT ARGS...   runs the test again in a mount namespace of its own (exits 3 where none can be
#                                      made); returns in the namespace, where the rest is set up
#   install_rig_make                   the stand-ins (plain), the users (user_name, user_uid, user_home by letter),
#                                      an empty /usr/local; without root the users are this process with two homes
#                                      (install_rig_no_musician says why), and no step goes through sudo
#   as_user A|B COMMAND...             the command as that user, in that user's home
#   install_plugin A|B, uninstall_plugin A|B   the install and the uninstall as that user; their output in
#                                      $work/install-A.log, $work/uninstall-A.log
# Every sudo the users run is counted, one line a call, in $work/sudo-calls.

install_rig_enter() {
  [ -z "${INSTALL_RIG_NAMESPACE:-}" ] || return 0
  local namespace=(unshare --mount --propagation private) no_musician
  [ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
  "${namespace[@]}" true 2>/dev/null ||
    { echo "SKIP: no private mount namespace here (${namespace[*]}), and the test must not write to /usr/local"; exit 3; }
  no_musician="$(musician_can_be_made sudo)"
  INSTALL_RIG_NAMESPACE=1 INSTALL_RIG_NO_MUSICIAN="$no_musician" exec "${namespace[@]}" bash "$@"
}

fail() { echo "FAIL: $*" >&2; exit 1; }

install_rig_make() {
  install_rig_no_musician="${INSTALL_RIG_NO_MUSICIAN:-}"
  # As on a machine, /usr/local is open to root only (a tmpfs is open to everyone unless told).
  mount -t tmpfs -o mode=755 tmpfs /usr/local || fail "no private /usr/local"
  mkdir -p /usr/local/share /usr/local/lib
  unset VST_DIR VOXARUM_ROOT XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME PINDRA3_INSTALL_WAIT
  work="$(mktemp -d)"
  trap 'musician_cleanup; rm -rf "$work"' EXIT

  # What `make plugin` builds, in small: the resource tool makes the maker's folder, the sound-set tool writes the
  # factory presets and their receipt and, as the product's engine does when it starts, a preferences file of the
  # user's own. Where INSTALL_RIG_GATE names a file, the sound-set tool says it has begun (GATE.waiting) and waits
  # until that file is there: an install held half-way, at the moment the test chooses.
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
if [ -n "${INSTALL_RIG_GATE:-}" ]; then
  : >"$INSTALL_RIG_GATE.waiting"
  # A test that ends without opening the gate takes its folder away.
  while [ ! -e "$INSTALL_RIG_GATE" ] && [ -d "${INSTALL_RIG_GATE%/*}" ]; do sleep 0.1; done
fi
data="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$data/Audio/Presets/vost/Pindra3/Factory/Pads" "$data/vost/Pindra3/Receipts" &&
  echo pad >"$data/Audio/Presets/vost/Pindra3/Factory/Pads/Warm Pad.kfp" && echo prefs >"$data/vost/Pindra3/Preferences.txt" &&
  echo receipt >"$data/vost/Pindra3/Receipts/Pindra3 Factory.json"
EOF
  chmod -R a+rX "$work"
  chmod +x "$plain/tools/"*

  # sudo as the users find it, each call counted.
  mkdir -p "$work/bin"
  : >"$work/sudo-calls"
  chmod 666 "$work/sudo-calls"
  printf '#!/bin/sh\necho "$*" >>"%s"\nexec %s "$@"\n' "$work/sudo-calls" "$(command -v sudo || echo sudo)" >"$work/bin/sudo"
  chmod 755 "$work/bin/sudo"
  export PATH="$work/bin:$PATH"

  declare -g -A user_name user_uid user_home
  local who
  if [ -z "$install_rig_no_musician" ]; then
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
  for who in A B; do
    mkdir -p "${user_home[$who]}/.local/share" "${user_home[$who]}/Documents"
    own_home "$who"
  done
}

# A user's home, after the test put something into it: the user's, closed to others.
own_home() {
  [ -n "$install_rig_no_musician" ] || chown -h -R "${user_uid[$1]}:${user_uid[$1]}" "${user_home[$1]}"
  chmod 700 "${user_home[$1]}"
}

as_user() {
  local who="$1"
  shift
  if [ -n "$install_rig_no_musician" ]; then HOME="${user_home[$who]}" "$@"
  else musician_uid="${user_uid[$who]}" musician_home="${user_home[$who]}" musician_name="${user_name[$who]}" as_musician "$@"; fi
}

install_plugin() { as_user "$1" bash "$source/scripts/package-plugin" install "$plain" >"$work/install-$1.log" 2>&1 ||
  { cat "$work/install-$1.log" >&2; fail "make install-plugin failed for ${user_name[$1]}"; }; }
uninstall_plugin() { as_user "$1" bash "$source/scripts/package-plugin" uninstall >"$work/uninstall-$1.log" 2>&1 ||
  { cat "$work/uninstall-$1.log" >&2; fail "make uninstall-plugin failed for ${user_name[$1]}"; }; }
snapshot() { find /usr/local "${user_home[A]}" "${user_home[B]}" | sort; }
manifest_of() { echo "${user_home[$1]}/.local/state/Pindra3/installed-files"; }
record=/usr/local/share/vost/Pindra3/installed-files
for_ardour=/usr/local/lib/linux_vst/Pindra3.so
sum() { sha256sum <"$1" | cut -d' ' -f1; }
