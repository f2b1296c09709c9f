// The Linux view manager's JSON dialog: drawn last, over the editor and its text input, at the GUI scale; presses
// inside its box and typed characters beyond the key codes go to it, presses outside reach the editor.
#include <utility>

#include "Platform/AppKit/InputEvent.h"
#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Linux/QV_DialogLinuxDelegate.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"

namespace AK = Platform::AppKit;

void QV_Linux_ViewMan::showDialog(const std::string& name, const std::map<std::string, std::string>& values) {
    QV_Dialog::showDialog(this, name, QV_Dialog::Callback(), values);
}

void QV_Linux_ViewMan::runDialog(const std::string& name, const std::map<std::string, std::string>& values,
                                 DialogAnswer onClose) {
    QV_Dialog::showDialog(this, name, QV_Dialog::Callback(std::move(onClose)), values);
}

bool QV_Linux_ViewMan::handleModalKey(uint32_t charCode, uint32_t modifiers) {
    return QV_Dialog::interceptKey(this, charCode, modifiers);
}

void QV_Linux_ViewMan::paintDialog(QV_Context* context) {
    auto* dialog = dynamic_cast<QV_Dialog::Impl::LinuxDelegate*>(QV_Dialog::openDialog(this));
    if (context && dialog) dialog->draw(*context, getInverseGUIScale());
}

bool QV_Linux_ViewMan::dialogTakesEvent(const AK::InputEvent& event) {
    auto* dialog = dynamic_cast<QV_Dialog::Impl::LinuxDelegate*>(QV_Dialog::openDialog(this));
    if (!dialog || !dialog->isShown()) return false;
    switch (event.kind) {
        case AK::EventKind::ButtonPress:
            return event.button == 1 && dialog->handlePress(float(event.x), float(event.y));
        case AK::EventKind::KeyPress:
            // The key codes carry Latin-1 at most: other characters are typed as their text.
            if (event.key == AK::Key::Character &&
                (event.modifiers & AK::PhysicalModifier::kCtrl) == 0 &&
                static_cast<unsigned char>(event.text[0]) > 0xC3) {
                dialog->typeText(event.text);
                return true;
            }
            return false;
        default: return false;
    }
}
