# Sourced by scripts/package-plugin and scripts/install-machine-part: every file and folder that `make install-plugin`
# writes is noted in a manifest, so that `make uninstall-plugin` removes exactly that and nothing else: a file only
# while it still holds what the install wrote, a link only while it still points where the install pointed it, a
# folder only when the install made it and it is empty.
#
# The manifest: $XDG_STATE_HOME/Pindra3/installed-files (default ~/.local/state), one entry a line, fields split by a
# tab: "file PATH SHA256", "link PATH TARGET", "dir PATH". Installing again keeps the entries of the earlier install
# that are still on disk (the folders it made among them), with the newer entry for a path written again.
# Any program of the user may write the manifest: the uninstall takes from it only what lies in the install's own
# places of the user (the domains of classify_entries), and never removes through a link when it runs as root.
#
# What the install lays out for the whole machine (the product's own folder in the maker's folder, its files under
# the maker's shared theme folders, the machine's copy of the plug-in for Ardour, the folders it made on the way) is
# noted besides in the machine record, $resource_place/Pindra3/installed-files, which scripts/install-machine-part
# writes, through one sudo where the user may not write there: the same entries, and one line
# "user MANIFEST UID NAME MODULE" for each install that uses them. Several users of the machine share that part: an
# uninstall takes its own line away, and only the last one removes the part, from the record alone (never from the
# user's manifest), and only where no link on the way leads elsewhere. A line of a user whose account is gone from
# the machine no longer holds the part.
#
# One install or uninstall at a time: each holds a lock on the machine's folder (install_lock) from its first read of
# the manifest and the record to its last write, and a second one waits for it, within a bound.
#
# The work is done in bulk: one realpath and one sha256sum for all the entries of a step, never one program a line.

manifest_file="${XDG_STATE_HOME:-$HOME/.local/state}/Pindra3/installed-files"

# The places the install writes, as the environment names them (the install and the uninstall see the same one):
# the module, the machine's copy of it for Ardour, the maker's resource folder, the factory sound set's folder, the
# folders where the sound-set install keeps its receipt and the backups of presets a user changed (in the user's
# product folder, as the resource folder is not the user's to write), and the manifest's own folder. The resource
# tool makes the maker's folder under its name; the install checks that it does.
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
state_place="${manifest_file%/*}"
# In the maker's folder, which the maker's other products share, the install's are the product's own folder and what
# it lays out in the shared theme folders; the machine record lies in the product's own folder.
product_place="$resource_place/Pindra3"
theme_place="$resource_place/Themes"
machine_record="$product_place/installed-files"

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

# --- Paths, without a program per path.

# Sets the variable named $1 to the absolute path $2 with "." and ".." and doubled slashes gone, links as they are.
normal_path() {
  local -n normal_result="$1"
  local part normal_parts=() normal_split
  IFS=/ read -r -a normal_split <<<"$2"
  for part in "${normal_split[@]}"; do
    case "$part" in
    "" | .) ;;
    ..) [ ${#normal_parts[@]} -eq 0 ] || unset 'normal_parts[-1]' ;;
    *) normal_parts+=("$part") ;;
    esac
  done
  local IFS=/
  normal_result="/${normal_parts[*]}"
}

# Sets the variable named $1 to the path $2 without its trailing slashes ("/" stays "/").
trimmed_path() {
  local -n trimmed_result="$1"
  trimmed_result="${2%"${2##*[!/]}"}"
  [ -n "$trimmed_result" ] || trimmed_result=/
}

# Sets the variable named $1 to the folder that holds the path $2, as dirname says it.
parent_path() {
  local -n parent_result="$1"
  local path
  trimmed_path path "$2"
  case "$path" in
  / ) parent_result=/ ;;
  */*) parent_result="${path%/*}"; parent_result="${parent_result:-/}" ;;
  *) parent_result=. ;;
  esac
}

# Sets the array named $2 to the paths of the array named $1 with the links of the folders above them followed and
# "." and ".." gone; the last part of each stays as it is (a link entry names the link itself). One realpath for all.
resolved_paths() {
  local -n resolved_from="$1" resolved_to="$2"
  local i path folders=() folder
  resolved_to=()
  [ ${#resolved_from[@]} -gt 0 ] || return 0
  for path in "${resolved_from[@]}"; do
    parent_path folder "$path"
    folders+=("$folder")
  done
  mapfile -d '' -t resolved_to < <(realpath -m -z -- "${folders[@]}")
  # A path realpath could not answer for would shift every answer after it: then one at a time.
  if [ ${#resolved_to[@]} != ${#folders[@]} ]; then
    resolved_to=()
    for folder in "${folders[@]}"; do resolved_to+=("$(realpath -m -- "$folder" 2>/dev/null || echo "$folder")"); done
  fi
  for i in "${!resolved_from[@]}"; do
    trimmed_path path "${resolved_from[i]}"
    resolved_to[i]="${resolved_to[i]%/}/${path##*/}"
  done
}

