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

void SessionCore::prepareDrag() {
    QV_Clipboard::Clipboard* clipboard = getClipboard();
    QV_Clipboard::Initiator* initiator = clipboard->getInitiator();
    if (!initiator) return;
    initiator->writeItems(clipboard);
    clipboard->setAllowedOperations(initiator->getAllowedOperations());
}

void SessionCore::setInfo(Info&& info) {
    if (info.mMessage != mInfo.mMessage || (!info.mMessage.empty() && info.mMessageArg != mInfo.mMessageArg))
        mInfoTextUpdated = true;
    mInfo = std::move(info);
    mSession.setOperation(mInfo.mOperation);
}

void SessionCore::resetInfo() {
    if (!mInfo.mMessage.empty()) mInfoTextUpdated = true;
    mInfo.mAffectedItems = 0;
    mInfo.mOperation = 0;
    mInfo.mMessage = "Not Allowed";
    mInfo.mMessageArg.clear();
    mSession.setOperation(0);
}

int SessionCore::closeInfo() {
    if (!mInfo.mMessage.empty()) mInfoTextUpdated = true;
    mInfo.mOperation = 0;
    mInfo.mMessage.clear();
    mInfo.mMessageArg.clear();
    mInfo.mAffectedItems = int32_t(getClipboard()->getItems().size());
    mSession.setOperation(0);
    return mInfo.mAffectedItems;
}

}  // namespace QV_DragDrop
