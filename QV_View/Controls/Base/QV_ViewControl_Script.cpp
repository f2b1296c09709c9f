// The control's own lines of the GUI script: what it writes (CONTROL block, slots, bindings, prototype, listeners,
// typed properties) and how it takes back the PROPERTY and PARAMETER lines addressed to it.
#include <cstring>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Controls/Base/QV_ScriptControlLines.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Writes a control as lines of the GUI script and applies such lines to it again. outputControl
// gives the control line, slots and parameter bindings; outputProperties gives the prototype,
// listeners and typed properties. On the way back, setProperty tries colour and graphic slots,
// then the typed properties from getAttributeNames, then the prototype, and connectParameter
// resolves a binding by its names. Bindings go by port, module and parameter name, so engine and
// host must be there to restore them.
constexpr size_t kScriptPrototypeMinimum = 3;

// The short name of the module that owns the parameter; null when the engine does not know the module.
const char* scriptModuleName(QV_View_Interface* engine, const QV_ParameterInfo& parameter) {
    const QV_ModuleInfo* module = engine ? engine->getModuleInfo(parameter.moduleID) : nullptr;
    return module ? module->shortName : nullptr;
}

// A slot index read from a script: a hand-edited line may name a slot the control does not have.
bool scriptSlotInRange(const char* controlName, const char* kind, int32_t id, int count) {
    // The id is checked before setColour or setGraphic is called, and a bad line costs just
    // itself: the message is printed and reading can go on.
    if (id >= 0 && id < count) return true;
    QV_STD::printMessage("ERROR: Control '%s' Property '%s' id %d is not below its %d slots - line ignored",
                         controlName, kind, id, count);
    return false;
}

}  // namespace

void QV_ViewControl::outputControl(FILE* file) {
    const char* type = getTypeName();
    // This is a notice only; the control is still written.
    if ((editMode_ & kEditDisposed) != 0) std::printf("%s OUTPUTTING DESPITE DISPOSEFLAG!!!!\n", name_);
    // Without a type name there is nothing to write a control line from, so the file gets no entry
    // and the console a note.
    if (!type || type[0] == 0) {
        std::printf("\n# unspecified control %s", name_);
        return;
    }
    if (!file) return;
    QV_ScriptControlLines::writeControlLine(file, this);
    QV_ScriptControlLines::writeSlots(file, this);

    QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr;
    for (int i = 0; i < numPorts_; ++i) {
        const QV_ParameterPort& port = ports_[size_t(i)];
        if (!port.parameter) continue;
        // The script names the parameter as it sits in its module before any re-basing.
        QV_ParameterInfo* parameter = engine ? engine->getParameterInfo(port.parameter->ParamID - port.moduleBase)
                                             : nullptr;
        // With ParamID 130 and moduleBase 100 the engine is asked for parameter 30. If it has
        // none, or there is no engine, the bound parameter is named as it stands.
        if (!parameter) parameter = port.parameter;
        const char* module = scriptModuleName(engine, *parameter);
        if (!module) {
            QV_STD::printMessage("ERROR: Control '%s' port '%s' is bound to parameter %d of no known module - "
                                 "binding not written",
                                 name_, port.descriptor->name, parameter->ParamID);
            // The port is skipped because the line needs a module name to be found again; the
            // remaining bindings are still written.
            continue;
        }
        // The converter is stored by name, which connectParameter later passes to
        // findValueToString.
        QV_ScriptControlLines::writeParameterLine(file, this, port.descriptor->name, module, parameter->shortName,
                                                  port.converter ? port.converter->getName().c_str() : nullptr);
    }
}

void QV_ViewControl::outputProperties(FILE* file) {
    if (!file) return;
    QV_ScriptControlLines::writePrototypeLine(file, this, getPartner());
    for (int i = 0; i < numListenerPorts_; ++i) {
        const QV_ListenerRecord* record = listeners_[size_t(i)].get();
        // Listener ports without a source get no line.
        if (!record || !record->source) continue;
        const QV_PortDescriptor* target = record->source->getPortDescriptor(record->sourcePortIndex());
        QV_ScriptControlLines::writeListenerLine(file, this, listenerDescriptors_[i].name, record->source->getName(),
                                                 target ? target->name : "");
    }
    QV_ScriptControlLines::writeAttributeLines(file, this);
}

