#pragma once
// Copy and paste sessions of the Linux editor over the process's pasteboard: a copy writes the editor's clipboard
// to it when the session goes; a paste refills the editor's clipboard from it when somebody else (another program
// or another editor) wrote it since this editor last did. Main thread only.
#include "QV_Files/Clipboard/QV_ClipboardSessions.h"

class QV_Linux_ViewMan;

namespace QV_Linux {

class CopySession : public QV::Copy::Session {
public:
    explicit CopySession(QV_Linux_ViewMan& host);
    // Commits here so that the write goes through this session's pasteboard write.
    ~CopySession() override;
    void writeToSystemClipboard() override;

private:
    QV_Linux_ViewMan& viewMan_;
};

class PasteSession : public QV::Paste::Session {
public:
    explicit PasteSession(QV_Linux_ViewMan& host);
    void readFromSystemClipboard() override;
};

}  // namespace QV_Linux
