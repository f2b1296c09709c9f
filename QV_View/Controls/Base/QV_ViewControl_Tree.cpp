// Walks over the control tree: whether a control is in it, and the edit-mode walks that build something (copies
// of controls, the timer and display chains) with the small look-ups around them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <string>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The parameter a copy's port binds to under the editor's clone mode; null leaves the port unbound.
QV_ParameterInfo* cloneTargetParameter(QV_View_Interface* engine, const QV_ParameterInfo& original, int32_t mode) {
    if (!engine || mode <= 0) return nullptr;
    if (mode <= 16) return engine->getParameterInfo(original.ParamID + mode);
    const QV_ModuleInfo* nextModule = engine->getModuleInfo(original.moduleID + 1);
    return nextModule ? engine->findParameter(nextModule->shortName, original.shortName) : nullptr;
}

// Copies each typed property of `from` to the one at the same position of `to` (both are of one type).
void copyPropertiesByPosition(QV_ViewControl& from, QV_ViewControl& to) {
    QV_View_Property source[iView_PropertyInterface::kMaxProperties];
    QV_View_Property target[iView_PropertyInterface::kMaxProperties];
    const int count = std::min(from.getAttributeNames(source), to.getAttributeNames(target));
    for (int i = 0; i < count; ++i) {
        const QV_View_Property& a = source[i];
        const QV_View_Property& b = target[i];
        if (a.kind != b.kind || !a.value || !b.value || a.value == b.value) continue;
        switch (a.kind) {
            case QV_View_Property::kFloat: *static_cast<float*>(b.value) = *static_cast<const float*>(a.value); break;
            case QV_View_Property::kInteger:
                *static_cast<int32_t*>(b.value) = *static_cast<const int32_t*>(a.value);
                break;
            case QV_View_Property::kYesNo: *static_cast<bool*>(b.value) = *static_cast<const bool*>(a.value); break;
            case QV_View_Property::kText:
                // The copy's buffer bounds the text: its capacity is the descriptor's max.
                if (b.max >= 1)
                    QV_STD::snprintf(static_cast<char*>(b.value), size_t(b.max), "%s", static_cast<const char*>(a.value));
                break;
            default: break;
        }
    }
}

}  // namespace

QV_ViewControl* QV_ViewControl::clone(bool withSiblings, QV_ViewControl* parentControl, float dx, float dy) {
    QV_Rect copyBounds{getRelativeX() + dx, getRelativeY() + dy, bounds_.w, bounds_.h};
    QV_ViewControl* copy = host_ ? host_->createControl(getTypeName(), &copyBounds) : nullptr;
    if (!copy) return nullptr;

    copy->setVisible(visible_, kAllLayers, true);
    for (int i = 0; i < numColours_ && i < copy->getNumColours(); ++i) copy->setColour(colours_[size_t(i)], i);
    for (int i = 0; i < numGraphics_ && i < copy->getNumGraphics(); ++i) copy->setGraphic(graphics_[size_t(i)], i);

    QV_ViewControl* target = parentControl ? parentControl : getParentControl();
    if (target) target->addControl(copy, layerMask_, true);

    copy->setEditModeWord(editMode_);
    copy->setPartner(this);
    copy->setStatusFlags(isActive(), !isAlive(), false);
    // The copy takes over the selection from its original.
    editMode_ &= ~kEditSelected;

    copyPropertiesByPosition(*this, *copy);

    QV_View_Interface* engine = host_->getViewInterface();
    const bool keep = host_->isKeepingParameters();
    const int32_t mode = host_->getCloneMode();
    for (int i = 0; i < numPorts_ && i < copy->getNumPorts(); ++i) {
        QV_ParameterInfo* original = ports_[size_t(i)].parameter;
        if (!original) continue;
        QV_ParameterInfo* bound = keep ? original : cloneTargetParameter(engine, *original, mode);
        if (bound) copy->connectParameterPort(i, bound);
    }

    if (QV_ViewControl* child = getFirstChildControl())
        if (!child->clone(true, copy, 0.0f, 0.0f)) std::printf("ERROR: couldn't clone child of %s\n", name_);
    copyStyleTo(copy);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->clone(true, parentControl, 0.0f, 0.0f);
    if (nextSelected_) nextSelected_->clone(false, nullptr, dx, dy);
    return copy;
}

QV_ViewControl** QV_ViewControl::collectTimerChain(QV_ViewControl** link) {
    for (QV_ViewControl* control = this; control; control = control->getNextControl()) {
        if ((control->flags & kFlagTimerChain) != 0 && (control->editMode_ & kEditable) == 0) {
            *link = control;
            link = &control->nextInTimerChain_;
        }
        if (QV_ViewControl* child = control->getFirstChildControl()) link = child->collectTimerChain(link);
    }
    *link = nullptr;
    return link;
}

QV_ViewControl** QV_ViewControl::collectDisplayChain(QV_ViewControl** link) {
    for (QV_ViewControl* control = this; control; control = control->getNextControl()) {
        if ((control->flags & kFlagDisplayChain) != 0) {
            *link = control;
            link = &control->nextInDisplayChain_;
        }
        if (QV_ViewControl* child = control->getFirstChildControl()) link = child->collectDisplayChain(link);
    }
    *link = nullptr;
    return link;
}

void QV_ViewControl::runTimerChain() {
    for (QV_ViewControl* control = this; control; control = control->nextInTimerChain_) {
        if (control->timerRunning_) {
            QV_STD::printMessage("circular timer!");
            break;
        }
        control->timerRunning_ = true;
        control->timer();
    }
    // The marks stay set for the whole run so that a control met twice is caught; the run over, they go.
    for (QV_ViewControl* control = this; control && control->timerRunning_; control = control->nextInTimerChain_)
        control->timerRunning_ = false;
}

QV_ViewControl* QV_ViewControl::findParentRack() {
    for (QV_ViewControl* ancestor = getParentControl(); ancestor; ancestor = ancestor->getParentControl()) {
        const char* type = ancestor->getTypeName();
        if (!type || !*type) return nullptr;
        if (std::strcmp(type, "Rack") == 0) return ancestor;
    }
    return nullptr;
}

std::string QV_ViewControl::localize(const std::string& key) {
    return host_ ? host_->getLocaleString(key) : key;
}

std::string_view QV_ViewControl::localizeView(const std::string& key) {
    // Without an editor there is no table whose text could outlive the call: the key is all there is.
    return host_ ? std::string_view(host_->getLocaleString(key)) : std::string_view{};
}

bool QV_ViewControl::isInEditorTree(const QV_ViewControl* control) const {
    if (!control) return false;
    // Depth first without recursion over the root's subtree.
    QV_ViewControl* const root = controlHost().getRootViewControl();
    QV_ViewControl* node = root;
    while (node) {
        if (node == control) return true;
        if (QV_ViewControl* child = node->getFirstChildControl()) {
            node = child;
            continue;
        }
        while (node != root && !node->getNextControl()) node = node->getParentControl();
        if (node == root) return false;
        node = node->getNextControl();
    }
    return false;
}
