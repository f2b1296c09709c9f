#pragma once
// One step of the editor's undo history. Steps form a tree: a step's children are its sub-steps, its following
// siblings the later steps of the history. Concrete records capture their before-state when built, their
// after-state on commit, and restore either on undo and redo.

#include "QV_View/Objects/QV_GuiObject.h"

class QV_UndoObject : public QV_GuiObject {
public:
    // Built without a view manager; records that need one keep it themselves. A new step counts as done.
    explicit QV_UndoObject(const char* name = "");

    // Called once when the step is handed to the view manager.
    virtual void beginStep();
    // Overrides capture the after-state and answer whether the step changed anything.
    virtual bool commit();
    // Overrides restore the before-state.
    virtual void undo();
    // Overrides restore the after-state.
    virtual void redo();

    bool isDone() const { return done_; }

    // Each walk visits the step, then its sub-steps (with their following siblings), then, unless `single`,
    // the step's own following siblings.
    static void beginTree(QV_UndoObject* step, bool single);
    // True when any visited step reports a change; every step is asked.
    static bool commitTree(QV_UndoObject* step, bool single);
    // Marks every visited step not done.
    static void undoTree(QV_UndoObject* step, bool single);
    // Marks every visited step done.
    static void redoTree(QV_UndoObject* step, bool single);
    // The last step of the done run that begins the history; null when the first step is not done.
    static QV_UndoObject* findLastDone(QV_UndoObject* first);
    // The first step of the history that is not done; null when all are.
    static QV_UndoObject* findFirstUndone(QV_UndoObject* first);

private:
    bool done_ = true;
};
