# Sourced by scripts/package-plugin: every file, link and folder that `make install-plugin` writes goes through
# these functions, which note it in a manifest, so that `make uninstall-plugin` removes exactly that and nothing
# else: a file only while it still holds what the install wrote, a link only while it still points where the install
# pointed it, a folder only when the install made it and it is empty.
#
# The manifest: $XDG_STATE_HOME/Pindra3/installed-files (default ~/.local/state), one entry a line, fields split by a
# tab: "file PATH SHA256", "link PATH TARGET", "dir PATH". Installing again keeps the entries of the earlier install
# that are still on disk (the folders it made among them), with the newer entry for a path written again.
# Any program of the user may write the manifest: the uninstall takes from it only what lies in the install's own
# places of the user (install_place_of), and never removes through a link when it runs as root.
#
# What the install lays out for the whole machine (the product's own folder in the maker's folder, its files under
# the maker's shared theme folders, the link for Ardour, the folders it made on the way) is noted besides in the
# machine record, $resource_place/Pindra3/installed-files, written through sudo where the user may not write: the
# same entries, and one line "user MANIFEST UID NAME MODULE" for each install that uses them. Several users of the
# machine share that part: an uninstall takes its own line away, and only the last one removes the part, from the
# record alone (never from the user's manifest), and only where no link on the way leads elsewhere.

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
# In the maker's folder, which the maker's other products share, the install's are the product's own folder and what
# it lays out in the shared theme folders; the machine record lies in the product's own folder.
product_place="$resource_place/Pindra3"
theme_place="$resource_place/Themes"
machine_record="$product_place/installed-files"
record_new=""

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
  # The machine's places in the maker's folder as the install names them ("." and ".." gone, links as they are).
  named_resource="$(realpath -m -s -- "$resource_place")" named_product="$(realpath -m -s -- "$product_place")"
  named_theme="$(realpath -m -s -- "$theme_place")" named_module="$(realpath -m -s -- "$module_place")"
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

# The first part of the path, from the top down, that is a link: the folders above it, and the path itself when
# asked ("last"). Status 1 when there is none.
link_on_way() {
  local rest="${1#/}" part="" with_last="${2:-}"
  while [ -n "$rest" ]; do
    part="$part/${rest%%/*}"
    case "$rest" in */*) rest="${rest#*/}" ;; *) rest="" ;; esac
    [ -z "$rest" ] && [ -z "$with_last" ] && break
    if [ -L "$part" ]; then echo "$part"; return 0; fi
  done
  return 1
}

# Why the machine-wide entry (KIND PATH, PATH with no "." or "..") is none of the install's, on standard output with
# status 1; status 0 when it is. In the maker's folder the install's are the product's own folder and the shared
# theme folders (the record tells which files there the install laid out), and the maker's folder itself as a folder.
# DOMAIN, when given, is what install_place_of said of the entry.
machine_refusal() {
  local kind="$1" path="$2" domain="${3:-}"
  [ -n "$domain" ] || domain="$(install_place_of "$kind" "$path")"
  [ "$domain" = machine ] || { echo "not a place the install writes"; return 1; }
  if is_within "$path" "$named_resource"; then
    is_within "$path" "$named_product" || is_within "$path" "$named_theme" ||
      { [ "$kind" = dir ] && [ "$path" = "$named_resource" ]; } ||
      { echo "another product's place in the maker's folder (Pindra3's are $product_place and what its install laid out in $theme_place)"; return 1; }
  fi
  return 0
}

