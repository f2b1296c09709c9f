#pragma once
// The editor's undo history as everything the editor holds adds to it: the preset library records the engine's
// state before a load, controls and the editor's objects add their steps and say where a step begins and ends (a
// drag, a typed value, a run of wheel turns). One door (reached as undoSteps() from the preset library's door or a
// control's host); the view manager answers it with its one history, and an editor without one (the detached
// host) records nothing and deletes a step given to it. Main thread only.

class QV_Object;
class QV_UndoObject;
struct QV_ParameterInfo;

class QV_EditorUndo {
public:
    // Records an undo step over the whole engine state (and the patch list's current preset) before a load.
    virtual void addStateUndo(const char* name, QV_Object* control) = 0;
    // Takes an editor object's undo record (QV_View/Objects/QV_UndoObject.h) into the open step, or opens a step
    // with it; the history owns it from then on.
    virtual void addUndoObject(QV_UndoObject* record) = 0;
    // Adds an undo step of the parameter's value, as a control's own change makes it.
    virtual void addParameterUndo(const char* stepName, QV_ParameterInfo* parameter) = 0;
    // True while edit changes are recorded as undo steps (controls then tell their partners).
    virtual bool isRecordingUndo() = 0;
    // The open step: a drag or typed value keeps one step open until it ends; wheel turns keep one of their own.
    virtual bool isUndoStepOpen() const = 0;
    virtual void setUndoStepOpen(bool open) = 0;
    virtual void closeUndoStep() = 0;
    virtual bool isWheelUndoOpen() const = 0;
    virtual void setWheelUndoOpen(bool open) = 0;

protected:
    ~QV_EditorUndo() = default;
};
