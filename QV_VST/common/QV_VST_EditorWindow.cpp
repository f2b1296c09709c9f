// The editor window's life: open, idle, close.
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_View/QV_ViewMan.h"

void QV_VST_Editor::ViewDeleter::operator()(QV_LinuxView*) const {}

QV_VST_Editor::~QV_VST_Editor() { close(); }

bool QV_VST_Editor::open(void*) { return false; }

void QV_VST_Editor::close() {}

void QV_VST_Editor::idle() {}

void QV_VST_Editor::setSize(float width, float height) {
    rect_.right = int16_t(rect_.left + int32_t(width));
    rect_.bottom = int16_t(rect_.top + int32_t(height));
}
