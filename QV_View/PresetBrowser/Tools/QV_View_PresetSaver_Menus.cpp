// The preset saver's menus, save dialogs and drops.
#include <boost/filesystem.hpp>

#include <array>
#include <cstring>
#include <stdexcept>
#include <map>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsText.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PresetSaver.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Preferences/QV_Preferences.h"

namespace {
namespace fs = boost::filesystem;

// The meta texts a patch carries, by dialog element: "Author" goes to "MetaA" (and the editor's author),
// "Description" to "MetaD", "Usage" to "MetaH".
struct MetaField {
    // Stem of the dialog's keys: "Author" stands for "AuthorText" and "AuthorSize".
    const char* element;
    // Name of the parameter within the module "PCore".
    const char* parameter;
};
// saveKFPPatch runs over this table to fill the dialog, to write the typed texts and to put the
// old ones back, so a new row takes part in all three.
constexpr std::array<MetaField, 3> kMetaFields{{{"Author", "MetaA"}, {"Description", "MetaD"}, {"Usage", "MetaH"}}};

// A missing parameter or a null value gives an empty text.
std::string parameterText(QV_View_Interface& engine, const QV_ParameterInfo* param) {
    const char* text = param ? static_cast<const char*>(engine.getParameterValue(param->ParamID)) : nullptr;
    if (!text) return {};
    // Engine texts may fill their whole record without a terminating zero.
    const size_t capacity = param->maxValue > 0 ? size_t(param->maxValue) : 0;
    // The read stops after maxValue bytes, or after 512 when the parameter states no positive
    // maximum.
    return std::string(text, strnlen(text, capacity > 0 ? capacity : 512));
}

// Without services the key itself is shown, which is why the keys are readable English texts.
std::string translate(QV_EditorServices* services, const std::string& key) {
    return services ? services->getLocaleString(key) : key;
}

// Replaces the first occurrence and leaves a text without the marker unchanged: "Save {name}
// settings" with "Filter" becomes "Save Filter settings".
std::string replacePlaceholder(std::string text, const std::string& name, const std::string& value) {
    const std::string marker = "{" + name + "}";
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

// A parameter the engine does not have is skipped, but "MetaA" still reaches the preferences as
// the author. Null services make the cast null, and that step is skipped too.
void writeMeta(QV_View_Interface& engine, QV_EditorServices* services, const char* parameter, const std::string& text) {
    if (QV_ParameterInfo* param = engine.findParameter("PCore", parameter)) {
        std::string sent = text;
        engine.view_setParameter(param->ParamID, sent.c_str());
    }
    if (std::string(parameter) == "MetaA")
        if (auto* preferences = dynamic_cast<QV_IPreferencesStorage*>(services)) preferences->setAuthor(text.c_str());
}
}  // namespace

// Returns 0 without an interface or a bound format port, which mouseDown passes on as an unhandled
// press.
int QV_View_PresetSaver::presetOptionsMenu(vecT<float> point) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    QV_ParameterInfo* format = getParamInfo(kFormatPort);
    if (!engine || !format) return 0;
    QV_Menu::Menu menu(getHost());
    const std::string native = engine->getPresetExtension();
    // The maximum is itself a format: a maxValue of 3 gives the values 0 to 3, less those skipped
    // below.
    for (int v = 0; float(v) <= format->maxValue; ++v) {
        const std::string text = engine->valueToString(engine, format->ParamID, QV_ValueVariant::fromInt(v), 0).format();
        // This editor writes no NKS presets.
        if (text == "nksf" || text == "nksfx") continue;
        // The value is captured by copy, as the loop variable moves on. The port is checked again
        // when the item is chosen; the interface's format is set even if the port is no longer
        // bound.
        QV_Menu::Action* action = menu.addAction(text, true, [this, v] {
            if (getParamInfo(kFormatPort)) {
                float value = float(v);
                ParameterValueSet(kFormatPort, &value);
            }
            setPresetFormat(v);
        });
        // The check mark follows the interface's save format, not the value on the port.
        action->setChecked(v == getPresetFormat());
        // Where the engine's own extension is already "kfp" or "tfx", the "native" entry stays
        // visible but cannot be chosen.
        if (text == "native" && (native == "kfp" || native == "tfx")) action->setEnabled(false);
    }
    QV_ViewControl* tags = findNamed("TagPane");
    ModulePresetList* list = currentList();
    if (tags && list) {
        menu.addSeparator();
        const bool shown = tags->isVisible();
        QV_Menu::Action* action = menu.addAction(std::string(shown ? "Close Tags" : "Tag this Patch"), [tags, shown] {
            tags->setVisible(!shown, kAllLayers, false);
        });
        // Opening the tags needs database 1; closing them is possible without it.
        if (!shown) action->setEnabled(list->getDatabase(1) != nullptr);
    }
    controlHost().openMenu(&point, 0, &menu);
    return 1;
}