# Reads the machine record: record_state is "root" when it may decide what is removed through sudo (a file reached
# through no link that only root may change), "own" when it is the user's own (a private root: nothing there needs
# sudo), else "none", with record_why saying why. Sets record_users (its "user" lines), record_entries (the
# others, in the order written) and record_paths (each entry's path).
record_load() {
  local record owner mode folder line kind path extra link
  record_state=none record_why="" record_users=() record_entries=()
  declare -g -A record_paths=()
  record="$(realpath -m -s -- "$machine_record")"
  folder="$(dirname "$record")"
  if link="$(link_on_way "$record" last)"; then
    record_why="the record $machine_record is reached through a link ($link)"; return 0
  fi
  [ -e "$record" ] || { record_why="no record of the machine-wide part at $machine_record"; return 0; }
  [ -f "$record" ] || { record_why="the record $machine_record is not a file"; return 0; }
  record_state=root
  for path in "$record" "$folder"; do
    read -r owner mode <<<"$(stat -c '%u %a' -- "$path")"
    [ "$owner" = 0 ] && (( (8#$mode & 8#022) == 0 )) || record_state=""
  done
  if [ -z "$record_state" ]; then
    if [ "$(id -u)" != 0 ] && [ "$(stat -c %u -- "$record")" = "$(id -u)" ]; then record_state=own
    else record_state=none record_why="the record $machine_record may be changed by others than root"; return 0; fi
  fi
  while IFS= read -r line; do
    IFS=$'\t' read -r kind path extra <<<"$line"
    case "$kind" in
    user) record_users+=("$line") ;;
    file | link | dir) record_entries+=("$line"); record_paths["$path"]=1 ;;
    esac
  done <"$record"
  return 0
}

# This install's line in the machine record: its manifest, whose install it is, and its module.
install_key() { realpath -m -- "$manifest_file"; }
record_user_line() {
  resolve_places
  printf 'user\t%s\t%s\t%s\t%s\n' "$(install_key)" "$(id -u)" "$(id -un 2>/dev/null || id -u)" "$named_module"
}

# "NAME (MANIFEST)" of a "user" line.
record_user_name() {
  local kind key uid name module
  IFS=$'\t' read -r kind key uid name module <<<"$1"
  echo "$name ($key)"
}

# Writes the record's lines (standard input) in its place, through sudo where the user may not write there.
record_write() {
  local sudo temporary
  sudo="$(sudo_for "$product_place")" || return 1
  temporary="$(mktemp)" || return 1
  cat >"$temporary"
  $sudo cp "$temporary" "$machine_record.part" && $sudo chmod 644 "$machine_record.part" &&
    $sudo mv -f "$machine_record.part" "$machine_record"
  local status=$?
  rm -f "$temporary"
  return $status
}

# What the machine record holds, in words: the product's folder, its theme files, the link, a module of the machine.
machine_summary() {
  resolve_places
  local line kind path extra parts=("$product_place") themes="" link="" module=""
  for line in "${record_entries[@]}"; do
    IFS=$'\t' read -r kind path extra <<<"$line"
    is_within "$path" "$named_theme" && [ "$kind" = file ] && themes="its files in $theme_place"
    [ "$kind" = link ] && link="$path"
    [ "$kind" = file ] && [ "$path" = "$named_module" ] && module="$path"
  done
  for line in "$themes" "$link" "$module"; do [ -n "$line" ] && parts+=("$line"); done
  local IFS=,
  echo "${parts[*]}" | sed 's/,/, /g'
}

# The manifest's own folders are noted too, when the install makes them. Nothing is made for an install that
# check_places refuses.
manifest_begin() {
  local folder made=() kind path extra
  check_places || return 1
  resolve_places
  folder="$(dirname "$manifest_file")"
  while [ ! -d "$folder" ]; do
    made=("$folder" "${made[@]}")
    folder="$(dirname "$folder")"
  done
  mkdir -p "$(dirname "$manifest_file")"
  manifest_new="$(mktemp "$manifest_file.XXXXXX")"
  record_new="$manifest_new.machine"
  : >"$record_new"
  record_load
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
  local domain path
  case "$2" in *$'\n'* | *$'\t'*) echo "package-plugin: refusing a path with a tab or a line break: $2" >&2; return 1 ;; esac
  domain="$(install_place_of "$1" "$2")" || return 0
  printf '%s\t%s\t%s\n' "$1" "$2" "${3:-}" >>"$manifest_new"
  # What the install lays out for the machine goes into its record too, as the path reads with no "." or "..".
  path="$(realpath -m -s -- "$2")"
  if [ "$domain" = machine ] && machine_refusal "$1" "$path" machine >/dev/null; then
    printf '%s\t%s\t%s\n' "$1" "$path" "${3:-}" >>"$record_new"
  fi
}

