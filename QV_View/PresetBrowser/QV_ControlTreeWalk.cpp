/*
 * Walks a control tree depth first along the firstChild and next links, and narrows that walk to
 * view controls with a dynamic cast.
 */
#include "QV_View/PresetBrowser/QV_ControlTreeWalk.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"

namespace QV_ControlTreeWalk {

void visitTree(QV_Tree* node, const std::function<void(QV_Tree*)>& fn) {
    // The next link is read after fn returns, so fn must not delete the node it gets.
    for (; node; node = node->next) {
        fn(node);
        if (node->firstChild) visitTree(node->firstChild, fn);
    }
}

void visitViewControls(QV_Tree* node, const std::function<void(QV_ViewControl*)>& fn) {
    visitTree(node, [&fn](QV_Tree* visited) {
        if (auto* control = dynamic_cast<QV_ViewControl*>(visited)) fn(control);
    });
}

}  // namespace QV_ControlTreeWalk
