#pragma once
// The editor's undo history: a chain of committed steps, oldest first, and the one open step that gathers the
// records of the current user action. The history owns every record handed to it; a step that falls off the
// end of the history, is discarded as unchanged or is cut off as a redo tail is deleted with its records then,
// and only then.
#include "QV_View/Objects/QV_UndoObject.h"

class QV_UndoHistory {
public:
    static constexpr int kMaxSteps = 30;

    QV_UndoHistory() = default;
    ~QV_UndoHistory() { flush(); }
    QV_UndoHistory(const QV_UndoHistory&) = delete;
    QV_UndoHistory& operator=(const QV_UndoHistory&) = delete;

    // Takes the record: it joins the open step as its last record, or opens a step. Its before-state is taken now.
    void add(QV_UndoObject* record);
    bool hasOpenStep() const { return open_ != nullptr; }
    // Commits the open step. A step that changed something becomes the newest step (the redo tail is dropped, the
    // oldest steps beyond kMaxSteps are deleted); one that changed nothing is deleted. False without open step.
    bool close();
    // Replays the newest done step backwards (undo) or the oldest undone step forwards (redo); false when there is
    // none. While a step with records of its own is replayed, `replayMode` is cleared, then restored.
    bool undo(bool& replayMode);
    bool redo(bool& replayMode);
    // Deletes the open step and every step of the history.
    void flush();

    bool canUndo() const { return QV_UndoObject::findLastDone(first_) != nullptr; }
    bool canRedo() const { return QV_UndoObject::findFirstUndone(first_) != nullptr; }
    int countSteps() const;
    QV_UndoObject* getFirstStep() const { return first_; }
    QV_UndoObject* getOpenStep() const { return open_; }

private:
    // Deletes the step and every step after it.
    static void deleteChain(QV_UndoObject* first);

    QV_UndoObject* first_ = nullptr;
    QV_UndoObject* open_ = nullptr;
};
