// The key-window approximation of the Linux view manager (focus events of the window and clicks), the preset
// list's refresh when the editor becomes active, the preset-name message, text input, modal dialogs and the
// images folder.
#include "Platform/AppKit/NativeWindow.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/ViewMan/QV_ImageFolderScan.h"
#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"

// Tracks whether the editor counts as active and ties the preset list and the in-place field to
// it. Becoming active, by window focus or by a first click, refreshes the list from the database;
// losing focus ends the field. The remaining methods pass text input, alerts, modal dialogs and
// image scanning on to their helpers.
void QV_Linux_ViewMan::refreshPresetListFromDatabase() {
    if (ModulePresetList* presets = interfacePresetList("Presets")) presets->refreshFromDatabase();
}

// Mode 1 with no dialog gives true. Mode 2 gives false, and so does mode 1 under a multi-line
// dialog, because hasDialog counts as well.
bool QV_Linux_ViewMan::isInPlaceEditOpen() const { return getTextInputMode() != 0 && !isNativeDialogOpen(); }

void QV_Linux_ViewMan::endInPlaceEdit() {
    if (isInPlaceEditOpen()) textInput_.abortTextInput(false);
}

bool QV_Linux_ViewMan::handleMouseDown(vecT<float>* point, uint32_t modifiers) {
    // The first click after the editor lost focus (or after a click beside it) makes it active again.
    if (!windowIsKey_) {
        // Further clicks skip the database refresh until windowDidResignKey clears the flag.
        windowIsKey_ = true;
        refreshPresetListFromDatabase();
    }
    // The field is ended before the base handles the same press, so the click that closes it still
    // reaches the editor.
    endInPlaceEdit();
    return QV_ViewMan::handleMouseDown(point, modifiers);
}

void QV_Linux_ViewMan::handleMouseMoved(vecT<float>* point) {
    // The base sees no pointer moves while the field is open.
    if (isInPlaceEditOpen()) return;
    QV_ViewMan::handleMouseMoved(point);
}

void QV_Linux_ViewMan::windowDidBecomeKey() {
    windowIsKey_ = true;
    refreshPresetListFromDatabase();
}

void QV_Linux_ViewMan::windowDidResignKey() {
    windowIsKey_ = false;
    endInPlaceEdit();
}

// A click beside the editor counts as focus loss: the field ends, and the next click inside
// refreshes the preset list again.
void QV_Linux_ViewMan::mouseDownInWindowOutsideView() { windowDidResignKey(); }

void QV_Linux_ViewMan::concludeDragOperation() {
    if (getViewInterface()) refreshPresetListFromDatabase();
}

void QV_Linux_ViewMan::cancelOperation() {
    // A dialog drawn by the editor takes Escape like any key.
    if (hasModalDialog()) QV_Dialog::interceptKey(this, uint32_t(QV_Keys::kEscape), 0);
}

void QV_Linux_ViewMan::handlePresetNameChanged() {
    QV_ViewControl* first = getDisplayChain();
    // The message enters at the head of the display chain, so without a control there is nobody to
    // receive it.
    if (!first) {
        QV_STD::printMessage("void QV_Linux_ViewMan::handlePresetNameChanged displayChain == NULL");
        return;
    }
    ModulePresetList* presets = interfacePresetList("Presets");
    // With no preset list the name is an empty literal, so receivers must not write through the
    // pointer despite the const_cast below.
    const char* name = presets ? presets->getCurrentPresetName().c_str() : "";
    first->receiveMessage(this, QV_Message_PresetName, 0, const_cast<char*>(name));
}

void QV_Linux_ViewMan::cancelTextInput() { textInput_.cancelTextInput(); }

void QV_Linux_ViewMan::confirmTextInput() { textInput_.confirmTextInput(); }

int QV_Linux_ViewMan::runModalAlert(const AlertRequest& request) {
    const QV_ViewManContext* context = getContext();
    // A missing context counts as being on the GUI thread, and a missing window gives a null
    // presenter.
    return answerAlertOnPlatform(request, !context || context->isGuiThread(),
                                 window_ ? window_->alertPresenter() : nullptr);
}

void QV_Linux_ViewMan::setModalDialog(std::shared_ptr<void> dialog) {
    // The modal flag goes up before the dialog is stored and comes down after it is cleared, so it
    // spans the whole time the dialog is held.
    setModal(true);
    QV_ViewMan::setModalDialog(std::move(dialog));
}

void QV_Linux_ViewMan::clearModalDialog() {
    QV_ViewMan::clearModalDialog();
    setModal(false);
}

bool QV_Linux_ViewMan::getViewSafeSize(float* width, float* height) {
    const vecT<float> size = view_ ? view_->viewSafeSize() : vecT<float>{-1.0f, -1.0f};
    // A width of -1 marks an unknown size: the outputs become 0 and 0 and the result is false.
    // Either output pointer may be null.
    const bool known = size.x != -1.0f;
    if (width) *width = known ? size.x : 0.0f;
    if (height) *height = known ? size.y : 0.0f;
    return known;
}

void QV_Linux_ViewMan::scanImages(const std::string& folder, int32_t themeIndex) {
    QV_ImageFolderScan::scanImages(*this, folder, themeIndex);
}

QV_CG_Graphic* QV_Linux_ViewMan::createGraphicFromURL(const std::string& path, int32_t themeIndex) {
    return QV_ImageFolderScan::createGraphicFromPath(*this, path, themeIndex);
}
