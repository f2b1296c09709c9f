// The editor's rectangle, keys and the hand-over of host changes; the window's life is in QV_VST_EditorWindow.
#include "QV_VST/common/QV_VST_Editor.h"

#include <cstdint>

#include "Platform/AppKit/InputEvent.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_VST/common/QV_VST_base.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace AK = Platform::AppKit;

namespace {

int32_t parameterCountOf(QV_VST_base* plugin) {
    QV_AudioMan* audioMan = plugin ? plugin->getAudioMan() : nullptr;
    return audioMan ? audioMan->getParameterCount(false) : 0;
}

// Virtual keys from 1 to below this take their code from the table; from here on the key's character is the code.
constexpr int32_t kFirstCharacterKey = 58;

int32_t vstVirtualKeyCode(uint8_t virt) {
    switch (virt) {
        case Vst2::VKEY_RETURN: return QV_Keys::kReturn;
        case Vst2::VKEY_ESCAPE: return QV_Keys::kEscape;
        case Vst2::VKEY_LEFT: return QV_Keys::kLeft;
        case Vst2::VKEY_UP: return QV_Keys::kUp;
        case Vst2::VKEY_RIGHT: return QV_Keys::kRight;
        case Vst2::VKEY_DOWN: return QV_Keys::kDown;
        case Vst2::VKEY_DELETE: return QV_Keys::kDelete;
        // The function keys are the editor's shortcuts.
        case Vst2::VKEY_F1: return 'g';
        case Vst2::VKEY_F2: return 'c';
        case Vst2::VKEY_F3: return 's';
        case Vst2::VKEY_F4: return 'i';
        case Vst2::VKEY_F5: return 'h';
        default: return 0;
    }
}

// The host's key as the editor's window would have had it from the keyboard, so that an open text field or
// dialog takes it first, as it takes the window's own keys. Kind None for keys the keyboard does not give the
// editor (the function keys stand for the editor's shortcuts).
AK::InputEvent keyPressOf(const VstKeyCode& key) {
    AK::InputEvent event;
    switch (key.virt) {
        case Vst2::VKEY_RETURN: event.key = AK::Key::Return; break;
        case Vst2::VKEY_ESCAPE: event.key = AK::Key::Escape; break;
        case Vst2::VKEY_LEFT: event.key = AK::Key::Left; break;
        case Vst2::VKEY_UP: event.key = AK::Key::Up; break;
        case Vst2::VKEY_RIGHT: event.key = AK::Key::Right; break;
        case Vst2::VKEY_DOWN: event.key = AK::Key::Down; break;
        case Vst2::VKEY_DELETE: event.key = AK::Key::Delete; break;
        default:
            if (QV_VST_Editor::translateKey(key) != key.character || key.character <= 0 || key.character > 0x10FFFF)
                return event;
            AK::writeUtf8(uint32_t(key.character), event.text);
            event.key = AK::Key::Character;
            break;
    }
    event.kind = AK::EventKind::KeyPress;
    if (key.modifier & Vst2::MODIFIER_SHIFT) event.modifiers |= AK::PhysicalModifier::kShift;
    if (key.modifier & Vst2::MODIFIER_ALTERNATE) event.modifiers |= AK::PhysicalModifier::kAlt;
    // The window's Ctrl is the editor's Command for keys; either host bit stands for it.
    if (key.modifier & (Vst2::MODIFIER_COMMAND | Vst2::MODIFIER_CONTROL))
        event.modifiers |= AK::PhysicalModifier::kCtrl;
    return event;
}

}  // namespace

QV_VST_Editor::QV_VST_Editor(QV_VST_base* plugin) : AEffEditor(plugin), hostChanges_(parameterCountOf(plugin)) {}

QV_VST_base* QV_VST_Editor::getVSTBase() const { return static_cast<QV_VST_base*>(effect); }

bool QV_VST_Editor::getRect(ERect** rect) {
    if (rect) *rect = &rect_;
    return true;
}

int32_t QV_VST_Editor::translateKey(const VstKeyCode& key) {
    // A plain character comes without a virtual key.
    if (key.virt == 0 || key.virt >= kFirstCharacterKey) return key.character;
    return vstVirtualKeyCode(key.virt);
}

uint32_t QV_VST_Editor::translateModifiers(uint32_t vstModifiers) {
    uint32_t modifiers = 0;
    if (vstModifiers & Vst2::MODIFIER_SHIFT) modifiers |= QV_Keys::kShift;
    if (vstModifiers & Vst2::MODIFIER_ALTERNATE) modifiers |= QV_Keys::kOption;
    if (vstModifiers & Vst2::MODIFIER_COMMAND) modifiers |= QV_Keys::kCommand;
    if (vstModifiers & Vst2::MODIFIER_CONTROL) modifiers |= QV_Keys::kControl;
    return modifiers;
}

bool QV_VST_Editor::handleKeyEvent(int32_t keyCode, uint32_t vstModifiers) {
    if (!viewMan_) return false;
    QV_STD::printMessage("QV_VST_Editor::handleKeyEvent %d", keyCode);
    return viewMan_->handleKeyEvent(uint32_t(keyCode), translateModifiers(vstModifiers));
}

bool QV_VST_Editor::onKeyDown(const VstKeyCode& key) {
    const AK::InputEvent press = keyPressOf(key);
    bool taken = false;
    if (view_ && press.kind == AK::EventKind::KeyPress) {
        taken = view_->handleEvent(press);
    } else {
        const int32_t code = translateKey(key);
        taken = code != 0 && handleKeyEvent(code, key.modifier);
    }
    if (taken) {
        QV_STD::printMessage("key handled by vost plugin");
        return true;
    }
    QV_STD::printMessage(
        "vost plugin doesn't use key, returns false (VST) or jumps to default key handler (WindowProc)");
    return false;
}

void QV_VST_Editor::hostParameterChanged(int32_t id) {
    if (isOpen()) hostChanges_.markParameter(id);
}

void QV_VST_Editor::hostPresetChanged() {
    if (isOpen()) hostChanges_.markPresetChanged();
}
