#!/usr/bin/env bash
# `make install-plugin` as a musician runs it, then Ardour as it comes: no LXVST_PATH, a home of its own.
#   vst2-install.sh SOURCE_DIR PLAIN_DIR WORK_DIR
# The musician is an ordinary user of the test's own (musician.sh), who installs with sudo for the machine-wide
# step, scans and lists with Ardour, and uninstalls; other makers' VST 2 plug-ins may be on the machine beside it
# (Debian's ZynAddSubFX and Dragonfly in the test hosts' packages), and the test judges only what is Pindra3's.
# Ardour's own scanner indexes every plug-in on Ardour's built-in search path, as Ardour's "scan for plug-ins" does
# (the headless Ardour only reads that index), and Ardour must list the plug-in once, at the machine's copy the
# install made. Then `make uninstall-plugin` must take away what the install wrote and leave what others put beside
# it. Then the preset browser of the installed product, opened by the musician, lists the factory presets with their
# tags. Last, a second musician, whose home is closed to the first as the first's is to it, installs from the first
# one's built folder with `make install-plugin`, and the first one's Ardour still loads the plug-in, also after the
# second one's uninstall.
# The machine-wide folders are those of a private mount namespace (an empty /usr/local), never the machine's own.
# Ardour must list the other makers' plug-ins on its search path beside Pindra3 (other-makers.sh).
# Exit 3 (skipped) when Ardour 7 is not installed, or no ordinary user with sudo can be made in a mount namespace,
# or (after all else has passed) when the other makers' plug-ins are not on Ardour's search path.
set -uo pipefail
source="$1" plain="$2" work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/musician.sh"
source "$here/other-makers.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "${VST2_INSTALL_NAMESPACE:-}" ]; then
  command -v ardour7-lua >/dev/null && [ -x /usr/lib/ardour7/ardour-vst-scanner ] ||
    { echo "SKIP: Ardour 7 is not installed (apt-get install -y --no-install-recommends ardour)"; exit 3; }
  reason="$(musician_can_be_made sudo)" || { echo "SKIP: $reason"; exit 3; }
  namespace=(unshare --mount --propagation private)
  "${namespace[@]}" true 2>/dev/null ||
    { echo "SKIP: no private mount namespace here (${namespace[*]}), and the test must not write to /usr/local"; exit 3; }
  VST2_INSTALL_NAMESPACE=1 exec "${namespace[@]}" bash "$0" "$@"
fi

# As on a machine, /usr/local is open to root only (a tmpfs is open to everyone unless told).
mount -t tmpfs -o mode=755 tmpfs /usr/local || fail "no private /usr/local"
rm -rf "$work" && mkdir -p "$work"
unset LXVST_PATH VST_PATH VST_DIR VOXARUM_ROOT XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
trap musician_cleanup EXIT
musician_make "$work" || fail "the test's own user could not be made"
musician_reach source "$source" && musician_reach plain "$plain" && musician_reach work "$work" ||
  fail "the user cannot reach the build"
echo "the musician: $musician_name (uid $musician_uid), home $HOME"
link=/usr/local/lib/linux_vst/Pindra3.so
module="$HOME/.vst/Pindra3.so"
script="/usr/local/share/vost/Pindra3/Scripts/Pindra3.txt"

