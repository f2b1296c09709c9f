/*
 * Holds the button commands and the graphic group names as constant tables and answers lookups
 * into them. A group's index is its position in the name table. Both group lookups fall back to
 * entry 0, so a failed search gives the same answer as a real match on "no path".
 */
#include "QV_View/Controls/Base/QV_EditorMenuLists.h"

#include <cstring>


namespace QV_EditorMenuLists {
namespace {
// Reordering changes the index findGraphicGroup gives for a name, and too few entries would leave
// null pointers for strcmp to read.
constexpr const char* kGraphicGroupNames[kGraphicGroupCount] = {
    "no path", "Shapes", "Controls", "Panes", "Animations", "Icons", "Stickers", "Other", "Stacks", "Cursors"};
}  // namespace

const std::array<ButtonAction, kButtonActionCount>& buttonActions() {
    // Built once, on the first call. Codes pack as in "undo" = 0x756E646F. A name has room for 31
    // characters and its terminator, which "preset browser - show directory" fills exactly.
    static const std::array<ButtonAction, kButtonActionCount> actions = {{
        {fourCharCode("nepr"), "next preset"},
        {fourCharCode("pvpr"), "prev preset"},
        {fourCharCode("undo"), "undo"},
        {fourCharCode("redo"), "redo"},
        {fourCharCode("xfrm"), "transform"},
        {fourCharCode("xarr"), "array"},
        {fourCharCode("alnt"), "align top"},
        {fourCharCode("alnl"), "align left"},
        {fourCharCode("alnr"), "align right"},
        {fourCharCode("alnb"), "align bottom"},
        {fourCharCode("_web"), "go website"},
        {fourCharCode("rmaM"), "clear all MIDI assigns"},
        {fourCharCode("mmCC"), "message box confirm"},
        {fourCharCode("mmDC"), "message box abort"},
        {fourCharCode("mmAC"), "message box disagree"},
        {fourCharCode("smpe"), "set all params for MPE"},
        {fourCharCode("tgsj"), "toggle show junk"},
        {fourCharCode("tgef"), "toggle show empty folders"},
        {fourCharCode("tgti"), "toggle tag inspector"},
        {fourCharCode("folU"), "folder up"},
        {fourCharCode("cleF"), "clear folder"},
        {fourCharCode("resP"), "restore preset"},
        {fourCharCode("pbSD"), "preset browser - show directory"},
        {fourCharCode("pbSS"), "preset browser - show search"},
        {fourCharCode("_pst"), "submit to vost"},
    }};
    return actions;
}

int32_t findGraphicGroup(const char* name) {
    if (!name) return 0;
    for (int32_t i = 0; i < kGraphicGroupCount; ++i)
        if (std::strcmp(kGraphicGroupNames[i], name) == 0) return i;
    return 0;
}

const char* graphicGroupName(int32_t index) {
    return index < 0 || index >= kGraphicGroupCount ? kGraphicGroupNames[0] : kGraphicGroupNames[index];
}

}  // namespace QV_EditorMenuLists
