#include "QV_View/Linux/QV_LinuxClipboardSessions.h"

#include "Platform/AppKit/Pasteboard.h"
#include "QV_View/Linux/QV_LinuxPasteboardBridge.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Linux {

CopySession::CopySession(QV_Linux_ViewMan& host) : QV::Copy::Session(host.getClipboard()), viewMan_(host) {}

CopySession::~CopySession() { commit(); }

void CopySession::writeToSystemClipboard() {
    Platform::AppKit::Pasteboard& pasteboard = Platform::AppKit::Pasteboard::general();
    pasteboard.clearContents();
    if (!pasteboard.writeObjects(QV_LinuxPasteboard::createPasteboardItems(getTarget(), viewMan_.pasteboardProvider())))
        QV_STD::printMessage("ERROR(CocoaCopySession::writeToSystemClipboard()): failed to write objects.");
    // The next paste of this editor sees the pasteboard as its own.
    viewMan_.notePasteboardChangeCount();
}

PasteSession::PasteSession(QV_Linux_ViewMan& host) : QV::Paste::Session(host.getClipboard()) {
    // Another program's clipboard comes in first, so that its content counts as a change of the pasteboard.
    Platform::AppKit::Pasteboard::general().readFromSystem();
    if (host.getPasteboardChangeCount() == QV_LinuxPasteboard::getChangeCount()) return;
    getClipboard()->clear();
    readFromSystemClipboard();
    host.notePasteboardChangeCount();
}

void PasteSession::readFromSystemClipboard() {
    QV_LinuxPasteboard::addItemsFromPasteboard(getClipboard(), Platform::AppKit::Pasteboard::general().items());
}

}  // namespace QV_Linux
