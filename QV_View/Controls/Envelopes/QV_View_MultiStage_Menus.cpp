// The two context menus of the multi-stage editor (a point's, and the background's with copy and paste, sizes,
// snaps, quantising, spacing and the playback pointer) and the commands they run on the current envelope.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Envelopes/QV_View_MultiStage.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"

namespace {

// The values the snap and pointer entries carry as their data.
const float kUnitSnapValues[] = {0, 3, 4, 6, 8};
// Text i belongs to value i of the array above it, and the menu shows the text while runCommand
// receives the value, so both arrays must keep the same order and length.
const char* const kUnitSnapTexts[] = {"Unit snap off", "Unit snap 3", "Unit snap 4", "Unit snap 6", "Unit snap 8"};
const float kValueSnapValues[] = {0, 12, 24, 36, 48, 15};
const char* const kValueSnapTexts[] = {"Value snap off", "Value snap 12", "Value snap 24",
                                       "Value snap 36",  "Value snap 48", "Value snap 15"};
const float kPointerValues[] = {0, 1, 2};
const char* const kPointerTexts[] = {"Pointer off", "Pointer coarse", "Pointer fine"};

// Packs the command into the upper 16 bits and the menu type into the lower 16; performMenuCommand
// takes them apart again. The command must therefore fit in 16 bits, or its top bits are lost.
int stageCommandId(int command) { return (command << 16) | QV_View_MultiStage::kMenuType; }

void addStageItem(QV_IMenuBuilder* menus, int command, const char* text) {
    menus->addMenuItem(0, stageCommandId(command), text, 0, 0, nullptr);
}

void addStageSeparator(QV_IMenuBuilder* menus) {
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
}

// Checkable entries of one setting, the one equal to `setting` checked.
template <size_t N>
void addStageChoices(QV_IMenuBuilder* menus, int command, const char* const (&texts)[N], const float (&values)[N],
                     float setting) {
    for (size_t i = 0; i < N; ++i) {
        // The comparison is exact, which works for settings taken from the same table. A setting
        // that matches no entry leaves the whole group unchecked.
        const int flags = QV_IMenuBuilder::kCheckable | (values[i] == setting ? QV_IMenuBuilder::kChecked : 0);
        // The item carries the address of the table entry, not a copy. The tables are static, so
        // the pointer stays valid however long the menu is open; runCommand only reads through it.
        menus->addMenuItem(0, stageCommandId(command), texts[i], 0, flags, const_cast<float*>(&values[i]));
    }
}

}  // namespace

bool QV_View_MultiStage::openPointMenu(vecT<float> point, int k) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    const QV_MultiStageEnvelope& envelope = current();
    menus->beginMenu(this, point.x, point.y, 0);
    // Point 0 can't be removed, and an envelope with a single segment keeps both of its points.
    if (envelope.numSegments >= 2 && k != 0) addStageItem(menus, CmdRemovePoint, "remove point");
    // The strict comparisons here and below offer only loop positions that leave the start before
    // the end: with a loop from 2 to 5, point 5 gets no "loop start" and point 2 no "loop end".
    if (k < envelope.loopEnd) addStageItem(menus, CmdLoopStart, "loop start");
    if (k > envelope.loopStart) addStageItem(menus, CmdLoopEnd, "loop end");
    return menus->showMenu();
}

bool QV_View_MultiStage::openBackgroundMenu(vecT<float> point) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    const QV_MultiStageEnvelope& envelope = current();
    menus->beginMenu(this, point.x, point.y, 0);
    addStageItem(menus, CmdCopy, "Copy");
    if (copyBufferFilled) addStageItem(menus, CmdPaste, "Paste");
    addStageSeparator(menus);
    addStageItem(menus, CmdHalfSize, "Half Size");
    // Doubling is offered only while the last point lies at 64 or earlier, so the command leaves
    // it at 128 at most.
    if (envelope.points[envelope.segmentCount()].time <= 64.0f) addStageItem(menus, CmdDoubleSize, "Double Size");
    addStageItem(menus, CmdUpsideDown, "Upside Down");
    addStageSeparator(menus);
    addStageChoices(menus, CmdUnitSnap, kUnitSnapTexts, kUnitSnapValues, unitSnap);
    addStageSeparator(menus);
    addStageChoices(menus, CmdValueSnap, kValueSnapTexts, kValueSnapValues, valueSnap);
    addStageSeparator(menus);
    // With both snaps off the command would change nothing, so the entry is left out.
    if (unitSnap != 0.0f || valueSnap != 0.0f) addStageItem(menus, CmdQuantise, "Quantise to Snap");
    addStageItem(menus, CmdUnitSpacing, "Unit Spacing");
    addStageItem(menus, CmdEvenSpacing, "Even Spacing");
    addStageSeparator(menus);
    addStageChoices(menus, CmdPointer, kPointerTexts, kPointerValues, float(pointerMode));
    addStageSeparator(menus);
    addLockAndLearnItems(0);
    return menus->showMenu();
}

