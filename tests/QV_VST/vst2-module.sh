#!/usr/bin/env bash
# The module as it ships: the plain Release build with the static dependencies (the sanitizer build's module needs
# the sanitizer runtime and could load in no host), checked from outside.
#   vst2-module.sh build|current|links|isolated|package|version SOURCE_DIR PLAIN_DIR WORK_DIR
# build: makes the static dependencies (cached in SOURCE_DIR/build/static-deps, or STATIC_DEPS_CACHE) and the plain
#        build of the module, the chord player, the effect-switch probe, the resource tool and the browser list
#        (ccache keeps it cheap). A warning of GCC's in our own sources fails it (the static dependencies are built
#        apart, without our warnings).
#        A build step (the target pindra3_plain_module), not a test: from cold it costs some 600 CPU-seconds.
# current: the plain build is there and no older than the sanitised build's module and tools, so that the checks
#        below and the real-host tests play the module of the sources the other tests try.
# links: the module needs no library outside the list every Linux desktop has and exports only the two entry points.
# isolated: the module plays a chord in a root that holds only those libraries (and what they need themselves).
# package: the package, unpacked into a fresh folder, and the installed build play the same chord; the resources
#          land where the product looks for them.
# package_tmpfs: the same with /tmp a tmpfs (as most distributions have it), so that the package's and the resource
#          tool's temporary folders lie on another file system than the sources and the build.
# version: a host reads the package's version from the module (MusE's scanner; skipped where MusE is not installed).
# Exit 3 (skipped) only where the check cannot run on this machine: isolated and package_tmpfs need root for a mount
# namespace.
set -uo pipefail
check="$1" source="$2" plain="$3" work="$4"
module="$plain/vst/Pindra3.so"
chord="$plain/tools/vst2_chord"
plain_targets=(pindra3_vst2 vst2_chord vst2_effect_switch pindra3_resources pindra3_factory_soundset pindra3_browser_list)

# The libraries a module may need: the C library family, the X11 family, fontconfig, FreeType and cairo.
allowed=(libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 ld-linux-x86-64.so.2
         libX11.so.6 libxcb.so.1 libXext.so.6 libXrandr.so.2 libXfixes.so.3 libXcursor.so.1
         libfontconfig.so.1 libfreetype.so.6 libcairo.so.2)
entry_points="VSTPluginMain VSTPluginMain20354"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Prints one line per fault of a shared object: a needed library off the list, an exported symbol other than the
# entry points. Nothing means clean.
link_faults() {
  local so="$1" lib symbol
  while read -r lib; do
    [[ " ${allowed[*]} " == *" $lib "* ]] || echo "needs $lib"
  done < <(readelf -d -W "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  while read -r symbol; do
    [[ " $entry_points " == *" $symbol "* ]] || echo "exports $symbol"
  done < <(readelf --dyn-syms -W "$so" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") { sub(/@.*/, "", $8); print $8 }')
}

case "$check" in
build)
  deps="${STATIC_DEPS_CACHE:-$source/build/static-deps}"
  bash "$source/scripts/build-static-deps" "$deps" || fail "the static dependencies did not build"
  env -u LD_PRELOAD cmake -S "$source" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF \
      -DVOXARUM_SANITIZE=OFF -DVOXARUM_UNITY=ON -DVOXARUM_WERROR=ON -DVOXARUM_STATIC_DEPS="$deps" >/dev/null &&
    env -u LD_PRELOAD cmake --build "$plain" -j "${JOBS:-$(nproc)}" --target "${plain_targets[@]}" \
      >"$plain.log" 2>&1 || { tail -20 "$plain.log" >&2; fail "the plain build failed"; }
  # Ninja leaves an output alone when none of its own inputs changed, while the sanitised build may relink for a
  # source only it compiles (the commit stamped into the help text): the times say that this step ran to its end
  # after the sanitised build, which is what `current` asks.
  touch "$module" "$chord" "$plain/tools/pindra3_browser_list"
  echo "built $module ($(stat -c %s "$module") bytes)"
  ;;
current)
  # As for every test program, ctest runs what the last build made: this check only catches a build that stopped
  # before this step, which would leave the tests playing the module of older sources.
  how="build it with: cmake --build $(dirname "$plain") --target pindra3_plain_module (make test does)"
  for output in vst/Pindra3.so tools/vst2_chord tools/pindra3_browser_list; do
    [ -f "$plain/$output" ] || fail "the module as it ships is not built (no $plain/$output); $how"
    sanitised="$(dirname "$plain")/$output"
    [ ! "$plain/$output" -ot "$sanitised" ] ||
      fail "$plain/$output is older than the sanitised build's $output: the sources changed since; $how"
  done
  echo "OK $module is built and no older than the sanitised build"
  ;;
