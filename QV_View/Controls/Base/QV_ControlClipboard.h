#pragma once
// The editor's clipboard as concrete controls reach it: text they copy, and the text of one kind they paste.
// Defined with the other doors in QV_ControlEditorAccess.cpp.
#include <memory>
#include <optional>
#include <string>

#include "QV_Files/Clipboard/QV_ClipboardTypes.h"

class QV_ViewControl;
namespace QV::Copy {
class Session;
}
namespace QV::Paste {
class Session;
}

namespace QV_ControlClipboard {

// Puts the text on the clipboard as one "Text" item; nothing without an editor.
void copyText(const QV_ViewControl& control, const std::string& text);
// The text of the first clipboard item that holds the kind, cut to at most maxBytes; none without one.
std::optional<std::string> pasteText(const QV_ViewControl& control, QV_Clipboard::Type type, size_t maxBytes);

// The editor's copy and paste sessions; null without an editor.
std::shared_ptr<QV::Copy::Session> copySession(const QV_ViewControl& control);
std::shared_ptr<QV::Paste::Session> pasteSession(const QV_ViewControl& control);

}  // namespace QV_ControlClipboard
