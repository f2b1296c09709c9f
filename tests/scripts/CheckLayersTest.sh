#!/usr/bin/env bash
# The layer check passes on a copy of the tree and fails, naming the file and line, on each planted breach.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$source_dir" && git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' '*.inc' 'cmake/sources/*.cmake' \
  'scripts/view-rooms' 'docs/ARCHITECTURE.md' | tar -cf - -T -) | tar -xf - -C "$work/"
mkdir -p "$work/clean" && mv "$work"/* "$work/clean/" 2>/dev/null || true

"$source_dir/scripts/check-layers" --root "$work/clean" > "$work/clean.out" || {
  echo "FAIL: the check fails on the unchanged tree:"; cat "$work/clean.out"; exit 1; }

failures=0
# plant <name> <file> <line to append> <text the finding must contain>
plant() {
  local name=$1 file=$2 line=$3 expected=$4
  rm -rf "$work/copy" && cp -al "$work/clean" "$work/copy"
  mkdir -p "$(dirname "$work/copy/$file")"
  # The copy shares the clean tree's files: the planted one gets an inode of its own first.
  if [ -f "$work/copy/$file" ]; then
    cp "$work/copy/$file" "$work/copy/$file.own" && mv "$work/copy/$file.own" "$work/copy/$file"
  fi
  printf '%s\n' "$line" >> "$work/copy/$file"
  local lines; lines=$(wc -l < "$work/copy/$file")
  if "$source_dir/scripts/check-layers" --root "$work/copy" > "$work/out"; then
    echo "FAIL ($name): the check passed"; failures=$((failures + 1)); return
  fi
  if ! grep -F "$file:$lines: " "$work/out" | grep -qF "$expected"; then
    echo "FAIL ($name): expected '$file:$lines: ...$expected' in:"; cat "$work/out"; failures=$((failures + 1))
  fi
}
plant "upward include" QV_Files/Database/QV_PresetDatabase.cpp '#include "QV_View/ViewMan/QV_ViewMan.h"' \
  'QV_Files/ includes "QV_View/ViewMan/QV_ViewMan.h" of QV_View/, a higher layer'
plant "engine on the editor" Projects/Talvin3/Product/Pindra3_AudioMan.cpp '#include "QV_View/Drawing/QV_Context.h"' \
  'of QV_View/, a higher layer'
plant "sibling wrapper" QV_AAX/QV_AAX_Parameters.cpp '#include "QV_VST/common/QV_VST_base.h"' \
  'of the sibling wrapper QV_VST/'
plant "file in no tree" VoxarumFrame/Base/QV_STD_Assert.cpp '#include "Nowhere/Missing.h"' 'which is in no tree'
plant "control past its base" QV_View/Controls/Knobs/PlantedKnob.cpp '    viewMan_->requestControlRefresh();' \
  'a concrete control calls the view manager directly'
plant "control asks for the view manager" QV_View/Controls/Knobs/PlantedKnob.cpp '    if (getViewMan()) redraw();' \
  'a concrete control asks for the view manager'
plant "control includes the view manager" QV_View/Controls/Sliders/QV_View_Slider.cpp \
  '#include "QV_View/ViewMan/QV_ViewMan.h"' 'a concrete control includes the view manager'
plant "room against the order" QV_View/Drawing/QV_Colour.h '#include "QV_View/Controls/Knobs/QV_View_Knob.h"' \
  'which its line in scripts/view-rooms does not allow'
plant "room above the objects" QV_View/Objects/QV_GuiObject.cpp '#include "QV_View/Controls/Base/QV_ControlHost.h"' \
  'the room Objects includes "QV_View/Controls/Base/QV_ControlHost.h" of the room Controls/Base'
[ "$failures" -eq 0 ] && echo "check-layers: 9 planted breaches found, the clean tree passes"
exit "$failures"
