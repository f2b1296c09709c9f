/*
 * Keeps an integer copy of one parameter's value, lets the mouse, wheel and menu propose new
 * values, and paints the result as three stacked graphics. Input handlers compute a float and hand
 * it to ParameterValueSet, which calls the base and then refreshes the info display. Within this
 * class the copy is written only in setParameterValue, so handlers never assign it themselves.
 * Range, default and value names are taken over when the value port is connected, and the menu,
 * the info text and the child label all index those names from the minimum.
 */
#include "QV_View/Controls/Knobs/QV_View_KnobInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {
constexpr int32_t kSwitchValueStyles[] = {0, 2};
constexpr int32_t kModTargetStyles[] = {1, 0};
const QV_PortDescriptor kSwitchPorts[] = {
    {0, "Knob Value", 2, kSwitchValueStyles},
    {1, "Mod Target", 2, kModTargetStyles},
};
// The order matters: draw fetches these slots by index, with 0 painted first and 2 on top.
const QV_ViewControl::SlotName kSwitchGraphics[] = {"KnobBackground", "KnobForeGround", "KnobForePointer"};
constexpr uint32_t kHighestFlagBit = 0x80000000u;
constexpr int32_t kSelectorStyle = 5;

}  // namespace

QV_ViewControl* QV_View_KnobInt::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_KnobInt(host, bounds);
}

QV_View_KnobInt::QV_View_KnobInt(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("Rotary Switch");
    initControl(0, 2, kSwitchPorts, 0, nullptr, 0, nullptr, 3, kSwitchGraphics, false);
}

int QV_View_KnobInt::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::integer("foreGroundBlend", &foreGroundBlend, 0, 12, 0, kQV_BlendModeNames.data());
    // The index advances only on the next line, so that the step lands in this same entry.
    out[n] = P::integer("pointerBlend", &pointerBlend, 0, 12, 0, kQV_BlendModeNames.data());
    out[n++].step = 0.01f;
    out[n++] = P::integer("constSteps", &constSteps, 0, 1, 1);
    out[n++] = P::integer("stepSize", &stepSize, 1, 400, 40);
    out[n++] = P::floatValue("angleValue1", &angleValue1, 0, 100, 0, 0.5f);
    out[n++] = P::floatValue("angleValueN", &angleValueN, 0, 100, 100, 0.5f);
    return n;
}

