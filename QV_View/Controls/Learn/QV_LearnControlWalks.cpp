/*
 * Selects the controls and parameters for MIDI learn, testing each visible control by asking the
 * root what lies at its centre; results are appended to the caller's lists, which are not cleared.
 */
#include "QV_View/Controls/Learn/QV_LearnControlWalks.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"

namespace QV_LearnControlWalks {

namespace {
// Siblings are taken by the loop and children by recursion. An invisible control hides its whole
// subtree, but one above maxZLayer is only left out itself and its children are still visited.
void collectBelow(QV_ViewControl* root, QV_ViewControl* control, int32_t maxZLayer, std::vector<QV_ViewControl*>& out) {
    for (; control; control = control->getNextControl()) {
        if (!control->isVisible()) continue;
        if (control->getDrawLayer() <= maxZLayer) {
            const QV_Rect& r = control->getBounds();
            if (root->getControlInPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, false, nullptr) == control)
                out.push_back(control);
        }
        collectBelow(root, control->getFirstChildControl(), maxZLayer, out);
    }
}
}  // namespace

// The root is tested here because collectBelow would go on to its siblings.
void collectMidiLearnControls(QV_ViewControl* root, int32_t maxZLayer, std::vector<QV_ViewControl*>& out) {
    if (!root || !root->isVisible()) return;
    const QV_Rect& r = root->getBounds();
    if (root->getDrawLayer() <= maxZLayer &&
        root->getControlInPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, false, nullptr) == root)
        out.push_back(root);
    collectBelow(root, root->getFirstChildControl(), maxZLayer, out);
}

void collectLearnableParameters(QV_ViewControl& control, std::vector<QV_ParameterInfo*>& out) {
    std::vector<QV_ParameterInfo*> editable;
    control.getEditableParameters(editable);
    for (QV_ParameterInfo* parameter : editable)
        if (QV_ViewControl::isLearnable(parameter)) out.push_back(parameter);
}

}  // namespace QV_LearnControlWalks
