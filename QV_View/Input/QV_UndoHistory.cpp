/*
 * Gathers records in an open step and moves that step to the end of a linked chain when it is
 * closed. Undo and redo don't move or remove steps; they look for the border between done and
 * undone steps and replay the one beside it. Closing a changed step first cuts off the undone
 * tail, then appends, then trims the oldest steps, so the chain stays within kMaxSteps.
 */
#include "QV_View/Input/QV_UndoHistory.h"

namespace {
QV_UndoObject* nextStep(const QV_UndoObject* step) { return static_cast<QV_UndoObject*>(step->next); }
}  // namespace

void QV_UndoHistory::deleteChain(QV_UndoObject* first) {
    if (!first) return;
    // Unlinking first keeps the earlier steps alive and leaves them no pointer to deleted memory.
    if (first->prev) {
        first->prev->next = nullptr;
        first->prev = nullptr;
    }
    delete first;  // a tree node takes its children and its following siblings with it
}

void QV_UndoHistory::add(QV_UndoObject* record) {
    if (!record) return;
    if (open_) open_->add(record);
    else open_ = record;
    QV_UndoObject::beginTree(record, true);
}

int QV_UndoHistory::countSteps() const {
    int count = 0;
    for (QV_UndoObject* step = first_; step; step = nextStep(step)) ++count;
    return count;
}

bool QV_UndoHistory::close() {
    if (!open_) return false;
    QV_UndoObject* step = open_;
    open_ = nullptr;
    // An unchanged step is deleted before it touches the chain, so the redo tail survives it. The
    // answer is still true, because a step was open.
    if (!QV_UndoObject::commitTree(step, true)) {
        if (first_ == step) first_ = nullptr;
        delete step;
        return true;
    }
    if (first_) {
        QV_UndoObject* lastDone = QV_UndoObject::findLastDone(first_);
        // With A done and B and C undone, the chain is cut at B, both are deleted and the new step
        // follows A.
        if (QV_UndoObject* firstUndone = QV_UndoObject::findFirstUndone(first_)) {
            if (firstUndone == first_) first_ = nullptr;
            deleteChain(firstUndone);
        }
        if (!lastDone) first_ = nullptr;
    }
    if (!first_) {
        first_ = step;
    } else {
        QV_UndoObject* last = first_;
        while (last->next) last = nextStep(last);
        last->next = step;
        step->prev = last;
    }
    int count = countSteps();
    if (count > kMaxSteps) {
        QV_UndoObject* newFirst = first_;
        // With 31 steps newFirst moves on by one and the oldest step goes. The count is above the
        // limit here, so newFirst has moved at least once and has a prev.
        for (int i = 0; i < count - kMaxSteps; ++i) newFirst = nextStep(newFirst);
        QV_UndoObject* oldFirst = first_;
        // The cut must come before the delete, which would otherwise take the kept steps as
        // following siblings.
        newFirst->prev->next = nullptr;
        newFirst->prev = nullptr;
        first_ = newFirst;
        delete oldFirst;
    }
    return true;
}

namespace {
template <typename Replay>
void replayStep(QV_UndoObject* step, bool& replayMode, Replay replay) {
    // A step that is a single record without children replays with the caller's replayMode
    // untouched.
    const bool hasRecords = step->firstChild != nullptr;
    const bool before = replayMode;
    if (hasRecords) replayMode = false;
    replay(step, true);
    if (hasRecords) replayMode = before;
}
}  // namespace

bool QV_UndoHistory::undo(bool& replayMode) {
    QV_UndoObject* step = QV_UndoObject::findLastDone(first_);
    if (!step) return false;
    replayStep(step, replayMode, &QV_UndoObject::undoTree);
    return true;
}

bool QV_UndoHistory::redo(bool& replayMode) {
    QV_UndoObject* step = QV_UndoObject::findFirstUndone(first_);
    if (!step) return false;
    replayStep(step, replayMode, &QV_UndoObject::redoTree);
    return true;
}

void QV_UndoHistory::flush() {
    // The open step isn't linked into the chain, so it needs its own delete.
    delete open_;
    open_ = nullptr;
    deleteChain(first_);
    first_ = nullptr;
}
