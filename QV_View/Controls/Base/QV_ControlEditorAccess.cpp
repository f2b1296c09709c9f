#include "QV_View/Controls/Base/QV_ControlEditorAccess.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Interface/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace QV_ControlEditorAccess {

QV_Colour* findColour(const QV_ViewControl& control, const char* name) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && name ? editor->findColour(name) : nullptr;
}

QV_IMenuBuilder* menus(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor ? editor->getMenuBuilder() : nullptr;
}

QV_ViewControl* rootControl(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor ? editor->getRootViewControl() : nullptr;
}

void tickNow(const QV_ViewControl& control) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->onTimer();
}

bool isInTree(const QV_ViewControl& control, const QV_ViewControl* other) {
    if (!other) return false;
    // Depth first without recursion over the root's subtree.
    QV_ViewControl* const root = rootControl(control);
    QV_ViewControl* node = root;
    while (node) {
        if (node == other) return true;
        if (QV_ViewControl* child = node->getFirstChildControl()) {
            node = child;
            continue;
        }
        while (node != root && !node->getNextControl()) node = node->getParentControl();
        if (node == root) return false;
        node = node->getNextControl();
    }
    return false;
}

const char* productName(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    const QV_ProcessDescription* description = editor ? editor->getProcessDescription() : nullptr;
    return description ? description->sub : "";
}

float guiScale(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor ? editor->getGUIScale() : 1.0f;
}

char* createValueNameList(const QV_ViewControl& control, const QV_ParameterInfo* parameter) {
    QV_ViewMan* editor = control.getViewMan();
    QV_View_Interface* engine = editor ? editor->getViewInterface() : nullptr;
    return engine ? engine->createValueNameList(parameter) : nullptr;
}

QV_EditorServices* editorServices(const QV_ViewControl& control) { return control.getViewMan(); }

void openMenu(const QV_ViewControl& control, vecT<float> point, QV_Menu::Menu* model) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->openMenu(&point, 0, model);
}

QV_ViewControl* createControl(const QV_ViewControl& control, const char* typeName, QV_Rect* bounds) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && typeName ? editor->createControl(typeName, bounds) : nullptr;
}

bool isKeyControlOn(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && editor->isKeyControlOn();
}

void setKeyFocus(QV_ViewControl& control) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->setMouseControl(&control, false);
}

void startTextInputInplace(QV_ViewControl& control, int32_t length, char* buffer) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->startTextInputInplace(&control, length, buffer, 0);
}

bool isEditModeActive(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && editor->getEditMode();
}

void showDialog(const QV_ViewControl& control, std::string_view name, DialogCallback callback,
                const std::map<std::string, std::string>& values) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->runDialog(std::string(name), values, std::move(callback));
}

QV_View_Interface* viewInterface(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor ? editor->getViewInterface() : nullptr;
}

QV_InfoDisplayRecord* infoRecord(const QV_ViewControl& control, int index) {
    QV_ViewMan* editor = control.getViewMan();
    return editor ? editor->getInfoDisplayRecord(index) : nullptr;
}

void postInfoRecord(const QV_ViewControl& control, int index) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->postInfoDisplayRecord(index, true);
}

void closeUndoStep(const QV_ViewControl& control) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->closeUndoStep();
}

bool runMenuModel(QV_ViewControl& control, QV_Menu::Menu* model) {
    QV_ViewMan* editor = control.getViewMan();
    if (!editor) return false;
    editor->addMenuModel(model, 0);
    return true;
}

const void* moduleOfPort(QV_ViewControl& control, int port) {
    QV_ViewMan* editor = control.getViewMan();
    QV_View_Interface* engine = editor ? editor->getViewInterface() : nullptr;
    const QV_ParameterInfo* parameter = control.getParamInfo(port);
    return engine && parameter ? engine->getModuleInfo(parameter->moduleID) : nullptr;
}

bool mousePosition(const QV_ViewControl& control, float* x, float* y) {
    QV_ViewMan* editor = control.getViewMan();
    if (!editor) return false;
    const vecT<float> point = editor->getMousePosition();
    *x = point.x;
    *y = point.y;
    return true;
}

bool isKeyUndoOpen(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && editor->isUndoStepOpen();
}

void setKeyUndoOpen(const QV_ViewControl& control) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->setUndoStepOpen(true);
}

bool isWheelUndoOpen(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && editor->isWheelUndoOpen();
}

void setWheelUndoOpen(const QV_ViewControl& control) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->setWheelUndoOpen(true);
}

bool hasKeyboardFocus(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && editor->getMouseControl() == &control && editor->isKeyControlOn();
}

}  // namespace QV_ControlEditorAccess