// The link target message ends here and does not reach the base; every other type is passed on
// unchanged.
void QV_View_KnobInt::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kLinkTargets) {
        QV_KnobMenuEntry::addLinkTarget(*this, argument, data);
        return;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

bool QV_View_KnobInt::connectParameterPort(int port, QV_ParameterInfo* param) {
    // Only style 0 supplies a range, a default and names. With another style the previous values
    // stay, which are 0 to 100 with no names on a new control. The float limits are cut to whole
    // numbers.
    if (port == kValuePort && param && param->style == 0) {
        minimum = int32_t(param->minValue);
        maximum = int32_t(param->maxValue);
        defaultValue = int32_t(param->defaultValue);
        names = QV_KnobMenuEntry::fetchNames(*this, param);
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

// The base runs first, then the value is read back from it; the caller's value serves only when
// nothing can be read back. Adding 0.5 before floor rounds to the nearest whole number, so a
// quantized 6.9999 becomes 7 where a plain cast would give 6.
void QV_View_KnobInt::setParameterValue(int port, const void* value) {
    QV_ViewControl::setParameterValue(port, value);
    if (port != kValuePort || !value) return;
    float v;
    const void* engine = getParameterValue(kValuePort);
    std::memcpy(&v, engine ? engine : value, sizeof v);
    current = int32_t(std::floor(quantizeValue(kValuePort, 1, v) + 0.5f));
}

void QV_View_KnobInt::fillInfoRecord() {
    const QV_ParameterInfo* parameter = getParamInfo(kValuePort);
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    if (!parameter || !record) return;
    QV_View_Interface* engine = controlHost().getViewInterface();
    const QV_ModuleInfo* module = QV_valueHintModule(engine, *parameter);
    record->source = module;
    record->setLabel(QV_KnobMenuEntry::cutUtf8(QV_valueHintLabel(*this, *parameter), 31).c_str());
    // Names count from the parameter's minimum: with a minimum of 1 and a current value of 3 the
    // index is 2, the third name. An index outside the list falls through to the converter or to
    // plain digits.
    const double index = std::floor(double(current) - double(parameter->minValue) + 0.5);
    std::string text;
    if (index >= 0.0 && index < double(names.size()))
        text = names[size_t(index)];
    else if (parameter->style == kSelectorStyle)
        text = QV_ValueToString::Converter().convertInt(current, 0).getValue();
    else
        text = std::to_string(current);
    record->setValueText(QV_KnobMenuEntry::cutUtf8(text, 31));
    controlHost().postInfoDisplayRecord(0, true);
}

void QV_View_KnobInt::ParameterValueSet(int port, float* value) {
    // The base has to go first, because the info text is built from the current value and not from
    // the argument.
    QV_ViewControl::ParameterValueSet(port, value);
    fillInfoRecord();
}

// The relative flag of the caller is ignored and children are added as relative. A label child
// gets the name of the current value at this moment; without names, or with a value outside them,
// it keeps its own text.
void QV_View_KnobInt::addControl(QV_ViewControl* child, uint32_t layerMask, bool) {
    QV_ViewControl::addControl(child, layerMask, true);
    const int64_t index = int64_t(current) - minimum;
    auto* label = dynamic_cast<QV_View_Label*>(child);
    if (!label || names.empty() || index < 0 || index >= int64_t(names.size())) return;
    label->setTextLocked(true);
    label->setText(names[size_t(index)].c_str());
}

// Maps the value linearly between the two percentages. For a range of 0 to 10, a value of 5 and
// percentages 20 and 80 the result is 0.2 + 0.5 * 0.6 = 0.5. The span is at least 1, so an empty
// range does not divide by zero.
float QV_View_KnobInt::frameValue() const {
    const float norm = float(current - minimum) / float(span());
    return angleValue1 / 100.0f + norm * (angleValueN - angleValue1) / 100.0f;
}

// The background is painted with the constant frame value 1 and blend 0; the other two graphics
// share one frame value and so move together.
void QV_View_KnobInt::draw(QV_Context* context) {
    if (!context) return;
    const float f = frameValue();
    QV_KnobMenuEntry::paintWithBlend(context, getGraphic(0), bounds_, 1.0f, 0);
    QV_KnobMenuEntry::paintWithBlend(context, getGraphic(1), bounds_, f, foreGroundBlend);
    QV_KnobMenuEntry::paintWithBlend(context, getGraphic(2), bounds_, f, pointerBlend);
}

// Control opens the menu instead of starting a drag. Option sends the default and returns false
// before the mouse hide mode is set. A plain press sends the present value again, which also
// brings it into the info display before any movement.
bool QV_View_KnobInt::mouseDown(vecT<float> point, uint32_t modifiers) {
    if ((modifiers & QV_Keys::kControl) != 0) return showValueMenu(point, modifiers) != 0;
    originX = lastX = point.x;
    originY = lastY = point.y;
    valueAtMouseDown = current;
    const bool reset = (modifiers & QV_Keys::kOption) != 0;
    float v = reset ? quantizeValue(kValuePort, 1, float(defaultValue)) : quantizeValue(kValuePort, 0, float(current));
    ParameterValueSet(kValuePort, &v);
    sendParameterValue(kValuePort, &v);
    if (reset) return false;
    controlHost().setMouseHideMode(2);
    return true;
}

// Works from the value at mouse-down, so rounding does not add up over a drag. With constant steps
// of 40 pixels, 60 pixels up from 3 gives 4.5, which setParameterValue rounds to a whole value.
// Without constant steps the same 40 pixels cover the whole span. Overshoot counts: from 95 with a
// maximum of 100, 400 pixels up reach 105 before clamping, so the first 200 pixels back change
// nothing.
void QV_View_KnobInt::dragTo(vecT<float> point) {
    const float pixelsPerValue = constSteps != 0 ? float(stepSize) : float(stepSize) / float(span());
    float v = float(valueAtMouseDown) + (originY - point.y) / pixelsPerValue;
    v = v < float(minimum) ? float(minimum) : (v > float(maximum) ? float(maximum) : v);
    ParameterValueSet(kValuePort, &v);
}

bool QV_View_KnobInt::mouseDrag(vecT<float> point, uint32_t) {
    // The wheel repeats the drag formula at this position while a drag is running.
    lastX = point.x;
    lastY = point.y;
    dragTo(point);
    return true;
}

bool QV_View_KnobInt::mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t) {
    if (QV_ParameterInfo* parameter = getParamInfo(kValuePort))
        if (!controlHost().undoSteps().isWheelUndoOpen()) {
            addParameterUndo("Change Parameter", parameter);
            controlHost().undoSteps().setWheelUndoOpen(true);
        }
    // Only the sign counts, so a fast turn still moves one value per event.
    const int32_t step = dy > 0.0f ? 1 : -1;
    if (mouseActive_) {
        // During a drag the starting value is moved instead of the current one. Otherwise the next
        // mouse movement would compute from the old start and lose the wheel step.
        valueAtMouseDown = std::clamp(valueAtMouseDown + step, minimum, maximum);
        dragTo({lastX, lastY});
    } else {
        float v = float(std::clamp(current + step, minimum, maximum));
        ParameterValueSet(kValuePort, &v);
    }
    return true;
}

void QV_View_KnobInt::doubleClick(vecT<float>, uint32_t) {
    if (!getParamInfo(kValuePort)) return;
    // The undo step is taken before the change, so that it holds the value being replaced.
    pushParameterUndo(kValuePort);
    float v = quantizeValue(kValuePort, 1, float(defaultValue));
    ParameterValueSet(kValuePort, &v);
}

// A null menu or an empty name list adds nothing but still returns true, so the result tells only
// whether a parameter is connected.
bool QV_View_KnobInt::addValueMenu(QV_Menu::Menu* menu) {
    const QV_ParameterInfo* parameter = getParamInfo(kValuePort);
    if (!parameter) return false;
    if (!menu || names.empty()) return true;
    const int32_t pmin = int32_t(parameter->minValue);
    const int32_t count = int32_t(parameter->maxValue) - pmin;
    const bool resendable = (parameter->flags & kHighestFlagBit) != 0;
    // Both the parameter's range and the name list bound the loop, so a short list ends the menu
    // early. Hidden names are skipped without renumbering: after a hidden second name, the third
    // entry still stands for index 2.
    for (int32_t i = 0; i <= count && size_t(i) < names.size(); ++i) {
        if (names[size_t(i)] == "#hidden") continue;
        QV_Menu::Action* action = menu->addAction(names[size_t(i)], true, [this, i] {
            // The parameter is looked up again when the entry is chosen, since the connection may
            // have changed after the menu was built.
            const QV_ParameterInfo* record = getParamInfo(kValuePort);
            if (!record) return;
            float v = float(i);
            // Style 0 turns the index into a value by adding the minimum: index 2 with a minimum
            // of 1 sends 3. The other styles send the index itself, apart from the one case below.
            if (record->style == 0) v += record->minValue;
            if (record->style == kSelectorStyle && i == 0xffff) v = -1.0f;
            v = std::floor(v + 0.5f);
            // Choosing the current value does nothing unless the highest flag bit is set.
            // Parameters with that bit take the same value again, and for this reason their
            // entries carry no check mark.
            if (v == float(current) && (record->flags & kHighestFlagBit) == 0) return;
            QV_STD::printMessage("QV_View_KnobInt::ParameterValueSet ( 0, &inValue ); %f", double(v));
            ParameterValueSet(kValuePort, &v);
        });
        action->setChecked(i == int32_t(std::floor(float(current) + 0.5f)) - pmin && !resendable);
    }
    return true;
}

void QV_View_KnobInt::buildValueMenu(QV_Menu::Menu* model) {
    // The span is tested first, so a parameter with more than 40 values gets no name list and no
    // separator.
    if (getParamInfo(kValuePort) && maximum - minimum <= kMaxMenuSpan && addValueMenu(model)) model->addSeparator();
    QV_ParameterInfo* learnable[2] = {getParamInfo(kValuePort), getParamInfo(kModTargetPort)};
    // The mod target counts only beside a value parameter, so the entries passed on are never
    // null.
    const int count = learnable[0] ? (learnable[1] ? 2 : 1) : 0;
    if (count > 0) addMIDIandLockMenu(model, getHost(), this, learnable, count);
    addMetaAssignMenu(model);
}

// The model lives on the stack and ends with this call. The result is always 1, so the control
// click reports itself as handled.
int QV_View_KnobInt::showValueMenu(vecT<float> point, uint32_t) {
    QV_Menu::Menu model(getHost());
    buildValueMenu(&model);
    controlHost().openMenu(&point, 0, &model);
    return 1;
}

bool QV_View_KnobInt::mouseEnter(vecT<float>, uint32_t) {
    const QV_ParameterInfo* parameter = getParamInfo(kValuePort);
    if (!parameter) return true;
    // A hidden parameter returns false and leaves the info display as it was; a switch without a
    // parameter returns true, also without filling it.
    if ((parameter->flags & QV_ParamFlag::k_hidden) != 0) return false;
    fillInfoRecord();
    return true;
}

QV_ParameterInfo* QV_View_KnobInt::getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    // Kind 1 with neither a name nor a source record goes to the mod target port if one is
    // connected. Other drops are left to the base.
    if (kind == 1 && !sourceName && !source && getParamInfo(kModTargetPort)) return getParamInfo(kModTargetPort);
    return QV_ViewControl::getModTargetForDrop(kind, sourceName, source);
}

bool QV_View_KnobInt::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = QV_KnobMenuEntry::beginEditMenu(*this, point, open);
    // A null builder means there is no menu to offer. With open false the menu is prepared and
    // reported but not shown.
    if (!menus) return false;
    if (open) menus->showMenu();
    return true;
}

