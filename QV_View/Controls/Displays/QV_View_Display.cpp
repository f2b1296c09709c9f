/*
 * Shows a parameter's value as text, sends chosen values and keeps a pane's layer and a meter in
 * step. Connecting a parameter caches its range and names; getValueText, setValueIndex and the
 * layer choice then rely on that cache, so the connection has to come first. Values chosen here
 * leave through ParameterValueSet, and values arriving through setParameterValue are stored in the
 * value field that the texts are built from. The meter runs separately, polled by the timer.
 * Script properties are read and written at the end.
 */
#include "QV_View/Controls/Displays/QV_View_Display.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Controls/Displays/QV_ModeValueDrops.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {
constexpr int32_t kDisplayIntegerStyles[] = {0, 5};
constexpr int32_t kDisplayMeterStyles[] = {3};
constexpr int32_t kDisplayTargetStyles[] = {1, 0};
// The order must match the Port enum, because portAt is called with those numbers. The third field
// is the length of the style array beside it.
const QV_PortDescriptor kDisplayPorts[] = {
    {0, "integer", 2, kDisplayIntegerStyles},
    {0, "meter", 1, kDisplayMeterStyles},
    {0, "target", 2, kDisplayTargetStyles},
};
const QV_ViewControl::SlotName kDisplayColours[] = {"Background", "Border", "Text", "TextInactive"};
const QV_ViewControl::SlotName kDisplayGraphics[] = {"DisplayBackground", "DisplayValue"};

// Rounds halves upwards, also below zero: 2.5 gives 3 and -1.5 gives -1. A plain cast would cut
// towards zero instead.
int roundValue(float x) { return int(std::floor(x + 0.5f)); }

}  // namespace

// A known name counts as handled even when its text does not parse; the setting then keeps its old
// value and the caller looks no further.
bool QV_setDisplayTextProperty(QV_FontControl& control, const char* name, const char* value) {
    int number = 0;
    float real = 0.0f;
    if (std::strcmp(name, "displayTextAlignment") == 0) {
        if (QV_STD::SScanf(value, "%d", &number) == 1) control.setFontAlignment(number);
    } else if (std::strcmp(name, "displayTextVAlignment") == 0) {
        if (QV_STD::SScanf(value, "%d", &number) == 1) control.setFontVAlignment(number);
    } else if (std::strcmp(name, "displayTextSize") == 0) {
        if (QV_STD::SScanf(value, "%f", &real) == 1) control.setFontSize(real);
    } else if (std::strcmp(name, "displayTextVOffset") == 0) {
        if (QV_STD::SScanf(value, "%f", &real) == 1) control.setFontVOffset(real);
    } else {
        return false;
    }
    return true;
}

QV_ViewControl* QV_View_Display::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Display(host, bounds);
}

QV_View_Display::QV_View_Display(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("Display");
    // The counts 3, 4 and 2 are the lengths of the port, colour and graphic tables above and must
    // change together with them.
    initControl(0, 3, kDisplayPorts, 0, nullptr, 4, kDisplayColours, 2, kDisplayGraphics, false);
    takesWheel_ = true;
}

QV_ParameterInfo* QV_View_Display::integerParameter() const {
    QV_ParameterPort* record = portAt(kIntegerPort);
    return record ? record->parameter : nullptr;
}

QV_ParameterInfo* QV_View_Display::meterParameter() const {
    QV_ParameterPort* record = portAt(kMeterPort);
    return record ? record->parameter : nullptr;
}

// The mask is four 32-bit words: value 37 is bit 5 of word 1. Without a parameter or with the mask
// off, every value passes, so callers need no test of their own.
bool QV_View_Display::isAllowed(const QV_ParameterInfo* parameter, int v) {
    if (!parameter || !parameter->hasAllowedValues) return true;
    if (v < 0 || v > 127) return false;
    return (parameter->allowedValues[v >> 5] >> (v & 31)) & 1u;
}

// An empty list is reported as null, so a caller has one test for "no names".
const std::vector<std::string>* QV_View_Display::getValueNames(int port) {
    return port == kIntegerPort && !valueNames.empty() ? &valueNames : nullptr;
}

