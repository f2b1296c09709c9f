/*
 * Formats a control's state as key='value' text on an open stdio stream, repeating the control's
 * name on each line so that later lines can be tied to its CONTROL line. Colour and graphic slots
 * pass from writeSlots to writeSlotLine together with the name of their default, while attributes
 * pass through a small adapter to the general property writer of QV_GuiObject. The functions keep
 * no state of their own. What they leave out depends on the host's optimised-save flag, which
 * drops prototype and attribute lines altogether and empty slots in some cases.
 */
#include "QV_View/Controls/Base/QV_ScriptControlLines.h"

#include <cstring>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// A control without a host counts as a full save, so nothing is left out for it.
bool inOptimisedSave(const QV_ViewControl* control) {
    const QV_ControlHost* host = control->getHost();
    return host && host->isOptimisedSave();
}

// The control's attribute descriptors seen through the property interface the line writer takes.
class AttributeView : public iView_PropertyInterface {
public:
    // Holds a plain pointer and owns nothing, so the control must outlive the view;
    // writeAttributeLines keeps it on the stack for one call.
    explicit AttributeView(QV_ViewControl* control) : control_(control) {}
    int getProperties(QV_View_Property* out) override { return control_->getAttributeNames(out); }

private:
    QV_ViewControl* control_;
};

}  // namespace

namespace QV_ScriptControlLines {

void writeControlLine(FILE* file, const QV_ViewControl* control) {
    // Size comes from the bounds but position from getRelativeX and getRelativeY, because the
    // bounds are in root coordinates.
    const QV_Rect& bounds = control->getBounds();
    const QV_ViewControl* parent = control->getParentControl();
    std::fprintf(file, "\n\nCONTROL type='%s' name='%s' bounds='%.2f %.2f %.2f %.2f'", control->getTypeName(),
                 control->getName(), double(control->getRelativeX()), double(control->getRelativeY()),
                 double(bounds.w), double(bounds.h));
    if (parent) std::fprintf(file, " parent='%s'", parent->getName());
    // The mask is hexadecimal without a 0x prefix: a control on all layers gets
    // layerMask='ffffffff'.
    std::fprintf(file, " layerMask='%x'", control->getLayerMask());
}

void writeSlotLine(FILE* file, QV_ViewControl* control, const char* kind, int id, const char* value,
                   const char* slotName) {
    if (!value) {
        if (inOptimisedSave(control)) {
            QV_ControlHost* host = control->getHost();
            const bool colours = std::strcmp(kind, "colours") == 0;
            // initControl fills a slot from the resource of this name. If "defaultFrame" exists,
            // an empty slot needs an explicit 'none' to stay empty after loading; if it does not,
            // the line says nothing new and is dropped.
            const bool exists = slotName && host &&
                                (colours ? host->drawingResources().findColour(slotName) != nullptr
                                         : host->drawingResources().findGraphic(slotName) != nullptr);
            if (!exists) return;
        }
        value = "none";
    }
    std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='%d' value='%s'", control->getName(), kind, id, value);
}

void writeParameterLine(FILE* file, const QV_ViewControl* control, const char* port, const char* module,
                        const char* parameter, const char* converterName) {
    std::fprintf(file, "\nPARAMETER control='%s' port='%s' module='%s' parameter='%s'", control->getName(), port,
                 module, parameter);
    if (!converterName) return;
    std::fprintf(file, " valuestring='%s'", converterName);
}

void writeListenerLine(FILE* file, const QV_ViewControl* control, const char* port, const char* listenTo,
                       const char* extPort) {
    std::fprintf(file, "\nLISTENER control='%s' port='%s' listento='%s' extport='%s'", control->getName(), port,
                 listenTo, extPort);
}

void writePrototypeLine(FILE* file, const QV_ViewControl* control, const QV_ViewControl* prototype) {
    if (!prototype || inOptimisedSave(control)) return;
    // Script lines refer to controls by name, so a nameless prototype could not be found again
    // from its line.
    if (prototype->getName()[0] == 0) {
        QV_STD::printMessage("ALERT! Control '%s' has Prototype of type %s with empty name - omitting it...",
                             control->getName(), prototype->getTypeName());
        return;
    }
    std::fprintf(file, "\nPROPERTY control='%s' name='prototype' id='0' value='%s'", control->getName(),
                 prototype->getName());
}

void writeAttributeLines(FILE* file, QV_ViewControl* control) {
    if (inOptimisedSave(control)) return;
    AttributeView attributes(control);
    QV_GuiObject::outputPropertyLines(file, &attributes, "PROPERTY", "control", control->getName(), 0);
}

void writeSlots(FILE* file, QV_ViewControl* control) {
    // A slot's own name is what the control looks its default up under: "default" + the slot name.
    std::string slotName;
    for (int i = 0; i < control->getNumColours(); ++i) {
        const QV_Colour* colour = control->getColour(i);
        // The string lives outside the loops, so the c_str pointer stays valid during the call. An
        // unnamed slot yields plain "default". Filled slots are written in both kinds of save.
        slotName = std::string("default") + (control->getColourName(i) ? control->getColourName(i) : "");
        writeSlotLine(file, control, "colours", i, colour ? colour->getName() : nullptr, slotName.c_str());
    }
    for (int i = 0; i < control->getNumGraphics(); ++i) {
        const QV_Graphic* graphic = control->getGraphic(i);
        slotName = std::string("default") + (control->getGraphicName(i) ? control->getGraphicName(i) : "");
        writeSlotLine(file, control, "graphics", i, graphic ? graphic->getName() : nullptr, slotName.c_str());
    }
}

}  // namespace QV_ScriptControlLines