# Keeps the last entry of each path, in the order the paths were first written (folders before what they hold).
latest_entries() {
  awk -F '\t' '{ if (!($2 in last)) order[n++] = $2; last[$2] = $0 } END { for (i = 0; i < n; i++) print last[order[i]] }'
}

manifest_commit() {
  [ -n "$manifest_new" ] && [ -f "$manifest_new" ] || return 0
  record_commit
  latest_entries <"$manifest_new" >"$manifest_new.sorted" && mv -f "$manifest_new.sorted" "$manifest_file" &&
    rm -f "$manifest_new"
}

# The machine record after this install: the earlier entries still on disk and this install's, the other installs'
# lines and this one's.
record_commit() {
  [ -n "$record_new" ] && [ -f "$record_new" ] || return 0
  if [ -s "$record_new" ] || [ ${#record_entries[@]} -gt 0 ]; then
    local link key line kind path extra
    if link="$(link_on_way "$(realpath -m -s -- "$machine_record")" last)"; then
      echo "package-plugin: the record of the machine-wide part was not written: $machine_record is reached through a link ($link)" >&2
    else
      install_dir "$product_place" || true
      key="$(install_key)"
      {
        for line in "${record_users[@]}"; do
          IFS=$'\t' read -r kind path extra <<<"$line"
          [ "$path" = "$key" ] || printf '%s\n' "$line"
        done
        record_user_line
        {
          for line in "${record_entries[@]}"; do
            IFS=$'\t' read -r kind path extra <<<"$line"
            if [ -e "$path" ] || [ -L "$path" ]; then printf '%s\n' "$line"; fi
          done
          cat "$record_new"
        } | latest_entries
      } | record_write || echo "package-plugin: the record of the machine-wide part could not be written: $machine_record" >&2
    fi
  fi
  rm -f "$record_new"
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
  local -A others=()
  install_dir "$target" || return 1
  resolve_places
  local named_target
  named_target="$(realpath -m -s -- "$target")"
  # A file that was in the maker's shared folders before, and that no install of the product laid out, is another
  # product's: the copy leaves it out of the lists.
  while IFS= read -r -d '' path; do
    path="$named_target/$path"
    if [ -e "$path" ] && is_within "$path" "$named_resource" && ! is_within "$path" "$named_product" &&
       [ -z "${record_paths[$path]:-}" ]; then
      others["$path"]=1
    fi
  done < <(cd "$source" && find . -type f -printf '%P\0')
  while IFS= read -r -d '' path; do
    [ -d "$target/$path" ] || manifest_note dir "$target/$path" || return 1
  done < <(cd "$source" && find . -mindepth 1 -type d -printf '%P\0' | sort -z)
  sudo="$(sudo_for "$target")" || return 1
  $sudo cp -R "$source/." "$target/" || return 1
  while IFS=' ' read -r -d '' sum path; do
    path="${path# }"
    [ -n "${others[$named_target/$path]:-}" ] && continue
    manifest_note file "$target/$path" "$sum" || return 1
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

# Removes one entry (KIND PATH EXTRA) with SUDO ("" or "sudo") while it is as the install left it; says what it keeps,
# and sets the caller's `kept`.
remove_entry() {
  local kind="$1" target="$2" extra="$3" sudo="$4"
  case "$kind" in
  file)
    [ -f "$target" ] && [ ! -L "$target" ] || return 0
    if [ "$(sha256sum <"$target" | cut -d' ' -f1)" = "$extra" ]; then
      $sudo rm -f "$target" 2>/dev/null || { echo "package-plugin: kept $target: it could not be removed"; kept=1; }
    else echo "package-plugin: kept $target: it changed since it was installed"; kept=1; fi ;;
  link)
    [ -L "$target" ] || return 0
    if [ "$(readlink "$target")" = "$extra" ]; then
      $sudo rm -f "$target" 2>/dev/null || { echo "package-plugin: kept $target: it could not be removed"; kept=1; }
    else echo "package-plugin: kept $target: it points elsewhere since it was installed"; kept=1; fi ;;
  dir)
    [ -d "$target" ] && [ ! -L "$target" ] || return 0
    $sudo rmdir "$target" 2>/dev/null || { echo "package-plugin: kept $target: it is not empty"; kept=1; } ;;
  esac
}