install_plugin() { as_musician bash "$source/scripts/package-plugin" install "$plain" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install-plugin failed"; }; }
uninstall_plugin() { as_musician bash "$source/scripts/package-plugin" uninstall >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log" >&2; fail "make uninstall-plugin failed"; }; }
# Every file, link and folder under the places the install writes to, and the folders on the way to them, one a
# line: what is Pindra3's. What other plug-ins keep in the home (ZynAddSubFX's bank cache, made when Ardour's
# scanner runs it) is not, nor are the preset folders the plug-in makes for itself when Ardour's scanner runs it
# (/usr/local/share/Audio): they hold the musician's presets, not the install's to take away.
snapshot() {
  find /usr/local "$HOME" -path /usr/local/share/Audio -prune -o -print | while IFS= read -r path; do
    case "$path" in
    /usr/local* | "$HOME/.vst" | "$HOME/.vst/"* | "$HOME/.local" | "$HOME/.local/state" | "$HOME/.local/state/Pindra3" | \
      "$HOME/.local/state/Pindra3/"* | "$HOME/.local/share" | "$HOME/.local/share/Audio" | "$HOME/.local/share/Audio/"*)
      echo "$path" ;;
    esac
  done | sort
}

# Ardour keeps its settings and its index of plug-ins in folders of its own, outside the home the install writes to;
# what it runs, it runs as the musician.
ardour() {
  as_musician env XDG_CONFIG_HOME="$work/ardour/config" XDG_CACHE_HOME="$work/ardour/cache" XDG_DATA_HOME="$work/ardour/data" \
    XDG_RUNTIME_DIR="$work/ardour/run" "$@"
}
mkdir -p "$work/ardour/run" && chmod 700 "$work/ardour/run" && chown -R "$musician_uid:$musician_uid" "$work/ardour"
lua() { ardour timeout -k 5 300 ardour7-lua "$1" </dev/null >"$work/$2.log" 2>&1; }

# --- What others put in the same folders, which the uninstall must leave.
mkdir -p /usr/local/lib/linux_vst /usr/local/share/vost/Themes/Dark/Scripts
echo other >/usr/local/lib/linux_vst/other-notes.txt
echo other >/usr/local/share/vost/Themes/Dark/Scripts/Other.txt
as_musician sh -c 'mkdir -p "$HOME/.vst" && echo other >"$HOME/.vst/Other.txt"'
before="$(snapshot)"

install_plugin
[ -f "$module" ] && [ ! -L "$module" ] || fail "no module at $module"
[ -f "$link" ] && [ ! -L "$link" ] && cmp -s "$link" "$plain/vst/Pindra3.so" || fail "$link is not the machine's copy of the plug-in"
[ -s "$script" ] || fail "the resources are not in /usr/local/share/vost"

# --- Ardour's built-in search path, as it reports it.
cat >"$work/path.lua" <<'LUA'
print ("LXVST_PATH_DEFAULT=" .. ARDOUR.config ():get_plugin_path_lxvst ())
os.exit (0)
LUA
lua "$work/path.lua" path
search="$(sed -n 's/^LXVST_PATH_DEFAULT=//p' "$work/path.log")"
[ -n "$search" ] || { tail -20 "$work/path.log" >&2; fail "Ardour did not report its plug-in search path"; }
echo "Ardour's search path: $search"

# --- The scan: Ardour's scanner on every *.so in those folders and below, as Ardour's own scan runs it.
scanned=0
IFS=: read -r -a folders <<<"$search"
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' so; do
    ardour env LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 5 120 /usr/lib/ardour7/ardour-vst-scanner -f "$so" \
      >>"$work/scan.log" 2>&1
    scanned=$((scanned + 1))
  done < <(find -L "$folder" -name '*.so' -print0 2>/dev/null)
done
echo "scanned $scanned plug-in files"

# --- Ardour lists what it found, headless.
cat >"$work/list.lua" <<LUA
if not AudioEngine:set_backend ("None (Dummy)", "", "") then print ("LIST_ERROR: no Dummy backend") os.exit (1) end
if not create_session ("$work/ardour/session", "scan", 48000) then print ("LIST_ERROR: no session") os.exit (1) end
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
  if p.type == ARDOUR.PluginType.LXVST then print ("LISTED: " .. p.name .. "|" .. p.path) end
end
close_session ()
os.exit (0)
LUA
lua "$work/list.lua" list
listed="$(sed -n 's/^LISTED: //p' "$work/list.log")"
echo "Ardour lists: $(echo $listed)"
if [ "$(grep -c '^Pindra3|' <<<"$listed")" != 1 ] || ! grep -qxF "Pindra3|$link" <<<"$listed"; then
  grep -v '^  ' "$work/list.log" | tail -20 >&2
  tail -20 "$work/scan.log" >&2
  fail "Ardour did not list Pindra3 once, at $link"
fi
other_makers_on "${folders[@]}"
unlisted="$(other_makers_unlisted "$(cut -d'|' -f2- <<<"$listed")")"
[ -z "$unlisted" ] || fail "Ardour did not list, beside Pindra3, the other makers' plug-ins on its search path: $(echo $unlisted)"
beside=""
for file in "${other_makers[@]}"; do beside="${beside:+$beside, }$(grep -F "|$file" <<<"$listed" | head -n1 | cut -d'|' -f1) ($file)"; done

# --- Installing again changes nothing of this; removing takes away all of it, and only that.
install_plugin
echo "edited by hand" >>/usr/local/share/vost/Pindra3/Scripts/Pindra3Layout.txt
uninstall_plugin
grep -q "kept /usr/local/share/vost/Pindra3/Scripts/Pindra3Layout.txt" "$work/uninstall.log" ||
  { cat "$work/uninstall.log" >&2; fail "the uninstall did not say it kept a file changed since the install"; }
rm /usr/local/share/vost/Pindra3/Scripts/Pindra3Layout.txt
rmdir /usr/local/share/vost/Pindra3/Scripts /usr/local/share/vost/Pindra3
# The plug-in's log, written while Ardour's scanner ran it, is the musician's: the uninstall keeps it and its folder
# and says so; the musician removes it by hand.
state="$HOME/.local/state/Pindra3"
if [ -e "$state/Pindra3.log" ]; then
  grep -qxF "package-plugin: kept $state: it is not empty" "$work/uninstall.log" ||
    { cat "$work/uninstall.log" >&2; fail "the uninstall did not say it kept the folder that holds the plug-in's log"; }
  rm -f "$state/Pindra3.log" "$state/Pindra3.log.1"
  for folder in "$state" "$HOME/.local/state" "$HOME/.local"; do
    grep -qxF "$folder" <<<"$before" || rmdir "$folder" 2>/dev/null || true
  done
fi
after="$(snapshot)"
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") >&2
  fail "the uninstall did not leave the folders as they were before the install"
fi

# --- Into folders that do not exist yet: the uninstall takes away the folders the install made.
rm -rf /usr/local/lib/linux_vst /usr/local/share/vost "$HOME/.vst"
before="$(snapshot)"
install_plugin
uninstall_plugin
after="$(snapshot)"
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") >&2
  fail "the uninstall left what the install made"
fi
echo "installed where Ardour looks, listed once by Ardour, removed without a trace"

# --- The musician opens the installed product: its preset browser lists the factory presets, each with its tags.
install_plugin
mapfile -t factory < <(find "$source/soundsets/Pindra3 Factory" -name '*.kfp' -printf '%f\n' | sed 's/\.kfp$//' | sort)
[ ${#factory[@]} -gt 0 ] || fail "no factory presets in $source/soundsets"
as_musician "$plain/tools/pindra3_browser_list" 120 >"$work/browser.txt" 2>"$work/browser.log"
listed="$(sed -n 's/^preset //p' "$work/browser.txt")"
missing=() untagged=()
for name in "${factory[@]}"; do
  tags="$(awk -F '\t' -v name="$name" '$1 == name { print "listed:" $2; exit }' <<<"$listed")"
  if [ -z "$tags" ]; then missing+=("$name"); elif [ "$tags" = "listed:" ]; then untagged+=("$name"); fi
done
if [ ${#missing[@]} -gt 0 ] || [ ${#untagged[@]} -gt 0 ]; then
  { grep -v '^preset ' "$work/browser.txt" | head -n 20; tail -n 5 "$work/browser.log"; } >&2
  fail "the installed plug-in's preset browser, opened by $musician_name, lists $(( ${#factory[@]} - ${#missing[@]} )) of the" \
       "${#factory[@]} factory presets (missing: ${missing[*]:-none}; without tags: ${untagged[*]:-none})"
fi
echo "the preset browser lists the ${#factory[@]} factory presets with their tags for $musician_name"
# --- A second musician, home closed to the first, installs from the first one's built folder, which it may read
# and not write, with make install-plugin; the first one's Ardour still loads the plug-in from the machine's folder.
first=("$musician_uid" "$musician_home" "$musician_name")
as_first() { musician_uid="${first[0]}" musician_home="${first[1]}" musician_name="${first[2]}" "$@"; }
first_loads() {
  as_first ardour env LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 5 120 /usr/lib/ardour7/ardour-vst-scanner -f "$link" \
    >"$work/scan-first.log" 2>&1
  grep -q "Found Plugin: .*Pindra3" "$work/scan-first.log" ||
    { cat "$work/scan-first.log" >&2; ls -l "$link" >&2; fail "${first[2]}'s Ardour cannot load $link $1"; }
}
clone="$work/clone"
mkdir -p "$clone/build"
for part in Makefile scripts Projects skin tests soundsets; do ln -s "$source/$part" "$clone/$part"; done
ln -s "$plain" "$clone/build/release"
chown -h -R "$musician_uid:$musician_uid" "$clone"
musician_make "$work/second" || fail "the second musician could not be made"
as_musician make --no-print-directory -C "$clone" install-plugin >"$work/install-second.log" 2>&1 ||
  { cat "$work/install-second.log" >&2; fail "make install-plugin in the first musician's built folder failed for $musician_name"; }
first_loads "after $musician_name's install"
as_musician make --no-print-directory -C "$clone" uninstall-plugin >"$work/uninstall-second.log" 2>&1 ||
  { cat "$work/uninstall-second.log" >&2; fail "make uninstall-plugin failed for $musician_name"; }
first_loads "after $musician_name's uninstall"
echo "$musician_name installed from ${first[2]}'s built folder; ${first[2]}'s Ardour loads the plug-in after that install and its uninstall"
HOME="${first[1]}"
[ -z "$beside" ] || echo "beside Pindra3, Ardour lists the other makers' $beside"
other_makers_skip Ardour
echo "OK installed where Ardour looks, listed once by Ardour, removed without a trace; the browser lists the factory"
