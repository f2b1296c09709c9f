#!/usr/bin/env bash
# `make install-plugin` as a musician runs it, then Ardour as it comes: no LXVST_PATH, a home of its own.
#   vst2-install.sh SOURCE_DIR PLAIN_DIR WORK_DIR
# Ardour's own scanner indexes every plug-in on Ardour's built-in search path, as Ardour's "scan for plug-ins" does
# (the headless Ardour only reads that index), and Ardour must list the plug-in once, through the link the install
# made. Then `make uninstall-plugin` must take away what the install wrote and leave what others put beside it.
# The machine-wide folders are those of a private mount namespace (an empty /usr/local), never the machine's own.
# Exit 3 (skipped) when Ardour 7 is not installed or no mount namespace can be made.
set -uo pipefail
source="$1" plain="$2" work="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "${VST2_INSTALL_NAMESPACE:-}" ]; then
  command -v ardour7-lua >/dev/null && [ -x /usr/lib/ardour7/ardour-vst-scanner ] ||
    { echo "SKIP: Ardour 7 is not installed (apt-get install -y --no-install-recommends ardour)"; exit 3; }
  # Root makes a mount namespace of its own; anyone else through a user namespace, where they count as root.
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
  "${namespace[@]}" true 2>/dev/null ||
    { echo "SKIP: no private mount namespace here (${namespace[*]}), and the test must not write to /usr/local"; exit 3; }
  VST2_INSTALL_NAMESPACE=1 exec "${namespace[@]}" bash "$0" "$@"
fi

mount -t tmpfs tmpfs /usr/local || fail "no private /usr/local"
rm -rf "$work" && mkdir -p "$work"
export HOME="$work/home"
unset LXVST_PATH VST_PATH VST_DIR VOXARUM_ROOT XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
mkdir -p "$HOME"
link=/usr/local/lib/linux_vst/Pindra3.so
module="$HOME/.vst/Pindra3.so"
script="/usr/local/share/vost/Pindra3/Scripts/Pindra3.txt"

install_plugin() { bash "$source/scripts/package-plugin" install "$plain" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install-plugin failed"; }; }
uninstall_plugin() { bash "$source/scripts/package-plugin" uninstall >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log" >&2; fail "make uninstall-plugin failed"; }; }
# Every file, link and folder under the places the install writes to, one a line. The preset folders the plug-in
# makes for itself when Ardour's scanner runs it (/usr/local/share/Audio) hold the musician's presets: they are not
# the install's to take away.
snapshot() { find /usr/local "$HOME" -path /usr/local/share/Audio -prune -o -print | sort; }

# Ardour keeps its settings and its index of plug-ins in folders of its own, outside the home the install writes to.
ardour() {
  env XDG_CONFIG_HOME="$work/ardour/config" XDG_CACHE_HOME="$work/ardour/cache" XDG_DATA_HOME="$work/ardour/data" \
    XDG_RUNTIME_DIR="$work/ardour/run" "$@"
}
mkdir -p "$work/ardour/run" && chmod 700 "$work/ardour/run"
lua() { ardour timeout -k 5 300 ardour7-lua "$1" </dev/null >"$work/$2.log" 2>&1; }

# --- What others put in the same folders, which the uninstall must leave.
mkdir -p /usr/local/lib/linux_vst /usr/local/share/vost/Themes/Dark/Scripts "$HOME/.vst"
echo other >/usr/local/lib/linux_vst/other-notes.txt
echo other >/usr/local/share/vost/Themes/Dark/Scripts/Other.txt
echo other >"$HOME/.vst/Other.txt"
before="$(snapshot)"

install_plugin
[ -f "$module" ] && [ ! -L "$module" ] || fail "no module at $module"
[ "$(readlink "$link")" = "$module" ] || fail "$link is not a link to $module"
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
if not create_session ("$work/session", "scan", 48000) then print ("LIST_ERROR: no session") os.exit (1) end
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

# --- Installing again changes nothing of this; removing takes away all of it, and only that.
install_plugin
echo "edited by hand" >>/usr/local/share/vost/Pindra3/Scripts/Pindra3Layout.txt
uninstall_plugin
grep -q "kept /usr/local/share/vost/Pindra3/Scripts/Pindra3Layout.txt" "$work/uninstall.log" ||
  { cat "$work/uninstall.log" >&2; fail "the uninstall did not say it kept a file changed since the install"; }
rm /usr/local/share/vost/Pindra3/Scripts/Pindra3Layout.txt
rmdir /usr/local/share/vost/Pindra3/Scripts /usr/local/share/vost/Pindra3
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
echo "OK installed where Ardour looks, listed once by Ardour, removed without a trace"
