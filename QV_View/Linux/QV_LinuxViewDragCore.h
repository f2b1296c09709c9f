#pragma once
// The native view's drag-and-drop session core: the framework's session core (state, clipboard, position,
// feedback) with where and when the left press happened and whether a control offered something to drag. A left
// drag far and long enough from an armed press starts the drag. GUI thread only.
#include <cstdint>

#include "QV_View/Input/QV_DragSessionCore.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_ViewControl;

class QV_LinuxViewDragCore : public QV_DragDrop::SessionCore {
public:
    // The phase of a drag from a control of this editor.
    enum Phase : int32_t { kIdle = 0, kArmed = 1, kDragging = 2 };

    Phase getState() const { return state_; }
    // A control offers a drag from that point: the clipboard is emptied and remembers the control (when it is an
    // initiator); the next far enough left drag starts it.
    void setInitiator(QV_ViewControl* initiator, vecT<float> point);
    QV_ViewControl* getInitiator() const { return initiator_; }
    vecT<float> getInitiatorPoint() const { return initiatorPoint_; }
    // The drag began: the session runs until reset.
    void beginDrag() { state_ = kDragging; }
    // The press ended or the drag is over: the framework's core is reset too.
    void reset() override {
        state_ = kIdle;
        initiator_ = nullptr;
        QV_DragDrop::SessionCore::reset();
    }

    // The left press that a drag would start from, in view points, and its time in seconds.
    vecT<float> mouseDownLocation{};
    double mouseDownEventTime = 0.0;

private:
    Phase state_ = kIdle;
    QV_ViewControl* initiator_ = nullptr;
    vecT<float> initiatorPoint_{};
};
