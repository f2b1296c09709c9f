#pragma once
// The native view's drag-and-drop session core: where and when the left press happened, and whether a control
// offered something to drag. A left drag far and long enough from an armed press starts the drag. GUI thread only.
#include <cstdint>

#include "QV_View/QV_Clipboard.h"
#include "QV_View/vecT.h"

class QV_ViewControl;

class QV_LinuxViewDragCore {
public:
    enum State : int32_t { kIdle = 0, kArmed = 1, kDragging = 2 };

    State getState() const { return state_; }
    // A control offers a drag from that point: the next far enough left drag starts it.
    void setInitiator(QV_ViewControl* initiator, vecT<float> point) {
        initiator_ = initiator;
        initiatorPoint_ = point;
        state_ = initiator ? kArmed : kIdle;
    }
    QV_ViewControl* getInitiator() const { return initiator_; }
    vecT<float> getInitiatorPoint() const { return initiatorPoint_; }
    // The drag began: the session runs until reset.
    void beginDrag() { state_ = kDragging; }
    // The press ended or the drag is over.
    void reset() {
        state_ = kIdle;
        initiator_ = nullptr;
    }

    // The left press that a drag would start from, in view points, and its time in seconds.
    vecT<float> mouseDownLocation{};
    double mouseDownEventTime = 0.0;

    QV_Clipboard::Clipboard& getClipboard() { return clipboard_; }

private:
    State state_ = kIdle;
    QV_ViewControl* initiator_ = nullptr;
    vecT<float> initiatorPoint_{};
    QV_Clipboard::Clipboard clipboard_;
};
