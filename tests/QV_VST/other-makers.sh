# Sourced by the real-host tests that scan as the host does, on its own search path: the other makers' VST 2
# plug-ins a musician's machine has beside Pindra3 (Debian's ZynAddSubFX and Dragonfly Reverb, which the test hosts'
# packages bring). The host must list each of them beside Pindra3; a test that finds one missing from the machine
# reports itself skipped for that reason once all else has passed, never passed.
#   other_makers_on FOLDERS...   sets other_makers to the files of those plug-ins that lie in the folders (or below,
#                                as hosts search), and other_makers_absent to the packages of those that do not
#   other_makers_unlisted LISTED prints, one a line, the files of other_makers that LISTED (the files the host lists,
#                                one a line) lacks
#   other_makers_skip HOST       when other_makers_absent is not empty: says why the test is skipped and exits 3

# Package, then the plug-in file it installs.
other_maker_plugins=("zynaddsubfx-vst ZynAddSubFX.so" "dragonfly-reverb-vst DragonflyHallReverb-vst.so")

other_makers_on() {
  local entry file found
  other_makers=() other_makers_absent=()
  for entry in "${other_maker_plugins[@]}"; do
    file="${entry#* }"
    found="$(find -L "$@" -name "$file" -type f -print -quit 2>/dev/null)"
    if [ -n "$found" ]; then other_makers+=("$found"); else other_makers_absent+=("${entry%% *}"); fi
  done
}

other_makers_unlisted() {
  local file
  for file in "${other_makers[@]}"; do
    grep -qxF "$file" <<<"$1" || echo "$file"
  done
}

other_makers_skip() {
  [ ${#other_makers_absent[@]} -gt 0 ] || return 0
  echo "SKIP: $1 played Pindra3, but not among the other makers' plug-ins a musician has: ${other_makers_absent[*]}" \
       "not installed where $1 looks (apt-get install -y ${other_makers_absent[*]})"
  exit 3
}
