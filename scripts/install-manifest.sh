# Sourced by scripts/package-plugin: every file, link and folder that `make install-plugin` writes goes through
# these functions, which note it in a manifest, so that `make uninstall-plugin` removes exactly that and nothing
# else: a file only while it still holds what the install wrote, a link only while it still points where the install
# pointed it, a folder only when the install made it and it is empty. Paths outside the user's reach are written and
# removed through sudo.
#
# The manifest: $XDG_STATE_HOME/Pindra3/installed-files (default ~/.local/state), one entry a line, fields split by a
# tab: "file PATH SHA256", "link PATH TARGET", "dir PATH". Installing again keeps the entries of the earlier install
# that are still on disk (the folders it made among them), with the newer entry for a path written again.

manifest_file="${XDG_STATE_HOME:-$HOME/.local/state}/Pindra3/installed-files"
manifest_new=""

# sudo for a change inside the folder when the user may not change it; nothing otherwise.
sudo_for() {
  local folder="$1"
  while [ ! -e "$folder" ]; do folder="$(dirname "$folder")"; done
  if [ -w "$folder" ]; then return 0; fi
  command -v sudo >/dev/null || { echo "package-plugin: $folder is not writable and there is no sudo" >&2; return 1; }
  echo sudo
}

# The manifest's own folders are noted too, when the install makes them.
manifest_begin() {
  local folder made=() kind path extra
  folder="$(dirname "$manifest_file")"
  while [ ! -d "$folder" ]; do
    made=("$folder" "${made[@]}")
    folder="$(dirname "$folder")"
  done
  mkdir -p "$(dirname "$manifest_file")"
  manifest_new="$(mktemp "$manifest_file.XXXXXX")"
  if [ -f "$manifest_file" ]; then
    while IFS=$'\t' read -r kind path extra; do
      if [ -e "$path" ] || [ -L "$path" ]; then printf '%s\t%s\t%s\n' "$kind" "$path" "$extra" >>"$manifest_new"; fi
    done <"$manifest_file"
  fi
  for folder in "${made[@]}"; do manifest_note dir "$folder"; done
}

manifest_note() {
  case "$2" in *$'\n'* | *$'\t'*) echo "package-plugin: refusing a path with a tab or a line break: $2" >&2; return 1 ;; esac
  printf '%s\t%s\t%s\n' "$1" "$2" "${3:-}" >>"$manifest_new"
}

# Keeps the last entry of each path, in the order the paths were first written (folders before what they hold).
manifest_commit() {
  [ -n "$manifest_new" ] && [ -f "$manifest_new" ] || return 0
  awk -F '\t' '{ if (!($2 in last)) order[n++] = $2; last[$2] = $0 } END { for (i = 0; i < n; i++) print last[order[i]] }' \
    "$manifest_new" >"$manifest_new.sorted" && mv -f "$manifest_new.sorted" "$manifest_file" && rm -f "$manifest_new"
}

# Makes the folder and every missing one above it, noting those it made.
install_dir() {
  local dir="$1" missing=() sudo
  while [ ! -d "$dir" ]; do
    missing=("$dir" "${missing[@]}")
    dir="$(dirname "$dir")"
  done
  for dir in "${missing[@]}"; do
    sudo="$(sudo_for "$(dirname "$dir")")" || return 1
    $sudo mkdir "$dir" || return 1
    manifest_note dir "$dir" || return 1
  done
}

# Copies one file, through a name beside it and a rename, so that a host scanning the folder never sees half of it.
install_file() {
  local source="$1" target="$2" sudo
  install_dir "$(dirname "$target")" || return 1
  sudo="$(sudo_for "$(dirname "$target")")" || return 1
  $sudo cp "$source" "$target.part" && $sudo chmod 644 "$target.part" && $sudo mv -f "$target.part" "$target" ||
    return 1
  [ -x "$source" ] && { $sudo chmod 755 "$target" || return 1; }
  manifest_note file "$target" "$(sha256sum <"$source" | cut -d' ' -f1)"
}

# Copies a folder's contents into the target folder, in one copy (and one checksum run) for all its files.
install_tree() {
  local source="$1" target="$2" path sum sudo
  install_dir "$target" || return 1
  while IFS= read -r -d '' path; do
    [ -d "$target/$path" ] || manifest_note dir "$target/$path" || return 1
  done < <(cd "$source" && find . -mindepth 1 -type d -printf '%P\0' | sort -z)
  sudo="$(sudo_for "$target")" || return 1
  $sudo cp -R "$source/." "$target/" || return 1
  while IFS=' ' read -r -d '' sum path; do
    manifest_note file "$target/${path# }" "$sum" || return 1
  done < <(cd "$source" && find . -type f -printf '%P\0' | sort -z | xargs -0 -r sha256sum -z)
}