// Builds the menu from the sections that apply to the bound parameter and the list, and returns 1
// whichever of them are present.
int QV_View_PresetSaver::moduleOptionsMenu(vecT<float> point) {
    QV_Menu::Menu menu(getHost());
    ModulePresetList* list = currentList();
    QV_ParameterInfo* param = getParamInfo(kPresetPort);
    if (canCopyPaste_) {
        menu.addAction(std::string("Copy"), [this] { copy(); });
        // Paste stays disabled unless there is a list, a paste session, and a clipboard preset the
        // list accepts. paste() repeats these checks, because the clipboard is read anew when the
        // item is chosen.
        bool pastable = false;
        if (list)
            if (auto session = controlHost().createPasteSession())
                pastable = list->hasCompatibleModulePreset(*session->getClipboard());
        menu.addAction(std::string("Paste"), [this] { paste(); })->setEnabled(pastable);
    }
    // The save item is for a module's own presets: it is left out for the whole-patch list, for
    // tuning, and where canSave_ is off.
    if (param && listName_ != "Presets" && std::string(param->longName) != "Tuning" && canSave_) {
        const std::string text = replacePlaceholder(
            translate(getHost(), "Save {name} settings"), "name", param->longName);
        menu.addAction(text, true, [this] { saveModule(); });
    }
    if (!listName_.empty()) menu.addAction(std::string("Show in Finder"), [this] { showInFileViewer(); });
    if (list) {
        list->getCurrentFolderState(true);
        if (!list->getItems().empty()) {
            menu.addSeparator();
            for (const PresetListItem& item : list->getItems()) {
                // The action keeps the path, not the item. When chosen, it looks up the list and
                // the item again, so an item that has gone in the meantime makes it do nothing
                // instead of using a stale pointer.
                const std::string path = item.getFilePath();
                menu.addAction(item.getName(), true, [this, path] {
                    ModulePresetList* presets = currentList();
                    PresetListItem* chosen = presets ? presets->findItemByPath(path) : nullptr;
                    if (!chosen) return;
                    // Copied before loading, so the name does not depend on the item still being
                    // there afterwards.
                    const std::string name = chosen->getName();
                    // The undo step has to be added before the load, while the settings it should
                    // bring back are still in place.
                    if (QV_EditorServices* services = getHost()) services->undoSteps().addStateUndo("preset", this);
                    presets->loadPreset(chosen);
                    showPresetNameOnPort(kPresetPort, name);
                });
            }
        }
    }
    if (getParamInfo(kLockablePort)) {
        menu.addSeparator();
        addMIDIandLockItems(&menu);
    }
    controlHost().openMenu(&point, 0, &menu);
    return 1;
}

// Puts the module's preset on the clipboard under the name now displayed; without a list or a copy
// session nothing happens.
void QV_View_PresetSaver::copy() {
    QV_STD::printMessage("void QV_View_PresetSaver::copy()");
    ModulePresetList* list = currentList();
    if (!list) return;
    if (auto session = controlHost().createCopySession())
        list->copyModulePresetToClipboard(*session->getClipboard(), displayText_);
}

// Lets the list take over the clipboard's preset, then sends the name it returns to the preset
// port. No returned name means nothing is sent.
void QV_View_PresetSaver::paste() {
    ModulePresetList* list = currentList();
    // Without a list no session is created, so the session check below also covers the list before
    // it is used.
    auto session = list ? controlHost().createPasteSession() : nullptr;
    if (!session || !list->hasCompatibleModulePreset(*session->getClipboard())) return;
    if (std::optional<std::string> name = list->pasteModulePreset(*session->getClipboard(), 1, 1)) {
        std::string sent = PresetToolsText::cutToBytes(*name, kDisplayCapacity - 1);
        // Fills the buffer with zeros to kDisplayCapacity bytes: "Pad" is sent as 3 characters and
        // 61 zeros, so a reader that takes the full 64 bytes stays inside the buffer.
        sent.resize(std::max<size_t>(sent.size() + 1, kDisplayCapacity), '\0');
        ParameterValueSet(kPresetPort, reinterpret_cast<float*>(sent.data()));
    }
}