# sudo for a change of the machine's part in the folder, where the user may not change it and the record is root's.
machine_sudo() {
  local sudo
  sudo="$(sudo_for "$1")" || return 1
  if [ -n "$sudo" ] && [ "$record_state" != root ]; then
    echo "package-plugin: $1 needs sudo, and the record $machine_record is not root's" >&2; return 1
  fi
  echo "$sudo"
}

# Removes what the manifest lists in the user's places, the last written first; whatever was changed since is left
# where it is, and said, and so is an entry outside the install's places. The machine's part goes by its record:
# only the last install that uses it removes it; an earlier uninstall keeps it and says for whom.
uninstall_from_manifest() {
  if [ ! -f "$manifest_file" ]; then
    echo "package-plugin: nothing to remove: no record of an install ($manifest_file)"
    return 0
  fi
  local kind path extra domain target named reason kept=0 own_folders=() unrecorded=0 kept_for=""
  resolve_places
  record_load
  while IFS=$'\t' read -r kind path extra; do
    if ! domain="$(install_place_of "$kind" "$path")"; then
      echo "package-plugin: refused $(printf '%q' "$path"): not a place the install writes"
      kept=1
      continue
    fi
    named="$(realpath -m -s -- "$path")"
    if [ "$domain" = machine ]; then
      # Removed from the machine record below, never from this list, which any program of the user may write.
      if [ "$record_state" = none ]; then
        unrecorded=$((unrecorded + 1))
      elif ! reason="$(machine_refusal "$kind" "$named" machine)"; then
        echo "package-plugin: refused $(printf '%q' "$path"): $reason"
      elif [ -z "${record_paths[$named]:-}" ]; then
        echo "package-plugin: refused $(printf '%q' "$path"): the install did not lay it out (its record, $machine_record, does not list it)"
      else
        continue
      fi
      kept=1
      continue
    fi
    target="$(resolved_path "$path")"
    # The folders that hold the manifest go last, after it.
    case "$(resolved_path "$manifest_file")" in "$target"/*) own_folders+=("$target"); continue ;; esac
    # Root has no lesser rights to fall back on where a link of the user's leads elsewhere.
    if [ "$(id -u)" = 0 ] && [ "$target" != "$named" ]; then
      echo "package-plugin: kept $path: it is reached through a link (it lies at $target), and the uninstall runs as root"
      kept=1
      continue
    fi
    remove_entry "$kind" "$target" "$extra" ""
  done < <(tac "$manifest_file")
  rm -f "$manifest_file"
  # What the plug-in writes there of its own accord (its log) is not the install's: the folder stays for it.
  for path in "${own_folders[@]}"; do
    if [ -d "$path" ] && ! rmdir "$path" 2>/dev/null; then
      echo "package-plugin: kept $path: it is not empty"
      kept=1
    fi
  done
  uninstall_machine_part
  if [ $kept = 0 ]; then
    if [ -n "$kept_for" ]; then
      echo "removed: what the install wrote for $(id -un 2>/dev/null || id -u); the machine-wide part stays for $kept_for"
    else echo "removed: everything the install wrote"; fi
  fi
  return 0
}

# The machine's part, from its record: kept while another install uses it, else removed.
uninstall_machine_part() {
  if [ "$record_state" = none ]; then
    if [ $unrecorded -gt 0 ]; then
      echo "package-plugin: refused the $unrecorded machine-wide entries of $manifest_file: $record_why"
      kept=1
    fi
    return 0
  fi
  local key line kind path extra uid name module mine="" others=()
  key="$(install_key)"
  for line in "${record_users[@]}"; do
    IFS=$'\t' read -r kind path uid name module <<<"$line"
    if [ "$path" = "$key" ]; then mine="$line"; else others+=("$line"); fi
  done
  if [ -z "$mine" ]; then
    echo "package-plugin: kept the machine-wide part ($(machine_summary)): its record, $machine_record, lists no install" \
         "with $manifest_file"
    kept=1
  elif [ ${#others[@]} -gt 0 ]; then
    machine_part_keep
  else
    machine_part_remove
  fi
}

# An uninstall that is not the last: the part stays for the others, the record loses this install's line, and the
# link for Ardour, when it points at this install's module, goes to the module of the last other install.
machine_part_keep() {
  local line kind path extra uid name module mine_module whom="" entries=() sudo
  IFS=$'\t' read -r kind path uid name mine_module <<<"$mine"
  kept_for=""
  for line in "${others[@]}"; do
    IFS=$'\t' read -r kind path uid name module <<<"$line"
    whom="${whom:+$whom, }the install of $(record_user_name "$line")"
    kept_for="${kept_for:+$kept_for, }$name"
  done
  for line in "${record_entries[@]}"; do
    IFS=$'\t' read -r kind path extra <<<"$line"
    if [ "$kind" = link ] && [ -L "$path" ] && [ "$(readlink "$path")" = "$mine_module" ] && [ "$module" != "$mine_module" ] &&
       [ "$(resolved_path "$path")" = "$path" ] && sudo="$(machine_sudo "$(dirname "$path")")" &&
       $sudo ln -sfn "$module" "$path"; then
      echo "package-plugin: the link for Ardour, $path, now points at $name's plug-in, $module"
      line="$(printf 'link\t%s\t%s' "$path" "$module")"
    fi
    entries+=("$line")
  done
  printf '%s\n' "${others[@]}" "${entries[@]}" | record_write ||
    echo "package-plugin: the record $machine_record could not be written: it still names this install"
  echo "package-plugin: kept the machine-wide part ($(machine_summary)): $whom still uses it; the last uninstall" \
       "removes it"
}

# The last uninstall: what the record lists goes, the last written first, where no link on the way leads elsewhere;
# then the record, and the folders that held it.
machine_part_remove() {
  local i kind path extra target reason sudo deferred=()
  for ((i = ${#record_entries[@]} - 1; i >= 0; i--)); do
    IFS=$'\t' read -r kind path extra <<<"${record_entries[i]}"
    target="$(resolved_path "$path")"
    if [ "$path" != "$(realpath -m -s -- "$path")" ] || [ "$target" != "$path" ]; then
      echo "package-plugin: kept $(printf '%q' "$path"): it is reached through a link (it lies at $target)"
      kept=1
      continue
    fi
    if ! reason="$(machine_refusal "$kind" "$path")"; then
      echo "package-plugin: refused $(printf '%q' "$path") of the record $machine_record: $reason"
      kept=1
      continue
    fi
    case "$named_product/installed-files" in "$path"/*) deferred+=("$path"); continue ;; esac
    if ! sudo="$(machine_sudo "$(dirname "$path")" 2>&1)"; then
      echo "package-plugin: kept $path: ${sudo#package-plugin: }"
      kept=1
      continue
    fi
    remove_entry "$kind" "$path" "$extra" "$sudo"
  done
  if sudo="$(machine_sudo "$named_product")" && $sudo rm -f "$machine_record"; then
    for path in "${deferred[@]}"; do
      if sudo="$(machine_sudo "$(dirname "$path")")"; then remove_entry dir "$path" "" "$sudo"; else kept=1; fi
    done
  else
    echo "package-plugin: kept $machine_record: it could not be removed"
    kept=1
  fi
}
