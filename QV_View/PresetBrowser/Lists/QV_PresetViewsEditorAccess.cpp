/*
 * Connects the preset views to the editor that hosts their control. Each function that needs the
 * host asks the control for it anew and falls back to a neutral result without one. The copy and
 * paste commands check the list first, then use the session functions here for a single operation.
 */
#include "QV_View/PresetBrowser/Lists/QV_PresetViewsEditorAccess.h"

#include <boost/filesystem/path.hpp>

#include <vector>
#include <string>
#include <memory>

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Input/QV_DragStarter.h"
#include "QV_View/Controls/Base/QV_ControlHost.h"

namespace QV_PresetViewsEditorAccess {

bool isWheelInverted(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    // The direction is found by sending a probe step of 1 on both axes; only the returned flag is
    // used, not the two numbers.
    int32_t dx = 1, dy = 1;
    return editor && editor->normalizeWheelDirection(&dx, &dy);
}

bool isScrollHorizontalInverted(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->isScrollHorizontalInverted();
}

std::shared_ptr<QV::Copy::Session> copySession(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->createCopySession() : nullptr;
}

std::shared_ptr<QV::Paste::Session> pasteSession(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->createPasteSession() : nullptr;
}

void armDrag(QV_ViewControl& control, vecT<float> point) {
    QV_ControlHost* editor = control.getHost();
    if (editor) editor->startDragFromControl(&control, point);
}

bool copySelectedPresets(const QV_ViewControl& control, ModulePresetList& list) {
    const std::vector<std::string>& paths = list.getSelectedPaths();
    // Only a list that has a database must wait for getDatabase(1); one without a database goes
    // ahead.
    if (paths.empty() || (list.hasDatabase() && !list.getDatabase(1))) return false;
    // This function's hold on the session ends with the block, and releasing it writes the
    // clipboard, so the files must be handed over inside.
    if (auto session = copySession(control)) {
        const std::vector<boost::filesystem::path> files(paths.begin(), paths.end());
        list.copyToClipboard(files, session->getClipboard());
    }
    // True means the key was handled; it is also returned when no session could be made and
    // nothing was copied.
    return true;
}

bool pasteIntoSelectedFolder(const QV_ViewControl& control, ModulePresetList& list) {
    if (list.hasDatabase() && !list.getDatabase(1)) return false;
    if (auto session = pasteSession(control)) list.copyFromClipboard(list.getSelectedFolder(), session->getClipboard());
    return true;
}

vecT<float> localToGlobal(const QV_ViewControl& control, vecT<float> point) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->localToGlobal(point) : point;
}

}  // namespace QV_PresetViewsEditorAccess
