#pragma once
// Pre-order walks over a control tree that start at a node and also cover the siblings after it: the node, its
// whole subtree, then each following sibling with its subtree. Siblings are walked in a loop and only children
// recurse, so a long child list costs no stack; the depth of the tree does.
#include <functional>

class QV_Tree;
class QV_ViewControl;

namespace QV_ControlTreeWalk {

// An absent node visits nothing.
void visitTree(QV_Tree* node, const std::function<void(QV_Tree*)>& fn);
// Only the nodes that are controls reach the function; the others are walked through.
void visitViewControls(QV_Tree* node, const std::function<void(QV_ViewControl*)>& fn);

}  // namespace QV_ControlTreeWalk
