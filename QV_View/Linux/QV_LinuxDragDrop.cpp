/*
 * Turns drag calls from the window system and from the editor's own controls into calls on the
 * view manager, with one session core holding the state, the clipboard and the chosen operation.
 * An outside drag runs dropEntered, dropUpdated, dropPerformed and dropEnded; an own drag runs
 * startDragFromControl, beginDrag and finishDrag, which reuses the drop steps. The core has to be
 * reset at the end, since one that is not idle makes dropEntered keep the old content. The rest
 * translates between clipboard kinds and MIME names and hands out item data and promised files.
 */
#include "QV_View/Linux/QV_LinuxDragDrop.h"

#include <boost/filesystem/operations.hpp>

#include "Platform/AppKit/InputEvent.h"
#include "Platform/AppKit/UriList.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_LinuxPasteboardBridge.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

using Platform::AppKit::DropData;
namespace PlatformOperation = Platform::AppKit::DragOperation;

namespace {

// Read in both directions, so a kind or a name should stand in one row only: with a duplicate the
// first row wins.
struct DragMimeType {
    QV_Clipboard::Type kind;
    const char* mime;
};

// The editor's own kinds keep names of their own, so that only this program takes them.
constexpr DragMimeType kDragMimeTypes[] = {
    {QV_Clipboard::kFile, "text/uri-list"},
    {QV_Clipboard::kText, "text/plain;charset=utf-8"},
    {QV_Clipboard::kZIPArchive, "application/zip"},
    {QV_Clipboard::kWav_Audio, "audio/x-wav"},
    {QV_Clipboard::kMidiFile, "audio/midi"},
    {QV_Clipboard::kSVG_Image, "image/svg+xml"},
    {QV_Clipboard::kXML, "application/xml"},
    {QV_Clipboard::kJSON, "application/json"},
    {QV_Clipboard::kPreset, "com.vost.preset"},
    {QV_Clipboard::kModulePreset, "com.vost.modulepreset"},
    {QV_Clipboard::kKRM_Script, "com.vost.krm"},
    {QV_Clipboard::kShortModuleName, "com.vost.short-module-name"},
};

}  // namespace

uint32_t QV_LinuxDragDrop::editorModifiers(uint32_t physical) { return QV_LinuxView::pointerModifiers(physical); }

// A kind without a row, such as kFolder, gives an empty string.
std::string QV_LinuxDragDrop::mimeTypeForKind(QV_Clipboard::Type kind) {
    for (const DragMimeType& entry : kDragMimeTypes)
        if (entry.kind == kind) return entry.mime;
    return {};
}

std::optional<QV_Clipboard::Type> QV_LinuxDragDrop::kindForMimeType(const std::string& mimeType) {
    // Two more names for plain text are accepted on the way in; on the way out kText has only the
    // name in the table.
    if (mimeType == "text/plain" || mimeType == "UTF8_STRING") return QV_Clipboard::kText;
    for (const DragMimeType& entry : kDragMimeTypes)
        if (mimeType == entry.mime) return entry.kind;
    return std::nullopt;
}

void QV_LinuxDragDrop::addItemsFromDropData(QV_Clipboard::Clipboard& clipboard, const DropData& data) {
    for (const std::string& file : data.files) {
        boost::system::error_code error;
        QV_Clipboard::Item item;
        // The error_code overload does not throw: a path that can't be examined counts as a file.
        if (boost::filesystem::is_directory(file, error)) {
            item.addPath(file, QV_Clipboard::kFolder);
        } else {
            // A file is what it holds, as a pasted one is: one extension serves patches and module presets alike.
            // Its extension decides only when its content tells nothing.
            item.addPath(file, QV_Clipboard::kFile);
            // The item holds nothing but its path here, so refineFileKind finds no module type and
            // goes on to scan the file itself.
            QV_LinuxPasteboard::refineFileKind(item);
            item.refineFileType(QV_Clipboard::typeFromFileName(file).value_or(QV_Clipboard::kFile));
        }
        clipboard.addItem(item);
    }
    if (data.text) {
        QV_Clipboard::Item item;
        item.addString(*data.text, QV_Clipboard::kText);
        clipboard.addItem(item);
    }
    for (const auto& [mime, bytes] : data.typed) {
        std::optional<QV_Clipboard::Type> kind = kindForMimeType(mime);
        // Unknown names are dropped, and a URI list is skipped because the files already came in
        // through data.files.
        if (!kind || *kind == QV_Clipboard::kFile) continue;
        QV_Clipboard::Item item;
        item.addString(bytes, *kind);
        clipboard.addItem(item);
    }
}