// Fills the cache before handing over to the base class. A null parameter goes straight to the
// base and leaves the cached range and names as they were.
bool QV_View_Display::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == kMeterPort && param) {
        meterMinimum = param->minValue;
        meterMaximum = param->maxValue;
        meterValue = 0.0f;
        // The timer is the meter's only source of new values in this code, so it is switched on
        // with the connection.
        setTimerEnabled(true);
    } else if (port == kIntegerPort && param) {
        valueNames.clear();
        // Only integer parameters bring a range and names. A target selector leaves the range
        // alone, as its values are ParamIDs and not positions in a list.
        if (param->style == QV_ParamStyle::k_integer) {
            minimum = param->minValue;
            maximum = param->maxValue;
            defaultValue = param->defaultValue;
            QV_NamedEntryRegistry::Entry* list = nullptr;
            // A modulation source with a maximum above 5 asks for the shared source list first; a
            // list named by the parameter itself is tried only if that gave nothing. Either case
            // forces the menu, even when the lookup fails.
            if (maximum > 5.0f && (param->flags & QV_ParamFlag::k_modSource)) {
                dragMode = kMenuForce;
                list = controlHost().findNamedValueList("ModulationMenu");
            }
            if (!list && (param->flags2 & QV_ParamFlag2::k_hasMenuName)) {
                dragMode = kMenuForce;
                // One byte longer than the field and zeroed, so the copy is terminated even if the
                // name fills the whole field.
                char name[sizeof param->menuName + 1] = {};
                std::memcpy(name, param->menuName, sizeof param->menuName);
                list = controlHost().findNamedValueList(name);
            }
            if (list) {
                namedList = list;
            } else if (char* names = controlHost().createValueNameList(param)) {
                // The names are a block of 32-byte cells ended by an empty one. A name may fill
                // its cell without a terminator, hence strnlen.
                for (const char* name = names; *name; name += 32)
                    valueNames.push_back(QV_engineNameInWords(*this, std::string(name, strnlen(name, 32))));
                // The strings have been copied by now, so the block can go back through the
                // allocator's own free.
                QV_MemoryRecord::free(names, __FILE__, __LINE__);
            }
        }
    }
    return QV_FontControl::connectParameterPort(port, param);
}

std::optional<std::string> QV_View_Display::skinConverterText() {
    QV_ParameterInfo* param = integerParameter();
    const QV_ParameterPort* port = portAt(kIntegerPort);
    const QV_ValueToString::Converter* converter = port ? port->converter : nullptr;
    QV_View_Interface* engine = controlHost().getViewInterface();
    // The "generic" converter counts as none, so that the value names and the named list get their
    // turn in getValueText.
    if (!param || !converter || !engine || converter->getName() == "generic") return std::nullopt;
    return engine->convertedValueText(*converter, param->ParamID, QV_ValueVariant::fromInt(roundValue(value)), 0)
        .format();
}

// Tries the sources in a fixed order: the skin's converter, the value names, the named list, the
// target's name and last the plain number. The first that applies decides, so a new source has to
// be placed with care.
std::string QV_View_Display::getValueText() {
    if (std::optional<std::string> converted = skinConverterText()) return *converted;
    QV_ParameterInfo* param = integerParameter();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!valueNames.empty()) {
        // Names count from the minimum: with a minimum of 1, value 3 reads entry 2. An index
        // outside the list falls through to the engine's text, or to an empty text without an
        // engine.
        const int index = roundValue(value - minimum);
        if (index >= 0 && size_t(index) < valueNames.size()) return valueNames[size_t(index)];
        // Past the list: the parameter's own text stands in.
        if (param && engine)
            return engine->valueToString(engine, param->ParamID, QV_ValueVariant::fromInt(roundValue(value)), 0).format();
        return {};
    }
    if (namedList && param) {
        int v = roundValue(value);
        // An excluded value borrows the name of an allowed one, searched upwards first and only
        // then downwards. With 3 and 7 allowed, value 4 shows the name of 7 although 3 is closer.
        // The value itself is not changed, and if nothing is allowed its own name is used.
        if (!isAllowed(param, v)) {
            int found = v;
            bool ok = false;
            for (int u = v + 1; u <= std::max(v, int(maximum)) && !ok; ++u)
                if (isAllowed(param, u)) found = u, ok = true;
            for (int u = v - 1; u >= int(param->minValue) && !ok; --u)
                if (isAllowed(param, u)) found = u, ok = true;
            v = found;
        }
        if (QV_NamedEntryRegistry::Item* item = namedList->findByKey(v))
            return QV_engineNameInWords(*this, item->name);
        if (engine) return engine->valueToString(engine, param->ParamID, QV_ValueVariant::fromInt(v), 0).format();
        return {};
    }
    if (param && param->style == QV_ParamStyle::k_target) {
        const int target = roundValue(value);
        // -1 is the unassigned target. A ParamID without a parameter or module record reads the
        // same, so a stale number never reaches the name lookups as a null record.
        if (target == -1) return "none";
        QV_ParameterInfo* record = engine ? engine->getParameterInfo(target) : nullptr;
        QV_ModuleInfo* module = record ? engine->getModuleInfo(record->moduleID) : nullptr;
        if (!record || !module) return "none";
        // The engine's "OSC1: Pan" is a key; the musician reads the module and the parameter in words.
        return QV_moduleNameInWords(*this, *module) + ": " + QV_engineNameInWords(*this, record->longName);
    }
    return std::to_string(roundValue(value));
}

