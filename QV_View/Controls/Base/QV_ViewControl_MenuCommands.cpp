// Running the chosen item of a control's edit menu or of its parameter context menu.
#include <cstdio>
#include <cstring>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Objects/QV_ControlTypeInfo.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// Length handed to the text input that renames a control. That input writes straight into name_,
// so the value must not exceed the name buffer.
constexpr int kRenameInputLength = 32;
}  // namespace

// Unpacks the item id into a command code (low 16 bits) and an index (high 16 bits), then lets
// kind choose the parameter context menu or the edit menu. The id 3 * 65536 + 18 = 196626 gives
// code 18 and index 3, which sets colour slot 3. A menu closed without a choice counts as handled,
// a missing item does not.
bool QV_ViewControl::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (!item) return false;
    const int code = int(uint32_t(item->id) & 0xFFFFu);
    // The unsigned cast keeps the index in 0 to 65535 even when the top bit of the id is set; a
    // signed shift could make it negative.
    const int index = int(uint32_t(item->id) >> 16);
    if (kind == 0) return performContextCommand(code, index, item);
    if (kind == kEditMenuKind) return performEditCommand(point, code, index, item);
    return false;
}

bool QV_ViewControl::performContextCommand(int code, int index, QV_MenuItemRecord* item) {
    QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr;
    auto* parameter = static_cast<QV_ParameterInfo*>(item->data);
    switch (code) {
        case 29: {
            // Here the high half of the id is split again: the top byte is the port and the next
            // byte the meta. The id 0x0203001D gives code 29, port 2 and meta 3.
            const int port = int(uint32_t(item->id) >> 24);
            const int meta = index & 0xFF;
            return assignPortToMeta(port, meta);
        }
        case 30: {
            if (!parameter || !engine) return false;
            // The index is itself the new value, so this command can set only whole numbers from 0
            // to 65535.
            const float value = float(index);
            QV_STD::printMessage("setting Param %d to %d", parameter->ParamID, index);
            engine->view_setParameter(parameter->ParamID, &value);
            return false;
        }
        case 31:
            if (parameter && host_) host_->selectMidiLearnTarget(parameter->ParamID);
            return true;
        case 32:
            if (parameter && host_) host_->unlearnMidiTarget(parameter->ParamID);
            return true;
        case 33:
            // The item shows "Locked" checked while something is locked: choosing it unlocks.
            setLocked((item->flags & uint32_t(QV_IMenuBuilder::kChecked)) == 0);
            return true;
        case 34:
            if (index == 1) toggleWheelRaster(host_);
            return false;
        default: return false;
    }
}

// What item->data points to depends on the code: a control type, graphic, parameter, colour,
// control or port. The casts are unchecked, so whoever builds an item must store the type its case
// reads. A known code returns true even if a missing host or null data left nothing to do.
bool QV_ViewControl::performEditCommand(vecT<float> point, int code, int index, QV_MenuItemRecord* item) {
    switch (code) {
        case 1: {
            auto* type = static_cast<QV_ControlTypeInfo*>(item->data);
            if (!type || !type->create || !host_) return true;
            markNeedsLayout();
            // The child's origin is relative to this control: a click at (130, 90) in a control at
            // (100, 50) places it at (30, 40).
            const QV_Rect childBounds{point.x - bounds_.x, point.y - bounds_.y, type->defaultWidth, type->defaultHeight};
            QV_ViewControl* child = type->create(host_, childBounds);
            if (!child) return true;
            addControl(child, kAllLayers, true);
            child->setEditMode(true);
            child->setVisible(true, kAllLayers, false);
            redraw();
            if ((type->flags & QV_ControlTypeInfo::kLabelBits) != 0)
                child->createLabel(type->flags & QV_ControlTypeInfo::kLabelBits);
            // Announced last, so that receivers find the child already added and, if its type asks
            // for one, labelled.
            sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kControlNamed, 0, child);
            return true;
        }
        case 2:
            std::printf("QV_EditMenuCmd_RenameControl, ok");
            if (host_) {
                // Must come before the input starts, because typing overwrites name_; finishRename
                // compares with this old name and restores it on failure.
                host_->setRenameTarget(this, name_);
                // The name buffer is the identifier: the rename message is matched by it.
                host_->startTextInput(this, kRenameInputLength, name_,
                                         uint64_t(reinterpret_cast<uintptr_t>(name_)));
            }
            return true;
        case 3:
            if (host_) host_->createParameterControls(this, index);
            return true;
        case 4: {
            auto* graphic = static_cast<QV_Graphic*>(item->data);
            setGraphic(graphic, index);
            if (host_) host_->drawingResources().setLastChosenGraphic(graphic);
            return true;
        }
        case 6: connectParameterPort(index, static_cast<QV_ParameterInfo*>(item->data)); return true;
        case 7: setEditor_SelectedModule(index); return true;
        case 8:
            for (QV_ViewControl* child = getFirstChildControl(); child && host_; child = child->getNextControl())
                if (child->isVisible()) host_->selectControl(child, true);
            return true;
        case 11: editMode_ ^= kEditLocked; return true;
        case 12:
            // The first child is drawn first, under its siblings.
            if (index == 1) QV_Tree::moveToFront(this);
            else QV_Tree::moveToBack(this);
            redraw();
            return true;
        case 13: showLayer(index); return true;
        case 14: createLayer(nullptr); return true;
        case 15:
            // An index of 32 or more selects all layers, which also keeps the shift below inside
            // the 32 bits of the mask.
            if (index >= 32) {
                setLayerMask(kAllLayers);
            } else {
                // Mask 0b101 with index 2 becomes 0b001. Toggling the last remaining bit would
                // give 0 and is ignored, so this command cannot empty the mask.
                const uint32_t toggled = layerMask_ ^ (1u << index);
                if (toggled != 0) setLayerMask(toggled);
            }
            return true;
        case 18: setColourAndInspect(static_cast<QV_Colour*>(item->data), index); return true;
        case 19:
            if (host_) host_->setTemplateControl(this);
            return true;
        case 20: {
            auto* model = static_cast<QV_ViewControl*>(item->data);
            if (model && model != this) copyAppearanceFrom(model);
            return true;
        }
        case 21:
            if (auto* model = static_cast<QV_ViewControl*>(item->data))
                resizeWithUndo("size from template", model->getBounds().w, model->getBounds().h);
            return true;
        case 22: return true;
        case 24: {
            auto* port = static_cast<QV_ParameterPort*>(item->data);
            // setListener takes ownership of the record. A null port, or one without an owner,
            // passes nullptr and so disconnects the listener port.
            setListener(index, port && port->owner ? new QV_ListenerRecord{&port->descriptor->index, port->owner}
                                                   : nullptr);
            return true;
        }
        case 25:
            if (auto* graphic = static_cast<QV_Graphic*>(item->data))
                resizeWithUndo("size to fit", graphic->getWidth(), graphic->getHeight());
            return true;
        case 26:
            if (QV_ViewControl* child = getFirstChildControl()) child->reconnectParameters(index, true);
            return true;
        default: return false;
    }
}

// Changes the size and leaves the top left corner in place, as only the right and bottom edges get
// a difference: from width 100 to 120 the right edge moves by 20. The undo object is made while
// the old bounds still hold, and the step is closed after the resize.
void QV_ViewControl::resizeWithUndo(const char* stepName, float width, float height) {
    if (host_) host_->undoSteps().addUndoObject(new QV_ViewControl_BoundsUndo(stepName, this, true));
    resizeBy(true, 0.0f, 0.0f, width - bounds_.w, height - bounds_.h);
    if (host_) host_->undoSteps().closeUndoStep();
}
