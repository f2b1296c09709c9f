// Text input of the Linux view manager: X11 has no text widget, so the in-place field and the text dialog are the
// editor's own (QV_LinuxTextInput), drawn over the editor after everything else and fed with the window's keys.
#include "Platform/AppKit/NativeWindow.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

namespace AK = Platform::AppKit;

namespace {

// The editor view's frame in points: the window's size, else the root control at the GUI scale.
QV_Rect linuxTextInputViewFrame(QV_Linux_ViewMan& host) {
    if (AK::NativeWindow* window = host.getWindow()) {
        const auto size = window->size();
        return {0.0f, 0.0f, float(size.width), float(size.height)};
    }
    const QV_ViewControl* root = host.getRootViewControl();
    const float scale = host.getGUIScale();
    return root ? QV_Rect{0.0f, 0.0f, root->getRect().w * scale, root->getRect().h * scale} : QV_Rect{};
}

// Text widths as the field is drawn: in the draw context's units at the GUI scale, back in view points.
void linuxTextInputMeasureWith(QV_Linux_ViewMan& host, QV_LinuxTextInput& input) {
    input.setTextMeasure([&host](const std::string& text, float fontSize) {
        QV_Context* context = host.getDrawContext();
        if (!context) return 0.0f;
        context->setFontSize(fontSize * host.getInverseGUIScale());
        return context->getTextWidth(text) * host.getGUIScale();
    });
}

}  // namespace

void QV_Linux_ViewMan::showTextInputArea(const QV_Rect& area) {
    if (!view_ || area.w <= 0.0f || area.h <= 0.0f) return;
    QV_Rect update = area;
    view_->flippedUpdateRegion(update);
}

void QV_Linux_ViewMan::startTextInput(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier,
                                      bool multiLine) {
    textInput_.setViewFrame(linuxTextInputViewFrame(*this));
    linuxTextInputMeasureWith(*this, textInput_);
    textInput_.startTextInput(control, length, buffer, identifier, multiLine);
    showTextInputArea(textInput_.getArea());
}

void QV_Linux_ViewMan::startTextInputInplace(QV_ViewControl* control, int32_t length, char* buffer,
                                             uint64_t identifier) {
    textInput_.setViewFrame(linuxTextInputViewFrame(*this));
    linuxTextInputMeasureWith(*this, textInput_);
    textInput_.startTextInputInplace(control, length, buffer, identifier);
    showTextInputArea(textInput_.getArea());
}

void QV_Linux_ViewMan::commitTextInput() {
    const QV_Rect area = textInput_.getArea();
    textInput_.commitTextInput();
    showTextInputArea(area);
}

void QV_Linux_ViewMan::buildNativeDialog(const std::vector<QV_LinuxTextInput::DialogItem>& items) {
    textInput_.setViewFrame(linuxTextInputViewFrame(*this));
    textInput_.buildNativeDialog(items);
    showTextInputArea(textInput_.getArea());
}

void QV_Linux_ViewMan::closeNativeDialog() {
    const QV_Rect area = textInput_.getArea();
    textInput_.closeNativeDialog();
    showTextInputArea(area);
}

bool QV_Linux_ViewMan::textInputTakesEvent(const AK::InputEvent& event) {
    if (dialogTakesEvent(event)) return true;
    if (!textInput_.isOpen()) return false;
    const QV_Rect before = textInput_.getArea();
    bool taken = false;
    switch (event.kind) {
        case AK::EventKind::KeyPress: taken = textInput_.handleKey(event); break;
        case AK::EventKind::ButtonPress:
            if (event.button == 1) taken = textInput_.handleMouseDown(float(event.x), float(event.y));
            break;
        case AK::EventKind::FocusOut: textInput_.handleFocusLost(); break;
        default: break;
    }
    // What the input covered before and covers now is shown again: the text, the caret, or the editor under it.
    showTextInputArea(before);
    showTextInputArea(textInput_.getArea());
    return taken;
}

void QV_Linux_ViewMan::paintTextInput(QV_Context* context) {
    if (context && textInput_.isOpen()) textInput_.draw(*context, getInverseGUIScale());
}
