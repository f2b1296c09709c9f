# Sourced by scripts/package-plugin: every file, link and folder that `make install-plugin` writes goes through
# these functions, which note it in a manifest, so that `make uninstall-plugin` removes exactly that and nothing
# else: a file only while it still holds what the install wrote, a link only while it still points where the install
# pointed it, a folder only when the install made it and it is empty. Paths outside the user's reach are written and
# removed through sudo.
#
# The manifest: $XDG_STATE_HOME/Pindra3/installed-files (default ~/.local/state), one entry a line, fields split by a
# tab: "file PATH SHA256", "link PATH TARGET", "dir PATH". Installing again keeps the entries of the earlier install
# that are still on disk (the folders it made among them), with the newer entry for a path written again.
# Any program of the user may write the manifest: the uninstall takes from it only what lies in the install's own
# places (install_place_of), and never goes through sudo for a place the user's own links may have moved.

manifest_file="${XDG_STATE_HOME:-$HOME/.local/state}/Pindra3/installed-files"
manifest_new=""

# The places the install writes, as the environment names them (the install and the uninstall see the same one):
# the module, its link for Ardour, the maker's resource folder, the factory sound set's folder, the folders where the
# sound-set install keeps its receipt and the backups of presets a user changed (in the user's product folder, as the
# resource folder is not the user's to write), and the manifest's own folder. The resource tool makes the maker's folder under its name; the install checks that it does.
maker_folder=vost
vst_dir="${VST_DIR:-$HOME/.vst}"
module_place="$vst_dir/Pindra3.so"
machine_root="${VOXARUM_ROOT:-/usr/local}"
link_place="${VOXARUM_ROOT:+$VOXARUM_ROOT/lib}"
link_place="${link_place:-/usr/local/lib}/linux_vst/Pindra3.so"
if [ -n "${VOXARUM_ROOT:-}" ]; then
  data_place="$VOXARUM_ROOT/local" user_data="$VOXARUM_ROOT/user"
else
  data_place=/usr/local/share user_data="${XDG_DATA_HOME:-$HOME/.local/share}"
fi
resource_place="$data_place/$maker_folder"
factory_place="$user_data/Audio/Presets/$maker_folder/Pindra3/Factory"
receipt_place="$user_data/$maker_folder/Pindra3/Receipts"
backup_place="$user_data/$maker_folder/Pindra3/Backups"
state_place="$(dirname "$manifest_file")"

# Refuses, before anything is written, a place whose path the manifest could not hold (a tab or a line break).
check_places() {
  local place
  for place in "$module_place" "$link_place" "$resource_place" "$factory_place" "$receipt_place" "$backup_place" \
      "$state_place"; do
    case "$place" in *$'\n'* | *$'\t'* | *$'\r'*)
      echo "package-plugin: refusing a path with a tab or a line break: $place" >&2; return 1 ;;
    esac
  done
}

# The path with "." and ".." gone and the links of the folders above it followed; its last part stays as it is (a
# link entry names the link itself).
resolved_path() {
  local parent
  parent="$(realpath -m -- "$(dirname -- "$1")")"
  echo "${parent%/}/$(basename -- "$1")"
}