// The names written here have to match those compared in setProperty, or a saved value is not read
// back. Percentages keep two decimals, so 33.333 returns as 33.33.
void QV_View_KnobInt::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    if (!file) return;
    std::fprintf(file, "\nPROPERTY control='%s' name='constSteps' id='0' value='%d'", getName(), constSteps);
    std::fprintf(file, "\nPROPERTY control='%s' name='stepSize' id='0' value='%d'", getName(), stepSize);
    std::fprintf(file, "\nPROPERTY control='%s' name='angleValue1' id='0' value='%.2f'", getName(), double(angleValue1));
    std::fprintf(file, "\nPROPERTY control='%s' name='angleValueN' id='0' value='%.2f'", getName(), double(angleValueN));
}

void QV_View_KnobInt::setProperty(const char* name, int32_t id, const char* value) {
    if (name && value) {
        // The number starts at 0, so text that yields no number stores 0. After the two
        // comparisons the first letter is enough to tell the names apart.
        if (std::strcmp(name, "constSteps") == 0 || std::strcmp(name, "stepSize") == 0) {
            int32_t number = 0;
            QV_STD::SScanfText(value, "%d", &number);
            (name[0] == 'c' ? constSteps : stepSize) = number;
            return;
        }
        // Both names share their first ten characters, so the character at index 10 picks the
        // field.
        if (std::strcmp(name, "angleValue1") == 0 || std::strcmp(name, "angleValueN") == 0) {
            float number = 0.0f;
            QV_STD::SScanfText(value, "%f", &number);
            (name[10] == '1' ? angleValue1 : angleValueN) = number;
            return;
        }
    }
    QV_ViewControl::setProperty(name, id, value);
}
