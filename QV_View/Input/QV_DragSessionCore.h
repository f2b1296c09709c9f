#pragma once
// The state of one drag in the editor view: idle, a drag prepared by a control of this editor, or a drag that
// entered from another program. It owns the session handed to receivers (and with it the dragged clipboard), the
// drag position and modifier bits, and the feedback the receivers give. One per editor view. GUI thread only.
#include <cstdint>
#include <string>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "VoxarumFrame/Geometry/vecT.h"

namespace QV_DragDrop {

// Framework bits to the window system's operations: generic, move, copy and link as they are, with the private
// operation always added (so the answer is never none).
uint32_t toPlatformOperations(int operations);
// The window system's operations to framework bits: private sets both private bits; delete is dropped.
int fromPlatformOperations(uint32_t operations);

class SessionCore {
public:
    enum State : int32_t { kIdle = 0, kFromEditor = 1, kFromOutside = 2 };

    SessionCore() { mSession.setCore(this); }
    virtual ~SessionCore() = default;
    SessionCore(const SessionCore&) = delete;
    SessionCore& operator=(const SessionCore&) = delete;

    // Ends a drag: state 0, clipboard emptied, not-allowed feedback.
    virtual void reset();

    Session& getSession() { return mSession; }
    QV_Clipboard::Clipboard* getClipboard() { return mSession.getClipboard(); }
    // The pointer in editor coordinates and the editor's modifier bits (1 Shift, 2 Control, 4 Option, 8 Command).
    void setMousePoint(const vecT<float>& point) { mSession.setPosition(point); }
    vecT<float> getMousePoint() const { return mSession.getPosition(); }
    void setModifierKeys(uint32_t modifiers) { mSession.setFlags(int(modifiers)); }
    uint32_t getModifierKeys() const { return uint32_t(mSession.getFlags()); }
    // The chosen operation, which the receivers store in the session.
    int getOperation() const { return mSession.getOperation(); }

    // A control of this editor offers a drag from the point: the clipboard is emptied and remembers it; state 1.
    void armDrag(QV_Clipboard::Initiator* initiator, vecT<float> point);
    // A drag from a control of this editor starts: the initiator fills the clipboard and says what it allows.
    void fillFromInitiator();

    // Feedback, kept by the session that receivers see.
    void setInfo(Info&& info) { mSession.setInfo(std::move(info)); }
    void resetInfo() { mSession.resetInfo(); }
    int closeInfo() { return mSession.closeInfo(); }
    int chooseOperation(int offered, bool preferMove) {
        Info info;
        return mSession.chooseOperation(info, offered, preferMove);
    }
    std::string getDisplayText() const { return mSession.getDisplayText(); }
    const Info& getInfo() const { return mSession.getInfo(); }
    bool takeInfoTextUpdated() { return mSession.takeInfoTextUpdated(); }
    bool isInfoTextUpdated() const { return mSession.isInfoTextUpdated(); }

    int32_t mState = kIdle;
    vecT<float> mLocalMousePoint{};

private:
    Session mSession;
};

}  // namespace QV_DragDrop
