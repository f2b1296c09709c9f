/*
 * Turns vertical mouse travel into either the knob's own value or a recorded one, depending on the
 * recording state. A Command-click in mouseDown arms recording, the next timer tick on a visible
 * knob sets it running, and mouseUp ends it. While it runs, mouseDrag supplies recordedValue and
 * timer supplies stepIndex. Both call sendRecordedValue, which turns the step into a parameter
 * index and skips a pair it has just handled.
 */
#include "QV_View/Controls/Knobs/QV_View_Rec_Knob.h"

#include <array>
#include <cstring>
#include <string>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kRecValueStyles[] = {1, 2};
constexpr int32_t kRecListStyles[] = {0};
constexpr int32_t kRecStepStyles[] = {3};
// The numbers match the Port enum, and the constructor passes the length of this table as 4, so
// all three change together.
const QV_PortDescriptor kRecPorts[] = {
    {0, "Value", 2, kRecValueStyles},
    {1, "Menu", 1, kRecListStyles},
    {2, "RecParam", 2, kRecValueStyles},
    {3, "RecStep", 1, kRecStepStyles},
};
const QV_ViewControl::SlotName kRecGraphics[] = {"Rec_KnobBackground", "Rec_KnobForeGround"};
constexpr int kMaxOffset = 16;
// The entry number of a context-menu code that selects nothing.
constexpr int kNoEntry = 200;

// A NaN fails both comparisons and comes back unchanged.
float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

QV_ViewControl* QV_View_Rec_Knob::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Rec_Knob(host, bounds);
}

QV_View_Rec_Knob::QV_View_Rec_Knob(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("Rec_Knob");
    initControl(0, 4, kRecPorts, 0, nullptr, 0, nullptr, 2, kRecGraphics, true);
}

// Gives the value change for two units of mouse travel, as mouseDrag multiplies it by 0.5. Ranges
// above 130 ignore the flag: 200 gives 4. Below that, bit 0 of the flags selects the finer steps:
// a range of 1 gives 0.04 with the bit set and 1 without it. The limits are exclusive, so exactly
// 130 is not yet 2.
float QV_View_Rec_Knob::stepForRange(float r, uint32_t parameterFlags) {
    if (r > 190) return 4.0f;
    if (r > 130) return 2.0f;
    if ((parameterFlags & 1u) == 0) return 1.0f;
    if (r < 8) return 0.04f;
    if (r < 16) return 0.2f;
    if (r < 75) return 0.4f;
    return 1.0f;
}

