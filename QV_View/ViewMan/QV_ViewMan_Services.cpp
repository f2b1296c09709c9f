// Small services the view manager offers its controls: the one-line hint, the editor's folders, dropped files as
// clipboard items, the sound-set archive receiver and the preset-database guards, window attach and detach, draw
// hooks, layout clients, the modal dialog and the copy and paste sessions.
#include <algorithm>
#include <cstring>

#include <boost/filesystem/operations.hpp>

#include "QV_Files/Formats/QV_FileKind.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Layout/QV_Layout.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

void QV_ViewMan::setHintText(const char* text, QV_ViewControl* source) {
    const char* hint = text ? text : "";
    if (std::strncmp(hint, hintText_, kHintTextSize - 1) != 0) {
        if (hintText_[0] && rootControl_)
            rootControl_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kNameSelected, 0, hintText_);
        QV_STD::strcpy32(hintText_, hint);
    }
    if (source) {
        for (int i = 0; i < source->getNumListenerPorts(); ++i)
            if (QV_ListenerRecord* record = source->getListener(i); record && record->source)
                record->source->receiveMessage(source, QV_ControlMessage::kNameSelected, 1, hintText_);
    } else if (rootControl_) {
        rootControl_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kNameSelected, 1, hintText_);
    }
}

void QV_ViewMan::setUpFolder(const std::string& base, const char* name, int32_t index) {
    const boost::filesystem::path path = boost::filesystem::path(base) / (name ? name : "");
    boost::system::error_code error;
    if (boost::filesystem::exists(path, error)) {
        setPath(index, path.string());
        return;
    }
    boost::filesystem::create_directories(path, error);
    if (error || !boost::filesystem::is_directory(path)) {
        QV_STD::printMessage("ERROR: could not create %s folder at %s\n", name, path.string().c_str());
        clearPath(index);
        return;
    }
    QV_STD::printMessage("created %s folder at %s\n", name, path.string().c_str());
    setPath(index, path.string());
}

void QV_ViewMan::addFilesToClipboard(const std::vector<std::string>& paths, QV_Clipboard::Clipboard* clipboard) {
    if (!clipboard) return;
    for (const std::string& path : paths) {
        const QV_Parser::TypeScanResult found = determineTypeFromFile(path, std::string(processDescription_.sub));
        if (found.kind == 0) continue;
        QV_Clipboard::Item item;
        item.addPath(path, QV_Clipboard::Type(found.kind));
        item.setUserData("DropSource", 0);
        if (!found.product.empty()) item.addString(found.product, QV_Clipboard::kSubProduct);
        if (!found.module.empty()) item.addString(found.module, QV_Clipboard::kShortModuleType);
        clipboard->addItem(item);
    }
}

void QV_ViewMan::receiveArchiveDrop(QV_DragDrop::Session* session) {
    archiveReceiver_ = createArchiveReceiver(session);
    if (archiveReceiver_) archiveReceiver_->dragEntered(session);
}

bool QV_ViewMan::isArchiveOperationRunning() const {
    return archiveReceiver_ && archiveReceiver_->isOperationRunning();
}

bool QV_ViewMan::presetListDatabaseReady(ModulePresetList* list) { return list && list->getDatabase(1) != nullptr; }

bool QV_ViewMan::isPresetDatabaseNotReady() { return !presetListDatabaseReady(interfacePresetList("Presets")); }

void QV_ViewMan::handleViewAttachedToWindow() {
    if (rootControl_)
        rootControl_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kViewAttached, 0, nullptr);
}

void QV_ViewMan::handleViewDetachedFromWindow() {
    if (rootControl_)
        rootControl_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kViewDetached, 0, nullptr);
    // Once per editor: the teardown closes the record too, and only the first close counts.
    closeInstanceRecord();
    if (viewInterface_) viewInterface_->editorClosing();
}

void QV_ViewMan::drawRectHooks() {
    insideDrawHooks_ = true;
    for (const std::function<void()>& hook : drawHooks_) hook();
    insideDrawHooks_ = false;
}

void QV_ViewMan::removeLayoutClient(QV_Layout::PassClient* client) {
    layoutClients_.erase(std::remove(layoutClients_.begin(), layoutClients_.end(), client), layoutClients_.end());
}

void QV_ViewMan::runLayoutPasses() {
    // A pass may rebuild a client's rows, which may make or delete other clients: the passes go over the list as
    // it was, each client looked up afresh. The copy lives on between ticks, so that a tick allocates nothing;
    // a pass that runs the passes again gets a copy of its own.
    std::vector<QV_Layout::PassClient*> nested;
    std::vector<QV_Layout::PassClient*>& clients = layoutPassesRunning_ ? nested : layoutPassClients_;
    const bool outermost = !layoutPassesRunning_;
    layoutPassesRunning_ = true;
    clients = layoutClients_;
    for (size_t i = 0; i < clients.size(); ++i)
        if (std::find(layoutClients_.begin(), layoutClients_.end(), clients[i]) != layoutClients_.end())
            clients[i]->layoutPass();
    if (outermost) layoutPassesRunning_ = false;
}

std::shared_ptr<QV::Copy::Session> QV_ViewMan::createCopySession() {
    if (std::shared_ptr<QV::Copy::Session> held = copySession_.lock()) return held;
    auto session = std::make_shared<QV::Copy::Session>(clipboard_);
    copySession_ = session;
    return session;
}

std::shared_ptr<QV::Paste::Session> QV_ViewMan::createPasteSession() {
    if (std::shared_ptr<QV::Paste::Session> held = pasteSession_.lock()) return held;
    auto session = std::make_shared<QV::Paste::Session>(clipboard_);
    pasteSession_ = session;
    return session;
}