bool QV_View_MultiStage::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // Kind 0 is the value both menus above hand to beginMenu. The low half of the id must match
    // too, so that entries added by other code fall through to the base class, which is called in
    // either case.
    if (kind == 0 && item && int(uint32_t(item->id) & 0xFFFFu) == kMenuType)
        runCommand(int(uint32_t(item->id) >> 16), item);
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

// Cases that end in break go on to sendCurrent; those that return change no envelope data and send
// nothing. The item must not be null, because its data is read before the command is looked at.
void QV_View_MultiStage::runCommand(int command, const QV_MenuItemRecord* item) {
    QV_MultiStageEnvelope& envelope = current();
    QV_MultiStagePoint* points = envelope.points;
    // n segments have n + 1 points, which is why the loops below run up to and including n.
    const int n = envelope.segmentCount();
    const float* value = static_cast<const float*>(item->data);
    switch (command) {
        case CmdCopy:
            copyBuffer = envelope;
            copyBufferFilled = true;
            return;
        case CmdPaste:
            envelope = copyBuffer;
            break;
        case CmdHalfSize:
            for (int i = 0; i <= n; ++i) points[i].time *= 0.5f;
            break;
        case CmdDoubleSize:
            for (int i = 0; i <= n; ++i) points[i].time *= 2.0f;
            break;
        case CmdUpsideDown:
            // Mirrors the levels about 0.5: 0.2 becomes 0.8, and a second run restores the curve
            // apart from rounding.
            for (int i = 0; i <= n; ++i) points[i].level = 1.0f - points[i].level;
            break;
        case CmdUnitSnap:
        case CmdValueSnap:
            // An item without data keeps the old setting, but the envelope is still given the
            // current mode and snaps.
            if (value) (command == CmdUnitSnap ? unitSnap : valueSnap) = *value;
            envelope.setModeAndSnaps(editMode, unitSnap, valueSnap);
            break;
        case CmdQuantise:
            for (int i = 0; i <= n; ++i) {
                // Each axis is quantised on its own, and a snap of 0 leaves that axis as it is.
                if (unitSnap > 0.0f)
                    points[i].time =
                        QV_MultiStageEnvelope::snapTo(points[i].time, unitSnap, QV_MultiStageEnvelope::kMaxTime);
                if (valueSnap > 0.0f) points[i].level = QV_MultiStageEnvelope::snapTo(points[i].level, valueSnap, 1.0f);
            }
            break;
        case CmdUnitSpacing:
            for (int i = 0; i <= n; ++i) points[i].time = float(i);
            break;
        case CmdEvenSpacing: {
            // With fewer than two segments there is no inner point to move.
            if (n < 2) return;
            // The last point keeps its time, apart from rounding in the running sum, and the
            // others are spread evenly before it: four segments ending at 8 give a step of 2 and
            // times 0, 2, 4, 6, 8.
            const float step = points[n].time / float(n);
            float t = 0.0f;
            for (int i = 0; i <= n; ++i, t += step) points[i].time = t;
            break;
        }
        case CmdPointer:
            if (value) pointerMode = int32_t(*value);
            return;
        case CmdRemovePoint:
            // The point commands act on hoverPoint as it is when the command runs. It is cleared
            // afterwards because the index may no longer name the same point, or any point.
            if (hoverPoint > 0) envelope.removePoint(hoverPoint);
            hoverPoint = -1;
            break;
        case CmdLoopStart:
            if (hoverPoint < 0) return;
            envelope.loopStart = hoverPoint;
            hoverPoint = -1;
            break;
        case CmdLoopEnd:
            if (hoverPoint < 0) return;
            envelope.loopEnd = hoverPoint;
            hoverPoint = -1;
            break;
        default:
            return;
    }
    sendCurrent();
}