// The limits are copied so that drawing and dragging need no parameter lookup. A null parameter
// leaves the former limits and names in place.
bool QV_View_Rec_Knob::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (param && port == kMenuPort) menu.names = QV_KnobMenuEntry::fetchNames(*this, param);
    if (param && port == kValuePort) {
        minimum = param->minValue;
        maximum = param->maxValue;
        defaultValue = param->defaultValue;
        step = stepForRange(maximum - minimum, param->flags);
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

// Only the Value and Menu ports are handled; values for RecParam and RecStep stop here without
// reaching the base class. The timer therefore asks the engine for the sequence position.
void QV_View_Rec_Knob::setParameterValue(int port, const void* value) {
    if (!value) return;
    float arriving;
    std::memcpy(&arriving, value, sizeof arriving);
    if (port == kValuePort) {
        current = arriving;
        QV_ViewControl::setParameterValue(port, value);
    } else if (port == kMenuPort) {
        QV_ViewControl::setParameterValue(port, value);
        menu.valueArrived(*this, arriving, getParamInfo(kMenuPort));
    }
}

// The caller's last argument is ignored: the base class is given true in its place.
void QV_View_Rec_Knob::addControl(QV_ViewControl* child, uint32_t layerMask, bool) {
    QV_ViewControl::addControl(child, layerMask, true);
    menu.childAdded(child, getParamInfo(kMenuPort));
}

void QV_View_Rec_Knob::draw(QV_Context* context) {
    if (!context) return;
    float p = maximum != minimum ? (current - minimum) / (maximum - minimum) : 0.0f;
    // While recording, the foreground shows the recorded value within the target's range instead
    // of the knob's own. Equal limits are ruled out in both cases, since the fraction would divide
    // by zero.
    const QV_ParameterInfo* target = getParamInfo(kRecParamPort);
    if (recording != kIdle && target && target->maxValue != target->minValue)
        p = (recordedValue - target->minValue) / (target->maxValue - target->minValue);
    if (QV_Graphic* background = getGraphic(0)) background->paintInRect(context, &bounds_, 1.0f);
    if (QV_Graphic* foreground = getGraphic(1)) foreground->paintInRect(context, &bounds_, p);
}

void QV_View_Rec_Knob::sendDefault() {
    float value = defaultValue;
    ParameterValueSet(kValuePort, &value);
}

void QV_View_Rec_Knob::doubleClick(vecT<float>, uint32_t) { sendDefault(); }

bool QV_View_Rec_Knob::mouseDown(vecT<float> point, uint32_t modifiers) {
    originX = point.x;
    originY = point.y;
    if ((modifiers & QV_Keys::kControl) != 0 && !getParamInfo(kMenuPort)) return false;
    // Command is tested before Option and Shift, so it wins when they are held together. Recording
    // starts from 0, not from the knob's value, and the last-sent pair is reset so that the first
    // send at a step of 0 or above is not taken for a repeat.
    if ((modifiers & QV_Keys::kCommand) != 0) {
        recording = kArmed;
        valueAtMouseDown = 0.0f;
        recordedValue = 0.0f;
        lastSentStep = -1;
        lastSentValue = 1000.0f;
        fine = 0;
        redraw();
        return true;
    }
    if ((modifiers & QV_Keys::kOption) != 0) {
        sendDefault();
        return false;
    }
    fine = (modifiers & QV_Keys::kShift) != 0 ? 1 : 0;
    valueAtMouseDown = current;
    float shown = current;
    sendParameterValue(kValuePort, &shown);
    controlHost().setMouseHideMode(2);
    return true;
}

bool QV_View_Rec_Knob::mouseDrag(vecT<float> point, uint32_t) {
    // Travel is measured from the mouse-down point, not from the last event, so rounding does not
    // add up. Starting at 50 with step 1, moving y down by 20 gives 60, or 50.2 in fine mode,
    // which ignores step.
    const float travel = originY - point.y;
    float v = valueAtMouseDown + (fine != 0 ? travel * 0.01f : travel * 0.5f * step);
    if (recording != kIdle) {
        const QV_ParameterInfo* target = getParamInfo(kRecParamPort);
        if (!target) return false;
        recordedValue = clampTo(v, target->minValue, target->maxValue);
        sendRecordedValue();
        return true;
    }
    v = clampTo(v, minimum, maximum);
    if (v != current) ParameterValueSet(kValuePort, &v);
    return true;
}

void QV_View_Rec_Knob::mouseUp(vecT<float> point, uint32_t modifiers) {
    // The last position is handled before recording ends. In the other order it would be sent to
    // the knob's own Value parameter.
    mouseDrag(point, modifiers);
    recording = kIdle;
}

void QV_View_Rec_Knob::sendRecordedValue() {
    const QV_ParameterInfo* target = getParamInfo(kRecParamPort);
    if (!target || recording != kRunning) return;
    if (stepIndex == lastSentStep && recordedValue == lastSentValue) return;
    // The pair is noted before the engine and index checks, so a step outside the table is logged
    // once and not again on each tick with the same value.
    lastSentStep = stepIndex;
    lastSentValue = recordedValue;
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    // Computed in 64 bits, so a large offset cannot overflow before the range check. ParamID 100,
    // step 3 and offset 2 give 106; with offset 0 each step gives ParamID itself.
    const int64_t index = int64_t(target->ParamID) + int64_t(stepIndex) * recParamOffset;
    if (index < 0 || index >= engine->getNumParameters()) {
        QV_FormattedLog::print("{}: step {} lies outside the parameter table ({})", getName(), stepIndex, index);
        return;
    }
    const float value = recordedValue;
    engine->view_setParameter(int(index), &value);
    redraw();
}

void QV_View_Rec_Knob::timer() {
    if (!isVisible() || recording <= kIdle) return;
    recording = kRunning;
    if (const QV_ParameterInfo* sequence = getParamInfo(kRecStepPort)) {
        QV_View_Interface* engine = controlHost().getViewInterface();
        const float now = engine ? engine->getParameterValueFloat(sequence->ParamID, false) : 0.0f;
        // Past the maximum the step wraps to the minimum: with a range of 0 to 15, position 3
        // gives 4 and 15 gives 0. Without a RecStep parameter stepIndex keeps its last value.
        const float next = now + 1.0f;
        stepIndex = int32_t(next > sequence->maxValue ? sequence->minValue : next);
    }
    sendRecordedValue();
}

bool QV_View_Rec_Knob::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = QV_KnobMenuEntry::beginEditMenu(*this, point, open);
    if (!menus) return false;
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int sub = menus->beginSubMenu(0, "Rec Param Offset", 0, false);
    // The menu keeps its entries' texts by pointer until it closes: they live as long as the program.
    static const std::array<std::string, kMaxOffset> offsetTexts = [] {
        std::array<std::string, kMaxOffset> texts;
        for (int i = 1; i <= kMaxOffset; ++i) texts[size_t(i - 1)] = "Param +" + std::to_string(i);
        return texts;
    }();
    for (int i = 1; i <= kMaxOffset; ++i) {
        // The entries share one code, so the offset itself travels in the data pointer, as an
        // integer that performMenuCommand casts back.
        menus->addMenuItem(sub, kOffsetCode, offsetTexts[size_t(i - 1)].c_str(), 0,
                           QV_IMenuBuilder::kCheckable | (i == recParamOffset ? QV_IMenuBuilder::kChecked : 0),
                           reinterpret_cast<void*>(intptr_t(i)));
    }
    if (open) menus->showMenu();
    return true;
}

bool QV_View_Rec_Knob::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (item && kind == kEditMenuKind && item->id == kOffsetCode) {
        recParamOffset = int32_t(reinterpret_cast<intptr_t>(item->data));
        return true;
    }
    // Context-menu codes carry 5 in the lower half and the entry in the upper: 0x30005 sends 3 to
    // the Menu port. Entry 200 sends nothing but still counts as handled.
    if (item && kind == 0 && (item->id & 0xFFFF) == 5) {
        const int entry = int(uint32_t(item->id) >> 16);
        if (entry != kNoEntry) {
            float value = float(entry);
            ParameterValueSet(kMenuPort, &value);
        }
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_Rec_Knob::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    if (file)
        std::fprintf(file, "\nPROPERTY control='%s' name='recParamOffset' id='0' value='%d'", getName(), recParamOffset);
}

// The offset is not limited to the menu's 1 to 16; sendRecordedValue checks the resulting index
// instead. The property goes on to the base class even when it was used here.
void QV_View_Rec_Knob::setProperty(const char* name, int32_t id, const char* value) {
    if (name && value && std::strcmp(name, "recParamOffset") == 0) {
        int32_t offset = 0;
        QV_STD::SScanfText(value, "%d", &offset);
        recParamOffset = offset;
    }
    QV_ViewControl::setProperty(name, id, value);
}