// Shows the file of the displayed preset if the list has one and it exists on disk, otherwise the
// folder of the module's presets. Nothing is shown if neither is found.
void QV_View_PresetSaver::showInFileViewer() {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (listName_.empty() || !engine) return;
    ModulePresetList* list = currentList();
    if (!displayText_.empty() && list) {
        std::string found;
        // The loop does not stop at a match, so of several items with the same name the last one
        // is taken.
        for (const PresetListItem& item : list->getItems())
            if (item.getName() == displayText_) found = item.getFilePath();
        // The error code makes the file checks answer false on a failure instead of throwing.
        boost::system::error_code error;
        if (!found.empty() && fs::exists(found, error)) {
            QV_FilesystemSupport::selectInFileViewer(fs::path(found));
            return;
        }
    }
    const QV_ProcessDescription* product = controlHost().getProcessDescription();
    if (!product) return;
    QV_ProductIdentity names;
    QV_assignProductIdentity(names, *product);
    const std::optional<fs::path> folder = QV_FilesystemSupport::findModuleDirectory(
        1, names.manufacturer, names.main, names.sub, QV_moduleTypeFromName(listName_), 1);
    boost::system::error_code error;
    if (folder && fs::is_directory(*folder, error)) QV_FilesystemSupport::selectInFileViewer(*folder);
}

// Asks for a name and the meta texts, then saves the whole patch. The list "Presets" is named
// directly, so listName_ plays no part here, and without database 1 no dialog opens.
void QV_View_PresetSaver::saveKFPPatch() {
    ModulePresetList* list = controlHost().findPresetList("Presets");
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!list || !engine || !list->getDatabase(1)) return;
    std::map<std::string, std::string> values{{"NameText", list->makeSavePath(true, list->getCurrentPresetName())},
                                              {"NameSize", std::to_string(list->getNameCapacity())}};
    // The texts as they were before the dialog, by parameter name; the callback holds its own copy
    // to restore them from.
    std::map<std::string, std::string> before;
    for (const MetaField& field : kMetaFields) {
        QV_ParameterInfo* param = engine->findParameter("PCore", field.parameter);
        before[field.parameter] = param ? parameterText(*engine, param) : std::string();
        values[std::string(field.element) + "Text"] = before[field.parameter];
        // A parameter the engine lacks is passed to the dialog with an empty text and size 0.
        values[std::string(field.element) + "Size"] = std::to_string(param ? int(param->maxValue) : 0);
    }
    QV_EditorServices* services = getHost();
    controlHost().runDialog(
        "QV_View_PresetSaver.saveKFPPatch", values,
        [list, engine, services, before](const std::string& action, const std::map<std::string, std::string>& got) {
            const auto name = got.find("NameText");
            if (action != "Save" || name == got.end()) return;
            const std::string cleaned = cleanName(name->second);
            // An empty name ends the save before any meta text has been changed.
            if (cleaned.empty()) return;
            // The texts go to the engine before savePatch, so that they are in place when the
            // patch is saved. A field missing from the answer keeps its present text.
            for (const MetaField& field : kMetaFields) {
                const auto typed = got.find(std::string(field.element) + "Text");
                if (typed != got.end()) writeMeta(*engine, services, field.parameter, cleanName(typed->second));
            }
            // When the save fails, the loop below writes the old texts back, so the running patch
            // does not keep texts from a save that did not happen.
            if (list->savePatch(cleaned, false, false, nullptr)) return;
            for (const MetaField& field : kMetaFields)
                writeMeta(*engine, services, field.parameter, before.at(field.parameter));
        });
}

// Like saveKFPPatch but with the name alone: no meta text is written, so there is nothing to
// restore after a failed save.
void QV_View_PresetSaver::saveNativePatch() {
    ModulePresetList* list = controlHost().findPresetList("Presets");
    if (!list || !list->getDatabase(1)) return;
    controlHost().runDialog(
        "QV_View_PresetSaver.saveNativePatch",
        {{"NameText", list->makeSavePath(true, list->getCurrentPresetName())},
         {"NameSize", std::to_string(list->getNameCapacity())}},
        [list](const std::string& action, const std::map<std::string, std::string>& got) {
            const auto name = got.find("NameText");
            if (action != "Save" || name == got.end()) return;
            // The typed name is cleaned before the test, so a name made of spaces alone saves
            // nothing.
            const std::string cleaned = cleanName(name->second);
            if (!cleaned.empty()) list->savePatch(cleaned, false, false, nullptr);
        });
}

