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
# Every breach is planted in one copy of the tree and every lookalike in another, each copy checked once: each
# breach must be found at its own file and line.
rm -rf "$work/planted" "$work/spared" && cp -al "$work/clean" "$work/planted" && cp -al "$work/clean" "$work/spared"
: > "$work/expected"
# append <copy> <file> <lines>: appends the lines to the copy's file (an inode of its own first: the copies share the
# clean tree's files) and prints the number of the first.
append() {
  local copy=$1 file=$2 line=$3
  mkdir -p "$(dirname "$copy/$file")"
  if [ -f "$copy/$file" ] && [ "$(stat -c %h "$copy/$file")" -gt 1 ]; then
    cp "$copy/$file" "$copy/$file.own" && mv "$copy/$file.own" "$copy/$file"
  fi
  local before=0
  [ -f "$copy/$file" ] && before=$(wc -l < "$copy/$file")
  printf '%s\n' "$line" >> "$copy/$file"
  echo $((before + 1))
}
# plant <name> <file> <line to append> <text the finding must contain>
plant() {
  local number; number=$(append "$work/planted" "$2" "$3")
  printf '%s\t%s\t%s\n' "$1" "$2:$number: " "$4" >> "$work/expected"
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
plant "room above the objects" QV_View/Objects/QV_GuiObject.cpp '#include "QV_View/Controls/Host/QV_ControlHost.h"' \
  'the room Objects includes "QV_View/Controls/Host/QV_ControlHost.h" of the room Controls/Host'
# Message numbers, masks and modifier bits: a copy under any name, an alias of the table's name, a bare number
# handed over or tested in a receiveMessage, in the editor and in a test of it.
plant "local message number" QV_View/Controls/Knobs/QV_View_Knob.cpp 'constexpr uint32_t kKnobRefreshMessage = 75;' \
  'declares message number 75 as kKnobRefreshMessage'
plant "local modifier bit" QV_View/Controls/Sliders/QV_View_Slider_Input.cpp 'static constexpr uint32_t kFineShift = 1, kSnap = 3;' \
  'declares modifier bit 1 as kFineShift'
plant "right click as a constant" QV_View/EditTools/QV_EditToolShared.h 'inline constexpr uint32_t kRightButton = 2;' \
  'declares modifier bit 2 as kRightButton'
plant "local mask" QV_View/Drawing/QV_Colour.cpp 'constexpr uint32_t kColourBroadcastMask = 0x2000;' \
  'declares message mask 0x2000'
plant "alias of the table" tests/QV_View/Controls/Knobs/KnobTest.cpp 'constexpr uint32_t kLink = QV_ControlMessage::kModulationLink;' \
  'kLink renames QV_ControlMessage::kModulationLink'
plant "second table" QV_View/Controls/Panes/QV_View_Pane.h 'namespace QV_PaneMessage {' \
  'declares the message table QV_PaneMessage'
plant "bare number sent" QV_View/Controls/Knobs/QV_View_Knob.cpp 'void plantedSend(QV_Object& o) { o.sendToRegistry(2048, 75, 0, nullptr); }' \
  'sendToRegistry gets message number the bare number 75'
plant "bare mask sent" QV_View/Controls/Knobs/QV_View_Knob.cpp 'void plantedSend(QV_Object& o) { o.sendToRegistry(2048, QV_ControlMessage::kViewInitialized, 0, nullptr); }' \
  'sendToRegistry gets message mask the bare number 2048'
plant "foreign name sent" tests/QV_View/Controls/Knobs/KnobTest.cpp 'void planted(QV_ViewControl& c) { c.receiveMessage(nullptr, Knob::kRefresh, 0, nullptr); }' \
  'receiveMessage gets message number Knob::kRefresh, a name outside the table'
plant "bare number handled" QV_View/Controls/Knobs/QV_View_Knob.cpp 'void P::receiveMessage(QV_Object* s, uint32_t type, int32_t a, void* d) { if (type == 75) return; }' \
  'receiveMessage tests the type against the bare number 75'
# The same copies in the older forms, an include in angle brackets, a modifier bit tested as a number.
plant "modifier bit as static const" QV_View/Controls/Sliders/QV_View_Slider_Input.cpp 'static const uint32_t kFineShift = 1;' \
  'declares modifier bit 1 as kFineShift'
plant "message number in an enum" QV_View/Controls/Knobs/QV_View_Knob.h 'enum class PlantedMessages { kOther = 3, kKnobRefreshMessage = 75 };' \
  'declares message number 75 as kKnobRefreshMessage'
plant "modifier bit as a macro" QV_View/Controls/Knobs/QV_View_Knob.cpp '#define kCommandKey 8' \
  'declares modifier bit 8 as kCommandKey'
plant "upward include in brackets" QV_Files/Database/QV_PresetDatabase.cpp '#include <QV_View/ViewMan/QV_ViewMan.h>' \
  'QV_Files/ includes "QV_View/ViewMan/QV_ViewMan.h" of QV_View/, a higher layer'
plant "room order in brackets" QV_View/Drawing/QV_Colour.h '#include <QV_View/Controls/Knobs/QV_View_Knob.h>' \
  'which its line in scripts/view-rooms does not allow'
plant "bare modifier bit" QV_View/Controls/Knobs/QV_View_Knob.cpp 'bool plantedFine(uint32_t modifiers) { return (modifiers & 1u) != 0; }' \
  'tests modifier bit 1u as a bare number'
plant "bare modifier bit in the preset library" QV_Files/Folders/QV_PresetFileFolder.cpp 'bool plantedCopy(unsigned modifiers) { return (modifiers & 4) != 0; }' \
  'tests modifier bit 4 as a bare number'
plant "modifier bit copied in the preset library" QV_Files/Clipboard/QV_Clipboard.cpp 'constexpr int kCopyOption = 4;' \
  'declares modifier bit 4 as kCopyOption'
plant "bare modifier bit of a call" QV_View/Controls/Dials/QV_View_RadiusDial.cpp 'bool plantedMenu(const QV_ViewControl& c) { return c.getMouseDownModifiers() & 2; }' \
  'tests modifier bit 2 as a bare number'
# The other ways to write one: compared, masked under another name, an event's state, initialised directly, a macro
# in capitals.
plant "modifier bit compared" QV_View/Controls/Knobs/QV_View_Knob.cpp 'bool plantedMenu(uint32_t modifiers) { return modifiers == 2; }' \
  'tests modifier bit 2 as a bare number'
plant "key modifiers masked" QV_View/Controls/Sliders/QV_View_Slider_Input.cpp 'bool plantedFine(uint32_t keyMods) { return (keyMods & 1u) != 0; }' \
  'tests modifier bit 1u as a bare number'
plant "event state masked" QV_View/Controls/Dials/QV_View_RadiusDial.cpp 'bool plantedAlt(unsigned state) { return (state & 4) != 0; }' \
  'tests modifier bit 4 as a bare number'
plant "modifier bit initialised directly" QV_View/Controls/Sliders/QV_View_Slider_Input.cpp 'static const uint32_t kShiftKey(1);' \
  'declares modifier bit 1 as kShiftKey'
plant "modifier bit as a macro in capitals" QV_View/Controls/Knobs/QV_View_Knob.cpp '#define SHIFT_KEY 1' \
  'declares modifier bit 1 as SHIFT_KEY'
# A bare bit beside the table's names or in a group of bits, tested, joined or given to a variable of modifiers.
plant "bare bit joined to a table name" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'void plantedClick(QV_ViewControl& c) { c.onMouseDown(0, 0, QV_Keys::kShift | 4); }' \
  'joins modifier bit 4 to the table'"'"'s names as a bare number'
plant "bare bit before a table name" QV_View/Controls/Sliders/QV_View_Slider_Input.cpp \
  'constexpr uint32_t kPlantedFine = 8 | QV_Keys::kShift;' \
  'joins modifier bit 8 to the table'"'"'s names as a bare number'
plant "bare bit beside a group of table names" tests/QV_View/Controls/Knobs/KnobTest.cpp \
  'uint32_t plantedChord() { return (QV_Keys::kShift | QV_Keys::kControl) | 0x4u; }' \
  'joins modifier bit 0x4u to the table'"'"'s names as a bare number'
plant "bare bits in a group" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'bool plantedEither(uint32_t modifiers) { return (modifiers & (1 | 2)) != 0; }' \
  'tests modifier bit 1 as a bare number'
plant "group of bits before the modifiers" QV_View/Controls/Dials/QV_View_RadiusDial.cpp \
  'bool plantedBoth(uint32_t mods) { return ((2 | 8) & mods) != 0; }' \
  'tests modifier bit 2 as a bare number'
plant "group of bits compared" QV_Files/Folders/QV_PresetFileFolder.cpp \
  'bool plantedMove(unsigned modifiers) { return modifiers == (QV_Keys::kShift | QV_Keys::kOption) || modifiers != ~(4); }' \
  'tests modifier bit 4 as a bare number'
plant "bare bit given to the modifiers" tests/QV_View/Controls/Knobs/KnobTest.cpp \
  'void plantedEvent(QV_MouseEvent& event) { event.modifiers = 2; }' \
  'sets modifier bit 2 as a bare number'
plant "bare bit added to the modifiers" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'void plantedAdd(uint32_t& mods) { mods |= 8u; }' \
  'sets modifier bit 8u as a bare number'

# A door between a control and its host: a namespace of them, or one testing a control's host pointer.
plant "door namespace" QV_View/Controls/Knobs/QV_View_Knob.h 'namespace QV_KnobEditorAccess {' \
  'the namespace QV_KnobEditorAccess is a door to the editor'
plant "door on the host pointer" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'bool plantedDoor(const QV_ViewControl& c) { QV_ControlHost* editor = c.getHost(); return editor && editor->getEditMode(); }' \
  "a door tests a control's host pointer"
# A preference named by a group written out rather than by the key table, read or written, by a control or the
# view manager.
plant "preference read by a written-out group" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'bool plantedAnimations(QV_ControlHost& h) { return h.preferences().getPreferenceValue("AllViews", "Animations", 0); }' \
  'names a preference by a written-out group'
plant "preference written by a written-out group" QV_View/ViewMan/QV_ViewMan_Input.cpp \
  'void plantedKeyControl(QV_ViewMan& v) { v.setPreferenceValue( "AllViews", "KeyControl", "YES", 0, 1, true); }' \
  'names a preference by a written-out group'
append "$work/planted" QV_View/Controls/Dials/QV_View_RadiusDial.cpp '#define PLANTED_GROUP "AllViews"' > /dev/null
# The same group however it is spelled: a space before the parenthesis, a line break or a comment after it, a literal
# of another kind, in parentheses, cast or made a string, a name of the file's that holds it, the other preference
# calls, and a key of its own built from it.
while IFS='|' read -r name file line; do
  plant "$name" "$file" "$(printf '%b' "$line")" 'names a preference by a written-out group'
done <<'PLANTS'
group after a space|QV_View/Controls/Knobs/QV_View_Knob.cpp|bool plantedSpace(QV_ControlHost\& h) { return h.preferences().getPreferenceValue ("AllViews", "Animations", 0); }
group on the next line|QV_View/Controls/Sliders/QV_View_Slider_Input.cpp|bool plantedBreak(QV_ControlHost\& h) { return h.preferences().getPreferenceValue(\n    "AllViews", "Animations", 0); }
group after a comment|QV_View/Controls/Dials/QV_View_RadiusDial.cpp|bool plantedComment(QV_ControlHost\& h) { return h.preferences().getPreferenceValue(/* group */ "AllViews", "Animations", 0); }
group as a prefixed literal|QV_View/Controls/Knobs/QV_View_Knob.cpp|void plantedPrefix(QV_ViewMan\& v) { v.setPreferenceValue(u8"AllViews", "KeyControl", "YES", 0, 1, true); }
group as a raw literal|QV_View/Controls/Knobs/QV_View_Knob.cpp|void plantedRaw(QV_ViewMan\& v) { v.setPreferenceValueWithoutListeners(R"(AllViews)", "KeyControl", "YES", 0, 1, true); }
group in parentheses|QV_View/ViewMan/QV_ViewMan_Input.cpp|void plantedParentheses(QV_ViewMan\& v) { v.setPreferenceValue(("AllViews"), "KeyControl", "YES", 0, 1, true); }
group cast|QV_View/ViewMan/QV_ViewMan_Input.cpp|void plantedCast(QV_ViewMan\& v) { v.registerPreferenceListener(static_cast<const char*>("All"), "Convert Units", 0, nullptr); }
group made a string|QV_View/ViewMan/QV_ViewMan_Input.cpp|std::string plantedString(QV_ViewMan\& v) { return v.getPreferenceText(std::string("AllViews").c_str(), "Graphics Gamma", 0, "neutral", 1); }
group joined from literals|QV_View/Controls/Knobs/QV_View_Knob.cpp|bool plantedJoined(QV_ControlHost\& h) { return h.preferences().getPreferenceValue("All" "Views", "Animations", 0); }
group held by a name|QV_View/Controls/Sliders/QV_View_Slider.cpp|const char* const kPlantedGroup = "AllViews"; bool plantedName(QV_ControlHost\& h) { return h.preferences().getPreferenceValue(kPlantedGroup, "Animations", 0); }
group held by a string|QV_View/Controls/Sliders/QV_View_Slider.cpp|void plantedHeld(QV_ControlHost\& h) { std::string group("Wire In"); h.preferences().unregisterPreferenceListener(group.c_str(), "WireWeight", 0, nullptr); }
group held by a macro|QV_View/Controls/Dials/QV_View_RadiusDial.cpp|bool plantedMacro(QV_ViewMan\& v) { return v.getPreferenceInt(PLANTED_GROUP, "DefaultUISize", 0, 3, 1) > 0; }
group of another call|QV_View/ViewMan/QV_ViewMan_Input.cpp|float plantedFloat(QV_ViewMan\& v) { return v.getPreferenceFloat("All", "MouseWheel Raster", 0, 1.f, 1) + (v.getPreference("AllViews", "Animations", 0) ? 1.f : 0.f); }
PLANTS
plant "key built from a written-out group" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'constexpr QV_PreferenceKey kPlantedAnimations{"AllViews", "Animations"};' \
  'builds a preference key from a written-out group'

# Numbers that are no message and no modifier bit pass: menu codes, shift amounts, counts, the engine's tests.
spares=0
spare() {
  append "$work/spared" "$2" "$3" > /dev/null
  spares=$((spares + 1))
}
spare "menu codes and shifts" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'constexpr int kSecondaryCommand = 1, kSlotGraphicCommand = 4; constexpr uint32_t kCloseLevelsShift = 8;'
spare "counts named after messages" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'constexpr int kAssignMessageTicks = 5; constexpr size_t kMaxMessageLength = 511; constexpr int kInboxMessages = 64;'
spare "a type passed on" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'void P::receiveMessage(QV_Object* s, uint32_t type, int32_t a, void* d) { if (type == QV_Message_Ping) next->receiveMessage(s, type, a, d); }'
spare "the engine speaks its own" tests/VoxarumFrame/Objects/QV_ObjectRegistryTest.cpp \
  'constexpr uint32_t kPlantedMessage = 92;'
spare "other flags and bit positions" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'bool plantedFlags(uint32_t flags, uint32_t modifiers) { return (flags & 1u) != 0 && (modifiers & QV_Keys::kShift) != 0; }'
spare "an enum of other numbers" QV_View/Controls/Knobs/QV_View_Knob.h 'enum PlantedLayout { kColumns = 2, kRowsShift = 4 };'
spare "the preset library names its own numbers" QV_Files/Folders/QV_PresetFileFolder.cpp \
  'constexpr uint32_t kRefreshMessage = 75; constexpr int kMoveCommand = 3;'
spare "a system header in brackets" QV_View/Drawing/QV_Colour.h '#include <vector>'
spare "a state compared" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'bool plantedPressed(int state, uint32_t modifiers) { return state == 1 && modifiers != 0; }'
spare "a shift amount as a macro" QV_View/Controls/Knobs/QV_View_Knob.cpp '#define ROW_SHIFT 8'
spare "a group of table names" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'bool plantedChord(uint32_t modifiers) { return (modifiers & (QV_Keys::kShift | QV_Keys::kCommand)) == (QV_Keys::kShift | 0); }'
spare "counts and flags beside the modifiers" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'int plantedCount(uint32_t modifiers, uint32_t flags) { int modifierCount = 3; flags = 4; return modifierCount + (flags & (1 | 2)) + (modifiers & lookup(2)); }'
spare "the table's names in a sum" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'int plantedIndex(int index) { return index + 1 + int(QV_PreferenceKeys::kAll); }'
spare "preferences by the table" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'bool plantedTable(QV_ControlHost& h) { return h.preferences().getPreferenceValue (QV_PreferenceKeys::kAnimations.group, QV_PreferenceKeys::kAnimations.key, 0); }'
spare "a group of the control's own" QV_View/Controls/Sliders/QV_View_Slider.cpp \
  'bool plantedOwn(QV_ControlHost& h, const std::string& type) { const char* label = "Iterative"; const char* group = type.c_str(); return h.preferences().getPreferenceValue(group, QV_PreferenceKeys::kIterativeMode, 0) && label; }'
spare "a call in a comment or a text" QV_View/Controls/Knobs/QV_View_Knob.cpp \
  'const char* plantedHelp() { return "getPreferenceValue(\"AllViews\", ...)"; } // getPreferenceValue("AllViews", "Animations", 0)'

if "$source_dir/scripts/check-layers" --root "$work/planted" > "$work/out"; then
  echo "FAIL: the check passed on the planted breaches"; failures=$((failures + 1))
fi
planted=0
while IFS=$'\t' read -r name place expected; do
  planted=$((planted + 1))
  if ! grep -F "$place" "$work/out" | grep -qF "$expected"; then
    echo "FAIL ($name): expected '$place...$expected'"; failures=$((failures + 1))
  fi
done < "$work/expected"
[ "$failures" -eq 0 ] || { echo "what the check found:"; cat "$work/out"; }
if ! "$source_dir/scripts/check-layers" --root "$work/spared" > "$work/out"; then
  echo "FAIL: false alarms on the lookalikes:"; cat "$work/out"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "check-layers: $planted planted breaches found, $spares lookalikes pass, the clean tree passes"
exit "$failures"