links)
  faults="$(link_faults "$module")"
  [ -z "$faults" ] || fail "$module: $(echo $faults)"
  echo "OK $module needs only: $(readelf -d -W "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')"
  # The check itself finds what it looks for: a library that needs its own dependencies and exports its API.
  probe="$(ldconfig -p | awk '$1 == "libzip.so.4" { print $NF; exit }')"
  if [ -n "$probe" ]; then
    probe_faults="$(link_faults "$probe")"
    grep -q "^needs libz.so.1" <<<"$probe_faults" && grep -q "^exports zip_open" <<<"$probe_faults" ||
      fail "the check let $probe through: $(echo $probe_faults | head -c 300)"
  fi
  ;;
isolated)
  [ "$(id -u)" = 0 ] || { echo "SKIP: the isolated run needs a mount namespace, which needs root"; exit 3; }
  libdir="/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)"
  rm -rf "$work" && mkdir -p "$work/lib" "$work/empty"
  # The allowed libraries as the build machine has them, what they need themselves and the loader; the chord
  # player needs only the C library. In a mount namespace of its own, this folder stands in for the machine's.
  files=("$chord")
  for lib in "${allowed[@]}"; do
    path="$(ldconfig -p | awk -v n="$lib" '$1 == n && /x86-64/ { print $NF; exit }')"
    [ -n "$path" ] || fail "$lib is not installed here"
    files+=("$path")
  done
  { printf '%s\n' "${files[@]:1}"; for f in "${files[@]}"; do ldd "$f" | awk '/=> \// { print $3 } /^\t\/[^ ]*ld-linux/ { print $1 }'; done; } |
    while read -r lib; do basename "$lib"; basename "$(readlink -f "$lib")"; done | sort -u >"$work/libraries"
  while read -r name; do
    [ -e "$libdir/$name" ] || fail "$name is not in $libdir"
    cp -a "$libdir/$name" "$work/lib/"
  done <"$work/libraries"
  for name in boost fmt zip sqlite utf8proc fftw xml2 stdc++ icu; do
    ! ls "$work/lib" | grep -q "^lib$name" || fail "lib$name is among the libraries the run may see"
  done
  echo "isolated: $(wc -l <"$work/libraries") library files in $libdir (of $(ls "$libdir" | wc -l))"
  out="$(env -i HOME="$work" LD_LIBRARY_PATH="$work/empty" VOXARUM_ROOT="$work/root" unshare -m -- sh -c \
    'mount --bind "$1" "$2" && exec "$3" "$4" "$5"' isolated "$work/lib" "$libdir" "$chord" "$module" \
    "$work/chord.wav" 2>"$work/chord.err")"
  rc=$?
  [ $rc = 0 ] || { tail -20 "$work/chord.err" >&2; fail "the module did not play with only the allowed libraries (exit $rc)"; }
  echo "$out"
  ;;