# The folders and files under the given folders, one a line ("d PATH" or "f PATH"), the manifest's own left out;
# then, after a line "sums", what each file an install noted there holds now ("SHA256 PATH").
snapshot_tree() {
  local dir kind path
  for dir in "$@"; do
    [ -d "$dir" ] && find "$dir" \( -type d -printf 'd %p\n' -o -type f -printf 'f %p\n' \)
  done | grep -v -F " $(dirname "$manifest_file")" | sort -u
  echo sums
  while IFS=$'\t' read -r kind path _; do
    [ "$kind" = file ] && [ -f "$path" ] || continue
    for dir in "$@"; do
      case "$path" in "$dir"/*) echo "$(sha256sum <"$path" | cut -d' ' -f1) $path"; break ;; esac
    done
  done <"$manifest_new"
}

# The nearest folder of the path that exists: where a program that makes the path starts making folders.
existing_ancestor() {
  local dir="$1"
  while [ ! -d "$dir" ]; do dir="$(dirname "$dir")"; done
  echo "$dir"
}

# Notes what a program wrote under the folders since the snapshot: folders and files that were not there, and files
# of an earlier install that it wrote again. Nothing else: what was there before stays out of the uninstall's reach,
# and so do the backups the program keeps of files a user changed.
note_new_since() {
  local before="$1" kind path sum now
  shift
  while IFS=' ' read -r kind path; do
    case "$kind" in
      d) manifest_note dir "$path" || return 1 ;;
      f) case "$path" in */Backups/*) continue ;; esac
         manifest_note file "$path" "$(sha256sum <"$path" | cut -d' ' -f1)" || return 1 ;;
    esac
  done < <(comm -13 <(sed '/^sums$/,$d' "$before") <(snapshot_tree "$@" | sed '/^sums$/,$d'))
  while IFS=' ' read -r sum path; do
    [ -f "$path" ] || continue
    now="$(sha256sum <"$path" | cut -d' ' -f1)"
    [ "$now" = "$sum" ] || manifest_note file "$path" "$now" || return 1
  done < <(sed '1,/^sums$/d' "$before")
}

install_link() {
  local target="$1" link="$2" sudo
  install_dir "$(dirname "$link")" || return 1
  sudo="$(sudo_for "$(dirname "$link")")" || return 1
  $sudo ln -sfn "$target" "$link" || return 1
  manifest_note link "$link" "$target"
}

# Removes what the manifest lists, the last written first; whatever was changed since is left where it is, and said.
uninstall_from_manifest() {
  if [ ! -f "$manifest_file" ]; then
    echo "package-plugin: nothing to remove: no record of an install ($manifest_file)"
    return 0
  fi
  local kind path extra sudo kept=0 own_folders=()
  while IFS=$'\t' read -r kind path extra; do
    # The folders that hold the manifest go last, after it.
    case "$manifest_file" in "$path"/*) own_folders+=("$path"); continue ;; esac
    sudo="$(sudo_for "$(dirname "$path")")" || return 1
    case "$kind" in
    file)
      [ -f "$path" ] && [ ! -L "$path" ] || continue
      if [ "$(sha256sum <"$path" | cut -d' ' -f1)" = "$extra" ]; then $sudo rm -f "$path" || return 1
      else echo "package-plugin: kept $path: it changed since it was installed"; kept=1; fi ;;
    link)
      [ -L "$path" ] || continue
      if [ "$(readlink "$path")" = "$extra" ]; then $sudo rm -f "$path" || return 1
      else echo "package-plugin: kept $path: it points elsewhere since it was installed"; kept=1; fi ;;
    dir)
      [ -d "$path" ] || continue
      $sudo rmdir "$path" 2>/dev/null || { echo "package-plugin: kept $path: it is not empty"; kept=1; } ;;
    esac
  done < <(tac "$manifest_file")
  rm -f "$manifest_file"
  for path in "${own_folders[@]}"; do rmdir "$path" 2>/dev/null || true; done
  [ $kept = 0 ] && echo "removed: everything the install wrote"
  return 0
}