// Takes one property line. The order of the checks matters: "colours" and "graphics" return before
// the typed properties are searched, so a typed property with either name would not be reached. A
// null value counts as empty text.
void QV_ViewControl::setProperty(const char* name, int32_t id, const char* value) {
    if (!name) return;
    if (!value) value = "";
    if (std::strcmp(name, "colours") == 0) {
        if (!scriptSlotInRange(name_, name, id, numColours_)) return;
        // "none" empties the slot, and so does any name when there is no host to look it up.
        setColour(std::strcmp(value, "none") == 0 || !host_ ? nullptr : host_->drawingResources().findColour(value),
                  id);
        return;
    }
    if (std::strcmp(name, "graphics") == 0) {
        if (!scriptSlotInRange(name_, name, id, numGraphics_)) return;
        // setGraphic tells a found graphic that this control uses it.
        setGraphic(std::strcmp(value, "none") == 0 || !host_ ? nullptr : host_->drawingResources().findGraphic(value),
                   id);
        return;
    }

    QV_View_Property descriptors[iView_PropertyInterface::kMaxProperties];
    // The descriptors hold pointers to the values, so writing through property.value below changes
    // the property directly.
    int count = getAttributeNames(descriptors);
    // The count is capped to the array's size so that the loop can't run past it.
    if (count > iView_PropertyInterface::kMaxProperties) count = iView_PropertyInterface::kMaxProperties;
    for (int i = 0; i < count; ++i) {
        QV_View_Property& property = descriptors[i];
        if (!property.value || std::strncmp(property.name, name, QV_View_Property::kNameSize) != 0) continue;
        switch (property.kind) {
            case QV_View_Property::kFloat:
                QV_STD::SScanfText(value, "%f", static_cast<float*>(property.value));
                break;  // a float or a text may have namesakes further on: they are set too
            case QV_View_Property::kInteger: {
                auto* target = static_cast<int32_t*>(property.value);
                if (!property.names) {
                    // A plain number is stored as scanned, without a check against min and max;
                    // that check applies to named values below.
                    QV_STD::SScanfText(value, "%d", target);
                    return;
                }
                // Named values are stored as their index in the list. An index outside min to max
                // falls back to the default: with a range of 0 to 3, index 5 is replaced by
                // defaultValue.
                const int32_t index = QV_indexOfName(property.names, value);
                const bool inRange = float(index) >= property.min && float(index) <= property.max;
                *target = inRange ? index : int32_t(property.defaultValue);
                return;
            }
            case QV_View_Property::kText: {
                // For text, max is the buffer's size in bytes, so a longer value is cut to fit; a
                // max below 1 leaves the text as it is.
                const size_t capacity = property.max >= 1.0f ? size_t(property.max) : 0;
                if (capacity == 0) break;
                QV_STD::snprintf(static_cast<char*>(property.value), capacity, "%s", value);
                break;
            }
            // Two spellings give true; anything else, such as "Yes" or "1", gives false.
            case QV_View_Property::kYesNo:
                *static_cast<bool*>(property.value) = std::strcmp(value, "YES") == 0 || std::strcmp(value, "yes") == 0;
                return;
            default:
                break;
        }
    }

    // A prototype is looked up by name below the root control, and just for a control with the
    // kEditable bit; otherwise the line goes on to textCommand.
    if ((editMode_ & kEditable) != 0 && std::strcmp(name, "prototype") == 0) {
        const size_t length = std::strlen(value);
        if (length >= kScriptPrototypeMinimum) {
            QV_GuiObject* root = host_ ? dynamic_cast<QV_GuiObject*>(host_->getRootViewControl()) : nullptr;
            if (auto* partner = dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, value))) {
                setPartner(partner);
                return;
            }
        } else {
            QV_STD::printMessage("ERROR: Control '%s' Property '%s' has of size %d", name_, name, int(length));
        }
    }
    // Reached by names that matched nothing and by a prototype that wasn't found, but also after a
    // float or text was set, since those cases don't return.
    textCommand(name);
}

// Restores a binding from its script names. An unknown port, module or parameter is reported and
// leaves the current binding alone.
void QV_ViewControl::connectParameter(const char* port, const char* module, const char* parameter,
                                      const char* valueString) {
    int index = -1;
    for (int i = 0; port && i < numPorts_; ++i)
        if (std::strncmp(ports_[size_t(i)].descriptor->name, port, sizeof(QV_PortDescriptor::name)) == 0) {
            index = i;
            break;
        }
    if (index < 0) {
        QV_STD::printMessage("QV_ViewControl::connectParameter wrong port!\n");
        return;
    }
    QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr;
    QV_ParameterInfo* target = engine && module && parameter ? engine->findParameter(module, parameter) : nullptr;
    if (!target) {
        QV_STD::printMessage("QV_ViewControl::connectParameter no target -> '%s' '%s'!!!\n", module ? module : "",
                             parameter ? parameter : "");
        return;
    }
    QV_ParameterPort& bound = ports_[size_t(index)];
    // The converter is replaced even when the line names none, so one from an earlier binding
    // doesn't format the new parameter's values.
    bound.converter = valueString && host_ ? host_->findValueToString(valueString) : nullptr;
    connectParameterPort(index, target);
}