// Fills the host's record 0 in place and posts it last, once module, label and text belong
// together.
void QV_View_Display::postHint() {
    QV_ParameterInfo* param = integerParameter();
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    if (!param || !record) return;
    QV_View_Interface* engine = controlHost().getViewInterface();
    record->source = QV_valueHintModule(engine, *param);
    record->setLabel(QV_valueHintLabel(*this, *param));
    record->setValueText(getValueText());
    controlHost().postInfoDisplayRecord(0, true);
}

void QV_View_Display::ParameterValueSet(int port, float* newValue) {
    // The hint text is built from the value field, so the base call comes first and any change it
    // makes is included.
    QV_FontControl::ParameterValueSet(port, newValue);
    if (integerParameter()) postHint();
}

bool QV_View_Display::mouseEnter(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    // A parameter hidden from the host (its list, automation, MIDI learn) that a page shows names its value all
    // the same: a control on screen that stays silent under the pointer looks broken.
    if (integerParameter()) postHint();
    return true;
}

// Returns true only when the layer really changed; callers can use that to avoid needless
// messages. A number the pane has no layer for is ignored.
bool QV_View_Display::showPaneLayer(int layer) {
    // The pane is a plain pointer, so it is looked up in the editor tree before it is used; one
    // that has left the tree is not touched.
    if (!clientPane || !isInEditorTree(clientPane)) return false;
    if (layer < 0 || layer >= clientPane->getNumLayers() || layer == clientPane->getCurrentLayer()) return false;
    clientPane->showLayer(layer);
    return true;
}

void QV_View_Display::setParameterValue(int port, const void* newValue) {
    QV_FontControl::setParameterValue(port, newValue);
    if (port != kIntegerPort || !newValue) return;
    // The value arrives untyped and is copied as the bytes of a float. The copy has to precede the
    // layer choice, which reads it.
    std::memcpy(&value, newValue, sizeof value);
    if (showPaneLayer(int(value - minimum + 0.5f)))
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_Message_MidiAssignChanged, 0, nullptr);
}

// Converts a menu index into a parameter value. With a minimum of 1, index 3 of an integer
// parameter becomes 4; for a target selector the index already is the ParamID.
void QV_View_Display::setValueIndex(int index, QV_ParameterInfo* other) {
    QV_ParameterInfo* param = integerParameter();
    // Naming the control's own parameter as `other` is the same as naming none; it then takes the
    // normal path below.
    if (other && other != param) {
        QV_setAlienParameterValue(*this, other, index);
        return;
    }
    if (!param) return;
    float v = float(index);
    if (param->style == QV_ParamStyle::k_target) {
        // kUnassignIndex stands for "no target" and is sent as -1. The slot's options are reset
        // before the new destination goes out.
        if (index == kUnassignIndex) v = -1.0f;
        if (index == kUnassignIndex || index <= 0) resetMatrixSlotDefaults();
    } else if (param->style == QV_ParamStyle::k_integer) {
        v = float(index) + minimum;
    }
    v = float(roundValue(v));
    // An unchanged value is not sent again unless the parameter asks for it with k_alwaysSend.
    if (v != value || (param->flags & QV_ParamFlag::k_alwaysSend)) ParameterValueSet(kIntegerPort, &v);
    // Takes the index and not the value, because layers count from zero whatever the minimum is.
    // It runs even when nothing was sent.
    showPaneLayer(index);
}

void QV_View_Display::resetMatrixSlotDefaults() { QV_resetMatrixSlotDefaults(*this, integerParameter()); }

// Polls the meter and redraws only on a change. While the display is hidden the last value is
// kept, so a difference is noticed at the first tick after it shows again.
void QV_View_Display::timer() {
    QV_ParameterInfo* meter = meterParameter();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!meter || !engine || !isVisible(true)) return;
    const void* current = engine->getParameterValue(meter->ParamID);
    if (!current) return;
    float v;
    std::memcpy(&v, current, sizeof v);
    if (v == meterValue) return;
    meterValue = v;
    redraw();
}