// Replaces each slash and null character by a dash, so "a/b" becomes "a-b" and "../x" becomes
// "..-x". What is left empty or names a folder itself becomes "Untitled".
std::string QV_LinuxDragDrop::sanitisePromisedFileName(const std::string& name) {
    std::string safe;
    for (char c : name) safe += (c == '/' || c == '\0') ? '-' : c;
    if (safe.empty() || safe == "." || safe == "..") safe = "Untitled";
    return safe;
}

// --- The session.

void QV_LinuxDragDrop::updatePosition(double x, double y, uint32_t modifiers) {
    // The core wants the point in the view manager's local coordinates, while callers pass window
    // coordinates.
    core_.setMousePoint(viewMan_->globalToLocal({float(x), float(y)}));
    core_.setModifierKeys(editorModifiers(modifiers));
}

void QV_LinuxDragDrop::announceFeedback() {
    // Taking the flag also clears it, so one change of the text is announced once, however many
    // updates follow.
    if (!core_.takeInfoTextUpdated()) return;
    if (QV_Object* root = viewMan_->getRootControl())
        root->sendToRegistry(0, QV_ControlMessage::kInfoText, 0, getCurrentSession());
}

// --- Out of the editor.

QV_DragDrop::Session* QV_LinuxDragDrop::startDragFromControl(QV_Clipboard::Initiator* initiator, vecT<float> point) {
    // This only arms the drag. The clipboard is filled in beginDrag, so a press that doesn't
    // become a drag costs no data.
    core_.armDrag(initiator, point);
    dragging_ = false;
    return getCurrentSession();
}

// Does nothing unless startDragFromControl has armed the core with an initiator; isDragging then
// stays false and finishDrag returns at once.
void QV_LinuxDragDrop::beginDrag() {
    if (!viewMan_ || core_.mState != QV_DragDrop::SessionCore::kFromEditor || !core_.getClipboard()->getInitiator())
        return;
    core_.fillFromInitiator();
    dragging_ = true;
}

uint32_t QV_LinuxDragDrop::sourceOperationMask() {
    return QV_DragDrop::toPlatformOperations(core_.getClipboard()->getAllowedOperations());
}

void QV_LinuxDragDrop::finishDrag(double x, double y, uint32_t modifiers) {
    if (!dragging_) return;
    // The editor's own drags never leave the process: the editor view is the drop target.
    const uint32_t operation = dropUpdated(x, y, modifiers);
    // The update above has just set the operation for the release point. If it is zero,
    // dropPerformed is not called and the source is told kNone.
    const bool dropped = prepareForDragOperation() && dropPerformed();
    dropEnded();
    draggingSessionEnded({float(x), float(y)}, dropped ? operation : PlatformOperation::kNone);
}

// Clears the flag and resets the core even when there is no view manager to tell.
void QV_LinuxDragDrop::draggingSessionEnded(vecT<float> point, uint32_t platformOperation) {
    (void)platformOperation;
    dragging_ = false;
    if (viewMan_) viewMan_->dragSessionEnded(getCurrentSession(), &point);
    core_.reset();
}

// --- Into the editor.

uint32_t QV_LinuxDragDrop::dropEntered(const DropData& data, uint32_t sourceOperations) {
    if (!viewMan_) return PlatformOperation::kNone;
    // The editor's own drag coming back, or one already entered: the operation already chosen.
    if (core_.mState != QV_DragDrop::SessionCore::kIdle) {
        // The clipboard is left as it is and the data passed in is not read; only the count and
        // the operation are reported again.
        validItems_ = core_.getInfo().mAffectedItems;
        return QV_DragDrop::toPlatformOperations(core_.getOperation());
    }
    QV_Clipboard::Clipboard* clipboard = core_.getClipboard();
    clipboard->clear();
    addItemsFromDropData(*clipboard, data);
    // Leaving kIdle is what lets dropUpdated and dropExited act, so it has to happen before the
    // first of them.
    core_.mState = QV_DragDrop::SessionCore::kFromOutside;
    clipboard->setAllowedOperations(QV_DragDrop::fromPlatformOperations(sourceOperations));
    // The platform view manager makes the core's session the current one; without one the archive receiver is
    // renewed here.
    if (!viewMan_->dragEntered(&core_)) {
        viewMan_->setMouseControl(nullptr, false);
        viewMan_->receiveArchiveDrop(getCurrentSession());
    }
    // A first guess that counts every item; the next dropUpdated replaces it with the number the
    // receiver would affect.
    validItems_ = int32_t(clipboard->getItems().size());
    // The operation comes with the first update, from the receiver under the pointer.
    return PlatformOperation::kNone;
}