package)
  rm -rf "$work" && mkdir -p "$work/unpacked" "$work/home"
  tarball="$(bash "$source/scripts/package-plugin" package "$plain" "$work/package")" || fail "make package failed"
  [[ "$(basename "$tarball")" =~ ^Pindra3-[0-9]+\.[0-9]+\.[0-9]+-linux-x86_64\.tar\.gz$ ]] ||
    fail "unexpected package name $tarball"
  tar -C "$work/unpacked" -xzf "$tarball" || fail "the package does not unpack"
  unpacked="$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d)"
  for f in Pindra3.so INSTALL.txt Resources/vost/Pindra3/Scripts/Pindra3.txt Resources/vost/Pindra3/Fonts/DejaVuSans.ttf \
           Resources/vost/Pindra3/Scripts/Pindra3Layout.txt Resources/vost/Pindra3/Fonts/DejaVuSans-LICENSE.txt \
           Resources/vost/Themes/Dark/Scripts/Pindra3.txt Resources/vost/Themes/Light/Scripts/Pindra3.txt \
           Resources/vost/Pindra3/Locale/en.krl-locale; do
    [ -s "$unpacked/$f" ] || fail "the package has no $f"
  done
  HOME="$work/home" VOXARUM_ROOT="$work/root" bash "$source/scripts/package-plugin" install "$plain" >/dev/null ||
    fail "make install-plugin failed"
  installed="$work/home/.vst/Pindra3.so"
  # The same files (the locale archive is built afresh each time, so its bytes may differ).
  # The factory sound set's install adds its own records (a receipt, a folder for backups) beside the resources, and
  # the install its record of what it laid out for the machine.
  diff <(cd "$unpacked/Resources" && find . | sort) \
    <(cd "$work/root/local" && find . | grep -vE '/Pindra3/(Backups|Receipts)(/|$)|^\./vost/Pindra3/installed-files$' | sort) >&2 ||
    fail "the installed resources differ from the package's"
  a="$(HOME="$work/home" VOXARUM_ROOT="$work/root" "$chord" "$unpacked/Pindra3.so" "$work/unpacked.wav")" || fail "the unpacked module did not play"
  # The installed build opens its editor first: with the resources where the product looks, its locale loads. The
  # log is asked for on the standard error, where the check reads it.
  b="$(HOME="$work/home" VOXARUM_ROOT="$work/root" PINDRA3_LOG_TO_STDERR=1 "$chord" "$installed" "$work/installed.wav" \
    --editor 2>"$work/installed.log")" ||
    { tail -20 "$work/installed.log" >&2; fail "the installed module did not play"; }
  missing="ERROR(QV_Locale::getReader)"
  ! grep -F "$missing" "$work/installed.log" >&2 || fail "the installed editor did not find its locale"
  # Without the resources the same editor reports them missing: the log says so, and the check above means it.
  HOME="$work/home" VOXARUM_ROOT="$work/bare" PINDRA3_LOG_TO_STDERR=1 "$chord" "$installed" "$work/bare.wav" --editor \
    >/dev/null 2>"$work/bare.log"
  grep -qF "$missing" "$work/bare.log" || fail "an editor without resources did not report its locale missing"
  echo "unpacked:  $a"
  echo "installed: $b"
  level() { sed -n "s/.* $1=\([-0-9.inf]*\).*/\1/p" <<<"$2"; }
  for key in peak_dbfs rms_dbfs; do
    awk -v x="$(level $key "$a")" -v y="$(level $key "$b")" 'BEGIN { d = x - y; exit !(d <= 0.1 && d >= -0.1) }' ||
      fail "$key differs by more than 0.1 dB"
  done
  ;;
package_tmpfs)
  [ "$(id -u)" = 0 ] || { echo "SKIP: a tmpfs at /tmp of the check's own needs a mount namespace, which needs root"; exit 3; }
  # /tmp itself where it holds none of the check's folders; a clone under /tmp (a CI's mktemp -d) would vanish beneath
  # it, so there the temporary folders go to a tmpfs of the check's own, through TMPDIR.
  temporary=/tmp
  for folder in "$source" "$plain" "$work"; do
    case "$(realpath -m "$folder")/" in /tmp/*) temporary="$work.tmpfs" ;; esac
  done
  mkdir -p "$temporary"
  TMPDIR="$temporary" unshare -m --propagation private -- \
    sh -c 'mount -t tmpfs -o size=2g tmpfs "$TMPDIR" && exec bash "$@"' package-on-tmpfs "$0" package "$source" \
    "$plain" "$work"
  ;;
version)
  # MusE keeps the vendor version's byte 2 as the major version and its low 16 bits as the minor, minor and patch a
  # byte each (its listing prints (v >> 16).(v >> 8).(v & 255), which gives no x.0.0 for any x above 0); Ardour 7
  # reads no version of a VST 2 module at all.
  command -v muse_plugin_scan >/dev/null || { echo "SKIP: MusE's plug-in scanner is not installed"; exit 3; }
  expected="$(bash "$source/scripts/package-plugin" version)" || fail "no package version"
  rm -rf "$work" && mkdir -p "$work/home"
  : >"$work/muse.xml"
  HOME="$work/home" VOXARUM_ROOT="$work/root" muse_plugin_scan -t 16 -f "$module" -o "$work/muse.xml" \
    >"$work/scan.log" 2>&1 || { tail -20 "$work/scan.log" >&2; fail "MusE's scanner did not load the module"; }
  field() { sed -n "s:.*<$1>\([0-9]*\)</$1>.*:\1:p" "$work/muse.xml" | head -n1; }
  grep -q "<plugin " "$work/muse.xml" || fail "MusE's scanner listed no plug-in: $(cat "$work/muse.xml")"
  major="$(field pluginVersionMajor)" minor="$(field pluginVersionMinor)"
  found="${major:-0}.$(( ${minor:-0} >> 8 )).$(( ${minor:-0} & 255 ))"
  [ "$found" = "$expected" ] || fail "MusE reads version $found from the module, the package says $expected"
  listed="$(sed -n 's:.*<version>\(.*\)</version>.*:\1:p' "$work/muse.xml")"
  echo "OK MusE reads version $found from the module (its listing: $listed), the package says $expected"
  ;;
*) echo "unknown check $check" >&2; exit 2 ;;
esac
