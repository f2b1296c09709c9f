/*
 * Translates drag operation bits between the framework and the window system, and drives the
 * clipboard through a drag. A drag from this editor goes through armDrag, which empties the
 * clipboard and records the initiator, and then through fillFromInitiator, which depends on that
 * initiator. Both work on the one clipboard owned by the session, and reset empties it again.
 */
#include "QV_View/Input/QV_DragSessionCore.h"

#include "Platform/AppKit/DropTarget.h"

namespace QV_DragDrop {

namespace Platform = ::Platform::AppKit::DragOperation;

uint32_t toPlatformOperations(int operations) {
    uint32_t platform = Platform::kPrivate;
    if (operations & Operation::kGeneric) platform |= Platform::kGeneric;
    if (operations & Operation::kMove) platform |= Platform::kMove;
    if (operations & Operation::kCopy) platform |= Platform::kCopy;
    if (operations & Operation::kLink) platform |= Platform::kLink;
    return platform;
}

int fromPlatformOperations(uint32_t operations) {
    int bits = 0;
    if (operations & Platform::kCopy) bits |= Operation::kCopy;
    if (operations & Platform::kLink) bits |= Operation::kLink;
    if (operations & Platform::kGeneric) bits |= Operation::kGeneric;
    if (operations & Platform::kMove) bits |= Operation::kMove;
    // A round trip widens the set: kMove goes out as move plus private and comes back as kMove
    // with both private bits.
    if (operations & Platform::kPrivate) bits |= Operation::kPrivate1 | Operation::kPrivate2;
    return bits;
}

void SessionCore::reset() {
    getClipboard()->clear();
    mState = kIdle;
    resetInfo();
}

void SessionCore::armDrag(QV_Clipboard::Initiator* initiator, vecT<float> point) {
    QV_Clipboard::Clipboard* clipboard = getClipboard();
    clipboard->clear();
    clipboard->setInitiator(initiator);
    mLocalMousePoint = point;
    mState = kFromEditor;
}

void SessionCore::fillFromInitiator() {
    QV_Clipboard::Clipboard* clipboard = getClipboard();
    QV_Clipboard::Initiator* initiator = clipboard->getInitiator();
    // Without an initiator the clipboard keeps its contents and allowed operations.
    if (!initiator) return;
    initiator->writeItems(clipboard);
    clipboard->setAllowedOperations(initiator->getAllowedOperations());
}

}  // namespace QV_DragDrop