# Whether $1 is $2 or lies inside it.
is_within() { case "$1" in "$2" | "$2"/*) return 0 ;; esac; return 1; }

# The places as they resolve, worked out once.
resolve_places() {
  [ -n "${place_home:-}" ] && return 0
  place_home="$(realpath -m -- "$HOME")"
  place_machine_root="$(realpath -m -- "$machine_root")"
  place_module="$(resolved_path "$module_place")"
  place_link="$(resolved_path "$link_place")"
  place_module_domain=machine
  is_within "$place_module" "$place_home" && place_module_domain=user
  # Domain and folder: the folders that hold the install's files, and the folders on the way to them.
  place_folders=("machine $(realpath -m -- "$resource_place")" "user $(realpath -m -- "$factory_place")"
                 "user $(realpath -m -- "$receipt_place")" "user $(realpath -m -- "$backup_place")"
                 "user $(realpath -m -- "$state_place")")
  place_ways=("${place_folders[@]}" "$place_module_domain $(dirname "$place_module")" "machine $(dirname "$place_link")")
  place_made_in=()
  local folder
  for folder in "${VST_DIR:-}" "${XDG_DATA_HOME:-}" "${XDG_STATE_HOME:-}" "${VOXARUM_ROOT:-}"; do
    [ -n "$folder" ] && place_made_in+=("$(realpath -m -- "$folder")")
  done
  return 0
}

# Which of the install's places the entry (KIND PATH) belongs to: "user" or "machine" on standard output, and status 1
# when it belongs to none. Folders also count when they lie between a place and the folder it is made in (the home,
# /usr/local or $VOXARUM_ROOT, or a folder the environment names for the install): the install makes them when
# they are missing.
install_place_of() {
  local kind="$1" path="$2" target entry domain folder root
  case "$kind" in file | link | dir) ;; *) return 1 ;; esac
  case "$path" in /*) ;; *) return 1 ;; esac
  case "$path" in *[[:cntrl:]]*) return 1 ;; esac
  case "$(basename -- "$path")" in . | .. | /) return 1 ;; esac
  resolve_places
  target="$(resolved_path "$path")"
  if [ "$kind" = file ] && [ "$target" = "$place_module" ]; then echo "$place_module_domain"; return 0; fi
  if [ "$kind" = link ] && [ "$target" = "$place_link" ]; then echo machine; return 0; fi
  [ "$kind" = link ] && return 1
  # Inside the resource, factory, receipt, backup and state folders: their files and folders (the install puts no links there).
  for entry in "${place_folders[@]}"; do
    domain="${entry%% *}" folder="${entry#* }"
    if is_within "$target" "$folder" && { [ "$kind" = dir ] || [ "$target" != "$folder" ]; }; then
      echo "$domain"; return 0
    fi
  done
  [ "$kind" = dir ] || return 1
  for entry in "${place_ways[@]}"; do
    domain="${entry%% *}" folder="${entry#* }"
    is_within "$folder" "$target" || continue
    if [ "$domain" = user ]; then root="$place_home"; else root="$place_machine_root"; fi
    if [ "$target" != "$root" ] && is_within "$target" "$root"; then echo "$domain"; return 0; fi
    for root in "${place_made_in[@]}"; do
      is_within "$target" "$root" && { echo "$domain"; return 0; }
    done
  done
  return 1
}

# sudo for a change inside the folder when the user may not change it; nothing otherwise.
sudo_for() {
  local folder="$1"
  while [ ! -e "$folder" ]; do folder="$(dirname "$folder")"; done
  if [ -w "$folder" ]; then return 0; fi
  command -v sudo >/dev/null || { echo "package-plugin: $folder is not writable and there is no sudo" >&2; return 1; }
  echo sudo
}

# The manifest's own folders are noted too, when the install makes them. Nothing is made for an install that
# check_places refuses.
manifest_begin() {
  local folder made=() kind path extra
  check_places || return 1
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

# Notes an entry of the install's places; what a program of the install made elsewhere (the product's own folders
# of the user, made when its engine starts) is none of the install's and stays out of the manifest.
manifest_note() {
  case "$2" in *$'\n'* | *$'\t'*) echo "package-plugin: refusing a path with a tab or a line break: $2" >&2; return 1 ;; esac
  install_place_of "$1" "$2" >/dev/null || return 0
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

# Removes what the manifest lists, the last written first; whatever was changed since is left where it is, and
# said, and so is an entry outside the install's places. sudo only for a machine place reached as the install named
# it: a link or ".." on the way may be the work of any program of the user.
uninstall_from_manifest() {
  if [ ! -f "$manifest_file" ]; then
    echo "package-plugin: nothing to remove: no record of an install ($manifest_file)"
    return 0
  fi
  local kind path extra domain target sudo kept=0 own_folders=()
  while IFS=$'\t' read -r kind path extra; do
    if ! domain="$(install_place_of "$kind" "$path")"; then
      echo "package-plugin: refused $(printf '%q' "$path"): not a place the install writes"
      kept=1
      continue
    fi
    target="$(resolved_path "$path")"
    # The folders that hold the manifest go last, after it.
    case "$(resolved_path "$manifest_file")" in "$target"/*) own_folders+=("$target"); continue ;; esac
    sudo=""
    if [ "$domain" = machine ] && [ "$target" = "$(realpath -m -s -- "$path")" ]; then
      sudo="$(sudo_for "$(dirname "$target")")" || return 1
    fi
    case "$kind" in
    file)
      [ -f "$target" ] && [ ! -L "$target" ] || continue
      if [ "$(sha256sum <"$target" | cut -d' ' -f1)" = "$extra" ]; then
        $sudo rm -f "$target" 2>/dev/null || { echo "package-plugin: kept $target: it could not be removed"; kept=1; }
      else echo "package-plugin: kept $target: it changed since it was installed"; kept=1; fi ;;
    link)
      [ -L "$target" ] || continue
      if [ "$(readlink "$target")" = "$extra" ]; then
        $sudo rm -f "$target" 2>/dev/null || { echo "package-plugin: kept $target: it could not be removed"; kept=1; }
      else echo "package-plugin: kept $target: it points elsewhere since it was installed"; kept=1; fi ;;
    dir)
      [ -d "$target" ] && [ ! -L "$target" ] || continue
      $sudo rmdir "$target" 2>/dev/null || { echo "package-plugin: kept $target: it is not empty"; kept=1; } ;;
    esac
  done < <(tac "$manifest_file")
  rm -f "$manifest_file"
  for path in "${own_folders[@]}"; do rmdir "$path" 2>/dev/null || true; done
  [ $kept = 0 ] && echo "removed: everything the install wrote"
  return 0
}