// Without a preceding dropEntered or an armed own drag the core is idle and the answer is kNone.
uint32_t QV_LinuxDragDrop::dropUpdated(double x, double y, uint32_t modifiers) {
    if (!viewMan_ || core_.mState == QV_DragDrop::SessionCore::kIdle) return PlatformOperation::kNone;
    updatePosition(x, y, modifiers);
    // The view manager picks the operation from the position and modifiers stored just above, so
    // updatePosition has to come first.
    const uint32_t operation = QV_DragDrop::toPlatformOperations(viewMan_->dragUpdated(getCurrentSession()));
    if (core_.getInfo().mAffectedItems != validItems_) validItems_ = core_.getInfo().mAffectedItems;
    announceFeedback();
    return operation;
}

// The core is not reset here; that is left to dropEnded.
void QV_LinuxDragDrop::dropExited(double x, double y, uint32_t modifiers) {
    if (!viewMan_ || core_.mState == QV_DragDrop::SessionCore::kIdle) return;
    updatePosition(x, y, modifiers);
    viewMan_->dragExited(getCurrentSession());
    // The info displays stop showing the feedback once the pointer has left.
    validItems_ = core_.closeInfo();
    announceFeedback();
}

bool QV_LinuxDragDrop::dropPerformed() {
    // Checks the operation itself, because the window system may call this without asking
    // wantsDrop first.
    if (!viewMan_ || !prepareForDragOperation()) return false;
    const bool taken = viewMan_->performDrop(getCurrentSession());
    // A drop may have changed the preset library: the main preset list reads it again.
    if (ModulePresetList* list = viewMan_->interfacePresetList("Presets")) list->refreshFromDatabase();
    return taken;
}

// Has to follow both a performed and a refused drop. The view manager hears of the exit while the
// session still has its content; the reset comes after and runs even without a view manager.
void QV_LinuxDragDrop::dropEnded() {
    if (viewMan_ && core_.mState != QV_DragDrop::SessionCore::kIdle) {
        viewMan_->dragExited(getCurrentSession());
        core_.closeInfo();
        announceFeedback();
    }
    core_.reset();
    // The not-allowed text that the reset puts back is no news for the displays.
    core_.takeInfoTextUpdated();
}

bool QV_LinuxDragDrop::simulateDrop(const DropData& data, double x, double y, uint32_t modifiers,
                                    uint32_t sourceOperations) {
    // The result is ignored, as a fresh drag gets kNone here and its operation only from the
    // update. The core must be idle, or the data would not be taken in.
    dropEntered(data, sourceOperations);
    dropUpdated(x, y, modifiers);
    const bool taken = prepareForDragOperation() && dropPerformed();
    // Runs whether or not the drop was taken, so that the next simulated drop starts from an idle
    // core.
    dropEnded();
    return taken;
}

// --- Data on request.

std::optional<std::string> QV_LinuxDragDrop::provideData(const QV_Clipboard::Item& item,
                                                         const std::string& mimeType) const {
    std::optional<QV_Clipboard::Type> kind = kindForMimeType(mimeType);
    if (!kind) return std::nullopt;
    if (*kind == QV_Clipboard::kFile) {
        std::vector<std::string> paths;
        // Promised entries have no file yet and relative paths can't be put in a file URI, so both
        // are left out. An item with no other paths gives none.
        for (const QV_Clipboard::Entry& entry : item.getEntries())
            if (entry.kind == QV_Clipboard::kEntryPath && !entry.promised)
                if (const auto* path = std::get_if<boost::filesystem::path>(&entry.payload))
                    if (path->is_absolute()) paths.push_back(path->string());
        if (paths.empty()) return std::nullopt;
        return Platform::AppKit::makeFileUriList(paths);
    }
    return item.findString(*kind);
}

// An item counts as promised by its first entry alone; when several do, the last one is asked to
// write its file.
std::optional<std::string> QV_LinuxDragDrop::namesOfPromisedFilesDroppedAtDestination(const std::string& folder) {
    if (folder.empty()) return std::nullopt;
    QV_Clipboard::Item* promised = nullptr;
    for (const QV_Clipboard::Item& item : core_.getClipboard()->getItems())
        if (!item.getEntries().empty() && item.getEntries().front().promised)
            promised = const_cast<QV_Clipboard::Item*>(&item);
    if (!promised) return std::nullopt;
    const boost::filesystem::path destination(folder);
    std::optional<boost::filesystem::path> written =
        promised->getPromisedPath(destination, promised->getEntries().front().type);
    if (!written) return std::nullopt;
    // The promiser names the file; a name that leads out of the destination is refused.
    const std::string name = written->filename().string();
    // For the folder /tmp/a, a written /tmp/a/b.x passes and "b.x" is returned, while
    // /tmp/a/sub/b.x is refused because its parent is another folder.
    if (written->parent_path() != destination || name.empty() || name == "." || name == "..") {
        QV_STD::printMessage("Error: promised file '%s' is not inside the drop destination.", written->string().c_str());
        return std::nullopt;
    }
    return name;
}
