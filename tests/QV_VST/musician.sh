# Sourced by the real-host tests, which run as root in CI: an ordinary user of the test's own, as a musician is,
# who installs, plays and uninstalls the plug-in. Called as root inside the test's own mount namespace: the user
# exists there only, through private copies of passwd, group and shadow bind-mounted over the machine's, and a
# sudoers entry of its own lets it take the install's machine-wide step with sudo, as a musician's account may.
# Nothing of the machine's own files changes.
#   musician_can_be_made [sudo]   status 0 when this process can make one (root, setpriv; sudo when asked), else
#                                 the reason on standard output
#   musician_make WORK            makes the user, with its home WORK/home: sets musician_name, musician_uid and
#                                 musician_home; the calling shell's HOME becomes that home (called again, it makes
#                                 one more user beside the first)
#   musician_reach VAR PATH       sets VAR to where the user reaches PATH (a folder): PATH itself, or a bind mount
#                                 of it in a folder open to all where a folder above PATH is closed to others
#   as_musician COMMAND...        runs the command as the user, with the calling shell's environment
#   musician_remove NAME          the user leaves the machine: its account goes, as with userdel; its home stays

musician_can_be_made() {
  [ "$(id -u)" = 0 ] || { echo "an ordinary user of the test's own needs root to be made"; return 1; }
  command -v setpriv >/dev/null || { echo "setpriv is not installed (util-linux)"; return 1; }
  [ "${1:-}" != sudo ] || command -v sudo >/dev/null || { echo "sudo is not installed (apt-get install -y sudo)"; return 1; }
  return 0
}

musician_stage=""
musician_stages=()
musician_mounts=()
musician_etc_mounts=()

# Unmounts the bind mounts and removes the empty folders they were made on; never removes anything below them.
musician_cleanup() {
  local mount
  for mount in "${musician_mounts[@]}"; do umount -l "$mount" 2>/dev/null; rmdir "$mount" 2>/dev/null; done
  # A second user's files are mounted over the first's, which stay busy until those go.
  local k
  for ((k = ${#musician_etc_mounts[@]} - 1; k >= 0; k--)); do umount -l "${musician_etc_mounts[k]}" 2>/dev/null; done
  for mount in "${musician_stages[@]}"; do rm -rf "$mount/etc"; rmdir "$mount" 2>/dev/null; done
  return 0
}

musician_make() {
  local work="$1" uid
  # A number no user and no group of the machine has.
  for uid in $(seq 2900 3999); do
    getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null || break
  done
  musician_uid="$uid"
  musician_name="pindra3-musician"
  getent passwd "$musician_name" >/dev/null && musician_name="pindra3-musician-$uid"
  musician_stage="$(mktemp -d /tmp/pindra3-musician.XXXXXX)" || return 1
  musician_stages+=("$musician_stage")
  chmod 755 "$musician_stage"
  mkdir -m 700 "$musician_stage/etc"
  local etc="$musician_stage/etc"
  mkdir -p "$work/home"
  musician_reach musician_home "$work" || return 1
  musician_home="$musician_home/home"
  cp /etc/passwd "$etc/passwd" && cp /etc/group "$etc/group" && cp /etc/shadow "$etc/shadow" || return 1
  echo "$musician_name:x:$uid:$uid:Pindra3 test musician:$musician_home:/bin/bash" >>"$etc/passwd"
  echo "$musician_name:x:$uid:" >>"$etc/group"
  echo "$musician_name:*:19000:0:99999:7:::" >>"$etc/shadow"
  cp -a /etc/sudoers.d "$etc/sudoers.d"
  echo "$musician_name ALL=(ALL:ALL) NOPASSWD: ALL" >"$etc/sudoers.d/$musician_name"
  chmod 440 "$etc/sudoers.d/$musician_name"
  local file
  for file in passwd group shadow sudoers.d; do
    mount --bind "$etc/$file" "/etc/$file" || return 1
    musician_etc_mounts+=("/etc/$file")
  done
  chown "$uid:$uid" "$work/home" && chmod 700 "$work/home"
  export HOME="$musician_home"
}

musician_reach() {
  local path="$2" mount
  if setpriv --reuid="$musician_uid" --regid="$musician_uid" --clear-groups test -x "$path" 2>/dev/null; then
    printf -v "$1" '%s' "$path"
    return 0
  fi
  mount="$musician_stage/reach${#musician_mounts[@]}"
  mkdir "$mount" && mount --bind "$path" "$mount" || return 1
  musician_mounts+=("$mount")
  printf -v "$1" '%s' "$mount"
}

as_musician() {
  setpriv --reuid="$musician_uid" --regid="$musician_uid" --init-groups \
    env HOME="$musician_home" USER="$musician_name" LOGNAME="$musician_name" "$@"
}

# The accounts are those of the last user made, whose copies hold every user made before it.
musician_remove() {
  local file
  for file in passwd group shadow; do
    grep -v "^$1:" "$musician_stage/etc/$file" >"$musician_stage/etc/$file.new" &&
      cat "$musician_stage/etc/$file.new" >"$musician_stage/etc/$file" && rm -f "$musician_stage/etc/$file.new" || return 1
  done
}
