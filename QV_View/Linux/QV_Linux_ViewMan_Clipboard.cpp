// Copy and paste sessions, the pasteboard's kinds and change count over the in-process clipboard, and drag
// sessions over the native view's session core.
#include <algorithm>

#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"

namespace {

// Rises with every copy session handed out in the process (GUI thread only), as a system pasteboard's would.
uint32_t gLinuxPasteboardChangeCount = 0;

}  // namespace

std::shared_ptr<QV::Copy::Session> QV_Linux_ViewMan::createCopySession() {
    std::shared_ptr<QV::Copy::Session> session = QV_ViewMan::createCopySession();
    ++gLinuxPasteboardChangeCount;
    return session;
}

std::vector<QV_Clipboard::Type> QV_Linux_ViewMan::getPasteboardKinds(const std::vector<QV_Clipboard::Type>& wanted) {
    std::vector<QV_Clipboard::Type> kinds;
    for (const QV_Clipboard::Item& item : getClipboard().getItems())
        for (const QV_Clipboard::Entry& entry : item.getEntries()) {
            if (entry.type == QV_Clipboard::kNone) continue;
            if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), entry.type) == wanted.end()) continue;
            if (std::find(kinds.begin(), kinds.end(), entry.type) == kinds.end()) kinds.push_back(entry.type);
        }
    return kinds;
}

uint32_t QV_Linux_ViewMan::updatePasteboardChangeCount() {
    pasteboardChangeCount_ = gLinuxPasteboardChangeCount;
    return pasteboardChangeCount_;
}

QV_DragDrop::Session* QV_Linux_ViewMan::installDragSession(QV_DragDrop::SessionCore* core, bool fromOutside) {
    if (!core) return nullptr;
    // Receivers see the core's clipboard, position and operation through its session.
    dragSession_ = &core->getSession();
    if (fromOutside) receiveArchiveDrop(dragSession_);
    if (QV_ViewManContext* context = getContext()) {
        context->hoverControl = nullptr;
        context->hoverPosition = {-1.0f, -1.0f};
    }
    setCursor(nullptr);
    return dragSession_;
}

QV_DragDrop::Session* QV_Linux_ViewMan::startDragFromControl(QV_ViewControl* initiator, vecT<float> point) {
    return installDragSession(view_ ? view_->setInitiator(initiator, point) : nullptr, false);
}

QV_DragDrop::Session* QV_Linux_ViewMan::dragEntered(QV_DragDrop::SessionCore* core) {
    return installDragSession(core, true);
}
