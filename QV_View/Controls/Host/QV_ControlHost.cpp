/*
 * Builds a control's compound questions out of the host's virtual calls, so a real editor and the
 * detached host run through the same code. Where the host has no product, interface, registry or
 * paste session to give, the text, pointer or list answered is empty or null. The one piece of
 * state kept here is the count of focus frame holds, shared by all hosts and keyed by the host's
 * address.
 */
#include "QV_View/Controls/Host/QV_ControlHost.h"

#include <boost/filesystem/path.hpp>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

const char* QV_ControlHost::productName() {
    const QV_ProcessDescription* description = getProcessDescription();
    return description ? description->sub : "";
}

const char* QV_ControlHost::pluginTitle() {
    const QV_ProcessDescription* product = getProcessDescription();
    return product ? product->name : "";
}

const char* QV_ControlHost::versionModule() {
    const QV_ProcessDescription* product = getProcessDescription();
    return product ? product->versionModule : "";
}

char* QV_ControlHost::createValueNameList(const QV_ParameterInfo* parameter) {
    QV_View_Interface* engine = getViewInterface();
    return engine ? engine->createValueNameList(parameter) : nullptr;
}

std::vector<QV_Object*> QV_ControlHost::registeredObjects(uint32_t mask) {
    std::vector<QV_Object*> found;
    QV_ObjectRegistry* objects = getObjectRegistry();
    if (!objects) return found;
    for (int32_t i = 0; i < objects->getCount(); ++i) {
        const QV_ObjectEntry& entry = objects->entryAt(i);
        // One shared bit is enough: mask 6 takes entries marked 2 or 4 but not 1, and mask 0 takes
        // none.
        if (entry.object && (uint32_t(entry.mask) & mask) != 0) found.push_back(entry.object);
    }
    return found;
}

int32_t QV_ControlHost::addMenuEntry(int32_t parent, int32_t code, const char* text, uint32_t flags, void* data) {
    return addMenuItem(parent, code, text, nullptr, flags, uint64_t(uintptr_t(data)));
}

int QV_ControlHost::checkableFlags(bool checked) {
    return QV_IMenuBuilder::kCheckable | (checked ? QV_IMenuBuilder::kChecked : 0);
}

bool QV_ControlHost::runMenuModel(QV_Menu::Menu* model) {
    // Checked first because addMenuModel returns nothing, so a host that shows no menu could not
    // be told from one that did.
    if (isDetached()) return false;
    addMenuModel(model, 0);
    return true;
}

namespace {
// Per editor; main thread only, like every editor object.
std::map<const QV_ControlHost*, int>& plainFocusFrameHolds() {
    static std::map<const QV_ControlHost*, int> holds;
    return holds;
}
}  // namespace

void QV_ControlHost::holdPlainFocusFrameOff(bool hold) {
    auto& holds = plainFocusFrameHolds();
    if (hold) {
        // A host new to the map starts at 0, so two holds make 2 and need two releases.
        ++holds[this];
        return;
    }
    auto found = holds.find(this);
    // The entry must go at zero, since isPlainFocusFrameShown tests only that one exists. A
    // release without a hold finds no entry and changes nothing.
    if (found != holds.end() && --found->second <= 0) holds.erase(found);
}

bool QV_ControlHost::isPlainFocusFrameShown() {
    if (!showsKeyFocusFrame()) return false;
    return plainFocusFrameHolds().count(this) == 0;
}

QV_ControlHost::WheelSteps QV_ControlHost::normalizedWheelSteps(float dx, float dy) {
    // The casts drop the fraction toward zero before the direction is normalised: 0.75 becomes 0
    // and -1.5 becomes -1.
    WheelSteps steps{int32_t(dx), int32_t(dy)};
    normalizeWheelDirection(&steps.dx, &steps.dy);
    return steps;
}

bool QV_ControlHost::isWheelInverted() {
    // A throwaway pair to probe with; only the returned flag counts.
    int32_t dx = 1, dy = 1;
    return normalizeWheelDirection(&dx, &dy);
}

std::optional<std::string> QV_ControlHost::pasteText(QV_Clipboard::Type type, size_t maxBytes) {
    std::shared_ptr<QV::Paste::Session> session = createPasteSession();
    if (!session) return std::nullopt;
    for (const QV_Clipboard::Item& item : session->getClipboard()->getItems()) {
        std::optional<std::string> text = item.findString(type);
        if (!text) continue;
        if (text->size() > maxBytes) {
            // Logged before the cut, while size() still gives the full length.
            QV_FormattedLog::print("clipboard text of {} bytes cut to {}", text->size(), maxBytes);
            text->resize(maxBytes);
        }
        return text;
    }
    return std::nullopt;
}

bool QV_ControlHost::copySelectedPresets(ModulePresetList& list) {
    const std::vector<std::string>& paths = list.getSelectedPaths();
    // A list without a database passes; one that has a database is refused until getDatabase(1)
    // answers.
    if (paths.empty() || (list.hasDatabase() && !list.getDatabase(1))) return false;
    // Without a session nothing is copied, yet the key still counts as handled.
    if (auto session = createCopySession()) {
        const std::vector<boost::filesystem::path> files(paths.begin(), paths.end());
        list.copyToClipboard(files, session->getClipboard());
    }
    return true;
}

bool QV_ControlHost::pasteIntoSelectedFolder(ModulePresetList& list) {
    if (list.hasDatabase() && !list.getDatabase(1)) return false;
    if (auto session = createPasteSession()) list.copyFromClipboard(list.getSelectedFolder(), session->getClipboard());
    return true;
}