// Appends twelve entries behind those of the base class and returns the total, so the caller's
// array needs room for both. The entries hold the addresses of the fields, which ties them to this
// object's lifetime.
int QV_View_Display::getAttributeNames(QV_View_Property* out) {
    // The position of a name is the number stored, so this order has to follow the DragMode enum.
    // An empty cell ends each list, and static storage keeps the names alive after the return.
    static const QV_View_Property::NameCell kDragModes[] = {"auto", "force drag", "force menu", ""};
    static const QV_View_Property::NameCell kFilterModes[] = {"All", "Module", "Parameter", ""};
    static const QV_View_Property::NameCell kNameModes[] = {"Short", "Long", ""};
    static const QV_View_Property::NameCell kTruncModes[] = {"None", "Left", ""};
    static const QV_View_Property::NameCell kCompactModes[] = {"None", "Section", "Parameter", ""};
    int count = QV_FontControl::getAttributeNames(out);
    // Adds a whole-number setting from 0 to max in steps of 1; the entry is filled before count
    // moves on.
    auto choice = [&](const char* name, int32_t* field, float max, float def, const QV_View_Property::NameCell* names) {
        out[count] = QV_View_Property::integer(name, field, 0, max, def, names);
        out[count++].step = 1;
    };
    out[count++] = QV_View_Property::yesNo("Value Menu upside down", &menuUpsideDown, false);
    out[count++] = QV_View_Property::yesNo("Sort Menu alphabetically", &sortMenu, false);
    choice("normedMouseTravel", &normedMouseTravel, 100, 0, nullptr);
    out[count] = QV_View_Property::integer("inactiveValue", &inactiveValue, -100, 100, 0);
    out[count++].step = 1;
    out[count++] = QV_View_Property::yesNo("only On-Off Feedback", &onOffFeedback, false);
    choice("Drag Mode", &dragMode, 2, 0, kDragModes);
    choice("Filter Mode", &filterMode, 2, 0, kFilterModes);
    choice("Module Name", &moduleNameMode, 1, 0, kNameModes);
    choice("Parameter Name", &parameterNameMode, 1, 1, kNameModes);
    choice("Text Trunc Mode", &textTruncMode, 1, 0, kTruncModes);
    out[count] = QV_View_Property::floatValue("Text Trunc Margin", &textTruncMargin, 0, 99, 8, 1);
    ++count;
    choice("Menu Compact Mode", &menuCompactMode, 2, 0, kCompactModes);
    return count;
}

// The base class sees each property first, then the text settings; only names they leave over are
// compared below.
void QV_View_Display::setProperty(const char* name, int32_t id, const char* text) {
    QV_FontControl::setProperty(name, id, text);
    if (!name || !text || QV_setDisplayTextProperty(*this, name, text)) return;
    int number = 0;
    if (std::strcmp(name, "clientpane") == 0) {
        QV_ViewControl* root = controlHost().getRootViewControl();
        // A name that is not found, or an object that is not a control, clears the pane and is
        // reported on the console.
        clientPane = root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, text)) : nullptr;
        if (!clientPane) {
            std::printf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), text);
            std::fflush(stdout);
        } else if (integerParameter()) {
            showPaneLayer(int(value - minimum + 0.5f));
        }
    } else if (std::strcmp(name, "iterate") == 0) {
        iterate = true;
    } else if (std::strcmp(name, "forceDrag") == 0) {
        dragMode = kDragForce;
    } else if (std::strcmp(name, "invisibleDefault") == 0) {
        invisibleDefault = true;
    } else if (std::strcmp(name, "normedMouseTravel") == 0) {
        // Text that is not a number gives 0, which outputProperties treats as unset.
        normedMouseTravel = QV_STD::SScanf(text, "%d", &number) == 1 ? number : 0;
    }
}

// Writes only settings that differ from their defaults, under the names setProperty reads, so a
// missing line means the default.
void QV_View_Display::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    if (!file) return;
    // The tree test comes before getName for the same reason as in showPaneLayer: the pointer may
    // outlast the pane's place in the editor.
    if (clientPane && isInEditorTree(clientPane))
        std::fprintf(file, "\nPROPERTY control='%s' name='clientpane' id='1' value='%s'", getName(), clientPane->getName());
    if (iterate) std::fprintf(file, "\nPROPERTY control='%s' name='iterate' id='1' value='yes'", getName());
    if (invisibleDefault)
        std::fprintf(file, "\nPROPERTY control='%s' name='invisibleDefault' id='1' value='yes'", getName());
    if (normedMouseTravel != 0)
        std::fprintf(file, "\nPROPERTY control='%s' name='normedMouseTravel' id='0' value='%i'", getName(),
                     normedMouseTravel);
}

// Copies look and handling only; the parameter, its value, its names and the attached pane stay
// with each display. A control of another type gets just the base style.
void QV_View_Display::copyStyleTo(QV_ViewControl* other) {
    QV_FontControl::copyStyleTo(other);
    auto* display = dynamic_cast<QV_View_Display*>(other);
    if (!display) return;
    display->iterate = iterate;
    display->dragMode = dragMode;
    display->invisibleDefault = invisibleDefault;
    display->menuUpsideDown = menuUpsideDown;
    display->sortMenu = sortMenu;
    display->onOffFeedback = onOffFeedback;
}
