#pragma once
// The state of one drag in the editor view: idle, a drag prepared by a control of this editor, or a drag that
// entered from another program. It owns the session handed to receivers (and with it the dragged clipboard), the
// drag position and modifier bits, and the feedback the receivers give. One per editor view. GUI thread only.
#include <cstdint>
#include <string>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "VoxarumFrame/Geometry/vecT.h"

namespace QV_DragDrop {

// The framework's drag operations (a bit set).
namespace Operation {
constexpr int kGeneric = 1;
constexpr int kMove = 2;
constexpr int kCopy = 4;
constexpr int kLink = 8;
constexpr int kPrivate1 = 16;
constexpr int kPrivate2 = 32;
}  // namespace Operation

// The feedback of one target.
struct Info {
    int32_t mAffectedItems = 0;
    std::string mMessage = "Not Allowed";
    std::string mMessageArg;
    std::string mMessageKey;
    int32_t mOperation = 0;
};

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
    void prepareDrag();

    // Feedback: a receiver's new feedback, the not-allowed feedback, and the feedback closed when the pointer
    // leaves or the drag ends (answers the clipboard's item count). Each notes when the text changed.
    void setInfo(Info&& info);
    void resetInfo();
    int closeInfo();
    const Info& getInfo() const { return mInfo; }
    bool takeInfoTextUpdated() {
        const bool updated = mInfoTextUpdated;
        mInfoTextUpdated = false;
        return updated;
    }
    bool isInfoTextUpdated() const { return mInfoTextUpdated; }

    int32_t mState = kIdle;
    vecT<float> mLocalMousePoint{};
    Info mCachedInfo;

private:
    Session mSession;
    Info mInfo;
    bool mInfoTextUpdated = false;
};

}  // namespace QV_DragDrop
