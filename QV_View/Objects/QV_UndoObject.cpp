/*
 * Applies begin, commit, undo and redo to trees of undo steps and finds the current position in a
 * history. The four tree operations share one walk that calls each visited step's virtual method;
 * undo and redo also set the done flag, which the two finders read. A parent is handled before its
 * sub-steps in both directions.
 */
#include "QV_View/Objects/QV_UndoObject.h"

namespace {
// Null for a null node or one of another type; the loops take null as the end, so a foreign node
// also cuts off the siblings behind it.
QV_UndoObject* asStep(QV_Tree* node) { return dynamic_cast<QV_UndoObject*>(node); }

// Visits the step, its sub-steps and, unless `single`, its following siblings, in that order.
template <typename Visit>
void walk(QV_UndoObject* step, bool single, Visit& visit) {
    for (QV_UndoObject* current = step; current; current = asStep(current->next)) {
        visit(*current);
        // Sub-steps are walked with `single` off, so it restricts only the level the caller starts
        // on.
        if (QV_UndoObject* child = asStep(current->firstChild)) walk(child, false, visit);
        if (single) break;
    }
}
}  // namespace

QV_UndoObject::QV_UndoObject(const char* name) : QV_GuiObject(nullptr) { setName(name); }

void QV_UndoObject::beginStep() {}

bool QV_UndoObject::commit() { return false; }

void QV_UndoObject::undo() {}

void QV_UndoObject::redo() {}

void QV_UndoObject::beginTree(QV_UndoObject* step, bool single) {
    auto visit = [](QV_UndoObject& s) { s.beginStep(); };
    walk(step, single, visit);
}

bool QV_UndoObject::commitTree(QV_UndoObject* step, bool single) {
    bool changed = false;
    // commit stands left of the || so that it still runs once an earlier step has reported a
    // change.
    auto visit = [&changed](QV_UndoObject& s) { changed = s.commit() || changed; };
    walk(step, single, visit);
    return changed;
}

void QV_UndoObject::undoTree(QV_UndoObject* step, bool single) {
    auto visit = [](QV_UndoObject& s) {
        s.undo();
        s.done_ = false;
    };
    walk(step, single, visit);
}

void QV_UndoObject::redoTree(QV_UndoObject* step, bool single) {
    auto visit = [](QV_UndoObject& s) {
        s.redo();
        s.done_ = true;
    };
    walk(step, single, visit);
}

QV_UndoObject* QV_UndoObject::findLastDone(QV_UndoObject* first) {
    if (!first || !first->done_) return nullptr;
    QV_UndoObject* last = first;
    // The run ends at the first step not done, even if later ones are marked done.
    for (QV_UndoObject* following = asStep(last->next); following && following->done_; following = asStep(following->next))
        last = following;
    return last;
}

QV_UndoObject* QV_UndoObject::findFirstUndone(QV_UndoObject* first) {
    for (QV_UndoObject* step = first; step; step = asStep(step->next))
        if (!step->done_) return step;
    return nullptr;
}
