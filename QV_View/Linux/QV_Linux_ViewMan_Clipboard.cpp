// Copy and paste sessions, the pasteboard's kinds and change count over the process's pasteboard, and drag
// sessions over the native view's session core.
#include <algorithm>

#include "QV_View/Linux/QV_LinuxClipboardSessions.h"
#include "QV_View/Linux/QV_LinuxPasteboardBridge.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"

// Connects the editor to the process's pasteboard and to the native view's drag core. Copy and
// paste sessions are built around this view manager, while kinds are read from the type names
// alone. Both drag entry points end in installDragSession, which makes the core's session the
// current one and resets hover state and cursor.
std::shared_ptr<QV::Copy::Session> QV_Linux_ViewMan::createCopySession() {
    return std::make_shared<QV_Linux::CopySession>(*this);
}

std::shared_ptr<QV::Paste::Session> QV_Linux_ViewMan::createPasteSession() {
    return std::make_shared<QV_Linux::PasteSession>(*this);
}

// Type names that map to no kind are skipped. Types mapping to A, B, A give A, B with an empty
// wanted list, and just B when wanted holds only B.
std::vector<QV_Clipboard::Type> QV_Linux_ViewMan::getPasteboardKinds(const std::vector<QV_Clipboard::Type>& wanted) {
    std::vector<QV_Clipboard::Type> kinds;
    for (const Platform::AppKit::PasteboardItemPtr& item : Platform::AppKit::Pasteboard::general().items())
        for (const std::string& type : item->types()) {
            std::optional<QV_Clipboard::Type> kind = QV_LinuxPasteboard::typeFromPasteboardType(type);
            if (!kind) continue;
            if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), *kind) == wanted.end()) continue;
            if (std::find(kinds.begin(), kinds.end(), *kind) == kinds.end()) kinds.push_back(*kind);
        }
    return kinds;
}

void QV_Linux_ViewMan::notePasteboardChangeCount() { pasteboardChangeCount_ = QV_LinuxPasteboard::getChangeCount(); }

Platform::AppKit::PasteboardProvider QV_Linux_ViewMan::pasteboardProvider() {
    // The callback holds a weak reference instead of this, so a provider that outlives the editor
    // gets null once providerTarget_ is gone.
    std::weak_ptr<QV_Linux_ViewMan*> target = providerTarget_;
    return QV_LinuxPasteboard::makeProvider([target]() -> QV_Clipboard::Clipboard* {
        std::shared_ptr<QV_Linux_ViewMan*> host = target.lock();
        return host ? &(*host)->getClipboard() : nullptr;
    });
}

QV_DragDrop::Session* QV_Linux_ViewMan::installDragSession(QV_DragDrop::SessionCore* core, bool fromOutside) {
    // Without a core nothing changes: the previous session, hover state and cursor stay.
    if (!core) return nullptr;
    // Receivers see the core's clipboard, position and operation through its session.
    dragSession_ = &core->getSession();
    if (fromOutside) receiveArchiveDrop(dragSession_);
    // Hover state from before the drag is dropped, so the drag starts with no control under the
    // pointer.
    if (QV_ViewManContext* context = getContext()) {
        context->hoverControl = nullptr;
        context->hoverPosition = {-1.0f, -1.0f};
    }
    setCursor(nullptr);
    return dragSession_;
}

QV_DragDrop::Session* QV_Linux_ViewMan::startDragFromControl(QV_ViewControl* initiator, vecT<float> point) {
    // Without a native view the core is null, and so is the returned session.
    return installDragSession(view_ ? view_->setInitiator(initiator, point) : nullptr, false);
}

QV_DragDrop::Session* QV_Linux_ViewMan::dragEntered(QV_DragDrop::SessionCore* core) {
    return installDragSession(core, true);
}
