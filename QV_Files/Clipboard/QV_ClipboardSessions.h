#pragma once
// Copy and paste sessions over the editor's clipboard, and the receiver a dropped sound-set archive is handed to.
// The base sessions only hold the clipboard; a platform view manager hands its contents to the system pasteboard
// when a copy session goes and fills it from there when a paste session opens. Main thread only.
#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace QV {

// What both kinds of session share: the clipboard they work on.
class ClipboardSession {
public:
    explicit ClipboardSession(QV_Clipboard::Clipboard& clipboard) : clipboard_(clipboard) {}
    virtual ~ClipboardSession() = default;
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    QV_Clipboard::Clipboard& getClipboard() { return clipboard_; }

private:
    QV_Clipboard::Clipboard& clipboard_;
};

namespace Copy {
class Session : public ClipboardSession {
public:
    using ClipboardSession::ClipboardSession;
};
}  // namespace Copy

namespace Paste {
class Session : public ClipboardSession {
public:
    using ClipboardSession::ClipboardSession;
};
}  // namespace Paste

}  // namespace QV