# Whether $1 is $2 or lies inside it.
is_within() { case "$1" in "$2" | "$2"/*) return 0 ;; esac; [ "$2" = / ]; }

# The places as they resolve, worked out once, with one realpath for them all.
resolve_places() {
  [ -n "${place_home:-}" ] && return 0
  local made_in=() folder resolved
  for folder in "${VST_DIR:-}" "${XDG_DATA_HOME:-}" "${XDG_STATE_HOME:-}" "${VOXARUM_ROOT:-}"; do
    [ -n "$folder" ] && made_in+=("$folder")
  done
  mapfile -d '' -t resolved < <(realpath -m -z -- "$HOME" "$machine_root" "$resource_place" "$factory_place" \
    "$receipt_place" "$backup_place" "$state_place" "$manifest_file" "${made_in[@]}")
  place_home="${resolved[0]}" place_machine_root="${resolved[1]}" install_key="${resolved[7]}"
  place_made_in=("${resolved[@]:8}")
  local ends=("$module_place" "$link_place") ends_resolved
  resolved_paths ends ends_resolved
  place_module="${ends_resolved[0]}" place_link="${ends_resolved[1]}"
  place_module_domain=machine
  is_within "$place_module" "$place_home" && place_module_domain=user
  # Domain and folder: the folders that hold the install's files, and the folders on the way to them.
  place_folders=("machine ${resolved[2]}" "user ${resolved[3]}" "user ${resolved[4]}" "user ${resolved[5]}"
                 "user ${resolved[6]}")
  place_ways=("${place_folders[@]}" "$place_module_domain ${place_module%/*}" "machine ${place_link%/*}")
  # The machine's places in the maker's folder as the install names them ("." and ".." gone, links as they are).
  local absolute
  for folder in resource product theme module link; do
    case "$folder" in resource) absolute="$resource_place" ;; product) absolute="$product_place" ;;
      theme) absolute="$theme_place" ;; module) absolute="$module_place" ;; link) absolute="$link_place" ;; esac
    case "$absolute" in /*) ;; *) absolute="$PWD/$absolute" ;; esac
    normal_path "named_$folder" "$absolute"
  done
  return 0
}

# Sets, for the entries of the arrays entry_kind and entry_path, entry_domain ("user", "machine", or "" where the
# entry lies in none of the install's places), entry_target (its path as it resolves) and entry_named (its path with
# "." and ".." gone, links as they are). Folders also count when they lie between a place and the folder it is made
# in (the home, /usr/local or $VOXARUM_ROOT, or a folder the environment names for the install): the install makes
# them when they are missing.
classify_entries() {
  local i kind path target entry domain folder root name found
  resolve_places
  resolved_paths entry_path entry_target
  entry_domain=() entry_named=()
  for i in "${!entry_path[@]}"; do
    kind="${entry_kind[i]}" path="${entry_path[i]}" target="${entry_target[i]}" found=""
    entry_named[i]="$path"
    case "$path" in /*) normal_path "entry_named[$i]" "$path" ;; esac
    trimmed_path name "$path"
    name="${name##*/}"
    case "$kind" in file | link | dir) ;; *) entry_domain[i]=""; continue ;; esac
    case "$path" in /*) ;; *) entry_domain[i]=""; continue ;; esac
    case "$path" in *[[:cntrl:]]*) entry_domain[i]=""; continue ;; esac
    case "$name" in . | .. | "") entry_domain[i]=""; continue ;; esac
    if [ "$kind" = file ] && [ "$target" = "$place_module" ]; then found="$place_module_domain"
    elif [ "$kind" != dir ] && [ "$target" = "$place_link" ]; then found=machine
    elif [ "$kind" != link ]; then
      # Inside the resource, factory, receipt, backup and state folders: their files and folders (the install puts no
      # links there).
      for entry in "${place_folders[@]}"; do
        domain="${entry%% *}" folder="${entry#* }"
        if is_within "$target" "$folder" && { [ "$kind" = dir ] || [ "$target" != "$folder" ]; }; then
          found="$domain"; break
        fi
      done
      if [ -z "$found" ] && [ "$kind" = dir ]; then
        for entry in "${place_ways[@]}"; do
          domain="${entry%% *}" folder="${entry#* }"
          is_within "$folder" "$target" || continue
          if [ "$domain" = user ]; then root="$place_home"; else root="$place_machine_root"; fi
          if [ "$target" != "$root" ] && is_within "$target" "$root"; then found="$domain"; break; fi
          for root in "${place_made_in[@]}"; do
            is_within "$target" "$root" && { found="$domain"; break 2; }
          done
        done
      fi
    fi
    entry_domain[i]="$found"
  done
}

# Loads the lines (KIND TAB PATH TAB EXTRA, on standard input) into entry_kind, entry_path and entry_extra.
load_entries() {
  local kind path extra
  entry_kind=() entry_path=() entry_extra=()
  while IFS=$'\t' read -r kind path extra; do
    entry_kind+=("$kind") entry_path+=("$path") entry_extra+=("$extra")
  done
}

# Sets the associative array named $1 to the SHA-256 of each of the files that follow (those it could read), with
# one sha256sum for them all.
file_sums() {
  local -n sums_to="$1"
  shift
  local record sum path
  sums_to=()
  [ $# -gt 0 ] || return 0
  while IFS= read -r -d '' record; do
    sum="${record%% *}" path="${record#* }"
    sums_to["${path# }"]="$sum"
  done < <(sha256sum -z -- "$@" 2>/dev/null)
}

# Sets the associative array named $1 to the target of each of the links that follow, with one find for them all.
link_targets() {
  local -n targets_to="$1"
  shift
  local path target
  targets_to=()
  [ $# -gt 0 ] || return 0
  while IFS= read -r -d '' path && IFS= read -r -d '' target; do
    targets_to["$path"]="$target"
  done < <(find "$@" -maxdepth 0 -type l -printf '%p\0%l\0' 2>/dev/null)
}

# The arguments, one a line; nothing for none.
print_lines() { [ $# -eq 0 ] || printf '%s\n' "$@"; }

# Keeps the last entry of each path, in the order the paths were first written (folders before what they hold).
latest_entries() {
  awk -F '\t' '{ if (!($2 in last)) order[n++] = $2; last[$2] = $0 } END { for (i = 0; i < n; i++) print last[order[i]] }'
}

# Sets the variable named $1 to the nearest folder of the path $2 that exists: where a program that makes the path
# starts making folders.
existing_ancestor() {
  local -n ancestor_result="$1"
  ancestor_result="$2"
  while [ ! -d "$ancestor_result" ]; do parent_path ancestor_result "$ancestor_result"; done
}

# The user who runs this, by name (by number where the account has no name).
user_label() {
  [ -n "${user_label_cached:-}" ] || user_label_cached="$(id -un 2>/dev/null || echo "$EUID")"
  echo "$user_label_cached"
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

# --- One install or uninstall at a time.

# Holds the lock until the process ends: on the machine's folder (/usr/local, or $VOXARUM_ROOT), which stands before
# and after every install, so that no install has to leave a lock file behind. A second install or uninstall waits
# for the first, at most PINDRA3_INSTALL_WAIT seconds (default 300), and then gives up having changed nothing.
install_lock() {
  local folder wait="${PINDRA3_INSTALL_WAIT:-300}"
  existing_ancestor folder "$machine_root"
  exec {install_lock_fd}<"$folder" || { echo "package-plugin: $folder cannot be opened to take the install's lock" >&2; return 1; }
  flock -n "$install_lock_fd" && return 0
  echo "package-plugin: another install or uninstall of Pindra3 is running on this machine; waiting for it to end" \
       "(at most $wait s)" >&2
  flock -w "$wait" "$install_lock_fd" && return 0
  echo "package-plugin: another install or uninstall of Pindra3 on this machine still runs after $wait s (it holds" \
       "the lock on $folder, perhaps waiting for its sudo password); nothing was changed: run this again when it has" \
       "ended" >&2
  return 1
}

# --- The machine record.

# Whether the machine-wide entry (KIND PATH, PATH with no "." or "..") is one of the install's: status 1 when it is
# not, with refusal saying why. In the maker's folder the install's are the product's own folder and the shared theme
# folders (the record tells which files there the install laid out), and the maker's folder itself as a folder.
# DOMAIN is what classify_entries said of the entry.
machine_refusal() {
  local kind="$1" path="$2" domain="$3"
  refusal=""
  [ "$domain" = machine ] || { refusal="not a place the install writes"; return 1; }
  if is_within "$path" "$named_resource"; then
    is_within "$path" "$named_product" || is_within "$path" "$named_theme" ||
      { [ "$kind" = dir ] && [ "$path" = "$named_resource" ]; } ||
      { refusal="another product's place in the maker's folder (Pindra3's are $product_place and what its install laid out in $theme_place)"; return 1; }
  fi
  return 0
}

# Reads the machine record: record_state is "root" when it may decide what is removed through sudo (a file reached
# through no link that only root may change), "own" when it is the user's own (a private root: nothing there needs
# sudo), else "none", with record_why saying why. Sets record_users (its "user" lines), record_entries (the
# others, in the order written) and record_paths (each entry's path).
record_load() {
  local record owner mode line kind path extra link
  record_state=none record_why="" record_users=() record_entries=()
  declare -g -A record_paths=()
  resolve_places
  record="$machine_record"
  case "$record" in /*) ;; *) record="$PWD/$record" ;; esac
  normal_path record "$record"
  if link="$(link_on_way "$record" last)"; then
    record_why="the record $machine_record is reached through a link ($link)"; return 0
  fi
  [ -e "$record" ] || { record_why="no record of the machine-wide part at $machine_record"; return 0; }
  [ -f "$record" ] || { record_why="the record $machine_record is not a file"; return 0; }
  record_state=root
  while read -r owner mode; do
    [ "$owner" = 0 ] && (( (8#$mode & 8#022) == 0 )) || record_state=""
  done < <(stat -c '%u %a' -- "$record" "${record%/*}")
  if [ -z "$record_state" ]; then
    if [ "$EUID" != 0 ] && [ -O "$record" ]; then record_state=own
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

# Whether the record has a "user" line of this install.
record_lists_install() {
  local line kind key rest
  for line in "${record_users[@]}"; do
    IFS=$'\t' read -r kind key rest <<<"$line"
    [ "$key" != "$install_key" ] || return 0
  done
  return 1
}

# "NAME (MANIFEST)" of a "user" line.
record_user_name() {
  local kind key uid name module
  IFS=$'\t' read -r kind key uid name module <<<"$1"
  echo "$name ($key)"
}

# What the machine record holds, in words: the product's folder, its theme files, the plug-in for Ardour, a module
# of the machine.
machine_summary() {
  resolve_places
  local line kind path extra parts=("$product_place") themes="" link="" module=""
  for line in "${record_entries[@]}"; do
    IFS=$'\t' read -r kind path extra <<<"$line"
    is_within "$path" "$named_theme" && [ "$kind" = file ] && themes="its files in $theme_place"
    [ "$path" = "$named_link" ] && link="$path"
    [ "$kind" = file ] && [ "$path" = "$named_module" ] && module="$path"
  done
  for line in "$themes" "$link" "$module"; do [ -n "$line" ] && parts+=("$line"); done
  local IFS=,
  echo "${parts[*]}" | sed 's/,/, /g'
}

# --- The user's manifest.

# The manifest's own folders are noted too, when the install makes them. Nothing is made for an install that
# check_places refuses. The entries of an earlier install still on disk stay.
manifest_begin() {
  local folder made=() kind path extra
  check_places || return 1
  resolve_places
  manifest_lines=() manifest_notes=()
  folder="$state_place"
  while [ ! -d "$folder" ]; do
    made=("$folder" "${made[@]}")
    parent_path folder "$folder"
  done
  mkdir -p "$state_place" || return 1
  if [ -f "$manifest_file" ]; then
    while IFS=$'\t' read -r kind path extra; do
      if [ -e "$path" ] || [ -L "$path" ]; then manifest_lines+=("$kind"$'\t'"$path"$'\t'"$extra"); fi
    done <"$manifest_file"
  fi
  for folder in "${made[@]}"; do manifest_note dir "$folder"; done
  manifest_open=1
}

# Notes an entry (KIND PATH [EXTRA]); whether it is one of the install's places is asked when the manifest is written.
manifest_note() {
  case "$2" in *$'\n'* | *$'\t'*) echo "package-plugin: refusing a path with a tab or a line break: $2" >&2; return 1 ;; esac
  manifest_notes+=("$1"$'\t'"$2"$'\t'"${3:-}")
}

# Writes the manifest: the entries kept from an earlier install, and the notes that lie in the install's places
# (what a program of the install made elsewhere, the product's own folders of the user made when its engine starts,
# is none of the install's); those of the machine's places are left in machine_notes, for the record.
manifest_commit() {
  [ "${manifest_open:-}" = 1 ] || return 0
  manifest_open=""
  local temporary
  sort_notes
  manifest_lines+=("${place_notes[@]}")
  manifest_notes=()
  temporary="$(mktemp "$manifest_file.XXXXXX")" || return 1
  print_lines "${manifest_lines[@]}" | latest_entries >"$temporary" && mv -f "$temporary" "$manifest_file" ||
    { rm -f "$temporary"; return 1; }
}

# Makes the folder and every missing one above it, noting those it made.
install_dir() {
  local dir="$1" missing=()
  while [ ! -d "$dir" ]; do
    missing=("$dir" "${missing[@]}")
    parent_path dir "$dir"
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  mkdir -p -- "$1" || return 1
  for dir in "${missing[@]}"; do manifest_note dir "$dir" || return 1; done
}

# Copies one file, through a name beside it and a rename, so that a host scanning the folder never sees half of it;
# readable by every user, whatever the umask of the one who installs.
install_file() {
  local source="$1" target="$2" mode=644 sum
  install_dir "${target%/*}" || return 1
  [ -x "$source" ] && mode=755
  cp -- "$source" "$target.part" && chmod "$mode" -- "$target.part" && mv -f -- "$target.part" "$target" || return 1
  sum="$(sha256sum <"$target")" || return 1
  manifest_note file "$target" "${sum%% *}"
}

# The folders and files under the given folders, one a line ("d PATH" or "f PATH"), the manifest's own left out;
# then, after a line "sums", what each file the manifest notes there holds now ("SHA256 PATH").
snapshot_tree() {
  local dir line kind path files=()
  local -A sums
  for dir in "$@"; do
    # What the user may not read (another product's closed folder) the sound-set tool cannot have written either.
    [ ! -d "$dir" ] || find "$dir" \( -type d -printf 'd %p\n' -o -type f -printf 'f %p\n' \) 2>/dev/null || true
  done | { grep -v -F " $state_place" || true; } | sort -u
  echo sums
  for line in "${manifest_lines[@]}" "${manifest_notes[@]}"; do
    IFS=$'\t' read -r kind path _ <<<"$line"
    [ "$kind" = file ] && [ -f "$path" ] || continue
    for dir in "$@"; do
      case "$path" in "$dir"/*) files+=("$path"); break ;; esac
    done
  done
  file_sums sums "${files[@]}"
  for path in "${files[@]}"; do [ -n "${sums[$path]:-}" ] && echo "${sums[$path]} $path"; done
  return 0
}

# Notes what a program wrote under the folders since the snapshot: folders and files that were not there, and files
# of an earlier install that it wrote again. Nothing else: what was there before stays out of the uninstall's reach,
# and so do the backups the program keeps of files a user changed.
note_new_since() {
  local before="$1" kind path sum files=() earlier=()
  local -A now before_sums
  shift
  while IFS=' ' read -r kind path; do
    case "$kind" in
    d) manifest_note dir "$path" || return 1 ;;
    f) case "$path" in */Backups/*) continue ;; esac
       files+=("$path") ;;
    esac
  done < <(comm -13 <(sed '/^sums$/,$d' "$before") <(snapshot_tree "$@" | sed '/^sums$/,$d'))
  while IFS=' ' read -r sum path; do
    [ -f "$path" ] || continue
    before_sums["$path"]="$sum"
    earlier+=("$path")
  done < <(sed '1,/^sums$/d' "$before")
  file_sums now "${files[@]}" "${earlier[@]}"
  for path in "${files[@]}"; do
    [ -n "${now[$path]:-}" ] && { manifest_note file "$path" "${now[$path]}" || return 1; }
  done
  for path in "${earlier[@]}"; do
    [ -n "${now[$path]:-}" ] && [ "${now[$path]}" != "${before_sums[$path]}" ] &&
      { manifest_note file "$path" "${now[$path]}" || return 1; }
  done
  return 0
}

# --- The machine-wide step, run by scripts/install-machine-part (as root through sudo where it needs it).

# Whether the machine-wide step needs root: the user is not root, and some folder it writes is not the user's to
# write, or the record is root's.
machine_needs_sudo() {
  [ "$EUID" != 0 ] || return 1
  local folder folders=("${link_place%/*}" "$resource_place" "$product_place")
  [ "$place_module_domain" = user ] || folders+=("${module_place%/*}")
  for folder in "${folders[@]}"; do
    existing_ancestor folder "$folder"
    [ -w "$folder" ] || return 0
  done
  [ -e "$machine_record" ] && [ ! -O "$machine_record" ] && return 0
  return 1
}

# Runs scripts/install-machine-part with the arguments, with the environment that names the places and who installs,
# through sudo when it needs root: the one sudo of an install or an uninstall.
run_machine_part() {
  local env=(HOME="$HOME" PINDRA3_INSTALLER="$EUID $(user_label)") var
  for var in VST_DIR XDG_STATE_HOME XDG_DATA_HOME VOXARUM_ROOT; do
    [ -z "${!var+set}" ] || env+=("$var=${!var}")
  done
  if machine_needs_sudo; then
    command -v sudo >/dev/null ||
      { echo "package-plugin: the machine-wide part needs root, and there is no sudo" >&2; return 1; }
    sudo -- env "${env[@]}" bash "$script_dir/install-machine-part" "$@"
  else
    env "${env[@]}" bash "$script_dir/install-machine-part" "$@"
  fi
}

# --- Removing.

# Removes the entries of the given indices (of entry_kind, entry_target, entry_extra), the last written first, each
# only while it is as the install left it; says what it keeps, and sets the caller's `kept`. One sha256sum, one
# find, one rm and one rmdir for them all.
remove_entries() {
  local i target files=() links=() removed=() folders=()
  local -A sums targets
  for i in "$@"; do
    target="${entry_target[i]}"
    case "${entry_kind[i]}" in
    file) [ -f "$target" ] && [ ! -L "$target" ] && files+=("$target") ;;
    link) [ -L "$target" ] && links+=("$target") ;;
    esac
  done
  file_sums sums "${files[@]}"
  link_targets targets "${links[@]}"
  for i in "$@"; do
    target="${entry_target[i]}"
    case "${entry_kind[i]}" in
    file)
      [ -f "$target" ] && [ ! -L "$target" ] || continue
      if [ "${sums[$target]:-}" = "${entry_extra[i]}" ]; then removed+=("$target")
      else echo "package-plugin: kept $target: it changed since it was installed"; kept=1; fi ;;
    link)
      [ -L "$target" ] || continue
      if [ "${targets[$target]-}" = "${entry_extra[i]}" ]; then removed+=("$target")
      else echo "package-plugin: kept $target: it points elsewhere since it was installed"; kept=1; fi ;;
    dir)
      [ -d "$target" ] && [ ! -L "$target" ] && folders+=("$target") ;;
    esac
  done
  [ ${#removed[@]} -eq 0 ] || rm -f -- "${removed[@]}" 2>/dev/null || true
  for target in "${removed[@]}"; do
    if [ -e "$target" ] || [ -L "$target" ]; then echo "package-plugin: kept $target: it could not be removed"; kept=1; fi
  done
  # Each folder after those it held, as the manifest lists them.
  [ ${#folders[@]} -eq 0 ] || rmdir -- "${folders[@]}" 2>/dev/null || true
  for target in "${folders[@]}"; do
    [ -d "$target" ] && { echo "package-plugin: kept $target: it is not empty"; kept=1; }
  done
  return 0
}

# Removes what the manifest lists in the user's places, the last written first; whatever was changed since is left
# where it is, and said, and so is an entry outside the install's places. The machine's part goes by its record
# (scripts/install-machine-part): only the last install that uses it removes it; an earlier uninstall keeps it and
# says for whom.
uninstall_from_manifest() {
  if [ ! -f "$manifest_file" ]; then
    echo "package-plugin: nothing to remove: no record of an install ($manifest_file)"
    return 0
  fi
  install_lock || return 1
  # Another uninstall may have gone first while this one waited.
  if [ ! -f "$manifest_file" ]; then
    echo "package-plugin: nothing to remove: no record of an install ($manifest_file)"
    return 0
  fi
  local i kind path target named quoted kept=0 own_folders=() unrecorded=0 removable=() status="" line
  local entry_kind entry_path entry_extra entry_domain entry_target entry_named manifest_named=("$manifest_file") manifest_at
  resolve_places
  record_load
  resolved_paths manifest_named manifest_at
  load_entries < <(tac "$manifest_file")
  classify_entries
  for i in "${!entry_path[@]}"; do
    kind="${entry_kind[i]}" path="${entry_path[i]}" target="${entry_target[i]}" named="${entry_named[i]}"
    printf -v quoted '%q' "$path"
    if [ -z "${entry_domain[i]}" ]; then
      echo "package-plugin: refused $quoted: not a place the install writes"
      kept=1
      continue
    fi
    if [ "${entry_domain[i]}" = machine ]; then
      # Removed from the machine record, never from this list, which any program of the user may write.
      if [ "$record_state" = none ]; then
        unrecorded=$((unrecorded + 1))
      elif ! machine_refusal "$kind" "$named" machine; then
        echo "package-plugin: refused $quoted: $refusal"
      elif [ -z "${record_paths[$named]:-}" ]; then
        echo "package-plugin: refused $quoted: the install did not lay it out (its record, $machine_record, does not list it)"
      else
        continue
      fi
      kept=1
      continue
    fi
    # The folders that hold the manifest go last, after it.
    case "${manifest_at[0]}" in "$target"/*) own_folders+=("$target"); continue ;; esac
    # Root has no lesser rights to fall back on where a link of the user's leads elsewhere.
    if [ "$EUID" = 0 ] && [ "$target" != "$named" ]; then
      echo "package-plugin: kept $path: it is reached through a link (it lies at $target), and the uninstall runs as root"
      kept=1
      continue
    fi
    removable+=("$i")
  done
  remove_entries "${removable[@]}"

  # The machine's part, from its record: kept while another install uses it, else removed.
  local stays_for=""
  if [ "$record_state" = none ]; then
    if [ $unrecorded -gt 0 ]; then
      echo "package-plugin: refused the $unrecorded machine-wide entries of $manifest_file: $record_why"
      kept=1
    fi
  elif ! record_lists_install; then
    echo "package-plugin: kept the machine-wide part ($(machine_summary)): its record, $machine_record, lists no install" \
         "with $manifest_file"
    kept=1
  else
    # Its last line says what it kept and for whom.
    while IFS= read -r line; do
      case "$line" in $'\t'status$'\t'*) status="$line" ;; *) echo "$line" ;; esac
    done < <(run_machine_part uninstall)
    if [ -z "$status" ]; then
      echo "package-plugin: the machine-wide part was not changed (the step above failed): the list of what was" \
           "installed stays, $manifest_file; run make uninstall-plugin again"
      return 1
    fi
    IFS=$'\t' read -r _ line stays_for <<<"$status"
    [ "$line" = 0 ] || kept=1
  fi
  rm -f "$manifest_file"
  # What the plug-in writes there of its own accord (its log) is not the install's: the folder stays for it.
  for path in "${own_folders[@]}"; do
    if [ -d "$path" ] && ! rmdir "$path" 2>/dev/null; then
      echo "package-plugin: kept $path: it is not empty"
      kept=1
    fi
  done
  if [ $kept = 0 ]; then
    if [ -n "$stays_for" ]; then
      echo "removed: what the install wrote for $(user_label); the machine-wide part stays for $stays_for"
    else echo "removed: everything the install wrote"; fi
  fi
  return 0
}

# --- The machine-wide step (scripts/install-machine-part), under the lock its caller holds.

# The identity of whom the step runs for, as the caller names it (through sudo, root runs it).
installer_identity() {
  if [ -n "${PINDRA3_INSTALLER:-}" ]; then read -r installer_uid installer_name <<<"$PINDRA3_INSTALLER"
  else installer_uid="$EUID" installer_name="$(user_label)"; fi
}

# Drops from record_users the installs of users whose account is gone from the machine (or whose id now belongs to
# someone else), and says so: they no longer hold the machine-wide part. An install made without an account name
# cannot be told from one that lost it, and stays.
record_prune_gone() {
  local line kind key uid name module ids=() staying=() account
  local -A accounts
  for line in "${record_users[@]}"; do
    IFS=$'\t' read -r kind key uid name module <<<"$line"
    [ "$name" = "$uid" ] || ids+=("$uid")
  done
  [ ${#ids[@]} -gt 0 ] || return 0
  while IFS=: read -r name _ uid _; do accounts["$uid"]="$name"; done < <(getent passwd "${ids[@]}")
  for line in "${record_users[@]}"; do
    IFS=$'\t' read -r kind key uid name module <<<"$line"
    account="${accounts[$uid]-}"
    if [ "$name" != "$uid" ] && [ "$account" != "$name" ]; then
      echo "package-plugin: the install of $name ($key) no longer holds the machine-wide part: $name (uid $uid) has" \
           "no account on this machine any more"
      record_changed=1
    else
      staying+=("$line")
    fi
  done
  record_users=("${staying[@]}")
}

# Writes the record: the other installs' lines, this install's line unless it is leaving ("leave"), and the entries
# (standard input), through a name beside it and a rename, readable by every user and changeable by its owner only.
record_write() {
  local leaving="${1:-}" line kind key rest temporary="$machine_record.part"
  {
    for line in "${record_users[@]}"; do
      IFS=$'\t' read -r kind key rest <<<"$line"
      [ "$key" = "$install_key" ] || printf '%s\n' "$line"
    done
    [ "$leaving" = leave ] ||
      printf 'user\t%s\t%s\t%s\t%s\n' "$install_key" "$installer_uid" "$installer_name" "$named_module"
    cat
  } >"$temporary" && chmod 644 -- "$temporary" && mv -f -- "$temporary" "$machine_record" ||
    { rm -f -- "$temporary"; return 1; }
}

# The record after an install: the earlier entries still on disk and this install's (machine_notes), the other
# installs' lines and this one's.
record_commit() {
  local link line kind path extra
  if link="$(link_on_way "$named_product/installed-files" last)"; then
    echo "package-plugin: the record of the machine-wide part was not written: $machine_record is reached through a link ($link)" >&2
    return 1
  fi
  {
    for line in "${record_entries[@]}"; do
      IFS=$'\t' read -r kind path extra <<<"$line"
      if [ -e "$path" ] || [ -L "$path" ]; then printf '%s\n' "$line"; fi
    done
    print_lines "${machine_notes[@]}"
  } | latest_entries | record_write ||
    { echo "package-plugin: the record of the machine-wide part could not be written: $machine_record" >&2; return 1; }
}

# Sorts the notes (manifest_notes) into those of the install's places (place_notes, for the user's manifest, as
# written) and those of the machine's, as they read with no "." or ".." (machine_notes, for the record).
sort_notes() {
  local i entry_kind entry_path entry_extra entry_domain entry_target entry_named
  place_notes=() machine_notes=()
  load_entries < <(print_lines "${manifest_notes[@]}")
  classify_entries
  for i in "${!entry_path[@]}"; do
    [ -n "${entry_domain[i]}" ] || continue
    place_notes+=("${entry_kind[i]}"$'\t'"${entry_path[i]}"$'\t'"${entry_extra[i]}")
    if [ "${entry_domain[i]}" = machine ] && machine_refusal "${entry_kind[i]}" "${entry_named[i]}" machine; then
      machine_notes+=("${entry_kind[i]}"$'\t'"${entry_named[i]}"$'\t'"${entry_extra[i]}")
    fi
  done
}

# Copies a folder's contents into the target folder, in one copy, one checksum run and one change of modes for all
# its files, which every user may read whatever the umask of the one who installs.
install_tree() {
  local source="$1" target="$2" rel path named_target files=() ours=() product_folders=() record
  local -A sums
  install_dir "$target" || return 1
  normal_path named_target "$target"
  # A file that was in the maker's shared folders before, and that no install of the product laid out, is another
  # product's: the copy leaves it out of the lists.
  while IFS= read -r -d '' rel; do
    path="$named_target/$rel"
    if [ -e "$path" ] && is_within "$path" "$named_resource" && ! is_within "$path" "$named_product" &&
       [ -z "${record_paths[$path]:-}" ]; then
      continue
    fi
    files+=("$rel") ours+=("$target/$rel")
  done < <(cd "$source" && find . -type f -printf '%P\0' | sort -z)
  while IFS= read -r -d '' rel; do
    [ -d "$target/$rel" ] || manifest_note dir "$target/$rel" || return 1
    is_within "$named_target/$rel" "$named_product" && product_folders+=("$target/$rel")
  done < <(cd "$source" && find . -mindepth 1 -type d -printf '%P\0' | sort -z)
  cp -R --no-preserve=mode -- "$source/." "$target/" || return 1
  [ ${#ours[@]} -eq 0 ] || chmod 644 -- "${ours[@]}" || return 1
  [ ${#product_folders[@]} -eq 0 ] || chmod 755 -- "${product_folders[@]}" || return 1
  [ ${#files[@]} -eq 0 ] || while IFS= read -r -d '' record; do
    path="${record#* }"
    sums["${path# }"]="${record%% *}"
  done < <(cd "$source" && sha256sum -z -- "${files[@]}")
  for rel in "${files[@]}"; do
    [ -n "${sums[$rel]:-}" ] || { echo "package-plugin: $source/$rel could not be read" >&2; return 1; }
    manifest_note file "$target/$rel" "${sums[$rel]}" || return 1
  done
}

# The install's machine-wide part: the resources, the machine's copy of the plug-in for Ardour (and the plug-in
# itself where its folder is the machine's), the record. What it wrote goes to standard output as manifest entries,
# also when it stops half-way.
machine_install() {
  local resources="$1" module="$2" status=0 record_changed=""
  umask 022
  installer_identity
  resolve_places
  record_load
  record_prune_gone >&2
  manifest_notes=()
  install_dir "$product_place" &&
    install_tree "$resources" "$resource_place" &&
    install_file "$module" "$link_place" &&
    { [ "$place_module_domain" = user ] || install_file "$module" "$module_place"; } || status=1
  sort_notes
  print_lines "${place_notes[@]}"
  # Without its record the part stays installed, and says so; the uninstall then leaves it for the hand.
  record_commit || true
  return $status
}

# Notes entries (standard input, as machine_notes) in the record as this install's.
machine_record_more() {
  local line record_changed=""
  installer_identity
  resolve_places
  record_load
  record_prune_gone >&2
  machine_notes=()
  while IFS= read -r line; do machine_notes+=("$line"); done
  record_commit
}

# The uninstall's machine-wide part, from the record: this install's line goes; the part stays while another install
# uses it, else it is removed. Its last line: TAB "status" TAB KEPT (0 when it kept nothing) TAB the names it stays
# for.
machine_uninstall() {
  local line kind key uid name module mine="" others=() kept=0 stays_for="" whom="" summary record_changed=""
  installer_identity
  resolve_places
  record_load
  if [ "$record_state" = none ]; then
    echo "package-plugin: kept the machine-wide part: $record_why"
    printf '\tstatus\t1\t\n'
    return 0
  fi
  record_prune_gone
  summary="$(machine_summary)"
  for line in "${record_users[@]}"; do
    IFS=$'\t' read -r kind key uid name module <<<"$line"
    if [ "$key" = "$install_key" ]; then mine="$line"; else others+=("$line"); fi
  done
  if [ -z "$mine" ]; then
    echo "package-plugin: kept the machine-wide part ($summary): its record, $machine_record, lists no install with" \
         "$manifest_file"
    kept=1
    [ -z "$record_changed" ] || print_lines "${record_entries[@]}" | record_write leave || kept=1
  elif [ ${#others[@]} -gt 0 ]; then
    for line in "${others[@]}"; do
      IFS=$'\t' read -r kind key uid name module <<<"$line"
      whom="${whom:+$whom, }the install of $(record_user_name "$line")"
      stays_for="${stays_for:+$stays_for, }$name"
    done
    print_lines "${record_entries[@]}" | record_write leave ||
      { echo "package-plugin: the record $machine_record could not be written: it still names this install"; kept=1; }
    echo "package-plugin: kept the machine-wide part ($summary): $whom still uses it; the last uninstall removes it"
  else
    machine_part_remove
    [ $kept = 0 ] && echo "removed: the machine-wide part ($summary): no other install on this machine uses it"
  fi
  printf '\tstatus\t%s\t%s\n' "$kept" "$stays_for"
}

# The last uninstall: what the record lists goes, the last written first, where no link on the way leads elsewhere;
# then the record, and the folders that held it.
machine_part_remove() {
  local i kind path target quoted removable=() deferred=()
  local entry_kind entry_path entry_extra entry_domain entry_target entry_named
  load_entries < <(print_lines "${record_entries[@]}" | tac)
  classify_entries
  for i in "${!entry_path[@]}"; do
    kind="${entry_kind[i]}" path="${entry_path[i]}" target="${entry_target[i]}"
    printf -v quoted '%q' "$path"
    if [ "$path" != "${entry_named[i]}" ] || [ "$target" != "$path" ]; then
      echo "package-plugin: kept $quoted: it is reached through a link (it lies at $target)"
      kept=1
      continue
    fi
    if ! machine_refusal "$kind" "$path" "${entry_domain[i]}"; then
      echo "package-plugin: refused $quoted of the record $machine_record: $refusal"
      kept=1
      continue
    fi
    case "$named_product/installed-files" in "$path"/*) deferred+=("$i"); continue ;; esac
    removable+=("$i")
  done
  remove_entries "${removable[@]}"
  if rm -f -- "$machine_record"; then
    remove_entries "${deferred[@]}"
  else
    echo "package-plugin: kept $machine_record: it could not be removed"
    kept=1
  fi
}
