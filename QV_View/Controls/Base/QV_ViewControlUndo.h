#pragma once
// The undo records of controls. Each is built before the change (before-state), added to the view manager's
// open step, committed when the step closes (after-state, and whether anything changed), and then flips between
// undone and done. Parameter values are read and written through the view interface.
#include <cstdint>
#include <string>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "QV_View/Objects/QV_UndoObject.h"

class QV_ViewControl;
class QV_ControlHost;
struct QV_ParameterInfo;

// A parameter value as a record keeps it: the 4 bytes of a number, or a tracked copy of a binary value's bytes.
struct QV_UndoValue {
    uint32_t bits = 0;
    uint8_t* bytes = nullptr;
    int32_t length = 0;

    QV_UndoValue() = default;
    ~QV_UndoValue() { release(); }
    QV_UndoValue(const QV_UndoValue&) = delete;
    QV_UndoValue& operator=(const QV_UndoValue&) = delete;

    void release();
    // Reads the parameter's current value; false for a style that keeps no value.
    bool capture(QV_ControlHost* host, const QV_ParameterInfo* record);
    // Sends the kept value back to the parameter; nothing for a binary value without bytes.
    void send(QV_ControlHost* host, const QV_ParameterInfo* record) const;
};

// The value of one parameter, found by its record ("Wheel Parameter", "Change Modulation Source").
class QV_ViewControl_ParameterUndo : public QV_UndoObject {
public:
    QV_ViewControl_ParameterUndo(QV_ControlHost* host, const char* stepName, QV_ParameterInfo* parameter,
                                 QV_ViewControl* control);
    bool commit() override;
    void undo() override;
    void redo() override;

protected:
    // The record the value belongs to at this moment; null when there is none any more.
    virtual QV_ParameterInfo* currentParameter() const { return parameter_; }
    // The after value of a number; the port record takes the port's local value instead.
    virtual uint32_t afterBits(const QV_ParameterInfo* record) const;
    void restore(const QV_UndoValue& value);
    // For the port record, which captures once its port is known.
    QV_ViewControl_ParameterUndo(QV_ControlHost* host, const char* stepName, QV_ViewControl* control);
    void captureBefore();

    QV_ControlHost* host_;
    QV_ParameterInfo* parameter_ = nullptr;
    QV_ViewControl* control_;
    QV_UndoValue before_;
    QV_UndoValue after_;
};

// The value of the parameter bound to one port of a control ("Change Parameter"). The parameter is taken from
// the port at each call, so the record follows a port that was re-bound.
class QV_ViewControl_ParameterUndoPort : public QV_ViewControl_ParameterUndo {
public:
    QV_ViewControl_ParameterUndoPort(QV_ControlHost* host, const char* stepName, int port, QV_ViewControl* control);

protected:
    QV_ParameterInfo* currentParameter() const override;
    uint32_t afterBits(const QV_ParameterInfo* record) const override;

private:
    int port_;
};

// The engine state of the module "Presets" with the patch list's preset ("preset").
class QV_ViewControl_StateUndo : public QV_UndoObject {
public:
    struct State {
        std::vector<uint8_t> bytes;
        std::string presetName;
        std::string presetExtension;
    };

    QV_ViewControl_StateUndo(QV_ControlHost* host, const char* stepName, QV_ViewControl* control);
    bool commit() override;
    void undo() override;
    void redo() override;
    virtual void captureState(State& state);

    const State& getBefore() const { return before_; }
    const State& getAfter() const { return after_; }

private:
    void restore(const State& state);

    QV_ControlHost* host_;
    State before_;
    State after_;
};

// The bounds of a control: "move" (position only) or "resize", "size to fit", "size from template".
class QV_ViewControl_BoundsUndo : public QV_UndoObject {
public:
    QV_ViewControl_BoundsUndo(const char* stepName, QV_ViewControl* control, bool resize);
    bool commit() override;
    void undo() override;
    void redo() override;

private:
    void restore(const QV_Rect& bounds);

    QV_ViewControl* control_;
    QV_Rect before_;
    QV_Rect after_;
    bool resize_;
};

// The deletion of a control ("delete control"): committing it takes the control out of the tree; the control is
// destroyed with the record while the deletion is in effect.
class QV_ViewControl_DeleteUndo : public QV_UndoObject {
public:
    QV_ViewControl_DeleteUndo(const char* stepName, QV_ViewControl* control);
    ~QV_ViewControl_DeleteUndo() override;
    bool commit() override;
    void undo() override;
    void redo() override;

private:
    QV_ViewControl* control_;
    QV_ViewControl* parent_;
    QV_ViewControl* previous_;
    bool removed_ = false;
};