// Finds the list by the bound parameter's long name, not by listName_. An unbound port gives no
// list, and no dialog opens.
void QV_View_PresetSaver::saveModule() {
    QV_ParameterInfo* param = getParamInfo(kPresetPort);
    QV_View_Interface* engine = controlHost().getViewInterface();
    ModulePresetList* list = param ? controlHost().findPresetList(param->longName) : nullptr;
    if (!list || !engine) return;
    const std::string current = parameterText(*engine, param);
    // The list has to know the name parameter before the dialog opens, since the callback carries
    // nothing but the list.
    list->setModulePresetNameParameter(param->ParamID);
    const std::string title = replacePlaceholder(
        translate(getHost(), "{moduleName} settings"), "moduleName",
        list->getModuleName());
    controlHost().runDialog(
        "QV_View_PresetSaver.saveModule",
        {{"TitleText", title},
         {"NameText", list->makeSavePath(true, current)},
         {"NameSize", std::to_string(list->getNameCapacity())}},
        [list](const std::string& action, const std::map<std::string, std::string>& got) {
            const auto name = got.find("NameText");
            if (action != "Save" || name == got.end()) return;
            const std::string cleaned = cleanName(name->second);
            if (!cleaned.empty()) list->saveModulePreset(cleaned, 0);
        });
}

// Describes what a drop would do while the drag is over the saver. Where the drop cannot be taken,
// the default Info goes back, or one whose operation is 0.
QV_DragDrop::Info QV_View_PresetSaver::dragUpdated(QV_DragDrop::Session* session) {
    QV_DragDrop::Info info;
    ModulePresetList* list = session ? currentList() : nullptr;
    if (!list) return info;
    const std::vector<std::string> paths = session->getClipboard()->getCompatiblePresetPaths(*list);
    // Both counts must be 1: a preset dragged together with a file the list cannot use is refused
    // as well.
    if (paths.size() != 1 || session->getClipboard()->getItems().size() != 1) return info;
    if (session->chooseOperation(info, QV_DragDrop::Operation::kGeneric, false) != QV_DragDrop::Operation::kGeneric) {
        info.mOperation = 0;
        return info;
    }
    QV_EditorServices* services = getHost();
    // Only the last extension is removed: "Lead.v2.kfp" gives "Lead.v2".
    const std::string stem = fs::path(paths.front()).stem().string();
    info.mAffectedItems = 1;
    int kind = 0;
    try {
        kind = list->getPresetFileType();
    } catch (const std::runtime_error&) {
        // If the list cannot name its file type, a fresh Info is returned, which drops the
        // operation and item count already filled in.
        return QV_DragDrop::Info();
    }
    switch (kind) {
        case 8:
            // {module} is filled in here, while {presetName} stays in the message and travels as
            // key and argument. For the list "Filter" and the file "Bass.kfp" the message is "Load
            // Filter Preset '{presetName}'" with the argument "Bass".
            info.mMessage = replacePlaceholder(translate(services, "Load {module} Preset '{presetName}'"), "module",
                                               listName_);
            info.mMessageKey = "presetName";
            break;
        case 16:
            info.mMessage = translate(services, "Load Tune File '{name}'");
            info.mMessageKey = "name";
            break;
        default:
            info.mMessage = translate(services, "Load Preset '{presetName}'");
            info.mMessageKey = "presetName";
            break;
    }
    info.mMessageArg = stem;
    return info;
}

bool QV_View_PresetSaver::performDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = session ? currentList() : nullptr;
    if (!list) return false;
    // The paths are read and counted again, so the drop does not depend on an earlier dragUpdated.
    const std::vector<std::string> paths = session->getClipboard()->getCompatiblePresetPaths(*list);
    if (paths.size() != 1) return false;
    list->loadPresetByPath(paths.front());
    const int64_t capacity = list->getNameCapacity();
    const std::string stem = fs::path(paths.front()).stem().string();
    // A capacity of 32 cuts the name to 30 bytes; a capacity of 1 or less leaves it whole, as the
    // subtraction would otherwise wrap around to a huge size. showPresetNameOnPort then applies
    // the parameter's own limit.
    showPresetNameOnPort(kPresetPort, capacity > 1 ? PresetToolsText::cutToBytes(stem, size_t(capacity - 2)) : stem);
    return true;
}
